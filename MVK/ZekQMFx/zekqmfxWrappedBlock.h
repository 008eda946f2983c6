#pragma once
// WrappedBlock: the one counted reference a public block object holds on its
// internal block. A database hands out a new public object over the same
// internal block at every lookup; all objects over one internal block are
// counted together, and only the last of them to go releases the block's
// loaded data. Destroying one object thus never empties what another one
// still shows or is about to write.

#include "QMFxBlock.h"

namespace zek {
namespace qmfx {

// Take and give back one wrapper's hold on block (null is ignored). The last
// drop of a block calls its ReleaseData before giving the reference back.
void holdWrappedBlock(QMFxBlock* block);
void dropWrappedBlock(QMFxBlock* block);

template <class T>
class WrappedBlock {
public:
    explicit WrappedBlock(T* block) : m_block(block) { holdWrappedBlock(m_block); }
    ~WrappedBlock() { dropWrappedBlock(m_block); }
    WrappedBlock(const WrappedBlock&) = delete;
    WrappedBlock& operator=(const WrappedBlock&) = delete;

    T* get() const { return m_block; }
    T* operator->() const { return m_block; }
    explicit operator bool() const { return m_block != nullptr; }

private:
    T* const m_block;
};

} // namespace qmfx
} // namespace zek
