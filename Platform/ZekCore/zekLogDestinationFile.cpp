#include "zekLogDestinationFile.h"
#include "zekLogDispatch.h"

#include <cstdio>

namespace zek {

LogDestinationFile::LogDestinationFile(const Str& fileName) : m_fileName(fileName), m_path(fileName.toUtf8()) {}

Str LogDestinationFile::targetName() const
{
    return m_fileName;
}

void LogDestinationFile::log(const LogEvent& event)
{
    const std::string text = internal::formatLogEvent(event) + "\n";
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path.empty()) return;
    std::FILE* file = std::fopen(m_path.c_str(), "ab");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

} // namespace zek
