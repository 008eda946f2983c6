#pragma once

#include "zekqmfxCallLock.h"

#include <utility>

namespace zek {
namespace qmfx {

class BlockPrivate {
public:
    BlockPrivate(int blockId, CallMutex calls) : m_blockId(blockId), m_calls(std::move(calls)) {}
    virtual ~BlockPrivate() {}

    const int m_blockId;
    // Never null: the block's own, or the file's for a block a database handed out.
    const CallMutex m_calls;
};

} // namespace qmfx
} // namespace zek
