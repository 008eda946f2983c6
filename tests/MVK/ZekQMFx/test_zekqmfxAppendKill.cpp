// An append killed at any moment leaves a file from which the last good
// state opens with all its blocks: a child process appends to a signed
// container and is killed (SIGKILL) before, inside and after each record it
// writes (entries, directory, end records, the signing session of close);
// the parent then opens what the kill left, appends to it again, and lets
// the zip tools read the result.
//
// The kill points come from a first append that records the file's writes:
// this program stands in for pwrite, ftruncate and rename (the zip kit's only
// calls that change a file or its name; rename through RenameStandIn.h),
// passing them to the kernel, recording them, or killing the process at a
// chosen one, after a chosen number of its bytes. A second test does the
// same with an append that leaves the file mostly dead bytes, so that its
// close writes the file anew and renames it over the old one.

#include "RenameStandIn.h"
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxAppendKill {

namespace {

// One write, cut or rename, as recorded.
struct KillTestOp {
    std::uint64_t offset;  // of a write; the new length of a cut
    std::string bytes;
    bool cut;              // a cut or a rename
};

// What the stand-ins do: pass on (-1), record, or kill at op g_killAt after
// g_killAfterBytes bytes of it (0: before it).
std::vector<KillTestOp>* g_record = nullptr;
long g_killAt = -1;
std::size_t g_killAfterBytes = 0;
long g_ops = 0;
// Kills at the first fsync (the sync of the file written anew) or rename.
bool g_killAtFsync = false;
bool g_killAtRename = false;

// Records the op, or kills the process at the chosen one (writing part of it
// first where asked).
void killTestBefore(int fd, const void* buf, std::size_t n, std::uint64_t offset, bool cut)
{
    if (g_record)
        g_record->push_back({offset, cut ? std::string() : std::string(static_cast<const char*>(buf), n), cut});
    if (g_killAt < 0 || g_ops++ != g_killAt)
        return;
    if (!cut && g_killAfterBytes > 0)
        syscall(SYS_pwrite64, fd, buf, std::min(n, g_killAfterBytes), static_cast<off_t>(offset));
    kill(getpid(), SIGKILL);
}

} // namespace

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset)
{
    killTestBefore(fd, buf, n, static_cast<std::uint64_t>(offset), false);
    return syscall(SYS_pwrite64, fd, buf, n, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) { return pwrite(fd, buf, n, offset); }

int ftruncate(int fd, off_t length)
{
    killTestBefore(fd, nullptr, 0, static_cast<std::uint64_t>(length), true);
    return static_cast<int>(syscall(SYS_ftruncate, fd, length));
}

int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }

int fsync(int fd)
{
    if (g_killAtFsync) kill(getpid(), SIGKILL);
    return static_cast<int>(syscall(SYS_fsync, fd));
}

} // extern "C"

namespace {

// Before a rename (RenameStandIn.h).
void killTestRename()
{
    if (g_killAtRename) kill(getpid(), SIGKILL);
    killTestBefore(-1, nullptr, 0, 0, true);
}

} // namespace

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

const int kStates = 8;
const int kValuesBlockBase = 100;

// Values of an appended state: 500 vectors. (The kit's own test cuts off
// appends whose entries are written past its buffer.)
std::vector<float> stateValues(int state)
{
    return randomFloats(3 * 500, static_cast<std::uint32_t>(state), 100000, 0.01f);
}

class AppendKillTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        g_beforeRename = killTestRename;
    }
    void TearDown() override
    {
        g_beforeRename = nullptr;
        ApiTest::TearDown();
    }

    // One database with the model, signed, and the big text when there is one.
    void writeBase(const std::string& path)
    {
        FileSettings settings;
        settings.createDigitalSignature = true;
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), settings));
        Database database(&file, "Model", 0);
        writeModel(database);
        if (!m_big.empty()) {
            ASSERT_TRUE(file.addUserTextFile("big", zek::Str(m_big.c_str())));
        }
        ASSERT_TRUE(file.close());
    }

    // Appends a result values block per state and a user text file, replaces
    // the big text with a short one, then closes (table of contents,
    // directory, signing session).
    bool append(const std::string& path)
    {
        File file;
        if (!file.openForAppend(zek::Str(path.c_str())) || file.databaseCount() != 1) return false;
        Database& database = *file.database(0);
        for (int s = 1; s <= kStates; ++s) {
            ResultValuesBlock values(kValuesBlockBase + s, ResultValuesBlock::VECTOR3D, false);
            if (!values.setMapToBlockId(MODEL_NODES, Block::NODES) || !values.setResultValues(stateValues(s)) ||
                !database.writeBlock(&values))
                return false;
        }
        if (!m_big.empty() && !file.addUserTextFile("big", "no longer big")) return false;
        return file.addUserTextFile("appended", "appended text") && file.close();
    }

    // The user texts of the base (appended false) or of the appended state.
    std::map<std::string, std::string> texts(bool appended) const
    {
        std::map<std::string, std::string> t;
        if (!m_big.empty()) t["big"] = appended ? "no longer big" : m_big;
        if (appended) t["appended"] = "appended text";
        return t;
    }

    // Opens the file and tells which state it holds, with every block read
    // and checked: 0 the base, 1 the appended one, -1 neither.
    int stateOf(const std::string& path)
    {
        File file;
        if (!file.open(zek::Str(path.c_str())) || file.databaseCount() != 1) return -1;
        std::map<std::string, std::string> read;
        for (size_t i = 0; i < file.userTextFileCount(); ++i)
            read[file.userTextFileName(i).toStdString()] = file.userTextFileContent(i).toStdString();
        Database& database = *file.database(0);
        const bool appended = database.blockCount(Block::RESULTVALUES) == 1u + kStates;
        if (!appended) {
            checkModel(database);
            return database.blockCount(Block::RESULTVALUES) == 1 && read == texts(false) ? 0 : -1;
        }
        for (int type = Block::NODES; type <= Block::SET; ++type) {
            const Block::BlockType t = static_cast<Block::BlockType>(type);
            for (size_t i = 0; i < database.blockCount(t); ++i)
                if (database.blockByIndex(t, i).isNull()) return -1;
        }
        for (int s = 1; s <= kStates; ++s) {
            const zek::PtrRef<Block> block = database.blockById(Block::RESULTVALUES, kValuesBlockBase + s);
            const ResultValuesBlock* values = dynamic_cast<const ResultValuesBlock*>(block.get());
            if (!values || values->resultValues() != stateValues(s)) return -1;
        }
        return read == texts(true) ? 1 : -1;
    }

    // Records the writes of a whole append to a copy of the base; kills a
    // child appending to a fresh copy at each of the points that pick
    // chooses among them; checks what each kill left, appends to it and
    // lets the zip tools read the result. Counts the base states and the
    // appended ones that the kills left.
    void killAppends(
        const std::function<std::vector<std::pair<long, std::size_t>>(const std::vector<KillTestOp>&)>& pick,
        int& oldStates, int& newStates);

    // The hidden files in the test's folder: copies that a close killed
    // while it wrote a file anew left.
    size_t hiddenFiles() const
    {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(m_dir.path()))
            n += e.path().filename().string()[0] == '.';
        return n;
    }

    std::string m_big;  // the text the append replaces; none when empty
};

// Where to kill: before each op, and inside each write halfway and before and
// inside each record it holds (every entry, the first, middle and last
// directory record, the end records).
std::vector<std::pair<long, std::size_t>> killPoints(const std::vector<KillTestOp>& ops)
{
    std::vector<std::pair<long, std::size_t>> points;
    for (size_t k = 0; k < ops.size(); ++k) {
        const std::string& b = ops[k].bytes;
        std::vector<std::size_t> at;
        if (b.size() > 1) at.push_back(b.size() / 2);
        std::vector<std::size_t> central;
        for (std::size_t p = b.find("PK"); p != std::string::npos; p = b.find("PK", p + 1)) {
            if (p + 3 >= b.size()) break;
            const char c = b[p + 2], d = b[p + 3];
            if (c == 1 && d == 2) {
                central.push_back(p);
            } else if ((c == 3 && d == 4) || (c == 5 && d == 6) || (c == 6 && (d == 6 || d == 7))) {
                at.push_back(p);
                at.push_back(p + 10);
            }
        }
        if (!central.empty()) {
            for (std::size_t p : {central.front(), central[central.size() / 2], central.back()}) {
                at.push_back(p);
                at.push_back(p + 10);
            }
        }
        points.emplace_back(static_cast<long>(k), 0);
        for (std::size_t p : at)
            if (p > 0 && p < b.size()) points.emplace_back(static_cast<long>(k), p);
    }
    return points;
}

void AppendKillTest::killAppends(
    const std::function<std::vector<std::pair<long, std::size_t>>(const std::vector<KillTestOp>&)>& pick,
    int& oldStates, int& newStates)
{
    const std::string base = m_dir.file("base.qmfx");
    writeBase(base);
    ASSERT_EQ(stateOf(base), 0);

    // The writes of a whole append.
    const std::string work = m_dir.file("work.qmfx");
    std::vector<KillTestOp> ops;
    std::filesystem::copy_file(base, work);
    struct stat before, after;
    ASSERT_EQ(::stat(work.c_str(), &before), 0);
    g_record = &ops;
    const bool appended = append(work);
    g_record = nullptr;
    ASSERT_TRUE(appended);
    // Replacing the big text leaves the file mostly dead bytes: it is written anew.
    ASSERT_EQ(::stat(work.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, !m_big.empty());
    EXPECT_EQ(ops.back().cut, !m_big.empty());  // the rename comes last
    ASSERT_EQ(stateOf(work), 1);
    ASSERT_GE(ops.size(), 3u);
    takeErrors();

    int refused = 0;
    oldStates = newStates = 0;
    std::vector<std::pair<long, std::size_t>> points = pick(ops);
#ifdef __SANITIZE_ADDRESS__
    // Under AddressSanitizer, which looks for memory errors rather than for
    // states, every third of many points: a child's append costs some 30
    // times more.
    std::vector<std::pair<long, std::size_t>> some;
    for (size_t i = 0; i < points.size(); i += points.size() > 30 ? 3 : 1) some.push_back(points[i]);
    points.swap(some);
#endif
    for (size_t i = 0; i < points.size() && !HasFatalFailure(); ++i) {
        const auto [op, bytes] = points[i];
        SCOPED_TRACE(testing::Message() << "killed at write " << op << " of " << ops.size() << " after " << bytes
                                        << " bytes");
        std::filesystem::remove(work);
        std::filesystem::copy_file(base, work);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = op;
            g_killAfterBytes = bytes;
            g_ops = 0;
            _exit(append(work) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const int state = stateOf(work);
        if (state == 0) ++oldStates;
        else if (state == 1) ++newStates;
        else ++refused;
        EXPECT_NE(state, -1);

        // The next append continues from that state, and leaves no copy
        // that the kill left; then every zip tool reads the file (the tools
        // for a few of the kill points).
        {
            File file;
            ASSERT_TRUE(file.openForAppend(zek::Str(work.c_str())));
            ASSERT_TRUE(file.addUserTextFile("after", "after the kill"));
            ASSERT_TRUE(file.close());
        }
        EXPECT_EQ(hiddenFiles(), 0u);
        {
            File file;
            ASSERT_TRUE(file.open(zek::Str(work.c_str())));
            EXPECT_EQ(file.database(0)->blockCount(Block::RESULTVALUES), state == 1 ? 1u + kStates : 1u);
            EXPECT_EQ(file.userTextFileCount(), texts(state == 1).size() + 1);
        }
        if (i == 1 || i == points.size() / 2 || i + 1 == points.size()) {
            expectZipToolsPass(m_dir, work);
            if (HaveTool("7z")) {
                const RunResult sevenZip = Shell("7z t '" + work + "'");
                EXPECT_LE(sevenZip.rc, 1) << sevenZip.out;  // 1: warnings only
                EXPECT_NE(sevenZip.out.find("Everything is Ok"), std::string::npos) << sevenZip.out;
            }
        }
        takeErrors();
    }
    std::printf("%zu kill points in %zu writes: the base state %d times, the appended one %d times, refused %d\n",
                points.size(), ops.size(), oldStates, newStates, refused);
}

TEST_F(AppendKillTest, KilledAnywhereTheLastGoodStateOpensWithAllItsBlocks)
{
    int oldStates = 0, newStates = 0;
    killAppends(killPoints, oldStates, newStates);
    EXPECT_GT(oldStates, 5);
    EXPECT_GT(newStates, 0);
}

TEST_F(AppendKillTest, KilledWhileTheFileIsWrittenAnewItHoldsTheOldOrTheNewState)
{
    // A big text that the append replaces: its close writes the file anew.
    m_big.resize(2000000);
    std::uint32_t x = 2463534242u;
    for (char& c : m_big) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>('!' + x % 94);  // printable, deflating to some 0.8
    }
    // Before each write (the copy's and the rename among them), halfway
    // through it, and before and inside its end records: what the kit writes
    // in place is the first test's.
    int oldStates = 0, newStates = 0;
    killAppends(
        [](const std::vector<KillTestOp>& ops) {
            std::vector<std::pair<long, std::size_t>> points;
            for (size_t k = 0; k < ops.size(); ++k) {
                const std::string& b = ops[k].bytes;
                points.emplace_back(static_cast<long>(k), 0);
                if (b.size() > 1) points.emplace_back(static_cast<long>(k), b.size() / 2);
                for (const char* end : {"PK\5\6", "PK\6\6"})
                    for (std::size_t p = b.find(end); p != std::string::npos; p = b.find(end, p + 1)) {
                        points.emplace_back(static_cast<long>(k), p);
                        points.emplace_back(static_cast<long>(k), p + 10);
                    }
            }
            return points;
        },
        oldStates, newStates);
    EXPECT_GT(oldStates, 3);
    EXPECT_GT(newStates, 3);
}

// Closes killed after the copy that writes the file anew was made (at its
// sync, at the rename) leave it beside the file; the next writer removes
// every such copy of the file, and nothing else.
TEST_F(AppendKillTest, CopiesThatKilledClosesLeftGoWithTheNextWriter)
{
    m_big = randomLetters(2000000, 4);
    const std::string base = m_dir.file("base.qmfx"), work = m_dir.file("work.qmfx");
    writeBase(base);
    // Hidden files that are no copies of this file, or one that a writer
    // holds, stay.
    const std::vector<std::string> kept = {m_dir.file(".work.qmfx.kept"), m_dir.file(".other.qmfx.AbC123"),
                                           m_dir.file(".work.qmfx.Dir123"), m_dir.file(".work.qmfx.Lck123")};
    { std::ofstream(kept[0]) << "not a copy"; }
    { std::ofstream(kept[1]) << "a copy of another file"; }
    ASSERT_EQ(::mkdir(kept[2].c_str(), 0755), 0);
    { std::ofstream(kept[3]) << "held"; }
    const int held = ::open(kept[3].c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    for (int kill = 0; kill < 10; ++kill) {
        std::filesystem::remove(work);
        std::filesystem::copy_file(base, work);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            (kill % 2 ? g_killAtRename : g_killAtFsync) = true;
            _exit(append(work) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        ASSERT_NE(stateOf(work), -1);
    }
    std::filesystem::remove(work);
    std::filesystem::copy_file(base, work);
    // Each killed append's open removed what the one before left.
    std::printf("ten killed closes left %zu hidden files beside the file (4 of them not copies)\n", hiddenFiles());
    EXPECT_EQ(hiddenFiles(), 5u);
    ASSERT_TRUE(append(work));
    EXPECT_EQ(stateOf(work), 1);
    EXPECT_EQ(hiddenFiles(), 4u);
    for (const std::string& k : kept) EXPECT_TRUE(std::filesystem::exists(k)) << k;
    ::close(held);
    expectZipToolsPass(m_dir, work);
}

} // namespace

} // namespace test_zekqmfxAppendKill
