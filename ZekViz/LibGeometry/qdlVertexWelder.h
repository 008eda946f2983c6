#pragma once
// Merges vertices that lie closer together than a welding distance. Vertices are fed one at a
// time; each gets the index of an earlier vertex within the distance (the first one found, not
// the nearest) or is appended. The search structure is a hash grid: cubic cells, each hashed to
// one of a fixed number of buckets, each bucket a singly linked list of its vertices, newest
// first.

#include "qdlArrayTypes.h"
#include "qdlObject.h"
#include "qdlTypes.h"
#include "qdlVector3.h"

#include <vector>

namespace qdl {

class VertexWelder {
public:
    VertexWelder();

    // Asserts "weldingDistance >= 0", "cellSize > 2*weldingDistance" and "numBuckets > 0"; the
    // cell size is raised to 2.1 x weldingDistance when that is larger. Empties the buckets but
    // keeps the vertices added so far.
    void initialize(double weldingDistance, double cellSize, unsigned int numBuckets);
    void reserveVertices(unsigned int count);

    // The index of an earlier vertex closer than the welding distance, or of the vertex, newly
    // appended. A vertex with a non-finite coordinate is appended and never welded.
    unsigned int weldVertex(const Vec3f& vertex, bool* wasWelded);

    unsigned int vertexCount() const;
    const Vec3f& vertex(unsigned int index) const;
    // A copy of the distinct vertices in index order.
    ref<Vec3fArray> createVertexArray() const;

private:
    // A cell coordinate of the grid; the hash takes its low 32 bits.
    typedef int64 Cell;

    Cell cellOf(double coordinate) const;
    unsigned int bucketIndex(Cell x, Cell y, Cell z) const;
    unsigned int findInBucket(const Vec3f& vertex, unsigned int bucket) const;
    unsigned int appendToBucket(const Vec3f& vertex, unsigned int bucket);
    // Appends without linking the vertex into a bucket, so no search finds it.
    unsigned int appendUnlinked(const Vec3f& vertex);

    double m_weldingDistance;
    double m_cellSize;
    unsigned int m_numBuckets;
    std::vector<unsigned int> m_first;
    std::vector<unsigned int> m_next;
    std::vector<Vec3f> m_vertex;
};

} // namespace qdl
