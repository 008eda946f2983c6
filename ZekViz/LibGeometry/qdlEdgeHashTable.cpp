/*
 * Stores edges as packed vertex-pair keys in one growing array, with two index arrays forming a
 * linked chain per bucket. A bucket count must be set before find or add, since both take the
 * lower vertex index modulo it. Callers look a pair up with find first, because add does not check
 * for duplicates.
 */
#include "qdlEdgeHashTable.h"

namespace qdl {

EdgeHashTable::EdgeHashTable() : m_numBuckets(0) {}

void EdgeHashTable::setBucketCount(unsigned int numBuckets)
{
    m_numBuckets = numBuckets;
    m_first.assign(numBuckets, UNDEFINED_UINT);
    if (numBuckets == 0) return;
    for (size_t e = 0; e < m_edgeKeys.size(); ++e) {
        const unsigned int bucket = VertexPair::unpack(m_edgeKeys[e]).lowIndex() % m_numBuckets;
        // Pushing the entries to the front in ascending order rebuilds the same newest-first
        // chains that add makes.
        m_next[e] = m_first[bucket];
        m_first[bucket] = static_cast<unsigned int>(e);
    }
}

void EdgeHashTable::reserve(size_t additionalEntries)
{
    m_next.reserve(m_next.size() + additionalEntries);
    m_edgeKeys.reserve(m_edgeKeys.size() + additionalEntries);
}

unsigned int EdgeHashTable::find(const VertexPair& pair) const
{
    const int64 key = pair.packed();
    const unsigned int bucket = pair.lowIndex() % m_numBuckets;
    for (unsigned int e = m_first[bucket]; e != UNDEFINED_UINT; e = m_next[e]) {
        if (m_edgeKeys[e] == key) return e;
    }
    return UNDEFINED_UINT;
}

unsigned int EdgeHashTable::add(const VertexPair& pair)
{
    const unsigned int bucket = pair.lowIndex() % m_numBuckets;
    QDL_ASSERT(bucket < m_numBuckets);
    QDL_ASSERT(m_numBuckets == m_first.size());
    QDL_ASSERT(m_edgeKeys.size() == m_next.size());
    m_edgeKeys.push_back(pair.packed());
    m_next.push_back(m_first[bucket]);
    m_first[bucket] = static_cast<unsigned int>(m_edgeKeys.size() - 1);
    return m_first[bucket];
}

} // namespace qdl
