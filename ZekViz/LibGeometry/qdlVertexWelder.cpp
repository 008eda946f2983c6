/*
 * Merges vertices that lie closer together than the welding distance, using a grid of cells hashed
 * into buckets. initialize has to come first, since without it weldVertex appends without merging.
 * weldVertex searches the buckets of the cells within reach and returns a held vertex, or appends
 * the new one to the bucket of its own cell. Buckets are linked lists: m_first holds the newest
 * index per bucket, and m_next, parallel to m_vertex, leads to older ones.
 */
#include "qdlVertexWelder.h"
#include "qdlAssert.h"

#include <cmath>
#include <cstdint>

namespace qdl {

namespace {

// Beyond this many cells from the origin a double no longer tells neighbouring cells apart
// reliably, so every coordinate out there shares the last cell on its side. The mapping stays
// monotonic, so a search still reaches the cell of every vertex within the distance.
const double kVertexWelderCellLimit = 1099511627776.0; // 2^40

} // namespace

VertexWelder::VertexWelder() : m_weldingDistance(0), m_cellSize(0), m_numBuckets(0) {}

void VertexWelder::initialize(double weldingDistance, double cellSize, unsigned int numBuckets)
{
    QDL_ASSERT(weldingDistance >= 0);
    QDL_ASSERT_EXPR(cellSize > 2 * weldingDistance, "cellSize > 2*weldingDistance");
    QDL_ASSERT(numBuckets > 0);

    m_weldingDistance = weldingDistance;
    m_cellSize = cellSize;
    m_numBuckets = numBuckets;
    // With cells wider than twice the distance, the reach of a vertex spans at most two cells per
    // axis, hence at most eight in weldVertex. A distance of 1 with a cell size of 1 is raised to
    // 2.1.
    if (2.1 * weldingDistance > m_cellSize) m_cellSize = 2.1 * weldingDistance;

    m_first.assign(numBuckets, UNDEFINED_UINT);
}

void VertexWelder::reserveVertices(unsigned int count)
{
    m_vertex.reserve(count);
    m_next.reserve(count);
}

unsigned int VertexWelder::weldVertex(const Vec3f& vertex, bool* wasWelded)
{
    if (wasWelded) *wasWelded = false;
    QDL_ASSERT(m_cellSize > 0 && m_numBuckets > 0);
    const bool isSetUp = m_cellSize > 0 && m_numBuckets > 0 && m_first.size() == m_numBuckets;
    const bool isFinite = std::isfinite(vertex.x()) && std::isfinite(vertex.y()) && std::isfinite(vertex.z());
    // Such a vertex gets an index of its own and is in no bucket, so later vertices are not welded
    // to it.
    if (!isSetUp || !isFinite) return appendUnlinked(vertex);

    // A distance of 0 (or one refused by initialize) welds nothing: no search needed.
    const double d = m_weldingDistance;
    if (d > 0) {
        Cell lo[3], hi[3];
        for (int axis = 0; axis < 3; ++axis) {
            const double c = vertex.data()[axis];
            // With a distance of 0.1 and a cell size of 1, x = 2.95 reaches from 2.85 to 3.05 and
            // needs cells 2 and 3, while x = 2.5 needs cell 2 alone.
            lo[axis] = cellOf(c - d);
            hi[axis] = cellOf(c + d);
        }

        unsigned int searched[8];
        unsigned int numPrevBuckets = 0;
        for (Cell x = lo[0]; x <= hi[0]; ++x) {
            for (Cell y = lo[1]; y <= hi[1]; ++y) {
                for (Cell z = lo[2]; z <= hi[2]; ++z) {
                    const unsigned int bucket = bucketIndex(x, y, z);
                    bool seen = false;
                    // Different cells can hash to the same bucket, which need not be searched
                    // twice.
                    for (unsigned int i = 0; i < numPrevBuckets && !seen; ++i) seen = searched[i] == bucket;
                    if (seen) continue;
                    QDL_ASSERT(numPrevBuckets < 8);
                    if (numPrevBuckets < 8) searched[numPrevBuckets++] = bucket;

                    const unsigned int found = findInBucket(vertex, bucket);
                    if (found != UNDEFINED_UINT) {
                        if (wasWelded) *wasWelded = true;
                        // The first hit is taken, not the nearest, and the held vertex keeps its
                        // coordinates.
                        return found;
                    }
                }
            }
        }
    }

    // Stored under its own cell alone; the search above covers the neighbouring cells instead.
    const unsigned int bucket = bucketIndex(cellOf(vertex.x()), cellOf(vertex.y()), cellOf(vertex.z()));
    return appendToBucket(vertex, bucket);
}

unsigned int VertexWelder::vertexCount() const
{
    return static_cast<unsigned int>(m_vertex.size());
}

const Vec3f& VertexWelder::vertex(unsigned int index) const
{
    QDL_ASSERT(index < m_vertex.size());
    // The reference into m_vertex can become invalid when weldVertex appends.
    return index < m_vertex.size() ? m_vertex[index] : Vec3f::ZERO;
}

ref<Vec3fArray> VertexWelder::createVertexArray() const
{
    return new Vec3fArray(m_vertex);
}

VertexWelder::Cell VertexWelder::cellOf(double coordinate) const
{
    const double q = coordinate / m_cellSize;
    if (std::isnan(q)) return 0;
    // Clamped before the cast, since converting a double outside the integer's range is undefined.
    // With a cell size of 2, 3 gives cell 1, -3 gives -1, and both 1 and -1 give 0, so cell 0 is
    // twice as wide as the others.
    if (q >= kVertexWelderCellLimit) return static_cast<Cell>(kVertexWelderCellLimit);
    if (q <= -kVertexWelderCellLimit) return -static_cast<Cell>(kVertexWelderCellLimit);
    return static_cast<Cell>(q); // towards zero
}

// Distant cells may share a bucket; that costs time but welds nothing wrongly, as findInBucket
// compares real distances.
unsigned int VertexWelder::bucketIndex(Cell x, Cell y, Cell z) const
{
    // The 32-bit two's-complement pattern of each coordinate; products and sum wrap.
    const std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u + static_cast<std::uint32_t>(y) * 0xD8163841u +
                            static_cast<std::uint32_t>(z) * 0xCB1AB31Fu;
    return h % m_numBuckets;
}

unsigned int VertexWelder::findInBucket(const Vec3f& vertex, unsigned int bucket) const
{
    const double r2 = m_weldingDistance * m_weldingDistance;
    for (unsigned int i = m_first[bucket]; i != UNDEFINED_UINT; i = m_next[i]) {
        // Strictly less: at a distance of 0.5, an offset of 0.3 (0.09 < 0.25) welds and one of
        // exactly 0.5 does not.
        if ((m_vertex[i] - vertex).lengthSquared() < r2) return i;
    }
    return UNDEFINED_UINT;
}

unsigned int VertexWelder::appendToBucket(const Vec3f& vertex, unsigned int bucket)
{
    QDL_ASSERT(bucket < m_numBuckets);
    QDL_ASSERT(m_numBuckets == m_first.size());
    if (bucket >= m_first.size()) return appendUnlinked(vertex);

    const unsigned int index = static_cast<unsigned int>(m_vertex.size());
    m_vertex.push_back(vertex);
    // Must read the old head before it is replaced below: if the bucket starts at 4 and the new
    // index is 9, m_next[9] becomes 4 and m_first becomes 9.
    m_next.push_back(m_first[bucket]);
    QDL_ASSERT(m_vertex.size() == m_next.size());
    m_first[bucket] = index;
    return index;
}

unsigned int VertexWelder::appendUnlinked(const Vec3f& vertex)
{
    const unsigned int index = static_cast<unsigned int>(m_vertex.size());
    m_vertex.push_back(vertex);
    // Keeps m_next as long as m_vertex, so that an index fits both.
    m_next.push_back(UNDEFINED_UINT);
    return index;
}

} // namespace qdl
