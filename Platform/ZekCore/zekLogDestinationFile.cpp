#include "zekLogDestinationFile.h"
#include "zekLogDispatch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zek {

namespace {

// Writes the whole text to the descriptor, in one write while it takes it all; the
// error of a write that failed, 0 when all went.
int writeAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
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
    const int error = writeAll(fd, text);
    ::close(fd);
    if (error) toStandardError(m_path, "written", error, text);
}

} // namespace zek
