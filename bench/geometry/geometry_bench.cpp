// Welds the vertices of a triangle soup (a triangulated grid whose triangles each have three
// vertices of their own) and computes its normals, at 250,000 and at 1,000,000 triangles, and
// prints the times and their ratios. The grids are 500 x 250 and 1000 x 500 quads of a gently
// curved surface; welding leaves 125,751 and 501,501 vertices. Times are the process's CPU time,
// each the best of five runs on a fresh soup, with the heap keeping its pages between runs.
// Exit code 1 when a ratio passes its limit (linear: 4x the triangles cost at most 4.5x):
//   weldVertices 1M / 250k      <= 4.5
//   computeNormals 1M / 250k    <= 4.5
// Usage: geometry_bench

#include "qdlDrawableGeo.h"
#include "qdlPrimitiveSetIndexedUInt.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

const int kRepeats = 5;
const double kWeldDistance = 1e-3;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "geometry_bench: %s\n", what);
    std::exit(2);
}

qdl::Vec3f GridPoint(int i, int j)
{
    const float x = static_cast<float>(i), y = static_cast<float>(j);
    return qdl::Vec3f(x, y, 3.0f * std::sin(0.01f * x) * std::cos(0.013f * y));
}

// nx * ny quads, two triangles each, three vertices of its own a triangle, one 32-bit set.
qdl::ref<qdl::DrawableGeo> TriangleSoup(int nx, int ny)
{
    const size_t numVertices = static_cast<size_t>(nx) * static_cast<size_t>(ny) * 6;
    qdl::ref<qdl::Vec3fArray> vertices = new qdl::Vec3fArray(numVertices);
    qdl::Vec3f* v = vertices->data();
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const qdl::Vec3f a = GridPoint(i, j), b = GridPoint(i + 1, j), c = GridPoint(i + 1, j + 1),
                             d = GridPoint(i, j + 1);
            const qdl::Vec3f quad[6] = {a, b, c, a, c, d};
            v = std::copy(quad, quad + 6, v);
        }
    }
    qdl::ref<qdl::UIntArray> indices = new qdl::UIntArray(numVertices);
    indices->setConsecutive(0);
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(new qdl::PrimitiveSetIndexedUInt(qdl::TRIANGLES, indices.p()));
    return geo;
}

struct Figures {
    size_t triangles = 0;
    size_t weldedVertices = 0;
    double weld = 1e30;
    double normals = 1e30;
};

Figures Measure(int nx, int ny)
{
    Figures f;
    for (int r = 0; r < kRepeats; ++r) {
        qdl::ref<qdl::DrawableGeo> soup = TriangleSoup(nx, ny);
        f.triangles = soup->triangleCount();
        double t0 = CpuSeconds();
        soup->computeNormals();
        f.normals = std::min(f.normals, CpuSeconds() - t0);
        if (!soup->normalArray() || soup->normalArray()->size() != soup->vertexCount()) Fail("no normals");

        t0 = CpuSeconds();
        soup->weldVertices(kWeldDistance);
        f.weld = std::min(f.weld, CpuSeconds() - t0);
        f.weldedVertices = soup->vertexCount();
        const size_t expected = static_cast<size_t>(nx + 1) * static_cast<size_t>(ny + 1);
        if (f.weldedVertices != expected || soup->triangleCount() != f.triangles) Fail("the weld lost its grid");
    }
    return f;
}

} // namespace

int main()
{
    // Arrays up to 1 GiB come from the heap and stay there between runs. By default glibc
    // maps arrays above its threshold (at most 32 MiB) fresh for every run and serves smaller
    // ones from memory already touched, so the 1M soup alone would pay the first touch of every
    // page each run: an allocator effect, not the work measured here.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const Figures a = Measure(500, 250);
    std::printf("%zu triangles: weldVertices %.1f ms (to %zu vertices), computeNormals %.1f ms\n", a.triangles,
                1e3 * a.weld, a.weldedVertices, 1e3 * a.normals);
    const Figures b = Measure(1000, 500);
    std::printf("%zu triangles: weldVertices %.1f ms (to %zu vertices), computeNormals %.1f ms\n", b.triangles,
                1e3 * b.weld, b.weldedVertices, 1e3 * b.normals);

    const double weldRatio = b.weld / a.weld;
    const double normalsRatio = b.normals / a.normals;
    std::printf("weldVertices 1M / 250k: %.2f (limit 4.50)\n", weldRatio);
    std::printf("computeNormals 1M / 250k: %.2f (limit 4.50)\n", normalsRatio);
    return weldRatio <= 4.5 && normalsRatio <= 4.5 ? 0 : 1;
}
