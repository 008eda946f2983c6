// Times the bulk exports of the C# binding against what they should cost. Of
// libMorvaneCore_impl: new_DoubleArr__SWIG_1, DoubleArr_AddRange (onto an empty list)
// and DoubleArr_GetRange (the whole list) of ten million doubles against a std::vector
// copy of the same values, and Image_getAsRgba of a 4096 x 4096 image against a memcpy
// of its bytes into the same buffer (each at most 1.2 times). Of libMorvaneQMFx_impl:
// NodeBlock_setNodes__SWIG_0 with a million nodes and their ids, and
// ResultValuesBlock_setResultValues__SWIG_1 with three million floats, against the
// API's setNodes and setResultValues on the same vectors (at most 1.05 times: the
// exports read the lists in place). Each figure is the best of several runs of the
// process's CPU time (a run of the block exports is one call, so their best is of
// thousands), the two sides of a ratio taken in turn, each first every other run.
// Usage: csharp_bench [doubles=10000000] [image edge=4096] [runs=7] [nodes=1000000]
// Exit code 1 when a ratio passes its limit, 2 when an export fails.

#include "csContainers.h"
#include "csImage.h"
#include "csNodeBlock.h"
#include "csResultValuesBlock.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

bool benchFailed = false;

void benchFailure(const char* message)
{
    std::fprintf(stderr, "export failed: %s\n", message ? message : "(no message)");
    benchFailed = true;
}

void benchArgumentFailure(const char* message, const char* param)
{
    std::fprintf(stderr, "export failed: %s (%s)\n", message ? message : "", param ? param : "");
    benchFailed = true;
}

void registerCallbacks()
{
    SWIGRegisterExceptionCallbacks_core(benchFailure, benchFailure, benchFailure, benchFailure, benchFailure,
                                        benchFailure, benchFailure, benchFailure, benchFailure, benchFailure,
                                        benchFailure);
    SWIGRegisterExceptionArgumentCallbacks_core(benchArgumentFailure, benchArgumentFailure, benchArgumentFailure);
    SWIGRegisterExceptionCallbacks_qmfx(benchFailure, benchFailure, benchFailure, benchFailure, benchFailure,
                                        benchFailure, benchFailure, benchFailure, benchFailure, benchFailure,
                                        benchFailure);
    SWIGRegisterExceptionArgumentCallbacks_qmfx(benchArgumentFailure, benchArgumentFailure, benchArgumentFailure);
}

void benchCheck(bool ok, const char* what)
{
    if (!ok) benchFailure(what);
}

struct Pair {
    const char* name;
    double limit;
    int runFactor;  // more runs for the short figures, whose best needs more tries
    std::function<void()> measured;
    std::function<void()> baseline;
    double measuredBest = 1e30;
    double baselineBest = 1e30;
};

double timeOnce(const std::function<void()>& f)
{
    const double start = cpuSeconds();
    f();
    return cpuSeconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    const size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
    const unsigned edge = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 4096;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    const size_t nodeCount = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1000000;
    registerCallbacks();

    // A million nodes with ids, and as many vectors of result values (3 floats each).
    std::vector<float> coordinates(3 * nodeCount);
    for (size_t i = 0; i < coordinates.size(); ++i) coordinates[i] = 0.25f * static_cast<float>(i % 4096);
    std::vector<int> nodeIds(nodeCount);
    for (size_t i = 0; i < nodeCount; ++i) nodeIds[i] = static_cast<int>(i) + 1;
    zek::qmfx::NodeBlock* nodes = CS_QMFX(new_NodeBlock)(1, 1);
    zek::qmfx::ResultValuesBlock* resultValues =
        CS_QMFX(new_ResultValuesBlock)(1, zek::qmfx::ResultValuesBlock::VECTOR3D, 0);

    std::vector<double> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = 0.5 * static_cast<double>(i);
    std::vector<double>* source = CS_CORE(new_DoubleArr__SWIG_1)(&values);

    const size_t imageBytes = size_t(edge) * edge * 4;
    std::vector<unsigned char> pixels(imageBytes);
    for (size_t i = 0; i < imageBytes; ++i) pixels[i] = static_cast<unsigned char>(i * 7);
    zek::Image* image = CS_CORE(new_Image__SWIG_0)();
    CS_CORE(Image_setFromRgba)(image, pixels.data(), edge, edge);
    std::vector<unsigned char> out(imageBytes, 1);  // touched once, reused by both sides

    volatile double sink = 0;
    // The baseline of the list exports: a new vector copied from the values.
    const std::function<void()> vectorCopy = [&] {
        std::vector<double>* copy = new std::vector<double>(values);
        sink = sink + copy->back();
        delete copy;
    };
    // The node and value block figures are short and share the memory bus with whatever
    // else runs: their best needs many tries.
    const int blockRunFactor = 500;
    Pair pairs[] = {
        {"new_DoubleArr__SWIG_1", 1.2, 1,
         [&] {
             std::vector<double>* copy = CS_CORE(new_DoubleArr__SWIG_1)(source);
             sink = sink + copy->back();
             CS_CORE(delete_DoubleArr)(copy);
         },
         vectorCopy},
        {"DoubleArr_AddRange", 1.2, 1,
         [&] {
             std::vector<double>* target = CS_CORE(new_DoubleArr__SWIG_0)();
             CS_CORE(DoubleArr_AddRange)(target, source);
             sink = sink + target->back();
             CS_CORE(delete_DoubleArr)(target);
         },
         vectorCopy},
        {"DoubleArr_GetRange", 1.2, 1,
         [&] {
             std::vector<double>* range = CS_CORE(DoubleArr_GetRange)(source, 0, static_cast<int>(count));
             sink = sink + range->back();
             CS_CORE(delete_DoubleArr)(range);
         },
         vectorCopy},
        {"Image_getAsRgba", 1.2, 1,
         [&] {
             CS_CORE(Image_getAsRgba)(image, out.data(), static_cast<unsigned int>(imageBytes));
             sink = sink + out[imageBytes - 1];
         },
         [&] {
             std::memcpy(out.data(), pixels.data(), imageBytes);
             sink = sink + out[imageBytes - 1];
         }},
        // Each figure of these two is one call, well under a millisecond: the best of
        // many, the two sides taking turns call by call.
        {"NodeBlock_setNodes__SWIG_0", 1.05, blockRunFactor,
         [&] { benchCheck(CS_QMFX(NodeBlock_setNodes__SWIG_0)(nodes, &coordinates, &nodeIds) == 1, "setNodes export"); },
         [&] { benchCheck(nodes->setNodes(coordinates, nodeIds), "setNodes"); }},
        {"ResultValuesBlock_setResultValues__SWIG_1", 1.05, blockRunFactor,
         [&] {
             benchCheck(CS_QMFX(ResultValuesBlock_setResultValues__SWIG_1)(resultValues, &coordinates) == 1,
                        "setResultValues export");
         },
         [&] { benchCheck(resultValues->setResultValues(coordinates), "setResultValues"); }},
    };

    for (Pair& p : pairs) {
        // The side that runs first changes each run, so that neither always meets the
        // caches the other left.
        for (int r = 0; r < runs * p.runFactor; ++r) {
            if (r % 2) p.baselineBest = std::min(p.baselineBest, timeOnce(p.baseline));
            p.measuredBest = std::min(p.measuredBest, timeOnce(p.measured));
            if (r % 2 == 0) p.baselineBest = std::min(p.baselineBest, timeOnce(p.baseline));
        }
    }
    CS_CORE(delete_Image)(image);
    CS_CORE(delete_DoubleArr)(source);
    CS_QMFX(delete_NodeBlock)(nodes);
    CS_QMFX(delete_ResultValuesBlock)(resultValues);
    if (benchFailed) return 2;

    std::printf("%zu doubles, a %u x %u image, %zu nodes, best of %d runs (%d for the node and value blocks, "
                "one call each; CPU seconds)\n",
                count, edge, edge, nodeCount, runs, blockRunFactor * runs);
    bool over = false;
    for (const Pair& p : pairs) {
        const double ratio = p.measuredBest / p.baselineBest;
        std::printf("%-42s %10.6f s   baseline %10.6f s   ratio %.3f%s\n", p.name, p.measuredBest, p.baselineBest,
                    ratio, ratio > p.limit ? "  (over the limit)" : "");
        over = over || ratio > p.limit;
    }
    return over ? 1 : 0;
}
