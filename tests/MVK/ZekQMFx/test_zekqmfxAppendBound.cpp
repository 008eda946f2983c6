// A file appended to time and again, as a simulation adds its states, stays
// within twice its live bytes (what its directory references) plus 1 MiB:
// 200 appends that each add a text of 10 kB, then 100 that each replace one
// of 60 kB. After every close Python's zipfile counts the file's live bytes
// and what the append wrote reads back exact; zipfile also decodes every
// entry after every tenth append and whenever the file was written anew, and
// unzip and 7z test the file the first times it was written anew and at the
// end of each run, when every text is read back.

#include "ZekQMFxTestSupport.h"

#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_zekqmfxAppendBound {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// One Python process that answers, for each archive asked, its live bytes,
// its size and what zipfile's testzip says (tests/support/zip_layout.py --live).
class LiveBytes {
public:
    struct Answer {
        std::uint64_t live = 0, size = 0;
        std::string test;
    };
    LiveBytes()
    {
        int ask[2], answer[2];
        if (pipe(ask) != 0 || pipe(answer) != 0) return;
        m_child = fork();
        if (m_child == 0) {
            dup2(ask[0], 0);
            dup2(answer[1], 1);
            close(ask[1]);
            close(answer[0]);
            execl("/usr/bin/python3", "python3", QMFX_ZIP_LAYOUT_SCRIPT, "--live", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ask[0]);
        close(answer[1]);
        m_ask = fdopen(ask[1], "w");
        m_answer = fdopen(answer[0], "r");
    }
    ~LiveBytes()
    {
        if (m_ask) std::fclose(m_ask);
        if (m_answer) std::fclose(m_answer);
        if (m_child > 0) waitpid(m_child, nullptr, 0);
    }
    // With test, zipfile also decodes every entry and checks its CRC.
    Answer ask(const std::string& path, bool test)
    {
        Answer a;
        char said[512] = "";
        unsigned long long live = 0, size = 0;
        if (!m_ask || std::fprintf(m_ask, "%s%s\n", test ? "test " : "", path.c_str()) < 0 || std::fflush(m_ask) != 0 ||
            std::fscanf(m_answer, "%llu %llu %511[^\n]", &live, &size, said) != 3)
            a.test = "no answer from Python";
        else
            a = {live, size, said};
        return a;
    }

private:
    pid_t m_child = -1;
    FILE* m_ask = nullptr;
    FILE* m_answer = nullptr;
};

// Text of about n bytes that deflates to about a third, different per seed.
std::string Text(std::size_t n, unsigned seed)
{
    static const char* words[] = {"node ", "element ", "result ", "0.125 ", "-3.5e-2 ", "\n", "state ", "part ",
                                  "12 ",   "7.75 ",    "x ",      "y ",     "z ",       "; ", "ok ",    "1e9 "};
    std::uint32_t x = 2463534242u + seed;
    std::string s;
    while (s.size() < n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += words[x % 16];
        if (x % 7 == 0) s += std::to_string(x % 100000) + " ";
    }
    s.resize(n);
    return s;
}

ino_t Inode(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class AppendBoundTest : public ApiTest {
protected:
    // Opens the file for append, adds or replaces the text, closes; then
    // checks the bound and what the file reads.
    void append(const std::string& name, const std::string& text)
    {
        SCOPED_TRACE(testing::Message() << "append " << ++m_appends << " (" << name << ")");
        const ino_t before = Inode(m_path);
        {
            File file;
            ASSERT_TRUE(file.openForAppend(zek::Str(m_path.c_str())));
            ASSERT_TRUE(file.addUserTextFile(zek::Str(name.c_str()), zek::Str(text.c_str())));
            ASSERT_TRUE(file.close());
        }
        m_texts[name] = text;
        const bool rewritten = Inode(m_path) != before;
        const bool test = rewritten || m_appends % 10 == 0;
        const LiveBytes::Answer a = m_python.ask(m_path, test);
        ASSERT_EQ(a.test, test ? "ok" : "-");
        EXPECT_LE(a.size, 2 * a.live + (1u << 20)) << "live " << a.live;
        if (rewritten && ++m_rewrites <= 2) peersRead();
#ifdef __SANITIZE_ADDRESS__
        // Under AddressSanitizer, which looks for memory errors rather than
        // for values, after every fifth append: a read costs it much more.
        if (m_appends % 5 != 0 && !rewritten) return;
#endif
        {
            File file;
            ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
            ASSERT_EQ(file.userTextFileCount(), m_texts.size());
            for (size_t i = 0; i < file.userTextFileCount(); ++i) {
                if (file.userTextFileName(i) == zek::Str(name.c_str())) {
                    EXPECT_EQ(file.userTextFileContent(i), zek::Str(text.c_str()));
                }
            }
        }
    }

    // Every text reads back exact, and unzip and 7z test the file.
    void checkAll()
    {
        File file;
        ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
        ASSERT_EQ(file.userTextFileCount(), m_texts.size());
        for (size_t i = 0; i < file.userTextFileCount(); ++i) {
            const std::string name = file.userTextFileName(i).toStdString();
            ASSERT_EQ(m_texts.count(name), 1u) << name;
            EXPECT_EQ(file.userTextFileContent(i), zek::Str(m_texts[name].c_str())) << name;
        }
        peersRead();
    }

    void peersRead()
    {
        const RunResult unzip = Shell("unzip -tq '" + m_path + "'");
        EXPECT_EQ(unzip.rc, 0) << unzip.out;
        if (HaveTool("7z")) {
            const RunResult sevenZip = Shell("7z t '" + m_path + "'");
            EXPECT_NE(sevenZip.out.find("Everything is Ok"), std::string::npos) << sevenZip.out;
        }
    }

    std::string m_path;
    std::map<std::string, std::string> m_texts;
    LiveBytes m_python;
    int m_appends = 0, m_rewrites = 0;
};

TEST_F(AppendBoundTest, ManyAppendsStayWithinTwiceTheLiveBytes)
{
    m_path = m_dir.file("appended.qmfx");
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(m_path.c_str()), FileSettings()));
        ASSERT_TRUE(file.close());
    }
    for (int i = 0; i < 200 && !HasFatalFailure(); ++i) append("text" + std::to_string(i), Text(10000, i));
    checkAll();
    struct stat st;
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    std::printf("after 200 appends of 10 kB: %lld bytes, written anew %d times\n", static_cast<long long>(st.st_size),
                m_rewrites);
    for (int i = 0; i < 100 && !HasFatalFailure(); ++i) append("replaced", Text(60000, 1000 + i));
    checkAll();
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    std::printf("after 100 more that replace 60 kB: %lld bytes, written anew %d times in all\n",
                static_cast<long long>(st.st_size), m_rewrites);
    // The replacing run needs the file written anew to stay within the bound.
    EXPECT_GT(m_rewrites, 0);
}

} // namespace

} // namespace test_zekqmfxAppendBound
