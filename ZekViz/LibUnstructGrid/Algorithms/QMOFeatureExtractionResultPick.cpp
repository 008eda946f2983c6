// Picking on a feature extraction result: on a drawable built from it, or on
// its own triangles.
#include "QMOFeatureExtractionResult.h"

#include "QMOPickResult.h"
#include "qdlAssert.h"
#include "qdlDrawableGeo.h"
#include "qdlRay.h"

namespace {

// The kinds of faces a drawable joins its vertices into.
enum FerPickFaceKind { FER_PICK_TRIANGLES, FER_PICK_LINES, FER_PICK_OTHER };

// Classifies a drawable by all its primitive sets, so that PickDrawable knows which source element
// array may fit. One null set or one other primitive type is enough to make it FER_PICK_OTHER.
FerPickFaceKind ferPickFaceKind(const qdl::DrawableGeo& geo)
{
    bool triangles = false;
    bool lines = false;
    for (size_t i = 0; i < geo.primitiveSetCount(); ++i) {
        const qdl::PrimitiveSet* set = geo.primitiveSet(i);
        if (!set) return FER_PICK_OTHER;
        switch (set->primitiveType()) {
        case qdl::TRIANGLES:
        case qdl::TRIANGLE_STRIP:
        case qdl::TRIANGLE_FAN: triangles = true; break;
        case qdl::LINES:
        case qdl::LINE_LOOP:
        case qdl::LINE_STRIP: lines = true; break;
        default: return FER_PICK_OTHER;
        }
    }
    // The flags are equal in two cases: both kinds occur, or there are no sets at all. Neither
    // allows a face number to be matched to one source array.
    if (triangles == lines) return FER_PICK_OTHER;
    return triangles ? FER_PICK_TRIANGLES : FER_PICK_LINES;
}

// The array's entry for one face when the array holds one entry per face of
// the drawable.
bool ferPickSourceEntry(const qdl::ref<qdl::UIntArray>& sources, size_t faceCount, unsigned int face, int* piElement)
{
    // A differing size means the array describes other faces: 10 entries say nothing about a
    // drawable of 24 faces. On failure *piElement is left alone, so the caller's -1 survives and
    // another array can be tried.
    if (sources.isNull() || sources->size() == 0 || sources->size() != faceCount || face >= faceCount) return false;
    *piElement = static_cast<int>(sources->get(face));
    return true;
}

QMVector ferPickToQMVector(const qdl::Vec3d& v) { return QMVector(v.x(), v.y(), v.z()); }

} // namespace

// Brings the ray into the coordinates of the untransformed vertices, which costs one inversion
// instead of transforming all vertices. False means the transformation has no inverse; the output
// then holds the ray unchanged and must not be used for the test.
bool QMFeatureExtractionResult::PickRay(const qdl::Ray& ray, qdl::Ray* pLocalRay) const
{
    *pLocalRay = ray;
    if (transformation.isIdentity()) return true;
    bool invertible = false;
    const qdl::Matrix4<double> inverse = transformation.getInverted(&invertible);
    if (!invertible) return false;
    pLocalRay->transform(inverse);
    return true;
}

void QMFeatureExtractionResult::FillPickItem(const qdl::Ray& localRay, const qdl::Vec3d& localPoint,
                                             const qdl::Vec3d& localNormal, std::uint8_t itemType, int iPolygonIndex,
                                             int iElementIndex, QMPickItem* pItem) const
{
    // The distance is taken between the local origin and the local hit point, before the point is
    // transformed, and rounded to single precision. It equals the distance in the outer
    // coordinates when the transformation preserves lengths.
    pItem->m_dDistance = static_cast<double>(static_cast<float>((localRay.origin() - localPoint).length()));
    pItem->m_ubPartType = itemType;
    pItem->m_iGeometryID = partID.iGeometryID;
    pItem->m_iFEMModelID = partID.iFEMModelID;
    pItem->m_part.Set(partIndex, partID.iPartID);
    qdl::Vec3d point = localPoint;
    qdl::Vec3d normal = localNormal;
    if (!transformation.isIdentity()) {
        point.transformPoint(transformation);
        normal.transformVector(transformation);
    }
    pItem->m_intersectionPoint = ferPickToQMVector(point);
    pItem->m_intersectionNormal = ferPickToQMVector(normal);
    pItem->m_iPolygonIndex = iPolygonIndex;
    // An index of -1 stands for a hit whose source element is not known.
    pItem->m_element.iIndex = iElementIndex;
}

bool QMFeatureExtractionResult::PickDrawable(const qdl::DrawableGeo* geo, const qdl::Ray& ray,
                                             QMPickResult* pPickResult, std::uint8_t itemType, int indexOffset) const
{
    QDL_ASSERT_EXPR(geo && pPickResult, "geo && pPickResult");
    if (!geo || !pPickResult) return false;
    qdl::Ray localRay;
    if (!PickRay(ray, &localRay)) return false;

    qdl::Vec3d point;
    qdl::Vec3d normal;
    unsigned int face = 0;
    // The drawable holds untransformed vertices, so it is tested with the local ray; FillPickItem
    // transforms the hit back.
    if (!geo->rayIntersect(localRay, &point, &normal, &face)) return false;

    // The source elements of the faces the drawable was built from: the
    // crinkle or the plain triangles for a triangle drawable, the segments
    // for a line drawable; none for drawables of other faces (mesh lines,
    // outlines), whose face counts do not match.
    int iElement = -1;
    const size_t faceCount = geo->faceCount();
    switch (ferPickFaceKind(*geo)) {
    case FER_PICK_TRIANGLES:
        // The crinkle array is tried first and wins if its size matches the face count. The plain
        // triangles' array is consulted only after that fails.
        if (!ferPickSourceEntry(crinkleTrianglesSourceElementIndices, faceCount, face, &iElement))
            ferPickSourceEntry(trianglesSourceElementIndices, faceCount, face, &iElement);
        break;
    case FER_PICK_LINES: ferPickSourceEntry(linesSourceElementIndices, faceCount, face, &iElement); break;
    case FER_PICK_OTHER: break;
    }

    QMPickItem item;
    FillPickItem(localRay, point, normal, itemType, indexOffset + static_cast<int>(face), iElement, &item);
    // The answer is that of AddItem, not merely whether the ray hit the drawable.
    return pPickResult->AddItem(item);
}

// Tests each triangle of the result itself, so no drawable has to exist. Segments are not tested,
// and a result without triangles is never hit.
bool QMFeatureExtractionResult::Pick(const qdl::Ray& ray, QMPickResult& pickResult, std::uint8_t itemType,
                                     int indexOffset) const
{
    const qdl::Vec3fArray* vertices = GetVertexArray();
    if (trianglesIndices.isNull() || !vertices) return false;
    qdl::Ray localRay;
    if (!PickRay(ray, &localRay)) return false;

    const size_t numTriangles = trianglesIndices->size() / 3;
    // Squared distances are enough to find the nearest hit and spare a square root per triangle. A
    // hit counts only if it lies below this start value.
    double bestSquared = 1e300;
    bool hit = false;
    size_t bestTriangle = 0;
    qdl::Vec3d bestPoint;
    qdl::Vec3d bestNormal;
    for (size_t t = 0; t < numTriangles; ++t) {
        qdl::Vec3d corners[3];
        bool inside = true;
        for (size_t j = 0; j < 3 && inside; ++j) {
            const unsigned int v = trianglesIndices->get(3 * t + j);
            inside = v < vertices->size();
            if (inside) {
                const qdl::Vector3<float>& c = vertices->get(v);
                corners[j] = qdl::Vec3d(c.x(), c.y(), c.z());
            }
        }
        // A triangle with an index beyond the vertices is skipped as a whole, but still keeps its
        // number, so later triangles match their source entries.
        if (!inside) continue;
        qdl::Vec3d point;
        qdl::Vec3d normal;
        if (!localRay.triangleIntersect(corners[0], corners[1], corners[2], &point, &normal)) continue;
        const double squared = (localRay.origin() - point).lengthSquared();
        // The strict comparison keeps the first of several triangles hit at the same distance, for
        // instance along a shared edge.
        if (squared < bestSquared) {
            bestSquared = squared;
            bestPoint = point;
            bestNormal = normal;
            bestTriangle = t;
            hit = true;
        }
    }
    if (!hit) return false;

    int iElement = -1;
    // Here the array only has to reach the hit triangle; its size need not equal the number of
    // triangles as in ferPickSourceEntry.
    if (trianglesSourceElementIndices.notNull() && bestTriangle < trianglesSourceElementIndices->size())
        iElement = static_cast<int>(trianglesSourceElementIndices->get(bestTriangle));
    QMPickItem item;
    FillPickItem(localRay, bestPoint, bestNormal, itemType, indexOffset + static_cast<int>(bestTriangle), iElement,
                 &item);
    return pickResult.AddItem(item);
}
