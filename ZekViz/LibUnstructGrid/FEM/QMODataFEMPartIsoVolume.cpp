// Iso volume of a part: the caps at both band bounds and the clipped hull.
#include "QMODataFEMPart.h"

#include "QMOArray.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMOFEMElements.h"
#include "QMOFeatureExtractionResult.h"
#include "QMOGeometryMathConnects.h"
#include "QMOIsoSurfaceIntersector.h"
#include "QMOIsoSurfaceParameters.h"
#include "QMOIsoVolumeParameters.h"
#include "QMOLogger.h"
#include "QMONodes.h"
#include "qdlAssert.h"
#include "qdlLog.h"
#include "qdlString.h"
#include "qdlTimer.h"

#include <cfloat>
#include <utility>
#include <vector>

namespace {

// The face positions of triangle t of a face of n nodes; 6 and 8 nodes are
// faces with mid-side nodes, cut into a corner fan around an inner triangle.
void QMGetFaceTriangle(int t, int n, int* p0, int* p1, int* p2)
{
    // Corners sit at the even positions and mid-side nodes at the odd ones. A 6-node face gives
    // the inner triangle 1, 3, 5 and one triangle at each of the corners 0, 2 and 4; an 8-node
    // face gives four corner triangles and cuts the inner quad 1, 3, 5, 7 in two.
    static const int kSix[4][3] = {{0, 1, 5}, {1, 3, 5}, {1, 2, 3}, {5, 3, 4}};
    static const int kEight[6][3] = {{0, 1, 7}, {1, 2, 3}, {3, 4, 5}, {5, 6, 7}, {1, 3, 7}, {3, 5, 7}};
    const int(*row)[3] = nullptr;
    // An index outside the table leaves the outputs untouched, so the caller must set them
    // beforehand. Other node counts use a plain fan around position 0: a 4-node face gives 0, 1, 2
    // for t = 0 and 0, 2, 3 for t = 1.
    if (n == 6 && t >= 0 && t < 4) row = &kSix[t];
    else if (n == 8 && t >= 0 && t < 6) row = &kEight[t];
    else if (n == 6 || n == 8) return;
    if (row) {
        *p0 = (*row)[0];
        *p1 = (*row)[1];
        *p2 = (*row)[2];
    } else {
        *p0 = 0;
        *p1 = t + 1;
        *p2 = t + 2;
    }
}

// Drops the values of a cap's lines from an element-wise value array: the
// lines' values follow the triangles' ones.
template <class ARRAY>
void IsoVolumeDropLineValues(ARRAY* pValues, QMFEMResultMappingType mapping, int iNumTriangles)
{
    if (!pValues) return;
    // With node mapping everything is kept, because the values belong to vertices and not to
    // triangles or lines.
    int iKeep = pValues->GetNumItems();
    // Example: for 10 triangles, an element mapping keeps the first 10 values and an element-node
    // mapping the first 30. Whatever follows belongs to the lines.
    if (mapping == QMFEM_RESMAPPING_ELEMENT) iKeep = iNumTriangles;
    else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) iKeep = 3 * iNumTriangles;
    // The array is shortened but not lengthened, so one that holds fewer values than expected
    // stays as it is.
    if (iKeep < pValues->GetNumItems()) pValues->SetNumItems(iKeep);
}

// Turns every triangle of a cap over (its second and third corners
// exchanged, with their element-node values).
void IsoVolumeTurnOver(QMFeatureExtractionResult* pCap, int iNumTriangles)
{
    if (pCap->trianglesIndices.isNull()) return;
    qdl::Array<unsigned int>& triangles = *pCap->trianglesIndices;
    // Values need exchanging only in element-node mapping, where they are stored by triangle
    // corner. Node values are reached through the vertex index, and an element value covers the
    // whole triangle, so both still fit after the turn.
    QMRealArray* pScalars = pCap->mapScalarResult && pCap->mapScalarResult->GetMapping() ==
                                                         QMFEM_RESMAPPING_ELEMENT_NODES
                                ? pCap->mapScalarResult->GetData()
                                : nullptr;
    QMVectorArray* pVectors = pCap->vectorResult && pCap->vectorResult->GetMapping() ==
                                                        QMFEM_RESMAPPING_ELEMENT_NODES
                                  ? pCap->vectorResult->GetVectors()
                                  : nullptr;
    for (int t = 0; t < iNumTriangles; ++t) {
        // Triangle t owns the entries 3t to 3t + 2. Triangle 2 with indices 7, 8, 9 at entries 6
        // to 8 becomes 7, 9, 8, which reverses its normal while the first corner stays in place.
        const size_t i = 3 * static_cast<size_t>(t);
        const unsigned int u = triangles.get(i + 1);
        triangles.set(i + 1, triangles.get(i + 2));
        triangles.set(i + 2, u);
        // A value array too short for this triangle is left alone, while the indices are still
        // exchanged.
        if (pScalars && pScalars->GetNumItems() >= static_cast<int>(i + 3)) {
            const double s = pScalars->Get(static_cast<int>(i + 1));
            pScalars->Set(static_cast<int>(i + 1), pScalars->Get(static_cast<int>(i + 2)));
            pScalars->Set(static_cast<int>(i + 2), s);
        }
        if (pVectors && pVectors->GetNumItems() >= static_cast<int>(i + 3)) {
            const QMVector v = pVectors->Get(static_cast<int>(i + 1));
            pVectors->Set(static_cast<int>(i + 1), pVectors->Get(static_cast<int>(i + 2)));
            pVectors->Set(static_cast<int>(i + 2), v);
        }
    }
}

} // namespace

namespace {

// Where the value of a node of an element sits in an array of the mapping;
// -1 for other mappings ("Mapping not supported").
int IsoVolumeValueIndex(QMFEMResultMappingType mapping, const QMDataFEMElements* pElements, int iElementIdx,
                        int iNodeIdx)
{
    if (mapping == QMFEM_RESMAPPING_ELEMENT) return iElementIdx;
    if (mapping == QMFEM_RESMAPPING_NODES) return iNodeIdx;
    // Element-node values are stored per element, so a node shared by two elements can have a
    // different value in each. The position therefore needs both the element and the node, and the
    // element table to look it up.
    if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
        QDL_ASSERT_MSG(pElements, "m_pElements");
        return pElements ? pElements->GetElementNodeIndex(iElementIdx, iNodeIdx) : -1;
    }
    QDL_ASSERT_MSG(false, "Mapping not supported");
    return -1;
}

} // namespace

// Reads one value for a node as seen from an element, whatever the mapping. DBL_MAX stands for "no
// value" when the array is missing or the index is not valid in it, so callers must test for it
// before calculating.
double QMDataFEMPart::GetMappedScalar(QMFEMResultMappingType mapping, const QMRealArray* pafValues, int iElementIdx,
                                      int iNodeIdx) const
{
    if (!pafValues) return DBL_MAX;
    const int iIndex = IsoVolumeValueIndex(mapping, m_pElements, iElementIdx, iNodeIdx);
    return pafValues->IsValidIndex(iIndex) ? pafValues->Get(iIndex) : DBL_MAX;
}

// Vector counterpart of GetMappedScalar: a missing array or an index that is not valid gives
// DBL_MAX in all three components.
QMVector QMDataFEMPart::GetMappedVector(QMFEMResultMappingType mapping, const QMVectorArray* paVectors,
                                        int iElementIdx, int iNodeIdx) const
{
    const int iIndex = paVectors ? IsoVolumeValueIndex(mapping, m_pElements, iElementIdx, iNodeIdx) : -1;
    return paVectors && paVectors->IsValidIndex(iIndex) ? paVectors->Get(iIndex) : QMVector(DBL_MAX, DBL_MAX, DBL_MAX);
}

// Finds the point on the edge between two nodes where the iso field takes fValue, and interpolates
// the map scalar and vector with the same factor. fValue should lie between the two node values,
// as the factor is not clamped and would otherwise place the point beyond the edge.
QMVector QMDataFEMPart::InterpolateOnEdge(QMFEMResultMappingType isoScalarMapping, const QMRealArray* pafIsoSclField,
                                          const QMNodes& nodes, int iElementIdx, int iNode1, int iNode2,
                                          double fValue, QMFEMResultMappingType mapScalarMapping,
                                          const QMRealArray* pafMapScalars, double* pfScalar,
                                          QMFEMResultMappingType vectorMapping, const QMVectorArray* paVectors,
                                          QMVector* pVector) const
{
    const double sa = GetMappedScalar(isoScalarMapping, pafIsoSclField, iElementIdx, iNode1);
    const double sb = GetMappedScalar(isoScalarMapping, pafIsoSclField, iElementIdx, iNode2);
    // The edge is always walked from its lower to its higher value. Two faces that share the edge
    // but name its nodes in opposite order thus do the same arithmetic and get the same point,
    // which lets the corners be merged later.
    const int iLow = sb > sa ? iNode1 : iNode2;
    const int iHigh = sb > sa ? iNode2 : iNode1;
    const double fLow = sb > sa ? sa : sb, fHigh = sb > sa ? sb : sa;
    // Example: node values 10 and 30 with fValue 15 give t = 0.25, a quarter of the way from the
    // node with 10. Equal values would divide by zero, so t = 1 then selects iNode1, which is the
    // "high" node in that case.
    const double t = fHigh - fLow > 0 ? (fValue - fLow) / (fHigh - fLow) : 1.0;
    const QMVectorArray* pCoords = nodes.GetNodeArray();
    const QMVector pLow = pCoords ? pCoords->Get(iLow) : QMVector(0, 0, 0);
    const QMVector pHigh = pCoords ? pCoords->Get(iHigh) : QMVector(0, 0, 0);
    // The output is written only if there are both a target and source values; otherwise it keeps
    // what the caller put there.
    if (pfScalar && pafMapScalars) {
        const double a = GetMappedScalar(mapScalarMapping, pafMapScalars, iElementIdx, iLow);
        const double b = GetMappedScalar(mapScalarMapping, pafMapScalars, iElementIdx, iHigh);
        *pfScalar = a + t * (b - a);
    }
    if (pVector && paVectors) {
        const QMVector a = GetMappedVector(vectorMapping, paVectors, iElementIdx, iLow);
        const QMVector b = GetMappedVector(vectorMapping, paVectors, iElementIdx, iHigh);
        *pVector = a + (b - a) * t;
    }
    return pLow + (pHigh - pLow) * t;
}

namespace {

// Collects the hull triangles of one element with their values.
struct IsoVolumeHullWriter {
    // The references and pointers are borrowed, so the writer must not outlive the call that sets
    // it up. Inputs may be null for scalars and vectors, and their outputs then receive nothing.
    const QMDataFEMPart& part;
    const QMNodes& nodes;
    QMFEMResultMappingType isoMapping;
    const QMRealArray* pIso;
    QMFEMResultMappingType scalarMapping;
    const QMRealArray* pScalars;
    QMFEMResultMappingType vectorMapping;
    const QMVectorArray* pVectors;
    QMVectorArray* pOutNodes;
    QMRealArray* pOutScalars;
    QMVectorArray* pOutVectors;
    QMIntArray* pOutSources;
    // Has to be set before the first Emit for an element: it selects the element's values and is
    // recorded as the source of the triangles.
    int iElement;

    // A corner: a face node, or a point on the edge between two of them.
    struct Corner {
        // Node indices of the part, not positions in the face. For a plain corner both are the
        // same node.
        int a;
        int b;
        // The iso value to interpolate to, which is one of the band bounds; it is not a position
        // along the edge. InterpolateOnEdge derives the position from it.
        double x;
        bool bClipped;
    };
    static Corner At(int n) { return Corner{n, n, 0.0, false}; }
    static Corner On(int a, int b, double x) { return Corner{a, b, x, true}; }

    // Appends one triangle as three nodes of its own, with one source element. The arrays stay in
    // step this way: three nodes per source entry, and three values per triangle, or one with
    // element mapping. The order of the corners becomes the winding of the triangle.
    void Emit(const Corner& c0, const Corner& c1, const Corner& c2) const
    {
        const bool bScalars = pScalars && pOutScalars, bVectors = pVectors && pOutVectors;
        for (const Corner& c : {c0, c1, c2}) {
            // Preset because InterpolateOnEdge leaves the outputs alone when there are no source
            // values.
            double s = DBL_MAX;
            QMVector v(DBL_MAX, DBL_MAX, DBL_MAX);
            QMVector p;
            if (c.bClipped) {
                p = part.InterpolateOnEdge(isoMapping, pIso, nodes, iElement, c.a, c.b, c.x, scalarMapping, pScalars,
                                           &s, vectorMapping, pVectors, &v);
            } else {
                p = nodes.GetNodeArray()->Get(c.a);
                if (bScalars) s = part.GetMappedScalar(scalarMapping, pScalars, iElement, c.a);
                if (bVectors) v = part.GetMappedVector(vectorMapping, pVectors, iElement, c.a);
            }
            pOutNodes->Append(p);
            // Node mapping also gets one value per corner here, since each corner is written as a
            // separate node even where triangles touch.
            if (bScalars && scalarMapping != QMFEM_RESMAPPING_ELEMENT) pOutScalars->Append(s);
            if (bVectors && vectorMapping != QMFEM_RESMAPPING_ELEMENT) pOutVectors->Append(v);
        }
        // An element value is constant over the element, so it is appended once per triangle and
        // needs no interpolation. The index is not tested, so the array must have an entry for
        // each element.
        if (bScalars && scalarMapping == QMFEM_RESMAPPING_ELEMENT) pOutScalars->Append(pScalars->Get(iElement));
        if (bVectors && vectorMapping == QMFEM_RESMAPPING_ELEMENT) pOutVectors->Append(pVectors->Get(iElement));
        pOutSources->Append(iElement);
    }

    // A whole face (nodes n[0..k-1] in their order, field values g) clipped
    // to the band: its in-band corners and the band bounds' crossings of its
    // edges in turn, fanned. Its edges across the face run straight between
    // edge crossings, as the caps' do, so caps and hull meet edge to edge.
    void ClipFace(const int* n, const double* g, int k, double fMin, double fMax) const
    {
        // Example: a quad with values 0, 10, 10, 0 and the band 4 to 6 has no corner in the band.
        // Its first edge adds the points for 4 and 6, its third those for 6 and 4, and the four
        // points make two triangles.
        std::vector<Corner> polygon;
        for (int i = 0; i < k; ++i) {
            const int j = (i + 1) % k;
            // Both bounds count as inside. A node exactly on a bound is added here, and the strict
            // comparisons for the crossings below leave it out, so it does not appear twice.
            if (fMin <= g[i] && g[i] <= fMax) polygon.push_back(At(n[i]));
            std::pair<double, double> crossings[2];
            int iCrossings = 0;
            for (const double x : {fMin, fMax})
                if ((g[i] < x && g[j] > x) || (g[i] > x && g[j] < x))
                    crossings[iCrossings++] = std::make_pair((x - g[i]) / (g[j] - g[i]), x);
            // Crossings must follow the direction of the edge. On a falling edge from 10 to 0 with
            // the band 4 to 6, the minimum is found first at 0.6 and the maximum at 0.4; without
            // the exchange the outline would cross itself.
            if (iCrossings == 2 && crossings[1].first < crossings[0].first) std::swap(crossings[0], crossings[1]);
            for (int m = 0; m < iCrossings; ++m) polygon.push_back(On(n[i], n[j], crossings[m].second));
        }
        // Fewer than three points give no triangle, as when a face touches the band with a single
        // node. Writing the test as m + 1 < size also avoids an unsigned underflow for an empty
        // polygon.
        for (size_t m = 1; m + 1 < polygon.size(); ++m) Emit(polygon[0], polygon[m], polygon[m + 1]);
    }

    // One face triangle (face nodes n[0..2], field values g[0..2], n[1] at
    // triangle position 1) clipped to the band.
    void Clip(const int* n, const double* g, double fMin, double fMax) const
    {
        // Sorts the triangle's positions 0 to 2 into three groups, each in ascending order. The
        // cases below rely on that order when they choose the winding.
        int in[3], below[3], above[3];
        int iIn = 0, iBelow = 0, iAbove = 0;
        for (int k = 0; k < 3; ++k) {
            if (g[k] < fMin) below[iBelow++] = k;
            else if (g[k] > fMax) above[iAbove++] = k;
            else in[iIn++] = k;
        }
        if (iIn == 3) {
            Emit(At(n[0]), At(n[1]), At(n[2]));
        } else if (iIn == 0) {
            // With no corner inside, the band crosses the triangle only if there are corners on
            // both sides of it. Three on the same side leave nothing.
            if (iBelow == 0 || iAbove == 0) return;
            // One corner lies alone on its side and the two others face it, so both edges from the
            // lone corner cross the whole band. The strip between the bounds is a quad, written as
            // two triangles. Example: values 0, 10, 10 with the band 4 to 6 are cut at 4 and 6 on
            // both edges from the first corner.
            const int l = iBelow == 1 ? below[0] : above[0];
            const int* pOthers = iBelow == 1 ? above : below;
            const int A = n[pOthers[0]], B = n[pOthers[1]], L = n[l];
            Emit(On(L, A, fMin), On(L, A, fMax), On(L, B, fMin));
            Emit(On(L, A, fMax), On(L, B, fMax), On(L, B, fMin));
        } else if (iIn == 1) {
            const int k = in[0];
            // Both outer corners lie on the same side, so one bound cuts off a small triangle at
            // the inner corner.
            if (iBelow == 2 || iAbove == 2) {
                const double x = iBelow == 2 ? fMin : fMax;
                const int* pOut = iBelow == 2 ? below : above;
                const Corner q1 = On(n[k], n[pOut[0]], x), q2 = On(n[k], n[pOut[1]], x);
                // For k = 1 the outer corners are 0 and 2, so the inner corner belongs between
                // their cut points to keep the turn 0, 1, 2. For k = 0 or 2, placing it last gives
                // the same turn.
                if (k == 1) Emit(q1, At(n[k]), q2);
                else Emit(q1, q2, At(n[k]));
            } else {
                QDL_ASSERT(iBelow == 1 && iAbove == 1);
                // The three corners are inside, below and above. The edge between the outer two
                // crosses both bounds and each other edge one, so the remaining piece is a
                // pentagon: c, q1, q3, q4, q2, fanned around c. Example: values 5, 0, 10 with the
                // band 4 to 6.
                const int b = n[below[0]], a = n[above[0]], c = n[k];
                const Corner q1 = On(c, a, fMax), q2 = On(c, b, fMin), q3 = On(b, a, fMax), q4 = On(b, a, fMin);
                Emit(At(c), q1, q3);
                Emit(At(c), q3, q4);
                Emit(At(c), q4, q2);
            }
        } else {
            // One corner is cut off and a quad remains, made of the two inner corners and the cut
            // points on their edges to the outer one.
            const int out = iBelow == 1 ? below[0] : above[0];
            const double x = iBelow == 1 ? fMin : fMax;
            const int in1 = n[in[0]], in2 = n[in[1]];
            const Corner q1 = On(in1, n[out], x), q2 = On(in2, n[out], x);
            // With the outer corner in the middle, the inner ones are 0 and 2 and the outline runs
            // in1, q1, q2, in2. Otherwise it runs in1, in2, q2, q1. Both keep the winding of the
            // face.
            if (out == 1) {
                Emit(At(in1), q1, q2);
                Emit(At(in1), q2, At(in2));
            } else {
                Emit(At(in1), q2, q1);
                Emit(At(in1), At(in2), q2);
            }
        }
    }
};

} // namespace

// Walks the faces of the visible elements and appends the parts of the outer ones that lie in the
// band. A field on nodes or element nodes has its faces clipped; a field on elements takes whole
// faces or none. Returns true if this call added at least one triangle.
bool QMDataFEMPart::ComputeIsoVolumeHull(const QMNodes& nodes, double fMin, double fMax,
                                         QMFEMResultMappingType isoScalarMapping, const QMRealArray* pafIsoSclField,
                                         QMFEMResultMappingType mapScalarMapping, const QMRealArray* pafMapScalars,
                                         QMFEMResultMappingType vectorMapping, const QMVectorArray* paVectors,
                                         const unsigned char* pubFlags, unsigned char ubMask,
                                         unsigned char ubCriterion, QMVectorArray* pHullTriangleNodes,
                                         QMRealArray* pHullMapScalarArray, QMVectorArray* pHullMapVectorArray,
                                         QMIntArray* pHullSourceIndices) const
{
    QDL_ASSERT(pHullTriangleNodes && pHullMapScalarArray && pHullMapVectorArray && pHullSourceIndices);
    // All four outputs are required even if there are no map values; the writer simply leaves the
    // unused ones empty.
    if (!pHullTriangleNodes || !pHullMapScalarArray || !pHullMapVectorArray || !pHullSourceIndices) return false;
    if (!m_pElements || !pafIsoSclField || !nodes.GetNodeArray()) return false;
    QMDataFEMElements& elements = *m_pElements;
    // Without the table every face would count as exterior.
    elements.ComputeNeighbourInformation();
    IsoVolumeHullWriter writer{*this,         nodes,          isoScalarMapping,    pafIsoSclField,
                               mapScalarMapping, pafMapScalars, vectorMapping,      paVectors,
                               pHullTriangleNodes, pHullMapScalarArray, pHullMapVectorArray, pHullSourceIndices,
                               -1};
    // Triangles are appended, so the return value compares with the count at the start and does
    // not take earlier content for its own.
    const int iFirstTriangle = pHullSourceIndices->GetNumItems();
    std::vector<int> face;
    for (int e = 0; e < elements.GetNumElements(); ++e) {
        if (!elements.MatchesFlags(e, pubFlags, ubMask, ubCriterion)) continue;
        const int iNumSurfaces = elements.GetNumElementSurfaces(e, elements.GetElementType(e));
        writer.iElement = e;
        // A face has at most the element's nodes.
        face.assign(static_cast<size_t>(elements.GetNumElementNodes(e) + 1), -1);
        for (int s = 0; s < iNumSurfaces; ++s) {
            int n = -1;
            if (!elements.GetNeighbour(e, s, &n)) n = -1;
            // A neighbour hidden by the flags counts as absent. The hull then also closes the
            // volume where visible elements border on hidden ones.
            if (n >= 0 && pubFlags && !elements.MatchesFlags(n, pubFlags, ubMask, ubCriterion)) n = -1;
            const bool bElementField = isoScalarMapping == QMFEM_RESMAPPING_ELEMENT;
            if (bElementField) {
                const double v = pafIsoSclField->Get(e);
                const double u = n >= 0 ? pafIsoSclField->Get(n) : DBL_MAX;
                // With one value per element the volume consists of whole elements, and its border
                // lies between an element in the band and one outside it. With the band 4 to 6, an
                // element with 5 gets a face towards a neighbour with 8 but none towards one with
                // 5.5. The outside element writes nothing itself, so the face appears once.
                if (!(fMin <= v && v <= fMax && (n < 0 || u < fMin || u > fMax))) continue;
            } else if (n >= 0) {
                continue;
            }
            int k = 0;
            // k receives the number of nodes of the face. If the connects cannot be had, the face
            // is skipped and the others are still handled.
            if (!elements.GetElementSurfaceConnects(e, static_cast<unsigned char>(s), face.data(),
                                                    static_cast<int>(face.size()), &k, true))
                continue;
            if (bElementField) {
                // The field is constant on the face, so nothing is clipped and a plain fan around
                // the first node is enough.
                for (int i = 0; i + 2 < k; ++i)
                    writer.Emit(IsoVolumeHullWriter::At(face[0]), IsoVolumeHullWriter::At(face[static_cast<size_t>(i + 1)]),
                                IsoVolumeHullWriter::At(face[static_cast<size_t>(i + 2)]));
                continue;
            }
            // Values by face position, in step with the node indices in face; both the clipping
            // and the triangle table address them by position.
            std::vector<double> g(static_cast<size_t>(k));
            bool bAllIn = true, bDefined = true;
            for (int i = 0; i < k; ++i) {
                g[static_cast<size_t>(i)] = GetMappedScalar(isoScalarMapping, pafIsoSclField, e, face[static_cast<size_t>(i)]);
                bAllIn = bAllIn && fMin <= g[static_cast<size_t>(i)] && g[static_cast<size_t>(i)] <= fMax;
                bDefined = bDefined && !QMIsUndefined(g[static_cast<size_t>(i)]);
            }
            // A face with every value defined is clipped whole; one with an
            // undefined value keeps the triangles that do not touch it.
            if (!bAllIn && bDefined) {
                writer.ClipFace(face.data(), g.data(), k, fMin, fMax);
                continue;
            }
            // Reached by faces entirely in the band and by faces with an undefined value. The k -
            // 2 triangles match the table for mid-side faces, 4 for 6 nodes and 6 for 8, so the
            // positions are filled in for each t.
            for (int t = 0; t + 2 < k; ++t) {
                int p[3] = {0, 0, 0};
                QMGetFaceTriangle(t, k, &p[0], &p[1], &p[2]);
                const int tri[3] = {face[static_cast<size_t>(p[0])], face[static_cast<size_t>(p[1])],
                                    face[static_cast<size_t>(p[2])]};
                if (bAllIn) {
                    writer.Emit(IsoVolumeHullWriter::At(tri[0]), IsoVolumeHullWriter::At(tri[1]),
                                IsoVolumeHullWriter::At(tri[2]));
                    continue;
                }
                const double values[3] = {g[static_cast<size_t>(p[0])], g[static_cast<size_t>(p[1])],
                                          g[static_cast<size_t>(p[2])]};
                // Interpolating towards an undefined value would place points at random, so such a
                // triangle is left out.
                if (QMIsUndefined(values[0]) || QMIsUndefined(values[1]) || QMIsUndefined(values[2])) continue;
                writer.Clip(tri, values, fMin, fMax);
            }
        }
    }
    QDL_ASSERT(pHullTriangleNodes->GetNumItems() % 3 == 0);
    return pHullSourceIndices->GetNumItems() > iFirstTriangle;
}

// Builds the closed surface of the band in stages: a cap at each bound, then the hull, all
// collected in one result. The caller owns the returned object; null means that the input was
// unusable or that no part of the band lies in the visible elements.
QMFeatureExtractionResult* QMDataFEMPart::ComputeIsoVolume(const QMIsoVolumeParameters& params,
                                                           QMFEMResultMappingType isoScalarMapping,
                                                           QMFEMResultMappingType mapScalarMapping,
                                                           QMFEMResultMappingType vectorMapping,
                                                           const QMNodes& nodes, const QMRealArray* pafIsoSclField,
                                                           const unsigned char* pubFlags,
                                                           const QMRealArray* pafMapScalars,
                                                           const QMVectorArray* paVectors) const
{
    qdl::Timer timer;
    QDL_ASSERT(pafIsoSclField);
    if (!m_pNodes || !pafIsoSclField || pafIsoSclField->GetNumItems() == 0 || !nodes.GetNodeArray()) return nullptr;
    unsigned char ubMask = 0, ubCriterion = 0;
    params.GetElementVisibility(&ubMask, &ubCriterion);
    const double fMin = params.GetMinIsoValue(), fMax = params.GetMaxIsoValue();

    QMFeatureExtractionResult* pCaps[2] = {nullptr, nullptr};
    // A field with one value per element jumps at the faces and has no iso surface within an
    // element. No caps are built for it, and the hull's faces between inside and outside elements
    // close the volume instead.
    if (isoScalarMapping != QMFEM_RESMAPPING_ELEMENT) {
        QMIsoSurfaceParameters isoParams;
        // A negative ID means that none was set, so the surface parameters then keep their own
        // default.
        if (params.GetID() >= 0) isoParams.SetID(params.GetID());
        isoParams.SetIsoScalarResultID(params.GetIsoScalarResultID());
        isoParams.SetMapScalarResultID(params.GetMapScalarResultID());
        isoParams.SetVectorResultID(params.GetVectorResultID());
        isoParams.SetElementVisibility(ubMask, ubCriterion);
        timer.lapTime();
        const double bounds[2] = {fMin, fMax};
        const char* const messages[2] = {"  - min: time used: %2", "  - max: time used: %2"};
        for (int c = 0; c < 2; ++c) {
            isoParams.SetIsoValue(bounds[c]);
            QMIsoSurfaceIntersector intersector(isoParams, pafIsoSclField, pafMapScalars, isoScalarMapping,
                                                mapScalarMapping, paVectors, vectorMapping, nullptr,
                                                QMFEM_RESMAPPING_UNKNOWN, nodes.GetNodeArray(),
                                                QMFEMPartNodesBox(nodes));
            // Ownership goes two ways: a cap that was built is held in pCaps until it has been
            // appended to the result, and one that failed is deleted at once.
            QMFeatureExtractionResult* pCap = new QMFeatureExtractionResult;
            if (BuildSurfaceResult(pCap, &intersector, pubFlags, ubMask, ubCriterion)) {
                // Triangles only: the lines go, and their values with them.
                const int iNumTriangles =
                    pCap->trianglesIndices.notNull() ? static_cast<int>(pCap->trianglesIndices->size() / 3) : 0;
                pCap->linesIndices = nullptr;
                pCap->linesSourceElementIndices = nullptr;
                if (pCap->mapScalarResult) {
                    IsoVolumeDropLineValues(pCap->mapScalarResult->GetData(), pCap->mapScalarResult->GetMapping(),
                                            iNumTriangles);
                    // The range has to be found again, since the lowest or highest value may have
                    // belonged to a line.
                    pCap->mapScalarResult->ComputeRange();
                }
                if (pCap->vectorResult) {
                    IsoVolumeDropLineValues(pCap->vectorResult->GetVectors(), pCap->vectorResult->GetMapping(),
                                            iNumTriangles);
                    pCap->vectorResult->ComputeRange();
                }
                // The surface of the band faces out of it: the cap at the
                // minimum towards lower values.
                if (c == 0) IsoVolumeTurnOver(pCap, iNumTriangles);
                pCaps[c] = pCap;
            } else {
                delete pCap;
            }
            const double fLap = timer.lapTime();
            QDL_LOG_DEBUG(QMUnstructLogger(), qdl::String(messages[c]).arg(fLap, 0, 'g'));
        }
    }

    QMFeatureExtractionResult* pResult = new QMFeatureExtractionResult;
    pResult->partID = QMStatePartID(GetGeoPartID(), -1, -1);
    for (QMFeatureExtractionResult* pCap : pCaps) {
        // The cap at the minimum comes first, then the one at the maximum, and the hull after
        // both. Indices, source elements and values all follow this order, so a new piece must be
        // appended to each of them in the same place.
        if (pCap && pCap->vertexArray.notNull() && pCap->vertexArray->size() > 0) pResult->Append(*pCap);
        // The result has taken over the cap's content by now. Deleting null is harmless, which
        // covers caps that were not built.
        delete pCap;
    }

    QMVectorArray aHullNodes, aHullVectors;
    QMRealArray afHullScalars;
    QMIntArray aiHullSources;
    if (ComputeIsoVolumeHull(nodes, fMin, fMax, isoScalarMapping, pafIsoSclField, mapScalarMapping, pafMapScalars,
                             vectorMapping, paVectors, pubFlags, ubMask, ubCriterion, &aHullNodes, &afHullScalars,
                             &aHullVectors, &aiHullSources)) {
        const int n = aHullNodes.GetNumItems();
        std::vector<int> connects(static_cast<size_t>(n));
        // The corners start out unshared, each triangle corner referring to its own node. Merging
        // then makes corners at the same place refer to one node, which joins the triangles along
        // their edges.
        for (int i = 0; i < n; ++i) connects[static_cast<size_t>(i)] = i;
        QMMergeCoincidentNodes(connects.data(), n, aHullNodes.GetDataPointer(), n);
        if (pResult->vertexArray.isNull()) pResult->vertexArray = new qdl::Array<qdl::Vector3<float>>;
        qdl::Array<qdl::Vector3<float>>& vertices = *pResult->vertexArray;
        // Must be read before the hull's vertices are added. With 120 cap vertices, hull node 5
        // becomes vertex 125.
        const unsigned int uOffset = static_cast<unsigned int>(vertices.size());
        vertices.reserve(vertices.size() + static_cast<size_t>(n));
        // All n nodes are added, including those that no triangle refers to after the merge.
        // Node-mapped values were written one per corner, so leaving nodes out would shift them
        // against the vertices.
        for (int i = 0; i < n; ++i) {
            const QMVector& p = aHullNodes.Get(i);
            vertices.add(qdl::Vector3<float>(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
        }
        // The arrays may still be missing when no cap was appended, as with an element-wise field.
        if (pResult->trianglesIndices.isNull()) pResult->trianglesIndices = new qdl::Array<unsigned int>;
        if (pResult->trianglesSourceElementIndices.isNull())
            pResult->trianglesSourceElementIndices = new qdl::Array<unsigned int>;
        qdl::Array<unsigned int>& triangles = *pResult->trianglesIndices;
        qdl::Array<unsigned int>& sources = *pResult->trianglesSourceElementIndices;
        triangles.reserve(triangles.size() + static_cast<size_t>(n));
        for (int c : connects) triangles.add(static_cast<unsigned int>(c) + uOffset);
        sources.reserve(sources.size() + static_cast<size_t>(aiHullSources.GetNumItems()));
        // One source element per triangle, in the order in which the writer emitted them, so entry
        // i belongs to the i-th hull triangle.
        for (int i = 0; i < aiHullSources.GetNumItems(); ++i) sources.add(static_cast<unsigned int>(aiHullSources.Get(i)));
        if (pafMapScalars && afHullScalars.GetNumItems() > 0) {
            // If a cap brought scalars, the hull's values go behind them and must have the same
            // mapping. Otherwise the hull starts the result and sets the mapping itself.
            if (!pResult->mapScalarResult) {
                pResult->mapScalarResult = new QMDataPartScalarResult;
                pResult->mapScalarResult->SetMapping(mapScalarMapping);
            }
            pResult->mapScalarResult->GetData()->Append(afHullScalars);
            // Taken again over caps and hull together, as the hull may reach values that the caps
            // do not.
            pResult->mapScalarResult->ComputeRange();
        }
        if (params.GetVectorResultID().iID >= 0 && aHullVectors.GetNumItems() > 0) {
            if (!pResult->vectorResult) {
                pResult->vectorResult = new QMDataPartVectorResult;
                pResult->vectorResult->SetMapping(vectorMapping);
            }
            // A result without a vector array is given one here, before the hull's vectors are
            // appended.
            if (!pResult->vectorResult->GetVectors()) pResult->vectorResult->SetData(new QMVectorArray);
            pResult->vectorResult->GetVectors()->Append(aHullVectors);
            pResult->vectorResult->ComputeRange();
        }
    }
    QDL_LOG_DEBUG(QMUnstructLogger(), qdl::String("  - hull: time used: %2").arg(timer.lapTime(), 0, 'g'));

    // An empty volume is reported as null and not as an empty result, so callers need to test for
    // it.
    if (pResult->vertexArray.isNull() || pResult->vertexArray->size() == 0) {
        delete pResult;
        return nullptr;
    }
    // Comes last because the averages need the complete set of triangles and values from caps and
    // hull.
    pResult->ComputeNodeAveragedResults();
    QDL_LOG_DEBUG(QMUnstructLogger(),
                  qdl::String("IsoVol - Part %1, time used: %2").arg(GetID()).arg(timer.time(), 0, 'g'));
    return pResult;
}
