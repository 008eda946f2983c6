/*
 * Drops trailing separators, then cuts at the last one left; a path without any is all file name.
 */
#include "ZipPathComponent.h"

namespace zipkit {

ZipPathComponent::ZipPathComponent(const std::string& path)
{
    std::string p = path;
    while (!p.empty() && (p.back() == '\\' || p.back() == '/'))
        p.pop_back();
    std::size_t cut = p.find_last_of("\\/");
    if (cut == std::string::npos) {
        m_file = p;
        return;
    }
    m_file = p.substr(cut + 1);
    // Repeated separators go too: "a//b/" gives "a" and "b".
    std::size_t end = cut;
    while (end > 0 && (p[end - 1] == '\\' || p[end - 1] == '/'))
        --end;
    m_folder = p.substr(0, end);
}

} // namespace zipkit
