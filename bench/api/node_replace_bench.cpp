// The cost of writing a node block again in an append when an element block
// stored in the file refers to it: the element block's connectivity is read
// and checked against the new nodes before anything is written. Two files of
// the same grid model (cells per edge cubed hexahedra, node ids) are written,
// their element block referring to the node block in one and to a node block
// the file does not hold in the other; in each the node block is then written
// again, unchanged, in an append. The difference of the two times is the
// check's cost, but within the noise of the write on a loaded machine; so the
// check is also timed alone: a node block without the grid's last node, which
// only the last element names, is refused after the whole connectivity is
// read and checked, and nothing is written (the reader's refusal is logged).
// Times are the best of seven appends, CPU time of the process and wall time
// (the file in the page cache).
// Usage: node_replace_bench [cells per edge=100] [path stem] [nodes=ids|indices]
// Exit code 2 when the API fails.

#include "BenchSupport.h"
#include "zekInstance.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"
#include "zekqmfxStateInfoBlock.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zek::qmfx;

namespace {

const char kProgram[] = "node_replace_bench";
const int kNodeBlock = 1, kElementBlock = 1;

double WallSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Grid {
    int cells;
    bool byIndex;
    std::vector<float> xyz;
    std::vector<int> ids;
    std::vector<int> connectivity;

    Grid(int n, bool bIndex) : cells(n), byIndex(bIndex)
    {
        const auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    xyz.insert(xyz.end(), {static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)});
                    ids.push_back(id(i, j, k));
                }
        const int shift = byIndex ? 1 : 0;
        connectivity.reserve(8 * static_cast<size_t>(n) * n * n);
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    for (const int c : {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
                                        id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
                                        id(i, j + 1, k + 1)})
                        connectivity.push_back(c - shift);
    }
};

bool WriteNodes(Database& database, const Grid& grid)
{
    NodeBlock nodes(kNodeBlock, true);
    return nodes.setNodes(grid.xyz, grid.ids) && database.writeBlock(&nodes);
}

void WriteModel(const Grid& grid, const std::string& path, int elementsNodeBlock)
{
    File file;
    if (!file.create(zek::Str(path.c_str()), FileSettings())) BenchFail(kProgram, "File::create failed");
    Database database(&file, "Model", 1, Database::SIMULATION_TYPE_STRUCTURAL, Database::SOLUTION_TYPE_STATIC);
    if (!WriteNodes(database, grid)) BenchFail(kProgram, "writing the node block failed");
    ElementBlock elements(kElementBlock, false, !grid.byIndex);
    elements.setNodeBlockId(elementsNodeBlock);
    if (!elements.addElements(ElementBlock::HEXAHEDRONS, grid.connectivity) || !database.writeBlock(&elements))
        BenchFail(kProgram, "writing the element block failed");
    GeometryBlock geometry(1);
    if (!geometry.addElementBlock(0, kElementBlock, 1)) BenchFail(kProgram, "GeometryBlock failed");
    GeometryInfoBlock info(1);
    info.addPartInfo(0, 1, "Grid");
    StateInfoBlock states;
    if (!states.addStateInfo(1, "", 0.0f, StateInfoBlock::TIME) || !database.writeBlock(&info) ||
        !database.writeBlock(&geometry) || !database.writeBlock(&states) || !file.close())
        BenchFail(kProgram, "writing the model failed");
}

struct Times {
    double cpu = 1e30, wall = 1e30;
};

// The best of seven appends that write the node block again, all of it or
// (refused) without its last node.
Times ReplaceNodes(const Grid& grid, const std::string& path, bool withoutLast = false)
{
    const size_t count = grid.ids.size() - (withoutLast ? 1 : 0);
    const std::vector<float> xyz(grid.xyz.begin(), grid.xyz.begin() + 3 * count);
    const std::vector<int> ids(grid.ids.begin(), grid.ids.begin() + count);
    Times best;
    for (int r = 0; r < 7; ++r) {
        File file;
        if (!file.openForAppend(zek::Str(path.c_str())) || file.databaseCount() != 1)
            BenchFail(kProgram, "File::openForAppend failed");
        NodeBlock nodes(kNodeBlock, true);
        if (!nodes.setNodes(xyz, ids)) BenchFail(kProgram, "NodeBlock::setNodes failed");
        const double cpu0 = BenchCpuSeconds(), wall0 = WallSeconds();
        if (file.database(0)->writeBlock(&nodes) == withoutLast)
            BenchFail(kProgram, withoutLast ? "the node block without its last node was written"
                                            : "writing the node block again failed");
        const double cpu = BenchCpuSeconds() - cpu0, wall = WallSeconds() - wall0;
        if (!file.close()) BenchFail(kProgram, "File::close failed");
        best.cpu = cpu < best.cpu ? cpu : best.cpu;
        best.wall = wall < best.wall ? wall : best.wall;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const int cells = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string stem = argc > 2 ? argv[2] : "/tmp/node_replace_bench";
    const bool byIndex = argc > 3 && std::string(argv[3]) == "indices";
    if (cells < 1 || cells > 400) BenchFail(kProgram, "cells per edge must be 1 to 400");
    zek::PtrRef<zek::Instance> instance(new zek::Instance(zek::InitializationOptions()));
    if (!QMFxComponent::initialize(instance.get())) BenchFail(kProgram, "QMFxComponent::initialize failed");

    const Grid grid(cells, byIndex);
    const std::string withPath = stem + "-used.qmfx", withoutPath = stem + "-unused.qmfx";
    WriteModel(grid, withPath, kNodeBlock);
    WriteModel(grid, withoutPath, kNodeBlock + 1);
    const Times with = ReplaceNodes(grid, withPath), without = ReplaceNodes(grid, withoutPath);
    const Times check = ReplaceNodes(grid, withPath, true);
    std::printf("%zu nodes, %zu hexahedra by %s\n", grid.ids.size(), grid.connectivity.size() / 8,
                byIndex ? "index" : "id");
    std::printf("node block written again, used by the element block: %.3f s CPU, %.3f s wall\n", with.cpu,
                with.wall);
    std::printf("node block written again, not used:                  %.3f s CPU, %.3f s wall\n", without.cpu,
                without.wall);
    std::printf("difference:                                          %.3f s CPU, %.3f s wall\n",
                with.cpu - without.cpu, with.wall - without.wall);
    std::printf("the check alone (refused at the last element):        %.3f s CPU, %.3f s wall: %.2f and %.2f of "
                "the write without it\n",
                check.cpu, check.wall, check.cpu / without.cpu, check.wall / without.wall);
    std::remove(withPath.c_str());
    std::remove(withoutPath.c_str());
    return 0;
}
