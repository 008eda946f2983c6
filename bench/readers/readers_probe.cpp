// Viewers beside an appending solver: see README.md. The scenario is the one
// of tests/MVK/ZekQMFx/ReadersBesideWriter.h at the sizes of a real run.

#include "ReadersBesideWriter.h"

#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace readersbesidewriter;

namespace {

// Measures how much viewers that read a container slow down a solver that appends to it. main
// fills one Config and hands it to Probe once for each protection; Probe runs the writer alone,
// then again beside forked viewers, and compares the medians of the open and close times. The
// viewers report through log files, which Probe parses after they have ended. A broken setup ends
// the run through Fail, while a passed limit only turns the result false and the exit code to 1.
[[noreturn]] void Fail(const char* what) { BenchFail("readers_probe", what); }

// For an even count this is the upper of the two middle values: of 4 times, the third smallest.
double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The solver alone, then beside its viewers; prints the table rows. False
// when a limit is passed.
bool Probe(Config c, const std::string& folder)
{
    bool ok = true;
    const char* name = ProtectionName(c.protection);
    c.path = folder + "/readers-probe-" + name + ".qmfx";
    if (!CreateContainer(c)) Fail("creating the container");
    const WriterTimes alone = RunWriter(c);
    if (alone.failures) Fail("appending without viewers");

    // Made anew at the same path, so that the second run does not start from a file already grown
    // by the first.
    if (!CreateContainer(c)) Fail("creating the container");
    Pipes pipes;
    if (!pipes.Make()) Fail("pipe");
    const bool python = c.protection != ENCRYPTED;
    const std::string cppLog = c.path + ".cpp.log", pyLog = c.path + ".python.log";
    const pid_t cpp = StartCppViewer(c, pipes, cppLog);
    // Without a Python viewer the id is 0, which passes the fork check below; WaitFor is then
    // skipped for it.
    const pid_t py = python ? StartPythonViewer(c, pipes, QMFX_READERS_SCRIPT, QMFX_PYTHON_PACKAGE_DIR, pyLog) : 0;
    if (cpp < 0 || py < 0) Fail("fork");
    const WriterTimes beside = WriteBesideViewers(c, pipes, python ? 2 : 1);
    if (WaitFor(cpp) != 0 || (python && WaitFor(py) != 0)) Fail("a viewer");
    if (beside.failures) Fail("appending beside the viewers");

    const double openRatio = Median(beside.open) / Median(alone.open);
    const double closeRatio = Median(beside.close) / Median(alone.close);
    std::printf("%s: solver's open %.1f ms alone, %.1f ms beside viewers (%.2f); close %.1f ms, %.1f ms (%.2f)\n",
                name, 1e3 * Median(alone.open), 1e3 * Median(beside.open), openRatio, 1e3 * Median(alone.close),
                1e3 * Median(beside.close), closeRatio);
    ok = openRatio < 1.1 && closeRatio < 1.1 && ok;
    std::vector<std::pair<const char*, std::string>> logs{{"C++", cppLog}};
    if (python) logs.push_back({"Python", pyLog});
    for (const auto& [viewer, log] : logs) {
        const std::string output = ReadAll(log);
        Tally t;
        if (!ParseTally(output, &t)) Fail("a viewer's tally");
        const Messages m(output);
        const long failed = t.openFailed + t.wrong + t.readFailed;
        std::printf("| %s, %s viewer | %ld | %ld (%.1f %%) | open false %ld, true with something wrong %ld, a block "
                    "read failing after it %ld; messages: %s |\n",
                    name, viewer, t.opens, failed, 100.0 * double(failed) / double(t.opens ? t.opens : 1),
                    t.openFailed, t.wrong, t.readFailed, m.Line().c_str());
        // Up to 1 % of failed opens passes: of 1000 opens, 10 failures give 1000 <= 1000, 11 do
        // not. A wrong read or a damage, password or not-a-zip message fails at once.
        ok = t.wrong == 0 && m.damaged + m.password + m.notZip == 0 && failed * 100 <= t.opens && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    Config c;
    c.nodes = argc > 2 ? size_t(std::atol(argv[2])) : 32768;
    c.steps = argc > 3 ? std::atoi(argv[3]) : 100;
    c.pauseMs = argc > 4 ? std::atoi(argv[4]) : 30;
    c.viewerOpens = 1000000;
    if (c.nodes < 4 || c.steps < 1 || c.pauseMs < 0) {
        std::fprintf(stderr, "usage: readers_probe [folder] [nodes >= 4] [steps >= 1] [pause ms >= 0]\n");
        return 2;
    }
    // Each finished line leaves the buffer at once, even into a pipe, so the processes forked
    // later inherit no pending text.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    zek::PtrRef<zek::Instance> instance(new zek::Instance(zek::InitializationOptions()));
    if (!QMFxComponent::initialize(instance.get())) Fail("QMFxComponent::initialize");
    std::printf("%zu nodes, %d steps, a viewer's pause %d ms\n", c.nodes, c.steps, c.pauseMs);
    std::printf("| run | reads | failed | how |\n|---|---|---|---|\n");
    bool ok = true;
    for (Protection p : {SIGNED, ENCRYPTED, PLAIN}) {
        c.protection = p;
        // Probe stands before ok, so that a failed protection does not keep the next ones from
        // running.
        ok = Probe(c, folder) && ok;
    }
    return ok ? 0 : 1;
}
