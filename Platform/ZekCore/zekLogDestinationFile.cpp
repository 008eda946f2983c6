#include "zekLogDestinationFile.h"
#include "zekLogDispatch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zek {

namespace {

// Where a write of one message put its bytes: from start to end of the file, in one run
// when no other writer's bytes came between its parts. start is -1 where nothing went or
// the file has no offsets (a pipe, a terminal).
struct Appended {
    off_t start = -1;
    off_t end = -1;
    bool oneRun = true;
};

// Appends the whole text, in one write while the file takes it all; the error of a write
// that failed, 0 when all went.
int appendAll(int fd, const std::string& text, Appended& appended)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
        // Appending, the descriptor's offset is the end of what this write put in.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end < 0) continue;
        if (appended.start < 0) appended.start = end - n;
        else if (end - n != appended.end) appended.oneRun = false;
        appended.end = end;
    }
    return 0;
}

// Cuts a message the file took only in part back out of a regular file, if what it
// appended is one run that ends the file just before the cut: bytes another writer
// appended after it by then stay (no lock: one appended between the check and the cut,
// while the file system has no room, would go too). A cut that fails (a file that may
// only grow) leaves the part, and the next message starts a line of its own.
void cutBack(int fd, const Appended& appended)
{
    struct stat st;
    if (appended.start < 0 || !appended.oneRun || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != appended.end)
        return;
    (void)::ftruncate(fd, appended.start);
}

// Whether the regular file open for appending at fd ends inside a line: a message cut off
// earlier (by a crash, or a cut that failed). Read through a descriptor of its own, of
// the same file only; a file that cannot be read counts as ending a line.
bool endsInsideLine(int fd, const std::string& path)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (reader < 0) return false;
    struct stat same;
    char last = '\n';
    const bool inside = ::fstat(reader, &same) == 0 && same.st_dev == st.st_dev && same.st_ino == st.st_ino &&
                        same.st_size > 0 && ::pread(reader, &last, 1, same.st_size - 1) == 1 && last != '\n';
    ::close(reader);
    return inside;
}

// An event the file did not take goes to standard error after a line that names the file
// and the reason, all in one write under the stream's own lock (a fork never waits). The
// reason is the C library's English text, which no locale translates or encodes.
void toStandardError(const std::string& path, const char* what, int error, const std::string& text)
{
    const char* description = ::strerrordesc_np(error);
    const std::string reason = description ? description : "Unknown error " + std::to_string(error);
    qdl::LogDestinationConsole::writeToStdErr("The log file '" + path + "' cannot be " + what + " (" + reason +
                                              "); its message goes to standard error:\n" + text);
}

} // namespace

LogDestinationFile::LogDestinationFile(const Str& fileName) : m_fileName(fileName), m_path(fileName.toUtf8()) {}

Str LogDestinationFile::targetName() const
{
    return m_fileName;
}

void LogDestinationFile::log(const LogEvent& event)
{
    const std::string text = internal::formatLogEvent(event) + "\n";
    if (m_path.empty()) {
        toStandardError(m_path, "opened for appending", ENOENT, text);
        return;
    }
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        toStandardError(m_path, "opened for appending", errno, text);
        return;
    }
    Appended appended;
    const int error = appendAll(fd, endsInsideLine(fd, m_path) ? "\n" + text : text, appended);
    if (error) cutBack(fd, appended);
    ::close(fd);
    if (error) toStandardError(m_path, "written", error, text);
}

} // namespace zek
