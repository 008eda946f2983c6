#pragma once
// Splits an entry name into its folder and file parts; '\' and '/' both separate.

#include <string>

namespace zipkit {

class ZipPathComponent {
public:
    explicit ZipPathComponent(const std::string& path);
    // Folder part without a trailing separator; empty for a top-level name.
    const std::string& GetFilePath() const { return m_folder; }
    // Last component of the name (with its extension).
    const std::string& GetFileName() const { return m_file; }

private:
    std::string m_folder;
    std::string m_file;
};

} // namespace zipkit
