/*
 * Finds where a ray meets the faces of a drawable. One template walks the faces and reports each
 * hit to a callback, and the public methods differ in what their callback keeps: the nearest hit
 * or the whole list. Face numbers run on across the primitive sets, so a number identifies a face
 * in the drawable and not in its set. The walk changes no member, and hits arrive in face order,
 * not by distance.
 */
#include "qdlDrawableGeo.h"
#include "qdlHitDetailDrawableGeo.h"
#include "qdlPrimitiveSetFaces.h"
#include "qdlRay.h"

namespace qdl {

namespace {

// Widens the float position to double for the ray tests; the caller must have checked the index.
Vec3d drawableGeoPickPoint(const Vec3f* vertices, unsigned int index)
{
    const Vec3f& v = vertices[index];
    return Vec3d(v.x(), v.y(), v.z());
}

} // namespace

// Walks every face in the running order and calls onHit(face number, point, normal) for each
// face the ray hits. TRIANGLES sets are read three indices a face, the others face by face;
// faces of 3, 2 and 1 vertices go to the triangle, segment and point tests.
template <typename OnHit>
bool DrawableGeo::rayIntersectFaces(const Ray& ray, OnHit onHit) const
{
    const Vec3fArray* vertexArr = vertexArray();
    const size_t vertexLimit = vertexArr ? vertexArr->size() : 0;
    if (vertexLimit == 0) return false;
    const Vec3f* vertices = vertexArr->data();

    bool hit = false;
    unsigned int faceNumber = 0;
    ref<UIntArray> faceIndices = new UIntArray;
    faceIndices->reserve(3);
    for (size_t s = 0; s < m_primitiveSets.size(); ++s) {
        const PrimitiveSet* prim = m_primitiveSets.at(s);
        if (!prim) continue;

        if (prim->primitiveType() == TRIANGLES) {
            const size_t n = prim->indexCount();
            // An incomplete tail is left out: 7 indices give the faces at 0 and 3, and the seventh
            // index is ignored. The number is raised in the loop header so that a face skipped by
            // continue still uses one up; otherwise later faces would be reported under wrong
            // numbers.
            for (size_t i = 0; i + 2 < n; i += 3, ++faceNumber) {
                const unsigned int face[3] = {prim->index(i), prim->index(i + 1), prim->index(i + 2)};
                if (!internal::faceIndicesInRange(face, 3, vertexLimit)) continue;
                Vec3d point(0, 0, 0);
                Vec3d normal(0, 0, 0);
                if (ray.triangleIntersect(drawableGeoPickPoint(vertices, face[0]), drawableGeoPickPoint(vertices, face[1]),
                                          drawableGeoPickPoint(vertices, face[2]), &point, &normal)) {
                    hit = true;
                    onHit(faceNumber, point, normal);
                }
            }
            continue;
        }

        const size_t faces = prim->faceCount();
        // Numbering goes on from the sets before: after a set of 10 triangles the first face here
        // is number 10. A face with more than 3 vertices is not tested but still takes its number.
        for (size_t f = 0; f < faces; ++f, ++faceNumber) {
            // The same index array is refilled for each face, which saves an allocation per face.
            prim->getFaceIndices(f, faceIndices.p());
            const size_t numconn = faceIndices->size();
            QDL_ASSERT(numconn <= 3);
            if (!internal::faceIndicesInRange(faceIndices->data(), numconn, vertexLimit)) continue;
            const unsigned int* face = faceIndices->data();
            Vec3d point(0, 0, 0);
            Vec3d normal(0, 0, 0);
            bool faceHit = false;
            if (numconn == 3) {
                faceHit = ray.triangleIntersect(drawableGeoPickPoint(vertices, face[0]),
                                                drawableGeoPickPoint(vertices, face[1]),
                                                drawableGeoPickPoint(vertices, face[2]), &point, &normal);
            } else if (numconn == 2) {
                // The segment and point tests give no normal, so the callback gets (0, 0, 0) for
                // these faces.
                faceHit = ray.lineIntersect(drawableGeoPickPoint(vertices, face[0]),
                                            drawableGeoPickPoint(vertices, face[1]), &point);
            } else if (numconn == 1) {
                faceHit = ray.pointIntersect(drawableGeoPickPoint(vertices, face[0]), &point);
            }
            if (faceHit) {
                hit = true;
                onHit(faceNumber, point, normal);
            }
        }
    }
    return hit;
}

// Returns the nearest hit and, if asked, wraps its face number in a detail object. On a miss
// neither output is written.
bool DrawableGeo::rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail)
{
    Vec3d normal(0, 0, 0);
    unsigned int faceHit = 0;
    if (!rayIntersect(ray, intersectionPoint, &normal, &faceHit)) return false;
    if (hitDetail) *hitDetail = new HitDetailDrawableGeo(faceHit);
    return true;
}

// Nearest hit by distance from the ray origin. Each output may be null, and a miss leaves them
// untouched.
bool DrawableGeo::rayIntersect(const Ray& ray, Vec3d* intersectionPoint, Vec3d* intersectionNormal,
                               unsigned int* faceHit) const
{
    // Squared distances order hits the same way as distances and save a square root per hit.
    double bestDistanceSquared = 1e300;
    const Vec3d origin = ray.origin();
    return rayIntersectFaces(ray, [&](unsigned int face, const Vec3d& point, const Vec3d& normal) {
        const double distanceSquared = (point - origin).lengthSquared();
        // Written as a negation so that a NaN distance is rejected too. On equal distances the
        // face met first is kept.
        if (!(distanceSquared < bestDistanceSquared)) return;
        if (intersectionPoint) *intersectionPoint = point;
        if (intersectionNormal) *intersectionNormal = normal;
        if (faceHit) *faceHit = face;
        bestDistanceSquared = distanceSquared;
    });
}

// Appends to the vectors without clearing them, so the caller decides whether to start empty.
// Entries pushed for one hit share a position in the vectors that were empty at the start. Hits
// are not sorted; a caller that needs depth order has to sort by distance.
bool DrawableGeo::rayIntersectAll(const Ray& ray, std::vector<Vec3d>* intersectionPoints,
                                  std::vector<Vec3d>* intersectionNormals, std::vector<unsigned int>* faceIndices,
                                  std::vector<double>* distances) const
{
    const Vec3d origin = ray.origin();
    return rayIntersectFaces(ray, [&](unsigned int face, const Vec3d& point, const Vec3d& normal) {
        if (intersectionPoints) intersectionPoints->push_back(point);
        if (intersectionNormals) intersectionNormals->push_back(normal);
        if (faceIndices) faceIndices->push_back(face);
        if (distances) distances->push_back((point - origin).length());
    });
}

// Array version of the full search: the point at position i belongs to the face at position i.
// Both arrays are cleared before the search, so a miss leaves them empty and not with old results.
bool DrawableGeo::rayIntersect(const Ray& ray, Vec3dArray* intersectionPoints, UIntArray* facesHit) const
{
    if (intersectionPoints) intersectionPoints->clear();
    if (facesHit) facesHit->clear();

    std::vector<Vec3d> points;
    std::vector<unsigned int> faces;
    if (!rayIntersectAll(ray, &points, nullptr, &faces, nullptr)) return false;
    if (intersectionPoints) intersectionPoints->assign(points);
    if (facesHit) facesHit->assign(faces);
    return true;
}

} // namespace qdl
