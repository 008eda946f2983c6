#include "ZekQMFxTestSupport.h"

#include "qdlAssert.h"
#include "zekCoreComponent.h"
#include "zekqmfxQMFxComponent.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace qmfxapitest {

namespace {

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
    char pattern[] = "/tmp/zekqmfx-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    m_path = made;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

RunResult Shell(const std::string& command)
{
    RunResult r{-1, ""};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int status = pclose(p);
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

std::vector<float> randomFloats(size_t count, std::uint32_t seed, std::uint32_t modulus, float scale)
{
    std::vector<float> v(count);
    std::uint32_t x = 2463534242u + seed;
    for (float& f : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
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
    out.swap(m_taken);
    for (const qdl::LogEvent& e : m_capture->take()) out.push_back(e.message().toStdString());
    return out;
}

bool ApiTest::logged(const std::string& message)
{
    for (const qdl::LogEvent& e : m_capture->take()) m_taken.push_back(e.message().toStdString());
    for (const std::string& m : m_taken)
        if (m == message) return true;
    return false;
}

} // namespace qmfxapitest
