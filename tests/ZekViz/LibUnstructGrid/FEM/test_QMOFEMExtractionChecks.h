#pragma once
// Checks on feature extraction results shared by the cut, iso-surface and
// iso-volume tests: surface area, the normal of the triangles, watertightness
// and the outline, and the answers of the independent peers (numpy,
// scikit-image) run by the system's Python.
#include "QMOFeatureExtractionResult.h"
#include "QMOVector.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qmextraction {

inline QMVector Vertex(const QMFeatureExtractionResult& r, unsigned int i)
{
    const qdl::Vector3<float>& v = r.vertexArray->get(i);
    return QMVector(v.x(), v.y(), v.z());
}

// The area vector of triangle t (half its corner cross product).
inline QMVector TriangleArea(const QMFeatureExtractionResult& r, size_t t)
{
    const QMVector a = Vertex(r, r.trianglesIndices->get(3 * t));
    const QMVector b = Vertex(r, r.trianglesIndices->get(3 * t + 1));
    const QMVector c = Vertex(r, r.trianglesIndices->get(3 * t + 2));
    return QMVector::Cross(b - a, c - a) * 0.5;
}

inline size_t NumTriangles(const QMFeatureExtractionResult& r)
{
    return r.trianglesIndices.notNull() ? r.trianglesIndices->size() / 3 : 0;
}

inline double TotalArea(const QMFeatureExtractionResult& r)
{
    double a = 0;
    for (size_t t = 0; t < NumTriangles(r); ++t) a += TriangleArea(r, t).GetLength();
    return a;
}

// The triangles' edges once their corners are welded at 1e-6 of the
// vertices' box diagonal (what float coordinates hold): a closed surface has
// no boundary edge, and every edge of a consistently oriented one is run
// once in each direction by its two triangles.
struct Closure {
    int iBoundaryEdges = 0;    // used by one triangle
    double fBoundaryLength = 0; // their total length: the outline
    int iBadEdges = 0;         // used by more than two, or twice the same way
    int iTriangles = 0;        // not collapsed by the weld
};

inline Closure CheckClosure(const QMFeatureExtractionResult& r)
{
    Closure c;
    const size_t nv = r.vertexArray.notNull() ? r.vertexArray->size() : 0;
    QMVector lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (unsigned int i = 0; i < nv; ++i) {
        const QMVector p = Vertex(r, i);
        lo = QMVector(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi = QMVector(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
    }
    const double tol = nv ? 1e-6 * lo.Distance(hi) : 0.0;
    // Weld through cells of the tolerance's size, looking into the 27 around.
    std::map<std::array<long long, 3>, std::vector<unsigned int>> cells;
    std::vector<unsigned int> weld(nv);
    for (unsigned int i = 0; i < nv; ++i) {
        const QMVector p = Vertex(r, i);
        const std::array<long long, 3> key = {std::llround((p.x - lo.x) / tol), std::llround((p.y - lo.y) / tol),
                                              std::llround((p.z - lo.z) / tol)};
        weld[i] = i;
        bool bFound = false;
        for (int dx = -1; dx <= 1 && !bFound; ++dx)
            for (int dy = -1; dy <= 1 && !bFound; ++dy)
                for (int dz = -1; dz <= 1 && !bFound; ++dz) {
                    const auto it = cells.find({key[0] + dx, key[1] + dy, key[2] + dz});
                    if (it == cells.end()) continue;
                    for (unsigned int j : it->second)
                        if (Vertex(r, j).Distance(p) <= tol) {
                            weld[i] = j;
                            bFound = true;
                            break;
                        }
                }
        if (!bFound) cells[key].push_back(i);
    }
    std::map<std::pair<unsigned int, unsigned int>, int> directed;
    for (size_t t = 0; t < NumTriangles(r); ++t) {
        unsigned int v[3];
        for (int k = 0; k < 3; ++k) v[k] = weld[r.trianglesIndices->get(3 * t + static_cast<size_t>(k))];
        if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;
        ++c.iTriangles;
        for (int k = 0; k < 3; ++k) ++directed[{v[k], v[(k + 1) % 3]}];
    }
    for (const auto& e : directed) {
        const auto back = directed.find({e.first.second, e.first.first});
        const int iBack = back == directed.end() ? 0 : back->second;
        if (e.second + iBack == 1) {
            ++c.iBoundaryEdges;
            c.fBoundaryLength += Vertex(r, e.first.first).Distance(Vertex(r, e.first.second));
        } else if (e.second != 1 || iBack != 1) {
            ++c.iBadEdges;
        }
    }
    return c;
}

// The words a peer command printed; empty when it failed.
inline std::vector<double> Peer(const std::string& args)
{
    std::vector<double> out;
    FILE* p = popen((std::string(QMFX_SURFACE_PEER) + " " + args).c_str(), "r");
    if (!p) return out;
    std::string text;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) text.append(buf, n);
    if (pclose(p) != 0) return {};
    std::istringstream in(text);
    double d;
    while (in >> d) out.push_back(d);
    return out;
}

} // namespace qmextraction
