// Cutting planes and iso surfaces of a part.
#include "QMODataFEMPart.h"

#include "QMOArray.h"
#include "QMOBoundingBox.h"
#include "QMOCutPlaneParameters.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMOFEMElements.h"
#include "QMOFeatureExtractionResult.h"
#include "QMOGeometryMathConnects.h"
#include "QMOIsoSurfaceIntersector.h"
#include "QMOIsoSurfaceParameters.h"
#include "QMONodes.h"
#include "QMOPlaneIntersector.h"
#include "qdlAssert.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

// Corners this close to a cutting plane, relative to the model's size, lie on it.
constexpr double QM_CUT_SIDE_TOLERANCE = 1e-9;

// An empty list becomes a null reference, not an array of length zero, so a result without lines
// simply has no line index array.
qdl::ref<qdl::Array<unsigned int>> CutIndexArray(const std::vector<unsigned int>& values)
{
    if (values.empty()) return qdl::ref<qdl::Array<unsigned int>>();
    return qdl::ref<qdl::Array<unsigned int>>(new qdl::Array<unsigned int>(values));
}

// Coordinates stay in double precision through cutting and merging and are narrowed to float only
// here. Narrowing earlier would disturb the distance tests that decide which vertices are the
// same.
qdl::ref<qdl::Array<qdl::Vector3<float>>> CutFloatVertices(const QMVector* pNodes, int n)
{
    qdl::ref<qdl::Array<qdl::Vector3<float>>> vertices(new qdl::Array<qdl::Vector3<float>>(static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i)
        vertices->set(static_cast<size_t>(i), qdl::Vector3<float>(static_cast<float>(pNodes[i].x),
                                                                   static_cast<float>(pNodes[i].y),
                                                                   static_cast<float>(pNodes[i].z)));
    return vertices;
}

// A QMRealArray / QMVectorArray of the values.
template <class ARRAY, class T>
ARRAY* CutValueArray(const std::vector<T>& values)
{
    // The new array belongs to the caller, which passes it on to a result. Empty input still gives
    // an array, one with no items.
    ARRAY* pArray = new ARRAY;
    for (const T& v : values) pArray->Append(v);
    return pArray;
}

// Values per primitive for the element mappings: the polygon's value
// (element) or the value at each corner (element nodes), triangles and
// lines apart.
template <class T>
struct CutPrimitiveValues {
    std::vector<T> triangles;
    std::vector<T> lines;
    std::vector<T> All() const
    {
        // Triangles come first and lines after them, whatever order the polygons had. For a
        // triangle A, a line B and a quad C, the element values come out as A, C, C, B, because
        // the quad is split into two triangles.
        std::vector<T> v(triangles);
        v.insert(v.end(), lines.begin(), lines.end());
        return v;
    }
};

// The position in the polygon's connects at which the vertex first occurs.
int CutFirstPosition(const int* piConn, int n, int iVertex)
{
    // The corners searched for are taken from this polygon's own connects, so the search finds
    // them. If merging made two connects equal, as in 7 7 9, the value of vertex 7 is the one
    // stored at position 0.
    for (int j = 0; j < n; ++j)
        if (piConn[j] == iVertex) return j;
    return 0;
}

// Copies one primitive's values out of arrays that are laid out by polygon (element mapping) or by
// connect (element nodes). With node mapping nothing is gathered, since the per-vertex array is
// already the final one. For a polygon at offset 5 with connects 4 8 9 6, the triangle 4 9 6 finds
// positions 0, 2 and 3 and so reads values 5, 7 and 8.
template <class T, class ARRAY>
void CutGather(CutPrimitiveValues<T>* pOut, const ARRAY* pValues, QMFEMResultMappingType mapping, bool bLines,
               int iPolygon, const int* piConn, int iConnOffset, int iNumVerts, const int* piCorners, int iNumCorners)
{
    if (!pValues) return;
    std::vector<T>& target = bLines ? pOut->lines : pOut->triangles;
    if (mapping == QMFEM_RESMAPPING_ELEMENT) {
        target.push_back(pValues->Get(iPolygon));
    } else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
        for (int c = 0; c < iNumCorners; ++c)
            target.push_back(
                pValues->Get(iConnOffset + CutFirstPosition(piConn + iConnOffset, iNumVerts, piCorners[c])));
    }
}

// A result of the mapping over the per-vertex values, or, for the element
// mappings, over the per-primitive values (the per-vertex array is freed).
template <class RESULT, class ARRAY, class T>
RESULT* CutMakeResult(ARRAY* pPerVertex, QMFEMResultMappingType mapping, const CutPrimitiveValues<T>& perPrimitive)
{
    // Takes over pPerVertex, so the caller must not use it afterwards: it is either deleted here
    // or handed to the result. The two element mappings need new values because splitting polygons
    // into triangles changes both the number of elements and the number of corners.
    if (mapping == QMFEM_RESMAPPING_ELEMENT || mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
        delete pPerVertex;
        pPerVertex = CutValueArray<ARRAY>(perPrimitive.All());
    }
    RESULT* pResult = new RESULT;
    pResult->SetMapping(mapping);
    pResult->SetData(pPerVertex);
    return pResult;
}

} // namespace

// Cuts the part with a plane and returns a new result that the caller owns, or null when there are
// no nodes or no visible element is cut. Coordinates come from the nodes argument; the part's own
// m_pNodes is only tested for presence.
QMFeatureExtractionResult* QMDataFEMPart::ComputeCutPlane(const QMCutPlaneParameters& params,
                                                          QMFEMResultMappingType mapScalarMapping,
                                                          QMFEMResultMappingType vectorMapping, const QMNodes& nodes,
                                                          const unsigned char* pubFlags,
                                                          const QMRealArray* pafMapScalars,
                                                          const QMVectorArray* paVectors,
                                                          QMFEMResultMappingType contourMapping,
                                                          const QMRealArray* pafContour) const
{
    if (!m_pNodes || !nodes.GetNodeArray()) return nullptr;
    const QMBoundingBox* pBox = QMFEMPartNodesBox(nodes);
    // The contour field comes before the vectors here, while the iso surface intersector takes the
    // vectors first.
    QMPlaneIntersector* pPlaneIntersector =
        new QMPlaneIntersector(params, pafMapScalars, mapScalarMapping, pafContour, contourMapping, paVectors,
                               vectorMapping, nodes.GetNodeArray(), pBox);
    QDL_ASSERT(pPlaneIntersector);
    pPlaneIntersector->SetSideTolerance(QM_CUT_SIDE_TOLERANCE);
    unsigned char ubMask = 0, ubCriterion = 0;
    params.GetElementVisibility(&ubMask, &ubCriterion);
    QMFeatureExtractionResult* pResult = new QMFeatureExtractionResult;
    if (BuildSurfaceResult(pResult, pPlaneIntersector, pubFlags, ubMask, ubCriterion)) {
        // Averaging works on the finished result, so it has to follow the call that fills in the
        // vertices, the indices and the values.
        pResult->ComputeNodeAveragedResults();
    } else {
        delete pResult;
        pResult = nullptr;
    }
    // The intersector is needed only while the polygons are built, and it is released on success
    // and failure alike.
    delete pPlaneIntersector;
    return pResult;
}

// Chooses between two methods. A field with one value per element has nothing to interpolate along
// an edge, so its surface is put together from whole element faces. Other mappings go through the
// same edge cutting as a plane. The caller owns the returned result.
QMFeatureExtractionResult* QMDataFEMPart::ComputeIsoSurface(
    const QMIsoSurfaceParameters& params, QMFEMResultMappingType isoScalarMapping,
    QMFEMResultMappingType mapScalarMapping, QMFEMResultMappingType vectorMapping, const QMNodes& nodes,
    const QMRealArray* pafIsoSclField, const unsigned char* pubFlags, const QMRealArray* pafMapScalars,
    const QMVectorArray* paVectors, QMFEMResultMappingType contourMapping, const QMRealArray* pafContour) const
{
    QDL_ASSERT(pafIsoSclField);
    if (!m_pNodes || !pafIsoSclField || pafIsoSclField->GetNumItems() == 0 || !nodes.GetNodeArray()) return nullptr;
    QMFeatureExtractionResult* pResult = new QMFeatureExtractionResult;
    if (isoScalarMapping == QMFEM_RESMAPPING_ELEMENT) {
        ComputeElementIsoSurface(pResult, params, isoScalarMapping, mapScalarMapping, vectorMapping, nodes,
                                 pafIsoSclField, pubFlags, pafMapScalars, paVectors);
    } else {
        // Without map scalars the iso field takes their place, so the intersector is given a field
        // to map in either case.
        const QMRealArray* pafMapped = pafMapScalars ? pafMapScalars : pafIsoSclField;
        QMIsoSurfaceIntersector* pIntersector = new QMIsoSurfaceIntersector(
            params, pafIsoSclField, pafMapped, isoScalarMapping, mapScalarMapping, paVectors, vectorMapping,
            pafContour, contourMapping, nodes.GetNodeArray(), QMFEMPartNodesBox(nodes));
        unsigned char ubMask = 0, ubCriterion = 0;
        params.GetElementVisibility(&ubMask, &ubCriterion);
        if (!BuildSurfaceResult(pResult, pIntersector, pubFlags, ubMask, ubCriterion)) {
            delete pResult;
            pResult = nullptr;
        }
        delete pIntersector;
    }
    // Edge cutting that finds nothing has already turned the result into null. The element method
    // leaves an empty result instead, and that one still passes through here and is returned.
    if (pResult) {
        pResult->ComputeNodeAveragedResults();
        // An iso surface coloured by the result that defines it has a single value, the iso value,
        // and is marked as such.
        if (params.GetIsoScalarResultID() == params.GetMapScalarResultID()) pResult->SetMapScalarConstant();
    }
    return pResult;
}

// Turns the intersector's polygons into triangles and lines with their source elements and values.
// Shared by the plane and by the interpolated iso surface. Returns false, with pExtRes not yet
// touched, when cutting fails or yields no polygon; the callers then delete the result.
bool QMDataFEMPart::BuildSurfaceResult(QMFeatureExtractionResult* pExtRes, const QMSurfaceIntersector* pIntersector,
                                       const unsigned char* pubFlags, unsigned char ubMask,
                                       unsigned char ubCriterion) const
{
    QDL_ASSERT(pExtRes && pIntersector);
    if (!pExtRes || !pIntersector) return false;
    const QMFEMResultMappingType scalarMapping = pIntersector->GetMapScalarMapping();
    const QMFEMResultMappingType contourMapping = pIntersector->GetContourMapping();
    const QMFEMResultMappingType vectorMapping = pIntersector->GetVectorMapping();
    // A null array tells IntersectElements that the field is not wanted. These arrays are owned
    // here until they are deleted on failure or given to CutMakeResult.
    QMRealArray* pafScalars = pIntersector->HasMapScalars() ? new QMRealArray : nullptr;
    QMRealArray* pafContour = nullptr;
    if (pIntersector->HasContourScalars()) {
        QDL_ASSERT(pIntersector->GetContourMapping() == QMFEM_RESMAPPING_NODES ||
                   pIntersector->GetContourMapping() == QMFEM_RESMAPPING_ELEMENT_NODES);
        pafContour = new QMRealArray;
    }
    QMVectorArray* paVectors = pIntersector->HasVectors() ? new QMVectorArray : nullptr;

    QMVectorArray aNodes;
    QMIntArray aiConn, aiSources;
    QMUbyteArray aubCounts;
    const bool bOk = IntersectElements(*pIntersector, pubFlags, ubMask, ubCriterion, &aNodes, &aiConn, &aubCounts,
                                       &aiSources, pafScalars, paVectors, pafContour);
    // No polygon at all counts as failure too, so that callers return null and not an empty
    // surface.
    if (!bOk || aubCounts.GetNumItems() == 0) {
        delete pafScalars;
        delete pafContour;
        delete paVectors;
        return false;
    }
    pExtRes->partID = QMStatePartID(GetGeoPartID(), -1, -1);
    pExtRes->vertexArray = CutFloatVertices(aNodes.GetDataPointer(), aNodes.GetNumItems());

    std::vector<unsigned int> triangles, lines, triangleSources, lineSources;
    CutPrimitiveValues<double> scalarValues, contourValues;
    CutPrimitiveValues<QMVector> vectorValues;
    const int* piConn = aiConn.GetDataPointer();
    std::vector<int> unique;
    // Start of the current polygon in piConn. It moves on by the full vertex count even when the
    // polygon yields no triangle; counts of 4, 2 and 3 give offsets 0, 4 and 6.
    int iOffset = 0;
    for (int p = 0; p < aubCounts.GetNumItems(); ++p) {
        const int nv = aubCounts.Get(p);
        const unsigned int uSource = static_cast<unsigned int>(aiSources.Get(p));
        // Two vertices are a segment, which only elements without volume can give, since volume
        // elements need at least three.
        if (nv == 2) {
            lines.push_back(static_cast<unsigned int>(piConn[iOffset]));
            lines.push_back(static_cast<unsigned int>(piConn[iOffset + 1]));
            lineSources.push_back(uSource);
            CutGather(&scalarValues, pafScalars, scalarMapping, true, p, piConn, iOffset, nv, piConn + iOffset, 2);
            CutGather(&vectorValues, paVectors, vectorMapping, true, p, piConn, iOffset, nv, piConn + iOffset, 2);
        } else {
            unique.assign(static_cast<size_t>(nv), 0);
            // Merging may have made corners of one polygon the same vertex, which would give
            // triangles without area. The repeats are dropped in a copy, because CutGather still
            // needs the original connects to find the values.
            const int k = QMRemoveDuplicateConnects(piConn + iOffset, nv, true, unique.data());
            // A fan around the first corner: five distinct corners give 0 1 2, 0 2 3 and 0 3 4.
            // With fewer than three left the loop does not run and the polygon disappears. Each
            // triangle repeats the polygon's source element.
            for (int i = 0; i + 2 < k; ++i) {
                const int corners[3] = {unique[0], unique[static_cast<size_t>(i + 1)],
                                        unique[static_cast<size_t>(i + 2)]};
                for (int c : corners) triangles.push_back(static_cast<unsigned int>(c));
                triangleSources.push_back(uSource);
                CutGather(&scalarValues, pafScalars, scalarMapping, false, p, piConn, iOffset, nv, corners, 3);
                CutGather(&vectorValues, paVectors, vectorMapping, false, p, piConn, iOffset, nv, corners, 3);
                // Node contour values stay per vertex and need no gathering. Lines collect no
                // contour values.
                if (contourMapping == QMFEM_RESMAPPING_ELEMENT_NODES)
                    CutGather(&contourValues, pafContour, contourMapping, false, p, piConn, iOffset, nv, corners,
                              3);
            }
        }
        iOffset += nv;
    }
    pExtRes->trianglesIndices = CutIndexArray(triangles);
    pExtRes->linesIndices = CutIndexArray(lines);
    pExtRes->trianglesSourceElementIndices = CutIndexArray(triangleSources);
    pExtRes->linesSourceElementIndices = CutIndexArray(lineSources);

    // Each call takes over its array, so none of the three is deleted here.
    if (pafScalars) pExtRes->mapScalarResult = CutMakeResult<QMDataPartScalarResult>(pafScalars, scalarMapping, scalarValues);
    if (pafContour) pExtRes->contourResult = CutMakeResult<QMDataPartScalarResult>(pafContour, contourMapping, contourValues);
    if (paVectors) pExtRes->vectorResult = CutMakeResult<QMDataPartVectorResult>(paVectors, vectorMapping, vectorValues);
    return true;
}

// Builds the surface for a field that is constant in each element. Wherever the iso value lies
// strictly between the values of two visible neighbours, their common face becomes part of the
// surface, so the result follows the mesh in steps. Nothing is written to pExtRes when no such
// face exists.
void QMDataFEMPart::ComputeElementIsoSurface(QMFeatureExtractionResult* pExtRes, const QMIsoSurfaceParameters& params,
                                             QMFEMResultMappingType computeScalarMapping,
                                             QMFEMResultMappingType mapScalarMapping,
                                             QMFEMResultMappingType vectorMapping, const QMNodes& nodes,
                                             const QMRealArray* pafIsoSclField, const unsigned char* pubFlags,
                                             const QMRealArray* pafMapScalars, const QMVectorArray* paVectors) const
{
    QDL_ASSERT(computeScalarMapping == QMFEM_RESMAPPING_ELEMENT);
    if (!pExtRes || !m_pElements || !pafIsoSclField || !nodes.GetNodeArray()) return;
    // The reference is not const because the neighbour table is built in the elements, even though
    // this method is const.
    QMDataFEMElements& elements = *m_pElements;
    // Without the table every neighbour lookup fails.
    elements.ComputeNeighbourInformation();
    const QMVectorArray& coords = *nodes.GetNodeArray();
    const double v = params.GetIsoValue();
    unsigned char ubMask = 0, ubCriterion = 0;
    params.GetElementVisibility(&ubMask, &ubCriterion);
    const bool bSameResult = params.GetIsoScalarResultID() == params.GetMapScalarResultID();

    // Pairs of elements whose face is already taken, lower index first. The face of 3 and 8 is met
    // from both sides, and both times the key is (3, 8).
    std::set<std::pair<int, int>> emitted;
    // Each triangle adds three vertices of its own and one source. Scalars and vectors grow by one
    // per triangle for the element mapping and by three otherwise.
    std::vector<QMVector> vertices;
    std::vector<unsigned int> sources;
    std::vector<double> scalars;
    std::vector<QMVector> vectors;
    QMIntArray aiFace;
    // Reads paVectors without a test, so it may be called only when vectors were passed in.
    const auto nodeVector = [&](int e, int iNode) {
        if (vectorMapping == QMFEM_RESMAPPING_ELEMENT) return paVectors->Get(e);
        if (vectorMapping == QMFEM_RESMAPPING_ELEMENT_NODES)
            return paVectors->Get(elements.GetElementNodeIndex(e, iNode));
        QDL_ASSERT(vectorMapping == QMFEM_RESMAPPING_NODES);
        return paVectors->Get(iNode);
    };
    for (int e = 0; e < elements.GetNumElements(); ++e) {
        if (!elements.MatchesFlags(e, pubFlags, ubMask, ubCriterion)) continue;
        const int iNumSurfaces = elements.GetNumElementSurfaces(e, elements.GetElementType(e));
        for (int s = 0; s < iNumSurfaces; ++s) {
            int n = -1;
            if (!elements.GetNeighbour(e, s, &n)) n = -1;
            // A hidden neighbour is treated like no neighbour, so no face appears along the border
            // of the visible elements.
            if (n >= 0 && !elements.MatchesFlags(n, pubFlags, ubMask, ubCriterion)) n = -1;
            if (n < 0) continue;
            const double a = pafIsoSclField->Get(e), b = pafIsoSclField->Get(n);
            // Both comparisons are strict. With an iso value of 5, elements of 7 and 3 give a
            // face, but 5 and 3 do not.
            if (!((a > v && v > b) || (a < v && b > v))) continue;
            if (!emitted.insert(std::make_pair(std::min(e, n), std::max(e, n))).second) continue;
            // The list is reused from face to face and must not keep nodes of the previous one.
            aiFace.SetNumItems(0);
            if (!elements.GetElementSurfaceNodes(e, static_cast<unsigned char>(s), &aiFace)) continue;
            // Splits the face into a fan, so a quad gives 0 1 2 and 0 2 3.
            for (int j = 0; j + 2 < aiFace.GetNumItems(); ++j) {
                const int tri[3] = {aiFace.Get(0), aiFace.Get(j + 1), aiFace.Get(j + 2)};
                for (int iNode : tri) vertices.push_back(coords.Get(iNode));
                sources.push_back(static_cast<unsigned int>(e));
                if (pafMapScalars) {
                    // For the same result the iso value itself is stored. The face lies between
                    // two elements whose values are above and below it, so neither of them would
                    // describe the surface.
                    if (bSameResult && mapScalarMapping == QMFEM_RESMAPPING_ELEMENT) {
                        scalars.push_back(v);
                    } else if (bSameResult && mapScalarMapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
                        scalars.insert(scalars.end(), 3, v);
                    } else if (mapScalarMapping == QMFEM_RESMAPPING_ELEMENT) {
                        scalars.push_back(pafMapScalars->Get(e));
                    } else if (mapScalarMapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
                        for (int iNode : tri) scalars.push_back(pafMapScalars->Get(elements.GetElementNodeIndex(e, iNode)));
                    } else {
                        // Node values are also added three per triangle, to match the unshared
                        // vertices.
                        QDL_ASSERT(mapScalarMapping == QMFEM_RESMAPPING_NODES);
                        for (int iNode : tri) scalars.push_back(pafMapScalars->Get(iNode));
                    }
                }
                if (paVectors) {
                    if (vectorMapping == QMFEM_RESMAPPING_ELEMENT) vectors.push_back(paVectors->Get(e));
                    else
                        for (int iNode : tri) vectors.push_back(nodeVector(e, iNode));
                }
            }
        }
    }
    if (sources.empty()) return;
    std::vector<int> connects(vertices.size());
    // Each corner starts as its own vertex, and merging then points equal corners at one of them.
    // The vertex list keeps its length, so values stored per vertex still line up. For a split
    // quad, 0 1 2 3 4 5 can become 0 1 2 0 2 5.
    for (size_t i = 0; i < connects.size(); ++i) connects[i] = static_cast<int>(i);
    QMMergeCoincidentNodes(connects.data(), static_cast<int>(connects.size()), vertices.data(),
                           static_cast<int>(vertices.size()));
    pExtRes->partID = QMStatePartID(GetGeoPartID(), -1, -1);
    pExtRes->vertexArray = CutFloatVertices(vertices.data(), static_cast<int>(vertices.size()));
    pExtRes->trianglesIndices = CutIndexArray(std::vector<unsigned int>(connects.begin(), connects.end()));
    pExtRes->trianglesSourceElementIndices = CutIndexArray(sources);
    // Without values the result pointer is left as it was, so no empty scalar result is attached.
    if (!scalars.empty()) {
        pExtRes->mapScalarResult = new QMDataPartScalarResult;
        pExtRes->mapScalarResult->SetMapping(mapScalarMapping);
        pExtRes->mapScalarResult->SetData(CutValueArray<QMRealArray>(scalars));
    }
    if (!vectors.empty()) {
        pExtRes->vectorResult = new QMDataPartVectorResult;
        pExtRes->vectorResult->SetMapping(vectorMapping);
        pExtRes->vectorResult->SetData(CutValueArray<QMVectorArray>(vectors));
    }
}
