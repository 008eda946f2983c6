#pragma once

namespace zek {
namespace qmfx {

class BlockPrivate {
public:
    explicit BlockPrivate(int blockId) : m_blockId(blockId) {}
    virtual ~BlockPrivate() {}

    const int m_blockId;
};

} // namespace qmfx
} // namespace zek
