// Two writers that do not share the lock: two bindfs views of one folder
// (FUSE keeps each view's flock to itself, as two clients of a network file
// system may), a writer process on each. Whatever the order of their writes,
// the two are never both told that their session is in the file; the one
// told so finds all its data there, the other is told that another writer
// changed the file; and the file stays sound for unzip and zipfile. A writer
// through one view also leaves alone the files that a process holds with
// flock through the other: a hidden file of a copy's name, and the copy that
// a writer on the other view is about to rename over the file.

#include "FilesBeside.h"
#include "RenameStandIn.h"
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "qdlTestSupport.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxTwoViews {

using namespace zek::qmfx;
using namespace qmfxapitest;
using namespace filesbeside;

namespace {

constexpr const char kNoFuse[] = "mounting a FUSE file system is not permitted here";
const char kStorageLogger[] = "zek.qdl.unstruct.qmfx";

// A writer's texts: a small one, and big ones, each over what the kit holds
// in memory until close (64 KiB), together over 1 MiB: they go to the file
// while the session runs.
const int kBigTexts = 5;
const size_t kBigLetters = 400000;

std::string smallText(char writer) { return std::string("the small text of writer ") + writer; }
std::string bigText(char writer, int k) { return randomLetters(kBigLetters, static_cast<std::uint32_t>(writer * 10 + k)); }

// What the close of a writer that another writer's change kept out says.
std::string changedByAnother(const std::string& path)
{
    return "The file '" + path + "' was changed by another writer while this one had it open (the file system did "
           "not keep the lock); this session is not written.";
}

// Two bindfs views of one folder, unmounted when the object goes. ok() is
// false, with why(), where they cannot be mounted. The kernel keeps no names
// or attributes of a view for a while (its default is a second), so that
// what one writer changed is what the other sees at once: the views differ
// only in their locks, and no outcome depends on the time between steps.
class TwoViews {
public:
    explicit TwoViews(const TempDir& dir)
        : m_folder(dir.file("folder")), m_views{dir.file("view1"), dir.file("view2")}
    {
        for (const std::string& d : {m_folder, m_views[0], m_views[1]}) ::mkdir(d.c_str(), 0755);
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = std::string(kNoFuse) + " (no /dev/fuse)";
            return;
        }
        if (!HaveTool("bindfs")) {
            m_why = "bindfs is not installed";
            return;
        }
        for (const std::string& view : m_views) {
            const RunResult r = Shell("bindfs -o entry_timeout=0,attr_timeout=0 '" + m_folder + "' '" + view + "'");
            if (r.rc != 0) {
                const bool refused = r.out.find("ermission denied") != std::string::npos ||
                                     r.out.find("not permitted") != std::string::npos ||
                                     r.out.find("/dev/fuse") != std::string::npos;
                m_why = refused ? std::string(kNoFuse) + ": " + r.out : "bindfs failed: " + r.out;
                return;
            }
            m_mounted.push_back(view);
        }
    }
    ~TwoViews()
    {
        for (const std::string& view : m_mounted)
            Shell("fusermount -u '" + view + "' || fusermount3 -u '" + view + "' || umount -l '" + view + "'");
    }
    TwoViews(const TwoViews&) = delete;
    TwoViews& operator=(const TwoViews&) = delete;

    bool ok() const { return m_mounted.size() == 2; }
    const std::string& why() const { return m_why; }
    // The name in the folder itself, and through view 1 or 2.
    std::string file(const std::string& name) const { return m_folder + "/" + name; }
    std::string file(int view, const std::string& name) const { return m_views[view - 1] + "/" + name; }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_views[2];
    std::vector<std::string> m_mounted;
    std::string m_why;
};

// What a writer process answered to a step, with what it logged meanwhile.
struct Answer {
    bool ok = false;
    std::vector<std::string> said;
};

class TwoViewsTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_views.reset(new TwoViews(m_dir));
        if (!m_views->ok()) return;
        m_path = m_views->file("x.qmfx");
        File file;
        ASSERT_TRUE(file.create(zek::Str(m_path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        ASSERT_TRUE(file.close());
    }
    void TearDown() override
    {
        for (Process& w : m_writers) stop(w);
        m_views.reset();
        ApiTest::TearDown();
    }

    // A writer process: it does each step the test sends and answers.
    struct Process {
        pid_t pid = -1;
        int steps = -1, answers = -1;
    };

    // Starts writer 'A' or 'B' on the file through a view.
    Process& startWriter(char writer, int view)
    {
        const std::string path = m_views->file(view, "x.qmfx");
        int steps[2], answers[2];
        m_writers.emplace_back();
        Process& p = m_writers.back();
        if (::pipe2(steps, O_CLOEXEC) != 0) return p;
        if (::pipe2(answers, O_CLOEXEC) != 0) return p;
        p.pid = ::fork();
        if (p.pid == 0) {
            ::close(steps[1]);
            ::close(answers[0]);
            serve(writer, path, steps[0], answers[1]);
            ::_exit(0);
        }
        ::close(steps[0]);
        ::close(answers[1]);
        p.steps = steps[1];
        p.answers = answers[0];
        return p;
    }

    // The writer's side: 'o' opens the file for append, 's' adds the small
    // text, 'b' the big ones, 'c' closes, 'q' ends. Each answer: 'y' or 'n',
    // then what was logged since the step before, each message ended by a
    // line feed, the whole by a zero.
    void serve(char writer, const std::string& path, int steps, int answers)
    {
        File file;
        const zek::Str name(path.c_str());
        for (char step; ::read(steps, &step, 1) == 1 && step != 'q';) {
            bool ok = false;
            if (step == 'o') ok = file.openForAppend(name);
            if (step == 's') ok = file.addUserTextFile(zek::Str(std::string(1, writer).append("-small").c_str()),
                                                       zek::Str(smallText(writer).c_str()));
            if (step == 'b') {
                ok = true;
                for (int k = 0; k < kBigTexts && ok; ++k)
                    ok = file.addUserTextFile(zek::Str((std::string(1, writer) + "-big-" + std::to_string(k)).c_str()),
                                              zek::Str(bigText(writer, k).c_str()));
            }
            if (step == 'c') ok = file.close();
            std::string reply(1, ok ? 'y' : 'n');
            for (const std::string& m : said()) reply += m + "\n";
            reply += '\0';
            for (size_t at = 0; at < reply.size();) {
                const ssize_t n = ::write(answers, reply.data() + at, reply.size() - at);
                if (n <= 0) ::_exit(2);
                at += static_cast<size_t>(n);
            }
        }
    }

    // Sends the step and waits for the answer.
    static Answer step(Process& p, char step)
    {
        Answer a;
        if (::write(p.steps, &step, 1) != 1) return a;
        std::string reply;
        char c;
        while (::read(p.answers, &c, 1) == 1 && c != '\0') reply += c;
        a.ok = !reply.empty() && reply[0] == 'y';
        for (size_t at = 1; at < reply.size();) {
            const size_t end = reply.find('\n', at);
            a.said.push_back(reply.substr(at, end - at));
            at = end == std::string::npos ? reply.size() : end + 1;
        }
        return a;
    }

    static void stop(Process& p)
    {
        if (p.pid <= 0) return;
        const char quit = 'q';
        if (::write(p.steps, &quit, 1) != 1) ::kill(p.pid, SIGKILL);
        ::close(p.steps);
        ::close(p.answers);
        ::waitpid(p.pid, nullptr, 0);
        p.pid = -1;
    }

    // Everything logged since the last call, API and storage together.
    std::vector<std::string> said()
    {
        std::vector<std::string> texts = takeErrors();
        for (const qdl::LogEvent& e : m_storage.take()) texts.push_back(e.message().toStdUtf8());
        return texts;
    }

    // The user texts of the file as read back (through the folder itself),
    // with the model checked; "<not opened>" when it does not open.
    std::map<std::string, std::string> texts()
    {
        File file;
        if (!file.open(zek::Str(m_views->file("x.qmfx").c_str())) || file.databaseCount() != 1)
            return {{"<not opened>", ""}};
        checkModel(*file.database(0));
        std::map<std::string, std::string> t;
        for (size_t i = 0; i < file.userTextFileCount(); ++i)
            t[file.userTextFileName(i).toStdString()] = file.userTextFileContent(i).toStdString();
        file.close();
        said();
        return t;
    }

    // What a writer's session holds, as the texts read back show it: all of
    // it (1), none of it (0), or a part (-1).
    static int sessionIn(const std::map<std::string, std::string>& t, char writer, bool big)
    {
        int found = 0, wanted = 1;
        auto has = [&](const std::string& name, const std::string& text) {
            const auto it = t.find(name);
            if (it == t.end()) return;
            found += it->second == text ? 1 : 1000;
        };
        has(std::string(1, writer) + "-small", smallText(writer));
        if (big) {
            wanted += kBigTexts;
            for (int k = 0; k < kBigTexts; ++k) has(std::string(1, writer) + "-big-" + std::to_string(k), bigText(writer, k));
        }
        return found == wanted ? 1 : found == 0 ? 0 : -1;
    }

    static bool has(const std::vector<std::string>& said, const std::string& part)
    {
        for (const std::string& m : said)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<TwoViews> m_views;
    std::string m_path;
    std::vector<Process> m_writers;
    qdltest::CaptureLogger m_storage{kStorageLogger};
};

#define SKIP_WITHOUT_VIEWS()                                                                                           \
    if (!m_views->ok()) GTEST_SKIP() << m_views->why()

TEST_F(TwoViewsTest, AWriterWhoseFileAnotherChangedIsToldSoAndDestroysNothing)
{
    SKIP_WITHOUT_VIEWS();
    // The orders of the two sessions: A opens through view 1 first, B through
    // view 2; "b" is A's big texts, which reach the file at once (or, after
    // B's close, are refused at once).
    const std::vector<std::string> orders = {"Ao Bo Bs Bc As Ac", "Ao Ab Bo Bs Bc As Ac", "Ao Bo Ab Bs Bc As Ac",
                                             "Ao Bo Bs Bc Ab As Ac"};
    for (const std::string& order : orders) {
        SCOPED_TRACE(order);
        const std::string before = bytesOf(m_views->file("x.qmfx"));
        m_writers.clear();
        m_writers.reserve(2);
        std::map<char, Process*> writer = {{'A', &startWriter('A', 1)}, {'B', &startWriter('B', 2)}};
        std::map<char, bool> opened, closed, big, ended;
        std::map<char, std::vector<std::string>> closeSaid;
        for (size_t at = 0; at + 1 < order.size(); at += 3) {
            const char w = order[at], s = order[at + 1];
            if (s != 'o' && !opened[w]) continue;  // its open was refused
            const std::uint64_t length = fileSize(m_views->file("x.qmfx"));
            const Answer a = step(*writer[w], s);
            if (s == 'o') opened[w] = a.ok;
            if (s == 'c') {
                closed[w] = a.ok;
                closeSaid[w] = a.said;
            }
            // A's big texts, written to the file at once, after B's close.
            const bool refusedAtOnce = s == 'b' && order.rfind("Ao Bo Bs Bc", 0) == 0;
            if (s == 'b') {
                big[w] = true;
                if (a.ok) {
                    EXPECT_GT(fileSize(m_views->file("x.qmfx")), length + 1000000)
                        << "A's big texts are not in the file yet";
                }
            }
            // A's open, which comes first, works; so does adding, but for a
            // writer whose file the other changed since it opened: that one
            // is told so at once, and writes nothing over the other's work.
            if (s == 'o' && w == 'A') {
                EXPECT_TRUE(a.ok) << w << s << ": " << ::testing::PrintToString(a.said);
            }
            if (s != 'c' && s != 'o' && !ended[w]) {
                EXPECT_EQ(a.ok, !refusedAtOnce) << w << s << ": " << ::testing::PrintToString(a.said);
                if (!a.ok) {
                    EXPECT_TRUE(has(a.said, changedByAnother(m_views->file(w == 'A' ? 1 : 2, "x.qmfx"))))
                        << w << s << ": " << ::testing::PrintToString(a.said);
                    ended[w] = true;  // what it adds later fails too
                }
            }
            if (a.ok && s == 'c') {
                EXPECT_EQ(a.said, std::vector<std::string>()) << w << s;
            }
        }
        for (Process& p : m_writers) stop(p);

        EXPECT_FALSE(closed['A'] && closed['B']) << "both writers were told that their session is in the file";
        const std::map<std::string, std::string> t = texts();
        for (const char w : {'A', 'B'}) {
            SCOPED_TRACE(std::string("writer ") + w);
            EXPECT_EQ(sessionIn(t, w, big[w]), closed[w] ? 1 : 0);
            if (opened[w] && !closed[w]) {
                EXPECT_TRUE(has(closeSaid[w], changedByAnother(m_views->file(w == 'A' ? 1 : 2, "x.qmfx"))))
                    << ::testing::PrintToString(closeSaid[w]);
            }
        }
        // Where B's session came first and whole, it is the one in the file.
        if (order.rfind("Ao Bo Bs Bc", 0) == 0) {
            EXPECT_TRUE(closed['B']);
            EXPECT_FALSE(closed['A']);
        }
        expectZipToolsPass(m_dir, m_views->file("x.qmfx"));
        EXPECT_EQ(namesIn(m_views->folder()), std::set<std::string>{"x.qmfx"});

        // The next order starts from the model alone.
        std::ofstream(m_views->file("x.qmfx"), std::ios::binary | std::ios::trunc) << before;
        said();
    }
}

// Held by a writer through view 1 while it renames its copy over the file.
int g_paused[2] = {-1, -1}, g_go[2] = {-1, -1};

void pauseAtRename()
{
    char c = 'p';
    if (::write(g_paused[1], &c, 1) != 1 || ::read(g_go[0], &c, 1) < 0) ::_exit(5);
}

TEST_F(TwoViewsTest, AWriterLeavesWhatAProcessHoldsWithFlockThroughTheOtherView)
{
    SKIP_WITHOUT_VIEWS();
    // A hidden file of a copy's name, held with flock through view 1, and a
    // writer through view 2.
    std::string name = m_views->file(".x.qmfx.XXXXXX");
    const int fd = ::mkstemp(&name[0]);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "held\n", 5), 5);
    ::close(fd);
    name = name.substr(m_views->folder().size() + 1);
    {
        Holder holder(m_views->file(1, name), Holder::FLOCK);
        ASSERT_TRUE(holder.ready());
        const Seen held = look(m_views->file(name));
        File file;
        EXPECT_TRUE(file.openForAppend(zek::Str(m_views->file(2, "x.qmfx").c_str())));
        EXPECT_TRUE(file.addUserTextFile("through view 2", "text"));
        EXPECT_TRUE(file.close());
        EXPECT_EQ(look(m_views->file(name)), held) << name;
        EXPECT_TRUE(holder.release());
    }
    ::unlink(m_views->file(name).c_str());
    said();

    // Writer A, through view 1, writes the file anew (its big text replaced)
    // and stops at the rename of its copy; B opens through view 2 meanwhile.
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(m_views->file(1, "x.qmfx").c_str())));
        ASSERT_TRUE(file.addUserTextFile("big", zek::Str(randomLetters(2000000, 4).c_str())));
        ASSERT_TRUE(file.close());
    }
    const std::set<std::string> names = namesIn(m_views->folder());
    ASSERT_EQ(::pipe2(g_paused, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(g_go, O_CLOEXEC), 0);
    const pid_t a = ::fork();
    ASSERT_GE(a, 0);
    if (a == 0) {
        ::close(g_paused[0]);
        ::close(g_go[1]);
        g_beforeRename = pauseAtRename;
        File file;
        const bool done = file.openForAppend(zek::Str(m_views->file(1, "x.qmfx").c_str())) &&
                          file.addUserTextFile("big", "no longer big") && file.close();
        ::_exit(done ? 0 : 1);
    }
    ::close(g_paused[1]);
    ::close(g_go[0]);
    char c = 0;
    ASSERT_EQ(::read(g_paused[0], &c, 1), 1) << "writer A did not reach the rename of a copy";
    std::vector<std::string> copies;
    for (const std::string& n : namesIn(m_views->folder()))
        if (!names.count(n)) copies.push_back(n);
    ASSERT_EQ(copies.size(), 1u) << ::testing::PrintToString(copies);
    const Seen copy = look(m_views->file(copies[0]));

    File b;
    EXPECT_TRUE(b.openForAppend(zek::Str(m_views->file(2, "x.qmfx").c_str())));
    EXPECT_EQ(look(m_views->file(copies[0])), copy) << "A's copy " << copies[0];
    said();
    ::close(g_go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer A's close: status " << status;
    ::close(g_paused[0]);

    // B's session began on the file that A's copy replaced.
    EXPECT_TRUE(b.addUserTextFile("B-small", zek::Str(smallText('B').c_str())));
    EXPECT_FALSE(b.close());
    const std::vector<std::string> bSaid = said();
    EXPECT_TRUE(has(bSaid, changedByAnother(m_views->file(2, "x.qmfx")))) << ::testing::PrintToString(bSaid);
    const std::map<std::string, std::string> t = texts();
    EXPECT_EQ(t.count("B-small"), 0u);
    ASSERT_EQ(t.count("big"), 1u);
    EXPECT_EQ(t.at("big"), "no longer big");
    EXPECT_EQ(namesIn(m_views->folder()), names);
    expectZipToolsPass(m_dir, m_views->file("x.qmfx"));
}

} // namespace

} // namespace test_zekqmfxTwoViews
