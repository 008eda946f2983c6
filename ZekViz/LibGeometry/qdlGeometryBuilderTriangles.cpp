/*
 * Stores geometry in two growing lists and copies them into fresh arrays on request. Vertices can
 * be moved after they are added, and triangles naming them follow, since they hold only indices.
 * An index may therefore also be stored before its vertex arrives.
 */
#include "qdlGeometryBuilderTriangles.h"

namespace qdl {

GeometryBuilderTriangles::GeometryBuilderTriangles() {}

GeometryBuilderTriangles::~GeometryBuilderTriangles() {}

unsigned int GeometryBuilderTriangles::appendVertices(const Array<Vector3<float> >& vertices)
{
    // Read before the insertion, while the count still equals the index the first new vertex will
    // get.
    const unsigned int first = vertexCount();
    const size_t n = vertices.size();
    if (n > 0) m_vertexList.insert(m_vertexList.end(), vertices.data(), vertices.data() + n);
    return first;
}

unsigned int GeometryBuilderTriangles::vertexCount() const
{
    return static_cast<unsigned int>(m_vertexList.size());
}

void GeometryBuilderTriangles::transformVertices(unsigned int first, unsigned int last, const Matrix4<float>& matrix)
{
    if (first > last) return;
    QDL_ASSERT(last < vertexCount());
    // The whole range is refused, so no vertex is moved when only part of it exists.
    if (last >= vertexCount()) return;
    for (size_t i = first; i <= last; ++i) m_vertexList[i].transformPoint(matrix);
}

void GeometryBuilderTriangles::appendTriangle(unsigned int i0, unsigned int i1, unsigned int i2)
{
    m_indexList.push_back(i0);
    m_indexList.push_back(i1);
    m_indexList.push_back(i2);
}

ref<Vec3fArray> GeometryBuilderTriangles::vertices() const
{
    ref<Vec3fArray> out = new Vec3fArray;
    if (!m_vertexList.empty()) out->assign(m_vertexList);
    return out;
}

ref<UIntArray> GeometryBuilderTriangles::triangles() const
{
    ref<UIntArray> out = new UIntArray;
    if (!m_indexList.empty()) out->assign(m_indexList);
    return out;
}

ref<UShortArray> GeometryBuilderTriangles::trianglesAsUShort() const
{
    ref<UShortArray> out = new UShortArray;
    const size_t n = m_indexList.size();
    if (n == 0) return out;

    bool allFit = true;
    out->resize(n);
    unsigned short* dst = out->data();
    for (size_t k = 0; k < n; ++k) {
        const unsigned int index = m_indexList[k];
        if (index > 0xFFFFu) allFit = false;
        // Masking makes the cut explicit: index 65537 becomes 1 and then names a different vertex.
        dst[k] = static_cast<unsigned short>(index & 0xFFFFu);
    }
    QDL_ASSERT_EXPR(allFit, "every index <= 65535");
    return out;
}

} // namespace qdl
