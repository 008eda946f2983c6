#include "zekLogDestinationFile.h"
#include "zekLogDispatch.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zek {

LogDestinationFile::LogDestinationFile(const Str& fileName) : m_fileName(fileName), m_path(fileName.toUtf8()) {}

Str LogDestinationFile::targetName() const
{
    return m_fileName;
}

void LogDestinationFile::log(const LogEvent& event)
{
    if (m_path.empty()) return;
    const std::string text = internal::formatLogEvent(event) + "\n";
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return;
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

} // namespace zek
