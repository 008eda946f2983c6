// Writes the model of the Python write benchmark through the public C++ API:
// a hexahedral grid of (cells + 1)^3 nodes with node and element ids, one
// geometry and one state. The arrays are made before the clock starts; the
// times cover the blocks' filling (setNodes, addElements) and the whole write
// (create, blocks, writeBlock, close). Each is the best of the runs, in the
// process's CPU time and in wall time.
// Usage: python_bench_write_model [cells per edge=99] [path] [runs=3]
// Prints "fill <cpu> <wall>" and "write <cpu> <wall>" in seconds; exit code 2
// when the API fails.

#include "zekInstance.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"
#include "zekqmfxStateInfoBlock.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zek::qmfx;

namespace {

struct Times {
    double cpu;
    double wall;
};

Times now()
{
    timespec c, w;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c);
    clock_gettime(CLOCK_MONOTONIC, &w);
    return {c.tv_sec + 1e-9 * c.tv_nsec, w.tv_sec + 1e-9 * w.tv_nsec};
}

Times since(const Times& start)
{
    const Times t = now();
    return {t.cpu - start.cpu, t.wall - start.wall};
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(2);
}

struct Model {
    std::vector<float> coordinates;
    std::vector<int> nodeIds;
    std::vector<int> connectivity;
    std::vector<int> elementIds;
};

// Node (i, j, k) has id 1 + i + n (j + n k) with n nodes per edge; the
// elements refer to their nodes by id.
Model makeModel(int cells)
{
    const int n = cells + 1;
    Model m;
    m.coordinates.reserve(3 * static_cast<size_t>(n) * n * n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                m.coordinates.insert(m.coordinates.end(), {0.5f * i, 0.5f * j, 0.5f * k});
                m.nodeIds.push_back(1 + i + n * (j + n * k));
            }
    auto id = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
    for (int k = 0; k < cells; ++k)
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                m.connectivity.insert(m.connectivity.end(),
                                      {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
                                       id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
                                       id(i, j + 1, k + 1)});
                m.elementIds.push_back(static_cast<int>(m.elementIds.size()) + 1);
            }
    return m;
}

void write(const Model& m, const std::string& path, Times* fill, Times* total)
{
    const Times start = now();
    File file;
    if (!file.create(zek::Str(path.c_str()), FileSettings())) fail("File::create");
    Database database(&file, "Model", 1);
    NodeBlock nodes(1, true);
    ElementBlock elements(2, true, true);
    const Times filling = now();
    if (!nodes.setNodes(m.coordinates, m.nodeIds)) fail("NodeBlock::setNodes");
    if (!elements.addElements(ElementBlock::HEXAHEDRONS, m.connectivity, m.elementIds))
        fail("ElementBlock::addElements");
    *fill = since(filling);
    elements.setNodeBlockId(1);
    GeometryBlock geometry(1);
    if (!geometry.addElementBlock(0, 2, 1)) fail("GeometryBlock::addElementBlock");
    StateInfoBlock states;
    if (!states.addStateInfo(1, "Step 1", 0.0f, StateInfoBlock::TIME)) fail("StateInfoBlock::addStateInfo");
    if (!database.writeBlock(&nodes) || !database.writeBlock(&elements) || !database.writeBlock(&geometry) ||
        !database.writeBlock(&states))
        fail("Database::writeBlock");
    if (!file.close()) fail("File::close");
    *total = since(start);
}

} // namespace

int main(int argc, char** argv)
{
    const int cells = argc > 1 ? std::atoi(argv[1]) : 99;
    const std::string path = argc > 2 ? argv[2] : "/tmp/python-bench-cpp.qmfx";
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    if (cells < 1 || cells > 1000 || runs < 1) {
        std::fprintf(stderr, "usage: python_bench_write_model [cells per edge 1..1000] [path] [runs >= 1]\n");
        return 2;
    }
    zek::PtrRef<zek::Instance> instance(new zek::Instance(zek::InitializationOptions()));
    if (!QMFxComponent::initialize(instance.get())) fail("QMFxComponent::initialize");

    const Model model = makeModel(cells);
    Times bestFill{1e30, 1e30}, bestTotal{1e30, 1e30};
    for (int r = 0; r < runs; ++r) {
        Times fill, total;
        write(model, path, &fill, &total);
        bestFill = {std::min(bestFill.cpu, fill.cpu), std::min(bestFill.wall, fill.wall)};
        bestTotal = {std::min(bestTotal.cpu, total.cpu), std::min(bestTotal.wall, total.wall)};
    }
    std::printf("fill %.4f %.4f\nwrite %.4f %.4f\n", bestFill.cpu, bestFill.wall, bestTotal.cpu, bestTotal.wall);
    return 0;
}
