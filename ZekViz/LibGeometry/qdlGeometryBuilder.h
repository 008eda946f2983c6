#pragma once
// The sink every shape generator writes into: vertices, then primitives (triangles, quads,
// strips, fans, polygons), each reduced to triangles. Indices are absolute: they count from the
// first vertex the builder ever received. The generic operations reach a subclass only through
// appendVertices, appendTriangle and appendQuad, so an override of those sees every primitive.

#include "qdlArray.h"
#include "qdlMatrix4.h"
#include "qdlObject.h"
#include "qdlVector3.h"

namespace qdl {

class GeometryBuilder : public Object {
public:
    GeometryBuilder();
    ~GeometryBuilder() override;

    // A hint of the vertex count to come; the base ignores it.
    virtual void prepare(size_t count);
    // Returns the index of the first appended vertex (the current count for an empty input).
    virtual unsigned int appendVertices(const Array<Vector3<float> >& vertices) = 0;
    virtual unsigned int vertexCount() const = 0;
    // Point transform of the vertices first..last, both included; nothing when first > last.
    virtual void transformVertices(unsigned int first, unsigned int last, const Matrix4<float>& matrix) = 0;
    virtual void appendTriangle(unsigned int i0, unsigned int i1, unsigned int i2) = 0;

    // Counts below a primitive's minimum are reported and add nothing; indices after the last
    // whole triangle or quad are ignored. The signed forms report a primitive with a negative
    // index and pass its values on as unsigned.
    virtual void appendTriangles(const Array<int>& indices);
    virtual void appendTriangles(const Array<unsigned int>& indices);
    virtual void appendTriangleFan(const Array<unsigned int>& indices);
    // Odd triangles swap their first two indices, so all keep the winding of the first.
    virtual void appendTriangleStrip(const Array<unsigned int>& indices);
    virtual void appendTriangleFromPoints(const Vector3<float>& p0, const Vector3<float>& p1, const Vector3<float>& p2);
    // Split along the diagonal i0-i2: (i0, i1, i2), (i0, i2, i3).
    virtual void appendQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3);
    virtual void appendQuads(const Array<int>& indices);
    virtual void appendQuads(const Array<unsigned int>& indices);
    // Indices in pairs across the strip: quad q is (2q, 2q+1, 2q+3, 2q+2).
    virtual void appendQuadStrip(const Array<unsigned int>& indices);
    virtual void appendQuadFromPoints(const Vector3<float>& p0, const Vector3<float>& p1, const Vector3<float>& p2,
                                      const Vector3<float>& p3);
    // A triangle, a quad, or a fan around the first index; no convexity test.
    virtual void appendPolygon(const Array<unsigned int>& indices);
};

} // namespace qdl
