// The cost per state of a state info block as it grows: states added with
// addStateInfo, read back by index (id, name, reference value and its kind),
// found by id, the block written in a file (create, write, close) and read
// from it again (open, the block, every state by index; up to 200,000 states,
// which a block's document of 64 MiB holds). Each size is timed as
// the best of three runs in CPU time of the process; the cost per state of the
// largest size must stay within 3 times that of the smallest.
// Usage: state_info_bench [path] [states...]   (default: /tmp/state_info_bench.qmfx 10000 40000)
// Exit code 1 when a limit is lost, 2 when the API fails.

#include "BenchSupport.h"
#include "zekInstance.h"
#include "zekPtrRef.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"
#include "zekqmfxStateInfoBlock.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zek::qmfx;

namespace {

const char kProgram[] = "state_info_bench";
const double kLimit = 3.0;
const int kRepeats = 3;
// The most states written in a file: a block's document holds 64 MiB, some
// 250,000 states of these names.
const int kMostInFile = 200000;

void Add(StateInfoBlock& block, int count)
{
    for (int i = 0; i < count; ++i)
        if (!block.addStateInfo(i + 1, zek::Str(("Step " + std::to_string(i + 1)).c_str()), 0.5f * static_cast<float>(i),
                                StateInfoBlock::TIME))
            BenchFail(kProgram, "addStateInfo failed");
}

// Reads every state by index; fails unless the values are those Add gave.
void ReadByIndex(const StateInfoBlock& block, int count)
{
    if (block.stateCount() != static_cast<size_t>(count)) BenchFail(kProgram, "stateCount is wrong");
    for (int i = 0; i < count; ++i) {
        const size_t index = static_cast<size_t>(i);
        if (block.stateId(index) != i + 1 || block.stateName(index).isEmpty() ||
            block.stateReferenceValue(index) != 0.5f * static_cast<float>(i) || block.stateReferenceValueType(index) != StateInfoBlock::TIME)
            BenchFail(kProgram, "a state reads back wrong");
    }
}

void FindById(const StateInfoBlock& block, int count)
{
    for (int i = 0; i < count; ++i)
        if (block.stateIndex(i + 1) != static_cast<size_t>(i)) BenchFail(kProgram, "stateIndex is wrong");
}

void WriteFile(const std::string& path, int count)
{
    File file;
    if (!file.create(zek::Str(path.c_str()), FileSettings())) BenchFail(kProgram, "File::create failed");
    Database database(&file, "States", 1, Database::SIMULATION_TYPE_STRUCTURAL, Database::SOLUTION_TYPE_STATIC);
    // The smallest model a database takes: one hexahedron.
    NodeBlock nodes(1, true);
    ElementBlock elements(1, false, true);
    elements.setNodeBlockId(1);
    GeometryBlock geometry(1);
    GeometryInfoBlock info(1);
    info.addPartInfo(0, 1, "Cell");
    if (!nodes.setNodes({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
                        {1, 2, 3, 4, 5, 6, 7, 8}) ||
        !elements.addElements(ElementBlock::HEXAHEDRONS, {1, 2, 3, 4, 5, 6, 7, 8}) ||
        !geometry.addElementBlock(0, 1, 1) || !database.writeBlock(&nodes) || !database.writeBlock(&elements) ||
        !database.writeBlock(&info) || !database.writeBlock(&geometry))
        BenchFail(kProgram, "writing the model failed");
    StateInfoBlock states;
    Add(states, count);
    if (!database.writeBlock(&states) || !file.close()) BenchFail(kProgram, "writing the state info block failed");
}

void ReadFile(const std::string& path, int count)
{
    File file;
    if (!file.open(zek::Str(path.c_str())) || file.databaseCount() != 1) BenchFail(kProgram, "File::open failed");
    zek::PtrRef<Block> stored = file.database(0)->blockById(Block::STATEINFO, 1);
    const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(stored.get());
    if (!states) BenchFail(kProgram, "the stored state info block was not read");
    ReadByIndex(*states, count);
}

struct Costs {
    int count;
    double add, read, find, write, open;  // microseconds per state
};

Costs Measure(const std::string& path, int count)
{
    const double perState = 1e6 / count;
    zek::PtrRef<StateInfoBlock> block;
    const auto fresh = [&] { block = new StateInfoBlock; };
    const auto built = [&] {
        if (block.isNull() || block->stateCount() != static_cast<size_t>(count)) {
            block = new StateInfoBlock;
            Add(*block, count);
        }
    };
    Costs c;
    c.count = count;
    c.add = perState * BenchBestCpuSeconds(kRepeats, fresh, [&] { Add(*block, count); });
    c.read = perState * BenchBestCpuSeconds(kRepeats, built, [&] { ReadByIndex(*block, count); });
    c.find = perState * BenchBestCpuSeconds(kRepeats, built, [&] { FindById(*block, count); });
    c.write = c.open = -1.0;
    if (count > kMostInFile) return c;
    c.write = perState * BenchBestCpuSeconds(kRepeats, [] {}, [&] { WriteFile(path, count); });
    c.open = perState * BenchBestCpuSeconds(kRepeats, [] {}, [&] { ReadFile(path, count); });
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "/tmp/state_info_bench.qmfx";
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {10000, 40000};
    for (const int count : counts)
        if (count < 1) BenchFail(kProgram, "a state count must be at least 1");
    zek::PtrRef<zek::Instance> instance(new zek::Instance(zek::InitializationOptions()));
    if (!QMFxComponent::initialize(instance.get())) BenchFail(kProgram, "QMFxComponent::initialize failed");

    std::vector<Costs> costs;
    std::printf("%10s %10s %10s %10s %10s %10s   (microseconds per state, CPU)\n", "states", "add", "read",
                "find", "write", "open+read");
    for (const int count : counts) {
        costs.push_back(Measure(path, count));
        const Costs& c = costs.back();
        if (c.write < 0)
            std::printf("%10d %10.3f %10.3f %10.3f %10s %10s\n", c.count, c.add, c.read, c.find, "-", "-");
        else
            std::printf("%10d %10.3f %10.3f %10.3f %10.3f %10.3f\n", c.count, c.add, c.read, c.find, c.write, c.open);
        std::fflush(stdout);
    }
    std::remove(path.c_str());
    if (costs.size() < 2) return 0;
    const Costs& a = costs.front();
    const Costs& b = costs.back();
    bool lost = false;
    const auto ratio = [&](const char* what, double small, double large) {
        const double r = large / small;
        std::printf("%-9s %d -> %d states: %.2f times the cost per state (limit %.1f)\n", what, a.count, b.count, r,
                    kLimit);
        lost = lost || r > kLimit;
    };
    ratio("add", a.add, b.add);
    ratio("read", a.read, b.read);
    ratio("find", a.find, b.find);
    // The file's figures of the largest size written in one.
    const Costs* inFile = nullptr;
    for (const Costs& c : costs)
        if (c.write >= 0 && &c != &a) inFile = &c;
    if (inFile && a.write >= 0) {
        const auto fileRatio = [&](const char* what, double small, double large) {
            const double r = large / small;
            std::printf("%-9s %d -> %d states: %.2f times the cost per state (limit %.1f)\n", what, a.count,
                        inFile->count, r, kLimit);
            lost = lost || r > kLimit;
        };
        fileRatio("write", a.write, inFile->write);
        fileRatio("open+read", a.open, inFile->open);
    }
    return lost ? 1 : 0;
}
