#pragma once
// The bucket hash of edge keys the triangle mesh and outline edge extractors keep: entries in
// insertion order, chained per bucket (newest first), the bucket chosen by the edge's smaller
// vertex index. Entries are never removed; the extractors keep their own data per entry.

#include "qdlArrayTypes.h"
#include "qdlTypes.h"
#include "qdlVertexPair.h"

#include <vector>

namespace qdl {

class EdgeHashTable {
public:
    EdgeHashTable();

    // Sets the bucket count and moves the entries held into the new buckets.
    void setBucketCount(unsigned int numBuckets);
    unsigned int bucketCount() const { return m_numBuckets; }
    void reserve(size_t additionalEntries);

    size_t entryCount() const { return m_edgeKeys.size(); }
    int64 edgeKey(size_t entry) const { return m_edgeKeys[entry]; }
    // The entry of the pair, or UNDEFINED_UINT. Needs at least one bucket.
    unsigned int find(const VertexPair& pair) const;
    // Appends the pair (not held yet) and returns its entry.
    unsigned int add(const VertexPair& pair);

    // lo, hi of every entry for which keep(entry) holds, in insertion order, trimmed to size.
    template <typename KeepFunction>
    ref<UIntArray> lineIndices(KeepFunction keep) const
    {
        ref<UIntArray> lines = new UIntArray;
        if (m_edgeKeys.empty()) return lines;
        lines->reserve(2 * m_edgeKeys.size());
        for (size_t e = 0; e < m_edgeKeys.size(); ++e) {
            if (!keep(e)) continue;
            const VertexPair pair = VertexPair::unpack(m_edgeKeys[e]);
            lines->add(pair.lowIndex());
            lines->add(pair.highIndex());
        }
        lines->squeeze();
        return lines;
    }

private:
    unsigned int m_numBuckets;
    std::vector<unsigned int> m_first;
    std::vector<unsigned int> m_next;
    std::vector<int64> m_edgeKeys;
};

} // namespace qdl
