#pragma once
// QMFeatureExtractionResult: what one cut, iso surface or iso volume of one
// FEM part produced. A surface mesh of triangles and line segments over
// single-precision vertices, the element each primitive came from, up to
// three results carried onto the mesh (the map scalar shown as fringes, a
// contour scalar, a vector), the part's identity and its placement.
//
// Value layouts of the results by mapping: node mapping one value per vertex
// of vertexArray; element mapping one per triangle, then one per segment;
// element-node mapping three per triangle (in the order of trianglesIndices),
// then two per segment (a contour holds none for segments).
//
// The split (SplitNodes) makes the vertex array that drawables use; after it
// trianglesIndices and linesIndices index the split vertex array and
// m_splittedNodeSourceIndices leads each split vertex back to vertexArray.
// Every index read from an index array is checked against the array it
// reads; values at or above 1e308, NaN and reads past the stored values
// count as undefined. The structure owns its three results; it is never
// copied.

#include "QMOColor.h"
#include "QMOIds.h"
#include "QMOVector.h"
#include "qdlArrayTypes.h"
#include "qdlMatrix4.h"

#include <cstdint>
#include <vector>

class QMDataPartScalarResult;
class QMPickItem;
class QMPickResult;
class QMDataPartVectorResult;
class QMScalarMapper;
class QMDataFEMElements;
class QMNodes;

namespace qdl {
class Drawable;
class DrawableGeo;
class Ray;
}

class QMFeatureExtractionResult {
public:
    QMFeatureExtractionResult();
    ~QMFeatureExtractionResult();
    QMFeatureExtractionResult(const QMFeatureExtractionResult&) = delete;
    QMFeatureExtractionResult& operator=(const QMFeatureExtractionResult&) = delete;

    // ---- filled by the FEM part --------------------------------------------
    qdl::ref<qdl::UIntArray> trianglesIndices;
    qdl::ref<qdl::UIntArray> linesIndices;
    qdl::ref<qdl::UIntArray> trianglesSourceElementIndices;
    qdl::ref<qdl::UIntArray> linesSourceElementIndices;
    // Per triangle of the last crinkle drawable built; null after the plain
    // surface drawable.
    qdl::ref<qdl::UIntArray> crinkleTrianglesSourceElementIndices;
    qdl::ref<qdl::Vec3fArray> vertexArray;
    QMDataPartScalarResult* mapScalarResult;
    QMDataPartVectorResult* vectorResult;
    QMDataPartScalarResult* contourResult;

private:
    qdl::ref<qdl::Vec3fArray> m_splittedVertexArray;
    qdl::ref<qdl::UIntArray> m_splittedNodeSourceIndices;
    qdl::ref<qdl::UIntArray> m_unsplitTrianglesIndices;

public:
    QMStatePartID partID;
    int partIndex;
    qdl::Matrix4<double> transformation;

    // Sets vertexArray and drops the split data (the index arrays stay).
    void SetVertexArray(qdl::Vec3fArray* pVertexArray);
    // The split vertex array after the split, else vertexArray.
    qdl::Vec3fArray* GetVertexArray();
    const qdl::Vec3fArray* GetVertexArray() const;
    bool IsSplit() const { return m_splittedNodes; }
    const qdl::UIntArray* GetSplittedNodeSourceIndices() const { return m_splittedNodeSourceIndices.p(); }
    const qdl::UIntArray* GetUnsplitTrianglesIndices() const { return m_unsplitTrianglesIndices.p(); }

    // An element-wise map scalar (not constant) gives one vertex per triangle
    // corner and segment end; otherwise, with vertices and triangles, the
    // vertices are split at creases of 60 degrees and the segment ends are
    // appended. Does nothing once split.
    void SplitNodes();
    // Merges another unsplit result into this unsplit one: its vertices after
    // these, its indices offset by this vertex count, its source elements, map
    // scalar and vector values (the results created with the other's mapping
    // when missing). Reports "other.vertexArray.notNull() &&
    // other.vertexArray->size() > 0" and "!m_splittedNodes &&
    // !other.m_splittedNodes" (and then merges nothing).
    void Append(const QMFeatureExtractionResult& other);

    // The map scalar, then the contour.
    void ComputeNodeAveragedResults();
    // Averages an element, element-node or element-surface mapped scalar onto
    // the vertices of vertexArray (undefined values skipped; a vertex without
    // a defined value is undefined) and hands them to the result as its node
    // averages. Another mapping with values reports "Result mapping not
    // supported!".
    void ComputeNodeAveragedResult(QMDataPartScalarResult* pResult);

    void SetMapScalarConstant() { m_mapScalarIsConstant = true; }
    bool IsMapScalarConstant() const { return m_mapScalarIsConstant; }

    void SetColor(const QMByteColor& color)
    {
        m_color = color;
        m_hasColor = true;
    }
    bool HasColor() const { return m_hasColor; }
    const QMByteColor* GetColor() const { return &m_color; }
    void SetTag(int tag)
    {
        m_tag = tag;
        m_hasTag = true;
    }
    bool HasTag() const { return m_hasTag; }
    int GetTag() const { return m_tag; }

    // The first triangle that holds the point within the tolerance; -1 when
    // none. Reports "vertexArray" without a vertex array.
    int FindTriangle(const QMVector& point, double dTolerance) const;
    // The map scalar at a point of the triangle (found with dTolerance when
    // iTriangle is negative); undefined (DBL_MAX) when there is none or the
    // result is not split.
    double GetScalarValue(const QMVector& point, int iTriangle, double dTolerance) const;
    // The vector at a point, found with the tolerance 1e-10 in single
    // precision; the undefined vector when there is none.
    QMVector GetVectorValue(const QMVector& point, int iTriangle) const;

    // ---- picking ------------------------------------------------------------
    //
    // The ray is taken into the result's frame by the inverse of
    // transformation (unless it is exactly the identity); a singular
    // transformation picks nothing. The pick item gets the part's identity,
    // itemType as its part type, the distance from the ray's origin in single
    // precision, the hit point and normal mapped back by transformation, the
    // polygon index indexOffset + face and, where known, the element index.
    // Each gives false with nothing added when nothing is hit.

    // Picks on a drawable built from this result. The element index comes
    // from the crinkle or triangle sources for a triangle drawable and the
    // line sources for a line drawable, from the first of them that holds one
    // entry per face of the drawable; -1 otherwise. Reports "geo &&
    // pPickResult".
    bool PickDrawable(const qdl::DrawableGeo* geo, const qdl::Ray& ray, QMPickResult* pPickResult,
                      std::uint8_t itemType, int indexOffset) const;
    // Picks the nearest of the result's own triangles; the element index from
    // trianglesSourceElementIndices.
    bool Pick(const qdl::Ray& ray, QMPickResult& pickResult, std::uint8_t itemType, int indexOffset) const;

    // True when p lies inside the triangle and strictly nearer than the
    // tolerance to its plane; false for a degenerate triangle.
    static bool IsPointOnTriangle(const qdl::Vector3<float>& a, const qdl::Vector3<float>& b,
                                  const qdl::Vector3<float>& c, const QMVector& point, double dTolerance);
    // One vertex per index, in index order; an index outside the vertices is
    // reported and gives the origin.
    static qdl::ref<qdl::Vec3fArray> GatherVertices(const qdl::Vec3fArray& vertices, const qdl::UIntArray& indices);

    // ---- drawables ------------------------------------------------------------
    //
    // The mapper is optional; bBufferObjects chooses buffer objects over
    // vertex arrays. Texture coordinates come from the map scalar.

    // The triangles on split vertices, with normals; null without triangles.
    // Clears crinkleTrianglesSourceElementIndices.
    qdl::ref<qdl::DrawableGeo> CreateSurfaceDrawable(const QMScalarMapper* pScalarMapper, bool bBufferObjects);
    // The segments; null without segments.
    qdl::ref<qdl::DrawableGeo> CreateLinesDrawable(const QMScalarMapper* pScalarMapper, bool bBufferObjects);
    // The edges between elements and at the border of the unsplit triangles
    // (all distinct edges without source elements), else the segments.
    qdl::ref<qdl::DrawableGeo> CreateMeshLinesDrawable(const QMScalarMapper* pScalarMapper);
    // The border edges and the creases above 60 degrees, else the segments.
    qdl::ref<qdl::DrawableGeo> CreateOutlineDrawable(const QMScalarMapper* pScalarMapper);

    // The faces of every element the surface passes through, each triangle
    // with its own vertices, coloured from the part's whole scalar result
    // pPartResult (in the map scalar's mapping); sets
    // crinkleTrianglesSourceElementIndices. Null without triangles. A surface
    // whose triangulation does not fit 255 indices is reported and skipped.
    qdl::ref<qdl::DrawableGeo> CreateCrinkleDrawable(const QMDataFEMElements& elements, const QMNodes& nodes,
                                                     const QMDataPartScalarResult* pPartResult,
                                                     const QMScalarMapper* pScalarMapper, bool bBufferObjects);
    // The full node loops of those faces as segments, each with its own two
    // vertices. Null without triangles or their source elements.
    qdl::ref<qdl::DrawableGeo> CreateCrinkleOutlineDrawable(const QMDataFEMElements& elements, const QMNodes& nodes);

    // Glyphs of the vector result, at the vertices (node mapping), the
    // triangle centroids and segment midpoints (element mapping) or the
    // triangle corners and segment ends (element-node mapping). Lengths are
    // clamped to [dMinLength, dMaxLength] when that range is not reversed;
    // vectors outside [dMinShown, dMaxShown] (when not reversed) become zero.
    // Null without vectors or vertices, for another mapping ("Unsupported
    // result mapping") and when the vector count does not fit the mesh.
    qdl::ref<qdl::Drawable> CreateVectorsDrawable(const QMScalarMapper* pScalarMapper, double dScale,
                                                  double dMinLength, double dMaxLength, double dMinShown,
                                                  double dMaxShown, bool bSimple, int iArrowType,
                                                  const QMByteColor& color, double dShaftRadius,
                                                  double dHeadRadius, double dHeadLength);
    // The glyph style of an arrow type: 101 gives 1, 102 gives 2, any other 0.
    static int GlyphStyleOfArrowType(int iArrowType);

    qdl::ref<qdl::DrawableGeo> BuildMeshLines();
    qdl::ref<qdl::DrawableGeo> BuildOutline();
    // One coordinate per vertex of a surface or lines drawable of this result.
    qdl::ref<qdl::Vec2fArray> ComputeTextureCoordinates(const QMScalarMapper* pScalarMapper,
                                                        const qdl::DrawableGeo& drawableGeo);
    // One coordinate per vertex of a mesh-line or outline drawable.
    qdl::ref<qdl::Vec2fArray> ComputeLineTextureCoordinates(const QMScalarMapper* pScalarMapper,
                                                            const qdl::DrawableGeo& drawableGeo);

private:
    // The ray in the result's frame; false for a singular transformation.
    bool PickRay(const qdl::Ray& ray, qdl::Ray* pLocalRay) const;
    void FillPickItem(const qdl::Ray& localRay, const qdl::Vec3d& localPoint, const qdl::Vec3d& localNormal,
                      std::uint8_t itemType, int iPolygonIndex, int iElementIndex, QMPickItem* pItem) const;
    qdl::ref<qdl::DrawableGeo> BuildEdgeLines(bool bOutline);
    double MapScalarValue(int iIndex) const;
    void CollectCrinkleTriangles(const QMDataFEMElements& elements, const QMNodes& nodes,
                                 const QMDataPartScalarResult* pPartResult, std::vector<qdl::Vector3<float> >* pVertices,
                                 std::vector<unsigned int>* pElements, std::vector<double>* pValues) const;
    bool GetUnsplitTriangle(int iTriangle, unsigned int* piVertices) const;
    // Checks that split triangle iTriangle holds the corners 3t, 3t+1, 3t+2.
    bool HasCornerTriangle(int iTriangle) const;

    bool m_splittedNodes;
    QMByteColor m_color;
    bool m_hasColor;
    int m_tag;
    bool m_hasTag;
    bool m_mapScalarIsConstant;
};
