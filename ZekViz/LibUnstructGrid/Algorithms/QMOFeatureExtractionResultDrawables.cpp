// The drawables of a feature extraction result.

#include "QMODataPartScalarResult.h"
#include "QMOFeatureExtractionResult.h"
#include "QMOScalarMapper.h"
#include "qdlAssert.h"
#include "qdlDrawableGeo.h"
#include "qdlMeshEdgeExtractor.h"
#include "qdlOutlineEdgeExtractor.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlTriangleMeshEdgeExtractor.h"

#include <cfloat>

namespace {

// Sixty degrees in radians, about 1.047. The outline extractor takes the angle in this form, and
// only BuildEdgeLines uses it.
const double FERD_CREASE_ANGLE = 60.0 * 3.14159265358979323846 / 180.0;

qdl::ref<qdl::DrawableGeo> ferdCreate(qdl::PrimitiveType type, const qdl::UIntArray* indices,
                                      const qdl::Vec3fArray* vertices)
{
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->addPrimitiveSet(new qdl::PrimitiveSetIndexedUInt(type, indices));
    geo->setVertexArray(vertices);
    return geo;
}

void ferdFinish(qdl::DrawableGeo& geo, bool bBufferObjects)
{
    geo.convertFromUIntToUShort();
    geo.setRenderMode(bBufferObjects ? qdl::DrawableGeo::BUFFER_OBJECT : qdl::DrawableGeo::VERTEX_ARRAY);
}

// Through single precision, as the values are shown; an undefined value
// stays the undefined value rather than becoming infinite.
double ferdAsFloat(double dValue) { return dValue < 1e308 ? static_cast<double>(static_cast<float>(dValue)) : dValue; }

} // namespace

// Looks up one mapped scalar and answers DBL_MAX, the undefined value, when there is no result, no
// value or no such index. A constant result stores its value at index 0, so every index is
// redirected there: with one constant value, index 7 still yields that value, while a non-constant
// result of five values yields DBL_MAX for it.
double QMFeatureExtractionResult::MapScalarValue(int iIndex) const
{
    if (!mapScalarResult || mapScalarResult->GetNumValues() == 0) return DBL_MAX;
    if (m_mapScalarIsConstant) iIndex = 0;
    return iIndex >= 0 && iIndex < mapScalarResult->GetNumValues() ? mapScalarResult->GetValue(iIndex) : DBL_MAX;
}

qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::CreateSurfaceDrawable(const QMScalarMapper* pScalarMapper,
                                                                            bool bBufferObjects)
{
    // PickDrawable looks at this array before the one of the plain triangles. Left in place, an
    // older array that happened to have as many entries as this drawable has faces would supply
    // the wrong elements for a pick.
    crinkleTrianglesSourceElementIndices = nullptr;
    if (trianglesIndices.isNull()) return nullptr;
    // The split has to come before the indices and vertices are read, because afterwards
    // trianglesIndices and GetVertexArray() belong together, and the earlier triangles are the
    // ones kept in m_unsplitTrianglesIndices. ComputeTextureCoordinates also asserts the split for
    // element results, where a vertex can carry the value of one element only.
    SplitNodes();
    QDL_ASSERT(m_splittedNodes);
    qdl::ref<qdl::DrawableGeo> geo = ferdCreate(qdl::TRIANGLES, trianglesIndices.p(), GetVertexArray());
    geo->computeNormals();
    ferdFinish(*geo, bBufferObjects);
    // Coordinates are computed last, from the finished geometry, since element results are
    // assigned through its primitive set. Without both a map scalar result and a mapper the
    // drawable keeps no texture coordinates.
    if (mapScalarResult && pScalarMapper) geo->setTextureCoordArray(ComputeTextureCoordinates(pScalarMapper, *geo).p());
    return geo;
}

qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::CreateLinesDrawable(const QMScalarMapper* pScalarMapper,
                                                                          bool bBufferObjects)
{
    if (linesIndices.isNull()) return nullptr;
    // As for the surface, splitting comes first so that linesIndices and GetVertexArray() are read
    // in the same state.
    SplitNodes();
    qdl::ref<qdl::DrawableGeo> geo = ferdCreate(qdl::LINES, linesIndices.p(), GetVertexArray());
    ferdFinish(*geo, bBufferObjects);
    if (mapScalarResult && pScalarMapper) geo->setTextureCoordArray(ComputeTextureCoordinates(pScalarMapper, *geo).p());
    return geo;
}

// Builds the line geometry behind both the mesh lines and the outline. Triangles take precedence:
// segments are used only when the result has no triangles, and then both kinds of drawing show the
// same lines. The outcome is null when there is nothing to draw.
qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::BuildEdgeLines(bool bOutline)
{
    if (trianglesIndices.notNull()) {
        // The lines are drawn on vertexArray, so after a split the kept unsplit triangles must be
        // used; the current indices would refer to the split vertices instead.
        const qdl::UIntArray* triangles = m_splittedNodes ? m_unsplitTrianglesIndices.p() : trianglesIndices.p();
        if (!triangles || vertexArray.isNull()) return nullptr;
        qdl::ref<qdl::UIntArray> lines;
        if (bOutline) {
            qdl::OutlineEdgeExtractor extractor(FERD_CREASE_ANGLE, vertexArray.p());
            extractor.insertPrimitives(3, *triangles, nullptr);
            lines = extractor.lineIndices();
        } else if (trianglesSourceElementIndices.notNull()) {
            qdl::TriangleMeshEdgeExtractor extractor;
            extractor.addTriangles(*triangles, *trianglesSourceElementIndices);
            lines = extractor.lineIndices();
        } else {
            qdl::MeshEdgeExtractor extractor;
            extractor.insertPrimitives(3, *triangles);
            lines = extractor.lineIndices();
        }
        return ferdCreate(qdl::LINES, lines.p(), vertexArray.p());
    }
    // Segments need no edge extraction. They are paired with GetVertexArray(), as in
    // CreateLinesDrawable, so that they remain valid whether or not the nodes were split.
    if (linesIndices.notNull()) return ferdCreate(qdl::LINES, linesIndices.p(), GetVertexArray());
    return nullptr;
}

qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::BuildMeshLines() { return BuildEdgeLines(false); }

qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::BuildOutline() { return BuildEdgeLines(true); }

qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::CreateMeshLinesDrawable(const QMScalarMapper* pScalarMapper)
{
    // No split is requested here. The drawable works in either state, and
    // ComputeLineTextureCoordinates finds out from the vertex count which vertices it was given.
    qdl::ref<qdl::DrawableGeo> geo = BuildMeshLines();
    if (geo.notNull() && mapScalarResult && pScalarMapper)
        geo->setTextureCoordArray(ComputeLineTextureCoordinates(pScalarMapper, *geo).p());
    return geo;
}

qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::CreateOutlineDrawable(const QMScalarMapper* pScalarMapper)
{
    qdl::ref<qdl::DrawableGeo> geo = BuildOutline();
    if (geo.notNull() && mapScalarResult && pScalarMapper)
        geo->setTextureCoordArray(ComputeLineTextureCoordinates(pScalarMapper, *geo).p());
    return geo;
}

// Returns one texture coordinate per vertex of the drawable. Element results are written face by
// face through the indices, all others vertex by vertex.
qdl::ref<qdl::Vec2fArray> QMFeatureExtractionResult::ComputeTextureCoordinates(const QMScalarMapper* pScalarMapper,
                                                                               const qdl::DrawableGeo& drawableGeo)
{
    QDL_ASSERT(pScalarMapper);
    const size_t vertexCount = drawableGeo.vertexCount();
    qdl::ref<qdl::Vec2fArray> coords = new qdl::Vec2fArray;
    coords->resize(vertexCount);
    if (!pScalarMapper || !mapScalarResult || vertexCount == 0) return coords;

    auto setCoordinate = [&](unsigned int vertex, double dValue) {
        if (vertex < vertexCount) coords->set(vertex, pScalarMapper->GetTextureCoordinate(dValue));
    };
    const QMFEMResultMappingType mapping = mapScalarResult->GetMapping();
    const qdl::PrimitiveSet* primitives = drawableGeo.primitiveSetCount() > 0 ? drawableGeo.primitiveSet(0) : nullptr;
    if (mapping == QMFEM_RESMAPPING_ELEMENT) {
        QDL_ASSERT(m_splittedNodes);
        if (!primitives) return coords;
        const size_t triangles = drawableGeo.triangleCount();
        const size_t perFace = triangles > 0 ? 3 : 2;
        const size_t faces = triangles > 0 ? triangles : drawableGeo.faceCount();
        // Element values are ordered with the triangles first and the segments after them, so a
        // line drawable starts behind the triangles. With 12 triangle indices there are 4
        // triangles, and segment 0 reads value 4.
        const int first = triangles > 0 ? 0 : static_cast<int>(trianglesIndices.notNull() ? trianglesIndices->size() / 3 : 0);
        for (size_t i = 0; i < faces; ++i) {
            const double dValue = MapScalarValue(first + static_cast<int>(i));
            // Face i owns the index entries from perFace * i on; triangle 2 writes the vertices at
            // entries 6, 7 and 8. If two faces shared a vertex, the later one would overwrite its
            // value, hence the assertion on split nodes above.
            for (size_t j = 0; j < perFace && perFace * i + j < primitives->indexCount(); ++j)
                setCoordinate(primitives->index(perFace * i + j), dValue);
        }
        return coords;
    }

    const qdl::UIntArray* sources = m_splittedNodeSourceIndices.p();
    // A drawable counts as built on the split vertices when its vertex count equals theirs. Only
    // then does the source array lead from a vertex back to its original node.
    const bool onSplit = m_splittedNodes && m_splittedVertexArray.notNull() && sources &&
                         m_splittedVertexArray->size() == vertexCount;
    const bool byMapping = mapScalarResult->GetNumValues() > 0 && !m_mapScalarIsConstant;
    if (byMapping && mapping == QMFEM_RESMAPPING_ELEMENT_NODES)
        QDL_ASSERT_EXPR(m_splittedNodes && static_cast<int>(vertexCount) == mapScalarResult->GetNumValues(),
                        "m_splittedNodes && (QMint)vertexCount == resultArray->GetNumItems()");
    else if (byMapping && mapping != QMFEM_RESMAPPING_NODES)
        QDL_FAIL_MSG("Cut/iso: Unsupported result mapping");
    for (size_t v = 0; v < vertexCount; ++v) {
        // A vertex that no case below covers keeps the undefined value, which is still passed to
        // the mapper.
        double dValue = DBL_MAX;
        if (mapScalarResult->GetNumValues() > 0 && m_mapScalarIsConstant) {
            dValue = MapScalarValue(0);
        } else if (mapping == QMFEM_RESMAPPING_NODES) {
            // Node results have one value per original node. If split vertex 5 came from node 2,
            // it reads value 2; on unsplit vertices the vertex number is already the node number.
            const size_t source = onSplit && v < sources->size() ? sources->get(v) : v;
            dValue = ferdAsFloat(MapScalarValue(static_cast<int>(source)));
        } else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
            // Element node results have one value per split vertex, so no way back to the source
            // node is needed.
            dValue = ferdAsFloat(MapScalarValue(static_cast<int>(v)));
        }
        setCoordinate(static_cast<unsigned int>(v), dValue);
    }
    return coords;
}

// Colours line drawables, whose vertices may be shared by several elements. A single element's
// value would be ambiguous there, so element and element node results are shown through their node
// averages instead.
qdl::ref<qdl::Vec2fArray> QMFeatureExtractionResult::ComputeLineTextureCoordinates(
    const QMScalarMapper* pScalarMapper, const qdl::DrawableGeo& drawableGeo)
{
    QDL_ASSERT(pScalarMapper);
    QDL_ASSERT(drawableGeo.triangleCount() == 0);
    const size_t vertexCount = drawableGeo.vertexCount();
    qdl::ref<qdl::Vec2fArray> coords = new qdl::Vec2fArray;
    coords->resize(vertexCount);
    if (!pScalarMapper || !mapScalarResult || vertexCount == 0) return coords;

    const qdl::UIntArray* sources = m_splittedNodeSourceIndices.p();
    const bool onSplit = m_splittedNodes && m_splittedVertexArray.notNull() && sources &&
                         m_splittedVertexArray->size() == vertexCount;
    auto sourceOf = [&](size_t v) { return onSplit && v < sources->size() ? sources->get(v) : v; };
    const QMFEMResultMappingType mapping = mapScalarResult->GetMapping();
    if (mapping == QMFEM_RESMAPPING_ELEMENT || mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
        const QMRealArray* nodeAvgResultArray = mapScalarResult->GetNodeAverageData();
        QDL_ASSERT(nodeAvgResultArray);
        const qdl::PrimitiveSet* primitives =
            drawableGeo.primitiveSetCount() > 0 ? drawableGeo.primitiveSet(0) : nullptr;
        if (!primitives) return coords;
        // Walks the segments, two indices each, so vertices used by no segment are not given a
        // coordinate. A vertex shared by segments is written repeatedly with the same value,
        // because the value depends on the vertex alone.
        for (size_t i = 0; 2 * i + 1 < primitives->indexCount() && i < drawableGeo.faceCount(); ++i) {
            for (size_t j = 0; j < 2; ++j) {
                const unsigned int vertex = primitives->index(2 * i + j);
                if (vertex >= vertexCount) continue;
                // Averages are stored by original node, so a split vertex is first led back to its
                // source. A constant result skips the averages and uses its single value.
                const double dValue = m_mapScalarIsConstant
                                          ? MapScalarValue(0)
                                          : mapScalarResult->GetNodeAverageValue(static_cast<int>(sourceOf(vertex)));
                coords->set(vertex, pScalarMapper->GetTextureCoordinate(dValue));
            }
        }
        return coords;
    }
    for (size_t v = 0; v < vertexCount; ++v) {
        const double dValue = m_mapScalarIsConstant ? MapScalarValue(0)
                                                    : ferdAsFloat(MapScalarValue(static_cast<int>(sourceOf(v))));
        coords->set(v, pScalarMapper->GetTextureCoordinate(dValue));
    }
    return coords;
}
