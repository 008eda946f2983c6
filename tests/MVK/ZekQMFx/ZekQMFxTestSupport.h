#pragma once
// Helpers of the public API tests. ApiTest starts the component once per
// process with a core instance whose failed-assertion action is "continue",
// lets each test choose the action, gives it a temporary folder and captures
// what is logged on "zek.comp.qmfx" (on the core's loggers, which the
// component logs through once started). Shell and Python run peers on files.

#include "qdlTestSupport.h"
#include "zekStr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qmfxapitest {

// Starts the core with the "continue" action and initialises the component
// with its instance; only the first call does anything. True when the
// component is initialised.
bool initializeComponent();

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    zek::Str str(const std::string& name) const { return zek::Str(file(name).c_str()); }

private:
    std::string m_path;
};

struct RunResult {
    int rc;
    std::string out;  // standard output and standard error
};

RunResult Shell(const std::string& command);
// Whether a command of that name is on the path.
bool HaveTool(const std::string& tool);
// Runs a Python script with the system interpreter; the arguments follow, quoted.
RunResult Python(const TempDir& dir, const std::string& script, const std::vector<std::string>& args = {});
// The lines a Python script prints; a failing script fails the test.
std::vector<std::string> PythonLines(const TempDir& dir, const std::string& script, const std::vector<std::string>& args);
// The names of the entries of a zip archive, in archive order (Python's zipfile).
std::vector<std::string> ZipEntryNames(const TempDir& dir, const std::string& archive);
// "name CRC" of each entry whose name starts with prefix, in archive order,
// after Python's zipfile has tested every entry.
std::vector<std::string> ZipEntryCrcs(const TempDir& dir, const std::string& archive, const std::string& prefix);
// The bytes of one entry of an unencrypted archive (Python's zipfile); "<missing>" when absent.
std::string ZipEntry(const TempDir& dir, const std::string& archive, const std::string& entry);

// unzip -t and Python's zipfile test every entry of the archive (failures
// are the test's).
void expectZipToolsPass(const TempDir& dir, const std::string& archive);
// Readers that stream the archive from its first byte, one local header after
// another, find every entry its directory lists (as Python's zipfile reads
// it), and besides them only the filler records over space an append freed:
// tests/support/zip_stream.py, which also checks each entry's CRC,
// "bsdtar tf -" reading a pipe and, with jarToo, "jar t" reading standard
// input (Java's stream reader takes no stored entries with data descriptors).
void expectStreams(const TempDir& dir, const std::string& archive, bool jarToo = true);

// What a close that judged the session logs where a block refers to a state
// that the state info block does not list: the refusal of block ("Result
// block", "Transformation result block") id, its remedy naming the block as
// name ("result block"), then the close's failure.
std::string unlistedStateRefusal(const std::string& block, int id, int state, const std::string& name);
constexpr const char kDatabaseNotWritten[] = "Could not write database (id 0) to file.";

// count pseudo-random values (xorshift from the seed): each a whole number
// below modulus times scale.
std::vector<float> randomFloats(size_t count, std::uint32_t seed, std::uint32_t modulus, float scale);

// The length of the file at the path; 0 when there is none.
std::uint64_t fileSize(const std::string& path);

// n lower-case letters, pseudo-random (xorshift from the seed): text that
// deflates to about six tenths of its length.
std::string randomLetters(std::size_t n, std::uint32_t seed);

// A tmpfs of its own for a test: mounted at dir/name in a mount namespace of
// this process (so nothing outside sees it), unmounted when the object goes.
// ok() is false where mounting is not permitted; the test then skips with
// kNoTmpfs, a reason the test command allows.
class SmallFileSystem {
public:
    SmallFileSystem(const TempDir& dir, const std::string& name, const char* size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool ok() const { return m_mounted; }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Fills what is free with a ballast file at that path (written until the
    // file system has no byte left); its length.
    std::uint64_t fill(const std::string& ballast) const;
    // The bytes still free.
    std::uint64_t available() const;

private:
    std::string m_path;
    bool m_mounted = false;
};
constexpr const char kNoTmpfs[] = "mounting a tmpfs is not permitted here";

class ApiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The framework's failed-assertion action for the rest of the test
    // (0 continue, 1 console, 2 dialog, 3 throw); every test starts with 0.
    void setFailedAssertAction(int action);
    // The messages logged on "zek.comp.qmfx" since the test started or
    // takeErrors was last called; takes them.
    std::vector<std::string> takeErrors();
    // Whether one of those messages is exactly that text; takes nothing.
    bool logged(const std::string& message);

    TempDir m_dir;

private:
    std::unique_ptr<qdltest::CaptureLogger> m_capture;
    std::vector<std::string> m_taken;
};

} // namespace qmfxapitest
