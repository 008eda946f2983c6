#pragma once
// The drawable for meshes: a vertex bundle (positions and optional normals, colours, texture
// coordinates and generic attributes), an ordered list of shared primitive sets that join the
// vertices into points, lines and triangles, and a cached bounding box. Draws on the shader,
// fixed-function and immediate-mode paths, answers pick rays (faces numbered across the sets in
// order), and computes normals, welds, merges and transforms its geometry. Faces whose indices
// lie outside the vertex data are skipped, with an assertion, wherever the drawable itself reads
// the arrays (normals, welding, immediate mode, picking).
//
// Data and face lists in qdlDrawableGeo.cpp, drawing in qdlDrawableGeoRender.cpp, picking in
// qdlDrawableGeoRayIntersect.cpp, normals, welding, merging and transforming in
// qdlDrawableGeoMeshOps.cpp.

#include "qdlArrayTypes.h"
#include "qdlBoundingBox.h"
#include "qdlCollection.h"
#include "qdlDrawable.h"
#include "qdlMatrix4.h"
#include "qdlPrimitiveSet.h"
#include "qdlVertexBundle.h"

#include <vector>

namespace qdl {

class DrawableGeo : public Drawable {
public:
    enum RenderMode : int {
        VERTEX_ARRAY = 0, // drawn from client memory
        BUFFER_OBJECT = 1 // drawn from the buffers createUploadBufferObjectsGPU makes
    };

    // An empty bundle, no sets, an invalid box, VERTEX_ARRAY.
    DrawableGeo();
    // Releases the buffers first.
    ~DrawableGeo() override;

    // A new drawable over a shallow copy of the bundle and the same set objects, with the same
    // box and render mode.
    ref<DrawableGeo> shallowCopy() const;
    // A different mode drops the buffers.
    void setRenderMode(RenderMode renderMode);
    RenderMode renderMode() const;

    // Sets the bundle's vertices and recomputes the box.
    void setVertexArray(const Vec3fArray* vertexArray);
    // The same with a box the caller vouches for; the vertices are not scanned.
    void setVertexArray(const Vec3fArray* vertexArray, const BoundingBox& boundingBox);
    void setNormalArray(const Vec3fArray* normals);
    void setColorArray(const Color3ubArray* colors);
    void setTextureCoordArray(const Vec2fArray* textureCoords);
    // Added to the bundle, or replacing its attribute of the same name.
    void setVertexAttribute(VertexAttribute* vertexAttribute);
    // Null when absent.
    const Vec3fArray* vertexArray() const;
    const Vec3fArray* normalArray() const;
    const Vec2fArray* textureCoordArray() const;

    // Appends a shared set; asserts "primitiveSet".
    void addPrimitiveSet(PrimitiveSet* primitiveSet);
    size_t primitiveSetCount() const;
    // Assert "index < primitiveSetCount()"; null outside.
    const PrimitiveSet* primitiveSet(size_t index) const;
    PrimitiveSet* primitiveSet(size_t index);
    void removeAllPrimitiveSets();

    size_t vertexCount() const override;
    // Sums over the sets.
    size_t triangleCount() const override;
    size_t faceCount() const override;
    BoundingBox boundingBox() const override;
    void setBoundingBox(const BoundingBox& boundingBox);
    // The box of the bundle's vertices; invalid without vertices.
    void recomputeBoundingBox();

    // The vertices of one face, numbered across the sets in order; empty beyond the last face.
    void getFaceIndices(size_t faceIndex, UIntArray* indices) const;

    // Replaces the sets by one TRIANGLES set from records "n, i0 .. in-1" (n > 3 split as a fan
    // from i0): 16-bit when the largest index is below 65535, else 32-bit. A count below 3, or a
    // record running past the end, stops the reading there (asserted); what was read stays.
    void setFromFaceList(const UIntArray& faceList);
    // One record "3, a, b, c" per triangle of the sets; points and lines add nothing.
    ref<UIntArray> faceList() const;
    // Every three consecutive vertices form a triangle (one 32-bit set).
    void setFromTriangleVertexArray(const Vec3fArray* vertexArray);
    // Every four consecutive vertices form a quad, split (0, 1, 2), (0, 2, 3).
    void setFromQuadVertexArray(const Vec3fArray* vertexArray);
    // Below 65535 vertices, replaces each 32-bit set (plain or scoped) by a 16-bit copy of the
    // same geometry; each scoped set gets a copy of its own. The number of sets replaced.
    size_t convertFromUIntToUShort();

    // Shader path; draws nothing without sets or vertices.
    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState,
                const RenderHints* renderHints) override;
    // Client arrays where managed buffers are supported, else immediate mode.
    void renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState,
                         const RenderHints* renderHints) override;
    void renderFixedFunction(OpenGLContext* oglContext);
    // Per index: normal, colour, texture coordinate, vertex; one glBegin/glEnd per set; no
    // error check.
    void renderImmediateMode(OpenGLContext* oglContext);
    // Uploads in BUFFER_OBJECT mode only.
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;

    bool rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) override;
    // The nearest hit by squared distance from the ray's origin; of equal distances the face met
    // first. Line and point faces hit within the ray's pick tolerance, with normal (0, 0, 0).
    bool rayIntersect(const Ray& ray, Vec3d* intersectionPoint, Vec3d* intersectionNormal, unsigned int* faceHit) const;
    // Every hit in the order met, appended to the lists given (what they held stays in front);
    // distances are not squared.
    bool rayIntersectAll(const Ray& ray, std::vector<Vec3d>* intersectionPoints, std::vector<Vec3d>* intersectionNormals,
                         std::vector<unsigned int>* faceIndices, std::vector<double>* distances) const;
    // Every hit into the arrays given (emptied first).
    bool rayIntersect(const Ray& ray, Vec3dArray* intersectionPoints, UIntArray* facesHit) const;

    // Per-vertex normals: each triangle adds its unit face normal to its three vertices, then
    // every sum is normalised; vertices in no proper triangle get (0, 0, 0).
    void computeNormals();
    // Merges vertices closer than the distance and renumbers the sets, which come out as plain
    // 32-bit sets; the bundle keeps only the welded vertices.
    void weldVertices(double weldDistance);
    // Appends the other drawables' vertices and sets (renumbered, 32-bit) after this one's; the
    // bundle keeps only the merged vertices. Merging a drawable into itself is refused.
    void mergeInto(const Collection<DrawableGeo>& drawables);
    // The same for one drawable, its vertices moved by the matrix when one is given.
    void mergeInto(const DrawableGeo& drawable, const Mat4d* transformation);
    // Moves every vertex; normals stay as they are.
    void transform(const Mat4d& transformation);

private:
    // Each set in order, asserting "primSet".
    void renderPrimitiveSets(OpenGLContext* oglContext) const;
    // A visitor over the faces a pick tests: (face number, hit point, normal).
    template <typename OnHit>
    bool rayIntersectFaces(const Ray& ray, OnHit onHit) const;
    // The size of the bundle's vertex array, 0 without one.
    size_t vertexArraySize() const;
    // Appends one 32-bit set per set of the other drawable, each index raised by the offset.
    void appendShiftedPrimitiveSets(const DrawableGeo& other, unsigned int indexOffset);

    ref<VertexBundle> m_vertexBundle;
    Collection<PrimitiveSet> m_primitiveSets;
    BoundingBox m_boundingBox;
    RenderMode m_renderMode;
};

} // namespace qdl
