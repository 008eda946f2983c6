// Files beside a container: a writer's open removes the copies that killed
// closes of the file left beside it, and nothing else. One table of files is
// planted beside the target: a user's files of any name, other programs'
// temporary files, files of another owner or with a second link, links,
// folders, FIFOs, files that another process holds with a lock or has open,
// copies that closes of other targets left, and copies of the target itself
// that killed closes left, some of them since taken by someone (given to
// another owner, linked, locked, opened). Each is checked for presence, type,
// inode, links, owner and bytes after a create, an append, a read and a
// refused append of the target, with a short name and with one of over 239
// bytes; the one copy that nothing took goes with the append. And rsync,
// copying a file in over the target while an append writes it, ends well
// with the whole copy.

#include "FilesBeside.h"
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "qdlTestSupport.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxFilesBeside {

using namespace zek::qmfx;
using namespace qmfxapitest;
using namespace filesbeside;

namespace {

// What is planted. Copies are real: each was left by a close killed at its
// rename (FilesBeside.h).
enum Kind {
    TEXT,           // a file with a line of text
    BACKUP,         // a whole copy of the target
    MKSTEMP,        // made by mkstemp (the name's XXXXXX), then closed
    WRITTEN,        // made by mkstemp, open and being written by another process, unlocked
    OTHER_OWNER,    // a file given to another user
    SECOND_LINK,    // a second name of notes.txt
    SYMLINK,        // a symbolic link to notes.txt
    DANGLING_LINK,  // a symbolic link to nothing (an editor's lock)
    FOLDER,         // a folder with a file in it
    FIFO,
    FLOCKED,        // held with flock (a second open file description of this process)
    POSIX_LOCKED,   // under a POSIX record lock of another process
    OFD_LOCKED,     // under an OFD lock (a second open file description of this process)
    COPY_OF_OTHER,  // the copy a killed close of another target (the row's name) left
    COPY_GIVEN,     // a copy of the target, since given to another user
    COPY_LINKED,    // a copy of the target, since linked by the user as the row's name
    COPY_FLOCKED,   // a copy of the target, since held with flock
    COPY_POSIX,     // a copy of the target, since under another process's POSIX lock
    COPY_OFD,       // a copy of the target, since under an OFD lock
    COPY_WRITTEN,   // a copy of the target, since open and being written by another process
    COPY_LEFT,      // a copy of the target as the killed close left it
};

bool isCopy(Kind k) { return k >= COPY_OF_OTHER; }

struct Row {
    Kind kind;
    const char* name;  // '%' stands for the target's name, '^' for it with its last letter changed
    const char* what;
};

// The folder holds the target and the two other targets ("%.1", "^") besides.
const Row kRows[] = {
    {TEXT, "notes.txt", "a user's file, also named below"},
    {BACKUP, ".%.backup", "a user's backup of the file"},
    {TEXT, ".%.notes1", "a user's notes"},
    {TEXT, ".%.bak", "a user's file"},
    {TEXT, "%~", "an editor's backup"},
    {TEXT, ".%.swp", "an editor's swap file"},
    {DANGLING_LINK, ".#%", "an editor's lock (a link to nothing)"},
    {WRITTEN, ".%.XXXXXX", "another program's temporary file (rsync's name), open and being written"},
    {MKSTEMP, ".%.XXXXXX", "another program's temporary file of the same name, closed"},
    {MKSTEMP, "tmpXXXXXX", "a temporary file of mkstemp's usual pattern"},
    {OTHER_OWNER, ".%.owner2", "a file of another owner"},
    {SECOND_LINK, ".%.linked", "a second link to the user's notes.txt"},
    {SYMLINK, ".%.symlnk", "a symbolic link to notes.txt"},
    {FOLDER, ".%.folder", "a folder"},
    {FIFO, ".%.fifo00", "a FIFO"},
    {FLOCKED, ".%.flockd", "a file held with flock"},
    {POSIX_LOCKED, ".%.posixl", "a file under another process's POSIX lock"},
    {OFD_LOCKED, ".%.ofdlck", "a file under an OFD lock"},
    {COPY_OF_OTHER, "%.1", "the copy that a killed close of the target '%.1' left"},
    {COPY_OF_OTHER, "^", "the copy that a killed close of the target '^' left"},
    {COPY_GIVEN, "", "a copy of the file, since given to another owner"},
    {COPY_LINKED, "saved.qmfx", "a copy of the file, since linked by the user as saved.qmfx"},
    {COPY_FLOCKED, "", "a copy of the file, since held with flock"},
    {COPY_POSIX, "", "a copy of the file, since under another process's POSIX lock"},
    {COPY_OFD, "", "a copy of the file, since under an OFD lock"},
    {COPY_WRITTEN, "", "a copy of the file, since open and being written by another process"},
    {COPY_LEFT, "", "the copy of the file that a killed close left, untouched"},
};

enum Op { CREATE, APPEND, READ, REFUSED_APPEND };

const char* opName(Op op)
{
    return op == CREATE ? "create" : op == APPEND ? "append" : op == READ ? "read" : "refused append";
}

const uid_t kOtherOwner = 4242;

// The row's name for the target.
std::string nameFor(const char* pattern, const std::string& target)
{
    std::string sibling = target;
    sibling.back() = sibling.back() == 'B' ? 'C' : 'B';
    std::string name;
    for (const char* c = pattern; *c; ++c) name += *c == '%' ? target : *c == '^' ? sibling : std::string(1, *c);
    return name;
}

// One planted file and what it was once planted.
struct Planted {
    const Row* row = nullptr;
    std::string name;
    Seen seen;
    std::unique_ptr<Holder> holder;
    int fd = -1;  // a lock of this process

    Planted() = default;
    Planted(const Planted&) = delete;
    Planted& operator=(const Planted&) = delete;
    ~Planted()
    {
        if (fd >= 0) ::close(fd);
    }
};

class FilesBesideTest : public ApiTest {
protected:
    // The model with a big text, which an append that replaces it leaves
    // mostly dead bytes: its close writes the file anew.
    static void writeBase(const std::string& path)
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        ASSERT_TRUE(file.addUserTextFile("big", zek::Str(randomLetters(2000000, 4).c_str())));
        ASSERT_TRUE(file.close());
    }

    // Plants one row beside the target; false when it could not be.
    bool plant(const std::string& folder, const std::string& target, Planted& p)
    {
        const std::string path = folder + "/" + p.name;
        const std::string notes = folder + "/notes.txt";
        const Kind kind = p.row->kind;
        if (isCopy(kind)) {
            p.name = copyLeftByKilledClose(folder, kind == COPY_OF_OTHER ? nameFor(p.row->name, target) : target);
            if (p.name.empty()) return false;
            const std::string copy = folder + "/" + p.name;
            switch (kind) {
            case COPY_GIVEN: return given(copy);
            case COPY_LINKED: return ::link(copy.c_str(), (folder + "/" + p.row->name).c_str()) == 0;
            case COPY_FLOCKED: return (p.fd = lockedHere(copy, false)) >= 0;
            case COPY_OFD: return (p.fd = lockedHere(copy, true)) >= 0;
            case COPY_POSIX: p.holder.reset(new Holder(copy, Holder::POSIX_LOCK)); return p.holder->ready();
            case COPY_WRITTEN: p.holder.reset(new Holder(copy, Holder::WRITING)); return p.holder->ready();
            default: return true;
            }
        }
        if (kind == MKSTEMP || kind == WRITTEN) {
            std::string pattern = path;
            const int fd = ::mkstemp(&pattern[0]);
            if (fd < 0) return false;
            p.name = pattern.substr(folder.size() + 1);
            const bool written = kind == WRITTEN || ::write(fd, "temporary\n", 10) == 10;
            ::close(fd);
            if (kind == WRITTEN) p.holder.reset(new Holder(pattern, Holder::WRITING));
            return written && (!p.holder || p.holder->ready());
        }
        switch (kind) {
        case SECOND_LINK: return ::link(notes.c_str(), path.c_str()) == 0;
        case SYMLINK: return ::symlink("notes.txt", path.c_str()) == 0;
        case DANGLING_LINK: return ::symlink("user@host.4711:1700000000", path.c_str()) == 0;
        case FOLDER: return ::mkdir(path.c_str(), 0755) == 0 && (std::ofstream(path + "/inside") << "inside\n").good();
        case FIFO: return ::mkfifo(path.c_str(), 0644) == 0;
        case BACKUP: return std::filesystem::copy_file(folder + "/" + target, path);
        default: break;
        }
        if (!(std::ofstream(path) << p.row->what << "\n").good()) return false;
        switch (kind) {
        case OTHER_OWNER: return given(path);
        case FLOCKED: return (p.fd = lockedHere(path, false)) >= 0;
        case OFD_LOCKED: return (p.fd = lockedHere(path, true)) >= 0;
        case POSIX_LOCKED: p.holder.reset(new Holder(path, Holder::POSIX_LOCK)); return p.holder->ready();
        default: return true;
        }
    }

    // Gives the file to another user; where that is not permitted, the row
    // stays the test's own and the test skips once it has checked the rest.
    bool given(const std::string& path)
    {
        if (::chown(path.c_str(), kOtherOwner, kOtherOwner) == 0) return true;
        m_noChown = errno == EPERM;
        return m_noChown;
    }

    // A second open file description of this process holding the file with
    // flock, or an OFD lock; the descriptor.
    static int lockedHere(const std::string& path, bool ofd)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return -1;
        struct flock whole;
        std::memset(&whole, 0, sizeof whole);
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (ofd ? ::fcntl(fd, F_OFD_SETLK, &whole) == 0 : ::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        ::close(fd);
        return -1;
    }

    // Does the operation on the target; its answer.
    static bool operate(Op op, const std::string& path)
    {
        File file;
        const zek::Str name(path.c_str());
        switch (op) {
        case CREATE: {
            if (!file.create(name, FileSettings())) return false;
            Database database(&file, "Model", 0);
            writeModel(database);
            return file.close();
        }
        case APPEND:
            return file.openForAppend(name) && file.addUserTextFile("appended", "appended text") && file.close();
        case READ:
            return file.open(name) && file.databaseCount() == 1 && file.userTextFileCount() == 1 && file.close();
        case REFUSED_APPEND:
            return file.openForAppend(name);
        }
        return false;
    }

    // The table beside a target of that name, then the operation on it.
    void plantAndOperate(Op op, const std::string& target);

    bool m_noChown = false;
    qdltest::CaptureLogger m_storage{"zek.qdl.unstruct.qmfx"};
};

void FilesBesideTest::plantAndOperate(Op op, const std::string& target)
{
    const std::string folder = m_dir.file(std::string(opName(op)) + "-" + std::to_string(target.size()));
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/" + target;
    std::set<std::string> expected = {target};
    for (const char* other : {"%.1", "^"}) {
        expected.insert(nameFor(other, target));
        std::filesystem::copy_file(m_dir.file("base.qmfx"), folder + "/" + nameFor(other, target));
    }
    std::filesystem::copy_file(m_dir.file("base.qmfx"), path);

    // The copies first, each by a kill of its own, then the rest. The
    // appends of the kills open the target too: a copy made before is
    // checked once they are done.
    std::vector<std::unique_ptr<Planted>> planted;
    for (const bool copies : {true, false}) {
        for (const Row& row : kRows) {
            if (isCopy(row.kind) != copies) continue;
            planted.emplace_back(new Planted);
            Planted& p = *planted.back();
            p.row = &row;
            p.name = nameFor(row.name, target);
            ASSERT_TRUE(plant(folder, target, p)) << row.what << ": " << std::strerror(errno);
            p.seen = look(folder + "/" + p.name);
            expected.insert(p.name);
            if (row.kind == COPY_LINKED) expected.insert(row.name);
        }
        if (!copies) break;
        for (const auto& p : planted)
            EXPECT_EQ(look(folder + "/" + p->name), p->seen)
                << p->row->what << " (" << p->name << ") changed before the " << opName(op)
                << ": the open of an append killed later took it";
    }
    for (const auto& p : planted) p->seen = look(folder + "/" + p->name);
    takeErrors();

    if (op == REFUSED_APPEND) std::ofstream(path, std::ios::trunc) << "This is no QMFx file.\n";
    EXPECT_EQ(operate(op, path), op != REFUSED_APPEND);
    takeErrors();

    for (const auto& p : planted) {
        const Seen now = look(folder + "/" + p->name);
        if (p->row->kind != COPY_LEFT) {
            EXPECT_EQ(now, p->seen) << p->row->what << " (" << p->name << ")";
        } else if (op == APPEND) {
            EXPECT_FALSE(now.present) << "the append did not remove " << p->row->what << " (" << p->name << ")";
        } else if (op == READ || now.present) {
            EXPECT_EQ(now, p->seen) << p->row->what << " (" << p->name << ")";
        }
        if (p->row->kind == COPY_LEFT && !now.present) expected.erase(p->name);
    }
    // Nothing else is left beside it.
    for (const std::string& name : namesIn(folder))
        if (!expected.count(name)) ADD_FAILURE() << "the " << opName(op) << " left '" << name << "' beside the file";

    // What was written while held went into the file named.
    for (const auto& p : planted) {
        if (!p->holder) continue;
        EXPECT_TRUE(p->holder->release()) << p->row->what;
        if (p->row->kind == WRITTEN || p->row->kind == COPY_WRITTEN) {
            EXPECT_EQ(bytesOf(folder + "/" + p->name), p->seen.bytes + Holder::kSecondPart) << p->row->what;
        }
    }
    if (op == APPEND || op == CREATE) expectZipToolsPass(m_dir, path);
    planted.clear();
    std::filesystem::remove_all(folder);
}

TEST_F(FilesBesideTest, AWriterRemovesOnlyTheCopiesThatItsKilledClosesLeft)
{
    writeBase(m_dir.file("base.qmfx"));
    // A name of 240 bytes: its first 239 are those of the other targets'.
    for (const std::string& target : {std::string("x.qmfx"), std::string(234, 'm') + ".qmfxA"}) {
        SCOPED_TRACE("a target of " + std::to_string(target.size()) + " bytes");
        for (const Op op : {CREATE, APPEND, READ, REFUSED_APPEND}) {
            SCOPED_TRACE(opName(op));
            plantAndOperate(op, target);
            if (HasFatalFailure()) return;
        }
    }
    if (m_noChown) GTEST_SKIP() << "chown is not permitted here: the files of another owner were the test's own";
}

// rsync copies a file in over the target while the SDK appends to the target:
// its temporary file (".x.qmfx.XXXXXX") stays, and rsync ends well with the
// whole copy in place. The transfer goes through a remote shell of the test,
// which passes the first part of it and then waits until the test lets it go,
// so that rsync's temporary file exists and is open while the append runs.
TEST_F(FilesBesideTest, RsyncCopyingInBesideAnAppendEndsWithTheWholeCopy)
{
    if (!HaveTool("rsync")) GTEST_SKIP() << "rsync is not installed";
    const std::string from = m_dir.file("from"), to = m_dir.file("to");
    ASSERT_EQ(::mkdir(from.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(to.c_str(), 0755), 0);
    writeBase(from + "/x.qmfx");
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str((to + "/x.qmfx").c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        ASSERT_TRUE(file.close());
    }
    const std::string relay = m_dir.file("relay.py");
    {
        std::ofstream out(relay);
        out << "#!/usr/bin/python3\n"
               "# rsync's remote shell: runs the command here, passes the first bytes of\n"
               "# its output, then waits for the end of the test's pipe before the rest.\n"
               "import os, subprocess, sys\n"
               "os.set_blocking(1, True)\n"
               "args = sys.argv[1:]\n"
               "if args[0] == '-l': args = args[2:]\n"
               "gate, first = int(os.environ['QMFX_GATE']), int(os.environ['QMFX_FIRST'])\n"
               "p = subprocess.Popen(args[1:], stdout=subprocess.PIPE)\n"
               "def put(b):\n"
               "    while b: b = b[os.write(1, b):]\n"
               "sent = 0\n"
               "while True:\n"
               "    b = os.read(p.stdout.fileno(), 65536)\n"
               "    if not b: break\n"
               "    if sent < first <= sent + len(b):\n"
               "        put(b[:first - sent]); b = b[first - sent:]; sent = first\n"
               "        while os.read(gate, 4096): pass\n"
               "    put(b); sent += len(b)\n"
               "os.close(1)\n"
               "sys.exit(p.wait())\n";
    }
    ASSERT_EQ(::chmod(relay.c_str(), 0755), 0);

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, to.c_str(), IN_CREATE), 0);
    int gate[2];
    ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
    // rsync with the relay as its remote shell, the read end of the gate as
    // the relay's descriptor 3: everything made before the fork.
    const std::string log = m_dir.file("rsync.log"), source = "peer:" + from + "/x.qmfx", dest = to + "/x.qmfx";
    std::vector<std::string> args = {"rsync", "--whole-file", "--rsh=" + relay, source, dest};
    std::vector<std::string> env = {"QMFX_GATE=3", "QMFX_FIRST=262144"};
    for (char** e = environ; *e; ++e) env.push_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(&a[0]);
    for (std::string& e : env) envp.push_back(&e[0]);
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t rsync = ::fork();
    ASSERT_GE(rsync, 0);
    if (rsync == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int gateCopy = ::fcntl(gate[0], F_DUPFD, 10);  // not close-on-exec
        if (out < 0 || gateCopy < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 || ::dup2(gateCopy, 3) < 0)
            ::_exit(126);
        ::execvpe("rsync", argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(gate[0]);

    // rsync's temporary file appears (a created name other than the target).
    std::string temporary;
    while (temporary.empty()) {
        struct pollfd pfd = {watch, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 120000);
        if (ready <= 0) break;
        alignas(struct inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
            const struct inotify_event* e = reinterpret_cast<const struct inotify_event*>(events + at);
            if (e->len && std::string(e->name).rfind(".x.qmfx.", 0) == 0) temporary = e->name;
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
        }
    }
    ::close(watch);
    EXPECT_FALSE(temporary.empty()) << "rsync made no temporary file: " << bytesOf(log);
    const Seen held = look(to + "/" + temporary);

    {
        File file;
        EXPECT_TRUE(file.openForAppend(zek::Str(dest.c_str())));
        EXPECT_TRUE(file.addUserTextFile("appended", "appended text"));
        EXPECT_TRUE(file.close());
    }
    const Seen now = look(to + "/" + temporary);
    EXPECT_TRUE(now.present && now.inode == held.inode) << "rsync's temporary file " << temporary << ": "
                                                        << describe(now) << ", was " << describe(held);

    ::close(gate[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(rsync, &status, 0), rsync);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "rsync: status " << status << "\n" << bytesOf(log);
    EXPECT_TRUE(bytesOf(dest) == bytesOf(from + "/x.qmfx")) << "the copy is not whole";
    EXPECT_EQ(namesIn(to), std::set<std::string>{"x.qmfx"});
    expectZipToolsPass(m_dir, dest);
    takeErrors();
}

} // namespace

} // namespace test_zekqmfxFilesBeside
