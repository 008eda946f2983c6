#pragma once
// The key of an undirected mesh edge: the smaller vertex index and the larger one, packed into 64
// bits as (smaller << 32) | larger. (a, b) and (b, a) give the same pair.

#include "qdlTypes.h"

namespace qdl {

class VertexPair {
public:
    VertexPair(unsigned int a, unsigned int b) : m_lowIndex(a < b ? a : b), m_highIndex(a < b ? b : a) {}

    unsigned int lowIndex() const { return m_lowIndex; }
    unsigned int highIndex() const { return m_highIndex; }

    bool operator==(const VertexPair& other) const
    {
        return m_lowIndex == other.m_lowIndex && m_highIndex == other.m_highIndex;
    }
    bool operator<(const VertexPair& other) const
    {
        return m_lowIndex < other.m_lowIndex || (m_lowIndex == other.m_lowIndex && m_highIndex < other.m_highIndex);
    }

    // Negative when the smaller index is 2^31 or more.
    int64 packed() const { return static_cast<int64>((static_cast<uint64>(m_lowIndex) << 32) | m_highIndex); }
    // The pair of the key's two halves, ordered again.
    static VertexPair unpack(int64 key)
    {
        const uint64 bits = static_cast<uint64>(key);
        return VertexPair(static_cast<unsigned int>(bits >> 32), static_cast<unsigned int>(bits & 0xFFFFFFFFu));
    }

private:
    unsigned int m_lowIndex;
    unsigned int m_highIndex;
};

} // namespace qdl
