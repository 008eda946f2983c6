// The crinkle drawables of a feature extraction result: the faces of the
// whole elements that the surface passes through.

#include "QMODataPartScalarResult.h"
#include "QMOFEMElements.h"
#include "QMOFeatureExtractionResult.h"
#include "QMONodes.h"
#include "QMOScalarMapper.h"
#include "qdlAssert.h"
#include "qdlDrawableGeo.h"
#include "qdlPrimitiveSetIndexedUInt.h"

#include <algorithm>
#include <cfloat>

namespace {

// Number of node slots in the stack buffers that receive one element surface, enough for 85 whole
// triangles. Counts reported by the collection are clamped to it before the buffer is read.
const int FERC_SURFACE_BUFFER_SIZE = 255;

// The distinct entries, ascending.
std::vector<unsigned int> fercDistinctElements(const qdl::UIntArray* sources)
{
    std::vector<unsigned int> elements;
    if (sources)
        for (size_t i = 0; i < sources->size(); ++i) elements.push_back(sources->get(i));
    // Sorting has to come first, because std::unique removes only neighbouring duplicates: 7, 3, 7
    // becomes 3, 7. Without this step an element cut into several triangles would have its faces
    // emitted once for each of them.
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    return elements;
}

// Calls visit(element, surface) for every surface of every distinct source
// element inside the collection.
template <class VISIT>
void fercForEachSurface(const QMDataFEMElements& elements, const qdl::UIntArray* sources, VISIT visit)
{
    for (unsigned int e : fercDistinctElements(sources)) {
        const int iElement = static_cast<int>(e);
        // Source numbers are unsigned, so one too large for int is expected to show up as negative
        // after the cast; such elements and those beyond the collection are passed over.
        if (iElement < 0 || iElement >= elements.GetNumElements()) continue;
        const int numSurfaces = elements.GetNumElementSurfaces(iElement, elements.GetElementType(iElement));
        for (int s = 0; s < numSurfaces; ++s) visit(iElement, static_cast<unsigned char>(s));
    }
}

qdl::Vector3<float> fercPosition(const QMNodes& nodes, int iNode)
{
    // An invalid node gives the origin instead of being dropped, so the callers' grouping into
    // triples or pairs stays intact.
    if (!nodes.IsValidNodeIndex(iNode)) return qdl::Vector3<float>(0, 0, 0);
    const QMVector p = nodes.Get(iNode);
    return qdl::Vector3<float>(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// Builds a drawable in which each vertex is used exactly once, so the index array simply counts 0,
// 1, 2 and so on. The caller must pass vertices in whole groups for the type, three per triangle
// or two per line.
qdl::ref<qdl::DrawableGeo> fercDrawable(qdl::PrimitiveType type, const std::vector<qdl::Vector3<float> >& vertices)
{
    qdl::ref<qdl::Vec3fArray> vertexArray = new qdl::Vec3fArray;
    vertexArray->resize(vertices.size());
    qdl::ref<qdl::UIntArray> indices = new qdl::UIntArray;
    indices->resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertexArray->set(i, vertices[i]);
        indices->set(i, static_cast<unsigned int>(i));
    }
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->addPrimitiveSet(new qdl::PrimitiveSetIndexedUInt(type, indices.p()));
    geo->setVertexArray(vertexArray.p());
    return geo;
}

} // namespace

// Fills three lists that stay in step: three vertices per triangle, one element number per
// triangle and, only when there is a map scalar, one value per vertex. One quad face split into 2
// triangles adds 6 vertices, 2 element numbers and 6 values.
void QMFeatureExtractionResult::CollectCrinkleTriangles(const QMDataFEMElements& elements, const QMNodes& nodes,
                                                        const QMDataPartScalarResult* pPartResult,
                                                        std::vector<qdl::Vector3<float> >* pVertices,
                                                        std::vector<unsigned int>* pElements,
                                                        std::vector<double>* pValues) const
{
    const bool withValues = mapScalarResult != nullptr;
    const bool hasValues = withValues && mapScalarResult->GetNumValues() > 0;
    const QMFEMResultMappingType mapping = withValues ? mapScalarResult->GetMapping() : QMFEM_RESMAPPING_UNKNOWN;
    // Reads the whole part's result, which is indexed by the part's elements and nodes, unlike
    // mapScalarResult, whose values follow the cut mesh. A missing result or an index outside it
    // gives the undefined value DBL_MAX.
    auto partValue = [&](int iIndex) {
        if (!pPartResult || iIndex < 0 || iIndex >= pPartResult->GetNumValues()) return DBL_MAX;
        return pPartResult->GetValue(iIndex);
    };

    int buffer[FERC_SURFACE_BUFFER_SIZE];
    fercForEachSurface(elements, trianglesSourceElementIndices.p(), [&](int iElement, unsigned char s) {
        int numIndices = 0;
        if (!elements.GetElementSurfaceTriangles(iElement, s, buffer, FERC_SURFACE_BUFFER_SIZE, &numIndices))
            return;  // reported by the collection; nothing of the surface is kept
        // Clamps the count to the buffer and then rounds down to whole triangles, so 8 indices are
        // used as 6. A leftover corner would shift the grouping of all triangles that follow.
        numIndices = std::min(std::max(numIndices, 0), FERC_SURFACE_BUFFER_SIZE) / 3 * 3;
        for (int i = 0; i < numIndices; ++i) {
            const int iNode = buffer[i];
            pVertices->push_back(fercPosition(nodes, iNode));
            if (!withValues) continue;
            // The first map value serves every vertex when the scalar is constant; otherwise the
            // mapping below selects the value from the part result. A map scalar without stored
            // values makes every vertex undefined.
            double dValue = hasValues ? MapScalarValue(0) : DBL_MAX;
            if (hasValues && !m_mapScalarIsConstant) {
                if (mapping == QMFEM_RESMAPPING_ELEMENT) dValue = partValue(iElement);
                else if (mapping == QMFEM_RESMAPPING_NODES) dValue = partValue(iNode);
                else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES)
                    dValue = partValue(elements.GetElementNodeIndex(iElement, iNode));
                else QDL_FAIL_MSG("Cut/iso: Unsupported result mapping");
            }
            pValues->push_back(dValue);
        }
        for (int t = 0; t < numIndices / 3; ++t) pElements->push_back(static_cast<unsigned int>(iElement));
    });
}

qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::CreateCrinkleDrawable(const QMDataFEMElements& elements,
                                                                            const QMNodes& nodes,
                                                                            const QMDataPartScalarResult* pPartResult,
                                                                            const QMScalarMapper* pScalarMapper,
                                                                            bool bBufferObjects)
{
    if (trianglesIndices.isNull()) return nullptr;
    // This changes the result itself and not just the drawable: Append merges nothing while the
    // result is split.
    SplitNodes();
    std::vector<qdl::Vector3<float> > vertices;
    std::vector<unsigned int> elementIndices;
    std::vector<double> values;
    CollectCrinkleTriangles(elements, nodes, pPartResult, &vertices, &elementIndices, &values);

    // Replaces the list of any earlier crinkle drawable, so face i of the new drawable belongs to
    // element entry i. It is set even when no triangles were collected.
    crinkleTrianglesSourceElementIndices = new qdl::UIntArray;
    crinkleTrianglesSourceElementIndices->resize(elementIndices.size());
    for (size_t i = 0; i < elementIndices.size(); ++i) crinkleTrianglesSourceElementIndices->set(i, elementIndices[i]);

    qdl::ref<qdl::DrawableGeo> geo = fercDrawable(qdl::TRIANGLES, vertices);
    geo->computeNormals();
    geo->convertFromUIntToUShort();
    geo->setRenderMode(bBufferObjects ? qdl::DrawableGeo::BUFFER_OBJECT : qdl::DrawableGeo::VERTEX_ARRAY);
    // The value list is filled only when a map scalar exists, so the same condition here keeps one
    // texture coordinate per vertex.
    if (mapScalarResult && pScalarMapper) {
        qdl::ref<qdl::Vec2fArray> coords = new qdl::Vec2fArray;
        coords->resize(values.size());
        for (size_t i = 0; i < values.size(); ++i) coords->set(i, pScalarMapper->GetTextureCoordinate(values[i]));
        geo->setTextureCoordArray(coords.p());
    }
    return geo;
}

// Works from the source elements alone and leaves the result unsplit if it was so. Edges shared by
// neighbouring faces are emitted once for each face.
qdl::ref<qdl::DrawableGeo> QMFeatureExtractionResult::CreateCrinkleOutlineDrawable(const QMDataFEMElements& elements,
                                                                                   const QMNodes& nodes)
{
    if (trianglesIndices.isNull() || trianglesSourceElementIndices.isNull() ||
        trianglesSourceElementIndices->size() == 0)
        return nullptr;
    std::vector<qdl::Vector3<float> > vertices;
    int buffer[FERC_SURFACE_BUFFER_SIZE];
    fercForEachSurface(elements, trianglesSourceElementIndices.p(), [&](int iElement, unsigned char s) {
        int n = 0;
        if (!elements.GetElementSurfaceConnects(iElement, s, buffer, FERC_SURFACE_BUFFER_SIZE, &n, false))
            return;
        n = std::min(std::max(n, 0), FERC_SURFACE_BUFFER_SIZE);
        // The modulo closes the loop: 4 nodes give the segments 0-1, 1-2, 2-3 and 3-0, thus 8
        // vertices. A single node is skipped, as it would only give a segment from the node to
        // itself.
        for (int k = 0; k < n && n > 1; ++k) {
            vertices.push_back(fercPosition(nodes, buffer[k]));
            vertices.push_back(fercPosition(nodes, buffer[(k + 1) % n]));
        }
    });
    return fercDrawable(qdl::LINES, vertices);
}
