#pragma once
// A geometry builder that collects a vertex list and a triangle index list (three per triangle,
// in the order added) and hands out copies of both. Nothing checks that an index names an
// existing vertex.

#include "qdlArrayTypes.h"
#include "qdlGeometryBuilder.h"

#include <vector>

namespace qdl {

class GeometryBuilderTriangles : public GeometryBuilder {
public:
    GeometryBuilderTriangles();
    ~GeometryBuilderTriangles() override;

    unsigned int appendVertices(const Array<Vector3<float> >& vertices) override;
    unsigned int vertexCount() const override;
    // Reports a last index not below vertexCount() and then changes nothing.
    void transformVertices(unsigned int first, unsigned int last, const Matrix4<float>& matrix) override;
    void appendTriangle(unsigned int i0, unsigned int i1, unsigned int i2) override;

    // New arrays on every call; the builder keeps its lists and may go on receiving geometry.
    ref<Vec3fArray> vertices() const;
    ref<UIntArray> triangles() const;
    // The low 16 bits of every index, for builders of at most 65536 vertices; an index above
    // 65535 is reported (once per call) and cut all the same.
    ref<UShortArray> trianglesAsUShort() const;

private:
    std::vector<Vector3<float> > m_vertexList;
    std::vector<unsigned int> m_indexList;
};

} // namespace qdl
