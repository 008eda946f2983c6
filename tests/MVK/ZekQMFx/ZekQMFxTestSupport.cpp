/*
 * Gives the API tests their fixture, their scratch space and the peer programs that check written
 * archives. External commands all go through Shell: Python writes its script into the test's
 * folder and passes the command on, and the zip helpers build on Python and compare exit codes and
 * output. The fixture starts the component once per process, then captures log messages for each
 * test. Messages move from the capture into a list kept by the fixture, so a test can look for one
 * message and still collect all of them later.
 */
#include "ZekQMFxTestSupport.h"

#include "qdlAssert.h"
#include "zekCoreComponent.h"
#include "zekqmfxQMFxComponent.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <stdexcept>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qmfxapitest {

namespace {

// Inside single quotes the shell takes every character literally except the quote itself, which
// has to close the string, add an escaped quote and reopen it: it's becomes 'it'\''s'.
std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

} // namespace

bool initializeComponent()
{
    // The lambda runs on the first call only, and its result is kept, so a failed start stays
    // false for the rest of the process.
    static const bool initialized = [] {
        zek::InitializationOptions options;
        options.setFailedAssertAction(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
        const zek::PtrRef<zek::Instance> instance = zek::CoreComponent::initialize(options);
        return zek::qmfx::QMFxComponent::initialize(instance.get());
    }();
    return initialized;
}

TempDir::TempDir()
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/zekqmfx-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    m_path = made;
}

TempDir::~TempDir()
{
    // With an error code argument, remove_all reports a failed removal there and does not throw a
    // filesystem error out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::uint64_t fileSize(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

std::string randomLetters(std::size_t n, std::uint32_t seed)
{
    // The xorshift state must not be zero, because it would then stay zero; the offset makes seed
    // 0 usable. Equal seeds give equal text.
    std::uint32_t x = 2463534242u + seed;
    std::string s(n, ' ');
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>('a' + x % 26);
    }
    return s;
}

SmallFileSystem::SmallFileSystem(const TempDir& dir, const std::string& name, const char* size)
    : m_path(dir.file(name))
{
    const std::string options = std::string("size=") + size;
    // The order matters, and the first failing step stops the rest. The new namespace comes first,
    // then its mounts are made private, since a shared mount would pass the tmpfs on to the
    // namespace outside. The process stays in the new namespace afterwards.
    m_mounted = ::mkdir(m_path.c_str(), 0755) == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH takes the mount out of the tree at once, even while a file on it is still open.
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
}

std::uint64_t SmallFileSystem::fill(const std::string& ballast) const
{
    // O_APPEND makes a second call extend an existing ballast file; the result counts only the
    // bytes this call wrote.
    const int fd = ::open(ballast.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    const std::vector<char> block(4096, 'b');
    std::uint64_t written = 0;
    for (;;) {
        // A write near the limit may take only part of the block. That part is counted, and the
        // loop goes on until a write fails.
        const ssize_t k = ::write(fd, block.data(), block.size());
        if (k <= 0 && errno != EINTR) break;
        if (k > 0) written += static_cast<std::uint64_t>(k);
    }
    ::close(fd);
    return written;
}

std::uint64_t SmallFileSystem::available() const
{
    struct statvfs vfs;
    if (::statvfs(m_path.c_str(), &vfs) != 0) return 0;
    // f_bavail counts units of f_frsize bytes, so 10 units of 4096 are 40960 bytes.
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

RunResult Shell(const std::string& command)
{
    RunResult r{-1, ""};
    // The redirection is appended as text, so in a pipeline it covers only the last command, whose
    // exit status is also the one reported.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int status = pclose(p);
    // A shell ended by a signal has no exit code and gives -1, the same value as a failed popen.
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool HaveTool(const std::string& tool)
{
    return Shell("command -v " + quoted(tool) + " >/dev/null").rc == 0;
}

RunResult Python(const TempDir& dir, const std::string& script, const std::vector<std::string>& args)
{
    const std::string path = dir.file("peer.py");
    {
        // The inner block closes the stream, so the whole script is on disk before the interpreter
        // starts. Each call overwrites the same peer.py in the folder.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << script;
    }
    std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 " + quoted(path);
    for (const std::string& a : args) command += " " + quoted(a);
    return Shell(command);
}

std::vector<std::string> PythonLines(const TempDir& dir, const std::string& script, const std::vector<std::string>& args)
{
    const RunResult r = Python(dir, script, args);
    // This check does not stop the function: after a failure the caller still gets the lines,
    // error text included.
    EXPECT_EQ(r.rc, 0) << r.out;
    std::vector<std::string> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
}

std::vector<std::string> ZipEntryNames(const TempDir& dir, const std::string& archive)
{
    return PythonLines(dir,
                       "import sys, zipfile\n"
                       "for n in zipfile.ZipFile(sys.argv[1]).namelist():\n"
                       "    print(n)\n",
                       {archive});
}

std::vector<std::string> ZipEntryCrcs(const TempDir& dir, const std::string& archive, const std::string& prefix)
{
    return PythonLines(dir,
                       "import sys, zipfile\n"
                       "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                       "    assert z.testzip() is None\n"
                       "    for i in z.infolist():\n"
                       "        if i.filename.startswith(sys.argv[2]): print(i.filename, i.CRC)\n",
                       {archive, prefix});
}

std::string ZipEntry(const TempDir& dir, const std::string& archive, const std::string& entry)
{
    // The entry goes out through the binary buffer and comes back unsplit, so line breaks and
    // non-text bytes survive.
    const RunResult r = Python(dir,
                               "import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "if sys.argv[2] in z.namelist():\n"
                               "    sys.stdout.buffer.write(z.read(sys.argv[2]))\n"
                               "else:\n"
                               "    sys.stdout.write('<missing>')\n",
                               {archive, entry});
    EXPECT_EQ(r.rc, 0) << r.out;
    return r.out;
}

void expectZipToolsPass(const TempDir& dir, const std::string& archive)
{
    const RunResult unzip = Shell("unzip -tq " + quoted(archive));
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
    const RunResult py = Python(dir,
                                "import sys, zipfile\n"
                                "assert zipfile.ZipFile(sys.argv[1]).testzip() is None\n",
                                {archive});
    EXPECT_EQ(py.rc, 0) << py.out;
}

namespace {

// The lines of a tool's output, sorted, but for the names of the filler
// records over space an append freed (".zipkit-free", or a start of it).
std::vector<std::string> sortedLines(const std::string& text)
{
    static const std::string filler = ".zipkit-free";
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Drops a line that is a non-empty start of the filler name: ".zip" goes, while
    // ".zipkit-free2" and an empty line stay.
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line.size() > filler.size() || filler.compare(0, line.size(), line) != 0)
            lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

void expectStreams(const TempDir& dir, const std::string& archive, bool jarToo)
{
    // Both sides are sorted before comparing, so the order may differ, but a name missing, added
    // or repeated on one side still fails.
    std::vector<std::string> listed = ZipEntryNames(dir, archive);
    std::sort(listed.begin(), listed.end());
    const RunResult ours = Shell("/usr/bin/python3 " + quoted(QMFX_ZIP_STREAM_SCRIPT) + " " + quoted(archive));
    EXPECT_EQ(ours.rc, 0) << ours.out;
    EXPECT_EQ(sortedLines(ours.out), listed) << "zip_stream.py " << archive;
    const RunResult bsdtar = Shell("cat " + quoted(archive) + " | bsdtar tf -");
    EXPECT_EQ(bsdtar.rc, 0) << bsdtar.out;
    EXPECT_EQ(sortedLines(bsdtar.out), listed) << "bsdtar tf - < " << archive;
    if (!jarToo) return;
    const RunResult jar = Shell("jar t < " + quoted(archive));
    EXPECT_EQ(jar.rc, 0) << jar.out;
    EXPECT_EQ(sortedLines(jar.out), listed) << "jar t < " << archive;
}

std::string unlistedStateRefusal(const std::string& block, int id, int state, const std::string& name)
{
    // "Result block", 3, 7 and "result block" begin the text with "Result block 3 refers to state
    // 7". ApiTest::logged compares whole messages, so the wording must match to the letter.
    return block + " " + std::to_string(id) + " refers to state " + std::to_string(state) +
           ", which the state info block does not list: write a state info block that lists state " +
           std::to_string(state) + ", or the " + name + " without it, then close again.";
}

std::vector<float> randomFloats(size_t count, std::uint32_t seed, std::uint32_t modulus, float scale)
{
    std::vector<float> v(count);
    std::uint32_t x = 2463534242u + seed;
    for (float& f : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // modulus must not be zero. With modulus 1000 and scale 0.5 the values run from 0 to 499.5
        // in steps of 0.5.
        f = static_cast<float>(x % modulus) * scale;
    }
    return v;
}

void ApiTest::SetUpTestSuite()
{
    // Before the first test starts, so that the assertion capture of the test
    // support is installed on the core's loggers.
    ASSERT_TRUE(initializeComponent());
}

void ApiTest::SetUp()
{
    ASSERT_TRUE(initializeComponent());
    // The action is set through a static call and outlasts a test, so it is put back here and
    // again in TearDown.
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    m_capture.reset(new qdltest::CaptureLogger("zek.comp.qmfx"));
}

void ApiTest::TearDown()
{
    m_capture.reset();
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
}

void ApiTest::setFailedAssertAction(int action)
{
    qdl::Assert::setFailedAssertAction(action);
}

std::vector<std::string> ApiTest::takeErrors()
{
    std::vector<std::string> out;
    // Messages that logged() set aside come first, then those still in the capture, which keeps
    // the order of logging: A and B set aside, then C logged, gives A, B, C.
    out.swap(m_taken);
    for (const qdl::LogEvent& e : m_capture->take()) out.push_back(e.message().toStdString());
    return out;
}

bool ApiTest::logged(const std::string& message)
{
    // Reading the capture takes its messages out, so they are stored in m_taken, where later calls
    // of logged() and takeErrors() still find them.
    for (const qdl::LogEvent& e : m_capture->take()) m_taken.push_back(e.message().toStdString());
    for (const std::string& m : m_taken)
        if (m == message) return true;
    return false;
}

} // namespace qmfxapitest
