#pragma once
// A solver and its viewers, as processes side by side: a writer appends one
// state per step to a container (each step its own openForAppend ... close)
// while C++ and Python viewers open it in a loop and compare what they read
// with what the writer wrote. Shared by the ctest form (few nodes and steps)
// and the probe in bench/readers (the sizes of a real run, with timings).
//
// The container: database 0 with node block 1 (the mesh), state info block 1
// listing states 1..n ("Step k", reference value k / 2), result block 2 listing
// values block 1000 + k for state k, whose scalars are ValueOf(k, i).

#include "qdlLog.h"
#include "zekInstance.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace readersbesidewriter {

using namespace zek::qmfx;

enum Protection { PLAIN, SIGNED, ENCRYPTED };

inline const char* ProtectionName(Protection p) { return p == PLAIN ? "plain" : p == SIGNED ? "signed" : "encrypted"; }

inline const char* kPassword = "solver secret";

struct Config {
    std::string path;
    Protection protection = PLAIN;
    size_t nodes = 1000;
    int steps = 10;          // appends after the first state
    int viewerOpens = 1000;  // the most opens of a viewer; it stops once the writer ends
    int pauseMs = 0;         // between a viewer's opens (the probe only)
};

// The mark a viewer writes to its pipe seen (Pipes) once an open read a whole
// state: the C++ viewer's, the Python viewer's.
constexpr char kCppMark = 'c', kPythonMark = 'p';

inline float ValueOf(int state, size_t node) { return float(state) * 1000.0f + float(node % 997) * 0.5f; }

inline double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

inline zek::Str Password(const Config& c) { return zek::Str(c.protection == ENCRYPTED ? kPassword : ""); }

// Writes state k's blocks into the database: the state list and result block
// up to k, and k's values.
inline bool WriteState(Database& database, const Config& c, int k)
{
    StateInfoBlock states;
    ResultBlock result(2, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setName("Temperature");
    result.setResultId(1);
    for (int s = 1; s <= k; ++s) {
        std::ostringstream name;
        name << "Step " << s;
        if (!states.addStateInfo(s, zek::Str(name.str().c_str()), 0.5f * float(s), StateInfoBlock::TIME) ||
            !result.addResultValuesBlock(1000 + s, s))
            return false;
    }
    std::vector<float> values(c.nodes);
    for (size_t i = 0; i < c.nodes; ++i) values[i] = ValueOf(k, i);
    ResultValuesBlock block(1000 + k, ResultValuesBlock::SCALAR1D, false);
    return block.setMapToBlockId(1, Block::NODES) && block.setResultValues(values) && database.writeBlock(&block) &&
           database.writeBlock(&result) && database.writeBlock(&states);
}

// Node block 1 (ids 1..n) with these coordinates; with parts, also element
// block 1 (a tetrahedron over each four nodes) and its part.
inline bool WriteMesh(Database& database, const std::vector<float>& xyz, bool parts = true)
{
    const size_t n = xyz.size() / 3;
    std::vector<int> ids(n);
    for (size_t i = 0; i < n; ++i) ids[i] = int(i) + 1;
    NodeBlock nodes(1, true);
    if (!nodes.setNodes(xyz, ids) || !database.writeBlock(&nodes)) return false;
    if (!parts) return true;
    std::vector<int> connectivity(ids.begin(), ids.begin() + (n / 4) * 4), elementIds(n / 4);
    for (size_t e = 0; e < elementIds.size(); ++e) elementIds[e] = int(e) + 1;
    ElementBlock elements(1, true, true);
    elements.setNodeBlockId(1);
    GeometryInfoBlock info(1);
    info.addPartInfo(0, 1, "Mesh");
    GeometryBlock geometry(1);
    return elements.addElements(ElementBlock::TETRAHEDRONS, connectivity, elementIds) &&
           database.writeBlock(&elements) && database.writeBlock(&info) && geometry.addElementBlock(0, 1, 1) &&
           database.writeBlock(&geometry);
}

// The container with its mesh and state 1.
inline bool CreateContainer(const Config& c)
{
    File file;
    FileSettings settings;
    settings.applicationName = "readers beside a writer";
    settings.createDigitalSignature = c.protection == SIGNED;
    settings.password = Password(c);
    if (!file.create(zek::Str(c.path.c_str()), settings)) return false;
    Database database(&file, "Model", 0);
    std::vector<float> xyz(3 * c.nodes);
    for (size_t i = 0; i < xyz.size(); ++i) xyz[i] = float(i % 1013) * 0.25f;
    return WriteMesh(database, xyz) && WriteState(database, c, 1) && file.close();
}

struct WriterTimes {
    std::vector<double> open, close;
    int failures = 0;
    bool viewersSeenMidway = false;  // each viewer read a whole state between two appends
};

// Appends states 2 .. steps + 1, each in its own openForAppend ... close;
// midway, between two appends, calls halfway (when given).
inline WriterTimes RunWriter(const Config& c, const std::function<void()>& halfway = {})
{
    WriterTimes t;
    for (int k = 2; k <= c.steps + 1; ++k) {
        if (k == c.steps / 2 + 2 && halfway) halfway();
        File file;
        const double t0 = Now();
        const bool opened = c.protection == ENCRYPTED ? file.openForAppend(zek::Str(c.path.c_str()), Password(c))
                                                      : file.openForAppend(zek::Str(c.path.c_str()));
        const double t1 = Now();
        if (!opened || file.databaseCount() != 1 || !WriteState(*file.database(0), c, k)) {
            ++t.failures;
            file.close();
            continue;
        }
        const double t2 = Now();
        if (!file.close()) ++t.failures;
        t.open.push_back(t1 - t0);
        t.close.push_back(Now() - t2);
    }
    return t;
}

// What a viewer saw: opens, opens that failed, opens that returned true with
// something missing or different from what the writer wrote, and reads after
// an open that failed.
struct Tally {
    long opens = 0, openFailed = 0, wrong = 0, readFailed = 0, states = 0;
    std::string Line() const
    {
        std::ostringstream s;
        s << "TALLY opens=" << opens << " openFailed=" << openFailed << " wrong=" << wrong
          << " readFailed=" << readFailed << " states=" << states;
        return s.str();
    }
};

enum Outcome { SEEN, OPEN_FAILED, WRONG, READ_FAILED };

// One open of the viewer: the database, the state list, the result block
// and the values of the first and of the newest state, each value compared.
inline Outcome ViewOnce(const Config& c, int* stateCount)
{
    File file;
    const bool opened = c.protection == ENCRYPTED ? file.open(zek::Str(c.path.c_str()), Password(c))
                                                  : file.open(zek::Str(c.path.c_str()));
    if (!opened) return OPEN_FAILED;
    if (file.databaseCount() != 1) return WRONG;
    Database& database = *file.database(0);
    // What the directory lists: as many values blocks as states.
    const size_t listed = database.blockCount(Block::RESULTVALUES);
    if (listed < 1 || database.blockCount(Block::STATEINFO) != 1 || database.blockCount(Block::RESULT) != 1)
        return WRONG;
    zek::PtrRef<Block> block = database.blockById(Block::STATEINFO, 1);
    const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(block.get());
    if (!states) return READ_FAILED;
    const int n = int(states->stateCount());
    if (size_t(n) != listed) return WRONG;
    for (int s = 1; s <= n; ++s) {
        std::ostringstream name;
        name << "Step " << s;
        if (states->stateId(size_t(s - 1)) != s || states->stateName(size_t(s - 1)) != zek::Str(name.str().c_str()) ||
            states->stateReferenceValue(size_t(s - 1)) != 0.5f * float(s))
            return WRONG;
    }
    block = database.blockById(Block::RESULT, 2);
    const ResultBlock* result = dynamic_cast<const ResultBlock*>(block.get());
    if (!result) return READ_FAILED;
    if (int(result->stateCount()) != n) return WRONG;
    for (int s = 1; s <= n; ++s)
        if (result->resultValuesBlocks(size_t(s - 1)) != std::vector<int>{1000 + s}) return WRONG;
    for (int s : {1, n}) {
        block = database.blockById(Block::RESULTVALUES, 1000 + s);
        const ResultValuesBlock* values = dynamic_cast<const ResultValuesBlock*>(block.get());
        if (!values) return READ_FAILED;
        const std::vector<float> v = values->resultValues();
        if (v.size() != c.nodes) return WRONG;
        for (size_t i = 0; i < c.nodes; ++i)
            if (v[i] != ValueOf(s, i)) return WRONG;
    }
    *stateCount = n;
    return file.close() ? SEEN : WRONG;
}

// Opens until doneFd reads end-of-file (at least once), at most viewerOpens
// times but for those before the first open that read a whole state, which
// writes the viewer's mark to seenFd.
inline Tally RunViewer(const Config& c, int doneFd, int seenFd)
{
    Tally t;
    fcntl(doneFd, F_SETFL, fcntl(doneFd, F_GETFL) | O_NONBLOCK);
    char ch;
    bool seen = false;
    while ((t.opens < c.viewerOpens || !seen) && (t.opens == 0 || read(doneFd, &ch, 1) != 0)) {
        int n = 0;
        ++t.opens;
        switch (ViewOnce(c, &n)) {
        case SEEN:
            t.states += n;
            if (!seen) {
                seen = true;
                // Fails only where the writer stopped waiting for it.
                [[maybe_unused]] const ssize_t w = write(seenFd, &kCppMark, 1);
            }
            break;
        case OPEN_FAILED: ++t.openFailed; break;
        case WRONG: ++t.wrong; break;
        case READ_FAILED: ++t.readFailed; break;
        }
        if (c.pauseMs > 0) {
            const timespec pause = {0, long(c.pauseMs) * 1000000L};
            nanosleep(&pause, nullptr);
        }
    }
    return t;
}

// The tally line a viewer's output holds, parsed; false when it holds none.
inline bool ParseTally(const std::string& output, Tally* t)
{
    const size_t at = output.rfind("TALLY ");
    return at != std::string::npos &&
           std::sscanf(output.c_str() + at, "TALLY opens=%ld openFailed=%ld wrong=%ld readFailed=%ld states=%ld",
                       &t->opens, &t->openFailed, &t->wrong, &t->readFailed, &t->states) == 5;
}

// How often each kind of message appears in a viewer's output.
struct Messages {
    long damaged = 0, password = 0, notZip = 0, interrupted = 0, beingWritten = 0, replaced = 0;
    explicit Messages(const std::string& output)
    {
        std::istringstream in(output);
        std::string line;
        while (std::getline(in, line)) {
            damaged += line.find("damaged") != std::string::npos || line.find("inflate failed") != std::string::npos ||
                       line.find("cut off") != std::string::npos;
            password += line.find("assword") != std::string::npos || line.find("Authentication code") != std::string::npos;
            notZip += line.find("Not a zip archive") != std::string::npos;
            interrupted += line.find("did not finish") != std::string::npos;
            beingWritten += line.find("being written by another program") != std::string::npos;
            replaced += line.find("replaced by a later write") != std::string::npos;
        }
    }
    std::string Line() const
    {
        std::ostringstream s;
        s << "damaged " << damaged << ", password " << password << ", not a zip " << notZip << ", unfinished append "
          << interrupted << ", being written " << beingWritten << ", replaced " << replaced;
        return s.str();
    }
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pipes between the writer and its viewers: each viewer writes a byte to
// ready once it can open, its mark to seen once an open of it read a whole
// state, and opens until done reads end-of-file (the writer's end closed), at
// most viewerOpens times, more until it has seen a state.
struct Pipes {
    int ready[2] = {-1, -1};
    int done[2] = {-1, -1};
    int seen[2] = {-1, -1};
    bool Make() { return pipe(ready) == 0 && pipe(done) == 0 && pipe(seen) == 0; }
};


// In a viewer's child: output (the library's log lines and the tally) to
// logPath, only the ends of the pipes it uses kept.
inline void EnterViewer(const Pipes& p, const std::string& logPath)
{
    const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) _exit(3);
    dup2(out, 1);
    dup2(out, 2);
    close(out);
    close(p.ready[0]);
    close(p.done[1]);
    close(p.seen[0]);
    signal(SIGPIPE, SIG_IGN);  // a mark after the writer stopped waiting for it
}

inline pid_t StartCppViewer(const Config& c, const Pipes& p, const std::string& logPath)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    EnterViewer(p, logPath);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Errors and warnings of the storage and of the API to the output.
    for (const char* name : {"zek.qdl.unstruct.qmfx", "zek.comp.qmfx"}) {
        qdl::Logger* logger = qdl::LogManager::instance()->logger(qdl::String(name));
        logger->setDestination(new qdl::LogDestinationConsole);
        logger->setLevel(2);
    }
    if (write(p.ready[1], "r", 1) != 1) _exit(5);
    const Tally t = RunViewer(c, p.done[0], p.seen[1]);
    std::printf("%s\n", t.Line().c_str());
    std::fflush(nullptr);
    _exit(0);
}

// The Python viewer (script) with the package at pythonPath.
inline pid_t StartPythonViewer(const Config& c, const Pipes& p, const std::string& script,
                               const std::string& pythonPath, const std::string& logPath)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    EnterViewer(p, logPath);
    setenv("PYTHONPATH", pythonPath.c_str(), 1);
#ifdef __SANITIZE_ADDRESS__
    // An instrumented module needs the sanitizer's runtime (and libstdc++,
    // for its __cxa_throw) loaded before the interpreter: those of this process.
    std::ifstream maps("/proc/self/maps");
    std::string line, asan, cxx;
    while (std::getline(maps, line)) {
        const size_t at = line.find('/');
        if (at == std::string::npos) continue;
        const std::string file = line.substr(at);
        if (asan.empty() && file.find("libasan.so") != std::string::npos) asan = file;
        if (cxx.empty() && file.find("libstdc++.so") != std::string::npos) cxx = file;
    }
    setenv("LD_PRELOAD", (asan + " " + cxx).c_str(), 1);
    setenv("PYTHONMALLOC", "malloc", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0", 1);
#endif
    const std::string ready = std::to_string(p.ready[1]), done = std::to_string(p.done[0]),
                      opens = std::to_string(c.viewerOpens), pause = std::to_string(c.pauseMs),
                      seen = std::to_string(p.seen[1]);
    execl("/usr/bin/python3", "python3", script.c_str(), c.path.c_str(), c.protection == ENCRYPTED ? kPassword : "",
          ready.c_str(), done.c_str(), opens.c_str(), pause.c_str(), seen.c_str(), static_cast<char*>(nullptr));
    _exit(4);
}

// Until the marks of the viewers (the C++ one, and the Python one when two)
// are read from fd, for at most the seconds given; true when all came.
inline bool WaitForMarks(int fd, int viewers, double seconds)
{
    bool cpp = false, python = viewers < 2;
    const double end = Now() + seconds;
    while (!(cpp && python)) {
        const double left = end - Now();
        if (left <= 0) return false;
        pollfd in = {fd, POLLIN, 0};
        if (poll(&in, 1, int(left * 1000) + 1) < 0) continue;
        char mark;
        if (!(in.revents & POLLIN) || read(fd, &mark, 1) != 1) {
            if (in.revents & (POLLHUP | POLLERR)) return false;
            continue;
        }
        cpp = cpp || mark == kCppMark;
        python = python || mark == kPythonMark;
    }
    return true;
}

// In the parent, once the viewers are started: waits for their ready bytes,
// runs the writer (in this process) and closes the done pipe. Midway the
// writer waits, holding no file open, until each viewer read a whole state
// (for at most a minute), so that opens beside the writer are seen to
// succeed however the viewers are scheduled.
inline WriterTimes WriteBesideViewers(const Config& c, Pipes& p, int viewers)
{
    close(p.ready[1]);
    close(p.done[0]);
    close(p.seen[1]);
    char ch;
    for (int v = 0; v < viewers; ++v)
        if (read(p.ready[0], &ch, 1) != 1) break;
    bool seen = false;
    WriterTimes t = RunWriter(c, [&] { seen = WaitForMarks(p.seen[0], viewers, 60); });
    t.viewersSeenMidway = seen;
    close(p.done[1]);
    close(p.ready[0]);
    close(p.seen[0]);
    return t;
}

inline int WaitFor(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
}

} // namespace readersbesidewriter
