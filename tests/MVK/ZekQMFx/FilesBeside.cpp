// Files beside a container (FilesBeside.h).

#include "FilesBeside.h"

#include "RenameStandIn.h"

#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace filesbeside {

// Records what is at the path itself; lstat does not follow a link in the last place. If nothing
// can be read there, the result keeps its default values. The bytes are a file's content, a link's
// target or a folder's names; for other kinds, such as a fifo, they are left alone.
Seen look(const std::string& path)
{
    Seen seen;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return seen;
    seen.present = true;
    seen.type = st.st_mode & S_IFMT;
    seen.inode = st.st_ino;
    seen.links = st.st_nlink;
    seen.owner = st.st_uid;
    if (S_ISREG(st.st_mode)) {
        seen.bytes = bytesOf(path);
    } else if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        // readlink writes no terminating zero, so the length has to come from its result.
        if (n > 0) seen.bytes.assign(target, static_cast<size_t>(n));
    } else if (S_ISDIR(st.st_mode)) {
        // The names come from a sorted set, so the same entries give the same bytes whatever order
        // the folder lists them in.
        for (const std::string& name : namesIn(path)) seen.bytes += name + "\n";
    }
    return seen;
}

std::string describe(const Seen& seen)
{
    if (!seen.present) return "absent";
    std::ostringstream s;
    s << (S_ISREG(seen.type) ? "file" : S_ISLNK(seen.type) ? "link" : S_ISDIR(seen.type) ? "folder"
                                    : S_ISFIFO(seen.type)  ? "fifo" : "other")
      << " inode " << seen.inode << ", " << seen.links << " links, owner " << seen.owner << ", " << seen.bytes.size()
      << " bytes";
    return s.str();
}

// Google Test finds this overload by the type's namespace and uses it to print a Seen in a failed
// comparison.
void PrintTo(const Seen& seen, std::ostream* out) { *out << describe(seen); }

// A folder that cannot be opened gives the same empty set as an empty one.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const struct dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(dir);
    return names;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts a child that opens the file, takes the chosen hold and keeps it until release. The child
// sends one byte through ready, 'y' or 'n', and the constructor waits for it, so the hold is in
// place on return if m_ready is true. A separate process is needed because POSIX locks never
// conflict within one process.
Holder::Holder(const std::string& path, How how)
{
    int ready[2], go[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(go, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    const char* file = path.c_str();
    const int lastFd = static_cast<int>(std::min(::sysconf(_SC_OPEN_MAX), 65536L));
    m_child = ::fork();
    if (m_child == 0) {
        // Only system calls here. The child keeps no descriptor of the test
        // (another holder's pipe, say), so that each ends on its own release.
        for (int fd = 3; fd < lastFd; ++fd)
            if (fd != ready[1] && fd != go[0]) ::close(fd);
        const int fd = ::open(file, how == WRITING ? O_WRONLY | O_APPEND : O_RDWR);
        bool ok = fd >= 0;
        // Zeroed, so l_len is 0, which means up to the end of the file however far it grows. An
        // open-file-description lock also requires l_pid to be 0.
        struct flock whole;
        std::memset(&whole, 0, sizeof whole);
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (ok && how == POSIX_LOCK) ok = ::fcntl(fd, F_SETLK, &whole) == 0;
        if (ok && how == FLOCK) ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (ok && how == OFD_LOCK) ok = ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
        if (ok && how == WRITING)
            ok = ::write(fd, kFirstPart, sizeof kFirstPart - 1) == static_cast<ssize_t>(sizeof kFirstPart - 1);
        char c = ok ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(3);
        // A child that answered 'n' waits here too. The read ends once no write end is open, which
        // is why the loop above also closes the child's own copy of go[1].
        if (::read(go[0], &c, 1) < 0) ::_exit(4);  // the test's end closed: released
        // Written through the descriptor opened at the start, so it reaches that file even if the
        // path names another one by now.
        if (ok && how == WRITING)
            ok = ::write(fd, kSecondPart, sizeof kSecondPart - 1) == static_cast<ssize_t>(sizeof kSecondPart - 1);
        ::_exit(ok ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(go[0]);
    m_go = go[1];
    char c = 0;
    // The parent's write end is already closed, so a child that dies without answering ends this
    // read with 0 instead of blocking it.
    m_ready = m_child > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
}

Holder::~Holder() { release(); }

// True only if the child got its hold and exited with 0, which for WRITING includes the second
// part. A repeated call, such as the destructor's, finds both members at -1 and returns false.
bool Holder::release()
{
    // Must come before waitpid: the child exits only after this end of the pipe is closed.
    if (m_go >= 0) ::close(m_go);
    m_go = -1;
    if (m_child <= 0) return false;
    int status = 0;
    const bool waited = ::waitpid(m_child, &status, 0) == m_child;
    m_child = -1;
    return waited && m_ready && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// SIGKILL cannot be caught, so no cleanup runs and the folder stays as it was just before the
// rename.
void killAtRename() { ::kill(::getpid(), SIGKILL); }

} // namespace

// Returns the name of the one file that such a close leaves in the folder, or an empty string
// after a recorded test failure.
std::string copyLeftByKilledClose(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name;
    const std::set<std::string> before = namesIn(folder);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return std::string();
    }
    if (child == 0) {
        // Set after the fork, so only the child's copy of the hook changes and renames in the test
        // process go on as before.
        qmfxapitest::g_beforeRename = killAtRename;
        zek::qmfx::File file;
        const bool done = file.openForAppend(zek::Str(path.c_str())) && file.addUserTextFile("big", "no longer big") &&
                          file.close();
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    // A child that gets past its close without a rename exits normally and is reported here; only
    // death by SIGKILL counts.
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        ADD_FAILURE() << "the append to " << path << " was not killed at a rename (status " << status
                      << "): its close did not write the file anew";
        return std::string();
    }
    std::vector<std::string> added;
    for (const std::string& n : namesIn(folder))
        if (!before.count(n)) added.push_back(n);
    // With {a} before and {a, b} after, added is {b}. None or several would leave it unclear which
    // file is the copy.
    if (added.size() != 1) {
        ADD_FAILURE() << "the close killed at its rename left " << added.size() << " new files beside " << path
                      << ", not one: " << ::testing::PrintToString(added);
        return std::string();
    }
    return added[0];
}

} // namespace filesbeside
