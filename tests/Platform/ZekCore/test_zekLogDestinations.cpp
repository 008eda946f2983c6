// The bytes the core's destinations write, seen as a process's real standard output and
// error and as a log file: UTF-8 whatever the locale and the streams' orientation, lines
// whole, and a log file that fills up keeps whole lines.
#include "CoreTestSupport.h"
#include "zekCoreComponent.h"
#include "zekLogDestinationConsole.h"
#include "zekLogDestinationFile.h"
#include "zekLogEvent.h"
#include "zekVariant.h"

#include "qdlLog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_zekLogDestinations {

using coretest::CoreTest;
using coretest::coreQdlLogManager;
using coretest::startCore;
using qdltest::ChildOutput;
using qdltest::outputOfChild;

namespace {

// Names of entries and files as a warning quotes them, with a control character a file
// may have put there; and the UTF-8 line every destination writes for it.
const char16_t kMessage[] = u"User text 'Σx' replaces 'σx', 'Åy' replaces 'åy' in 'Σ-Über.qmfx'\x1b";
const std::string kLine = "warn:  User text 'Σx' replaces 'σx', 'Åy' replaces 'åy' in 'Σ-Über.qmfx'\\x1B\n";

zek::LogEvent warning(const char16_t* message)
{
    return zek::LogEvent(zek::Str("zek.comp.qmfx"), 2, zek::Str(message), zek::CodeLocation());
}

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LogDestinationsTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        std::string dir = (std::filesystem::temp_directory_path() / "zekcore-log-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(&dir[0]));
        m_dir = dir;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
        CoreTest::TearDown();
    }
    std::string m_dir;
};

// How the host program writes to its standard streams around the SDK's lines.
enum class Host {
    Bytes,       // printf and fputs
    Wide,        // wide functions, the streams made wide before the SDK writes
    WideAfter,   // nothing before the SDK's lines, wide functions after them
};

void hostWrites(Host host, std::FILE* stream, const char* text, const wchar_t* wide)
{
    if (host == Host::Bytes) std::fputs(text, stream);
    else std::fputws(wide, stream);
}

// Every destination's line and a failed assertion's text in a child whose locale and
// standard streams the host set up; the child also tells whether it left the streams'
// orientation as it found it.
ChildOutput logInChild(const char* locale, const std::string& locPath, Host host, const std::string& missingLog)
{
    return outputOfChild([&] {
        if (!locPath.empty()) setenv("LOCPATH", locPath.c_str(), 1);
        if (!std::setlocale(LC_ALL, locale)) _exit(2);
        // Streams as a fresh program has them: no orientation yet.
        stdout = fdopen(STDOUT_FILENO, "w");
        stderr = fdopen(STDERR_FILENO, "w");
        if (!stdout || !stderr) _exit(3);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        if (host == Host::Wide && (fwide(stdout, 1) <= 0 || fwide(stderr, 1) <= 0)) _exit(4);
        if (host != Host::WideAfter) hostWrites(host, stdout, "host: before\n", L"host: before\n");

        // The default destination, the console destination and the file destination's
        // fall-back; then a failed assertion under the dialog action.
        qdl::LogDestination* framework = coreQdlLogManager()->rootLogger()->destination();
        if (!framework || framework->name() != qdl::String("Console")) _exit(5);
        framework->log(qdl::LogEvent(qdl::String("zek.comp.qmfx"), qdl::String(kMessage), 2, qdl::CodeLocation()));
        zek::PtrRef<zek::LogDestinationConsole>(new zek::LogDestinationConsole)->log(warning(kMessage));
        zek::PtrRef<zek::LogDestinationFile>(new zek::LogDestinationFile(zek::Str(missingLog.c_str())))
            ->log(warning(kMessage));
        startCore(zek::InitializationOptions::FAILED_ASSERT_DIALOG);
        zek::Variant(zek::Str("text")).getInt();

        if (host == Host::WideAfter && (fwide(stdout, 0) != 0 || fwide(stderr, 0) != 0)) _exit(6);
        hostWrites(host, stdout, "host: after\n", L"host: after\n");
        hostWrites(host, stderr, "host: after\n", L"host: after\n");
    });
}

TEST_F(LogDestinationsTest, EveryDestinationWritesUtf8WhateverTheLocaleAndTheStreamsOrientation)
{
    const std::string latin1 = qdltest::germanLocaleFolder();
    ASSERT_FALSE(latin1.empty()) << "localedef could not build de_DE.ISO-8859-1";
    const std::string missingLog = m_dir + "/no Σ-Über/x.log";
    const struct {
        const char* locale;
        std::string locPath;
    } locales[] = {{"C", ""}, {"C.UTF-8", ""}, {"de_DE.UTF-8", ""}, {"de_DE.ISO-8859-1", latin1}};
    for (const auto& l : locales) {
        for (const Host host : {Host::Bytes, Host::Wide, Host::WideAfter}) {
            SCOPED_TRACE(std::string(l.locale) + ", host " + std::to_string(int(host)));
            const ChildOutput child = logInChild(l.locale, l.locPath, host, missingLog);
            ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
                << "status " << child.status << " (2: no such locale)\n" << child.err;
            const std::string before = host == Host::WideAfter ? "" : "host: before\n";
            EXPECT_EQ(child.out, before + kLine + kLine + "host: after\n");
            const std::string fallback = "The log file '" + missingLog +
                                         "' cannot be opened for appending (No such file or directory); its "
                                         "message goes to standard error:\n" + kLine;
            EXPECT_EQ(child.err.rfind(fallback + "Assertion Failed\nAssertion failed\n\nFile: ", 0), 0u) << child.err;
            EXPECT_NE(child.err.find("\n\nVariant of type 8 read as type 1\n\n(Press Retry to debug "
                                     "application)\nhost: after\n"),
                      std::string::npos)
                << child.err;
        }
    }
}

// A log file on a file system that fills up: a cut line a crash left ends before the
// next message; the message the full disk takes only in part is cut back out and goes
// to standard error whole; once there is room the next message starts its own line.
// Run in a child, which prints the file.
ChildOutput logBesideAFullDisk(const std::string& path, const std::function<void()>& fill,
                               const std::function<void()>& makeRoom)
{
    return outputOfChild([&] {
        std::ofstream(path, std::ios::binary) << "ERROR: Invalid entry name 'Open(const QMString";
        const zek::PtrRef<zek::LogDestinationFile> file(new zek::LogDestinationFile(zek::Str(path.c_str())));
        file->log(warning(u"first"));
        fill();
        // More than the room the file's last page has left.
        file->log(warning((std::u16string(6000, u'x') + u" Σ-Über.qmfx").c_str()));
        makeRoom();
        file->log(warning(u"after"));
        std::fputs(contentOf(path).c_str(), stdout);
    });
}

void expectWholeLines(const ChildOutput& child, const std::string& path, const char* reason)
{
    ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status << child.err;
    EXPECT_EQ(child.out, "ERROR: Invalid entry name 'Open(const QMString\nwarn:  first\nwarn:  after\n");
    EXPECT_EQ(child.err, "The log file '" + path + "' cannot be written (" + reason +
                             "); its message goes to standard error:\nwarn:  " + std::string(6000, 'x') +
                             " Σ-Über.qmfx\n");
}

TEST_F(LogDestinationsTest, AMessageAFullFileSystemTakesInPartIsCutBack)
{
    qdltest::SmallFileSystem small(m_dir + "/small", "64k");
    if (!small.ok()) GTEST_SKIP() << qdltest::kNoTmpfs;
    const std::string path = small.file("Σ-Über.log"), ballast = small.file("ballast");
    const ChildOutput child = logBesideAFullDisk(
        path, [&] { small.fill(ballast); }, [&] { std::remove(ballast.c_str()); });
    expectWholeLines(child, path, "No space left on device");
}

TEST_F(LogDestinationsTest, AMessageAFileSizeLimitTakesInPartIsCutBack)
{
    const std::string path = m_dir + "/Σ-Über.log";
    struct rlimit unlimited;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const ChildOutput child = logBesideAFullDisk(
        path,
        [&] {
            // Writes past the limit fail (EFBIG) instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {static_cast<rlim_t>(contentOf(path).size()) + 100, unlimited.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
        },
        [&] { setrlimit(RLIMIT_FSIZE, &unlimited); });
    expectWholeLines(child, path, "File too large");
}

} // namespace
} // namespace test_zekLogDestinations
