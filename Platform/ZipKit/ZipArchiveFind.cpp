/*
 * Finds an entry's position by name: a full-name search that ignores case uses an index built on
 * first need, and the other searches compare entries in turn.
 */
#include "ZipArchive.h"

#include "ZipPathComponent.h"
#include "detail/ZipArchiveImpl.h"
#include "detail/ZipNames.h"

namespace zipkit {

using namespace detail;

ZipIndex ZipArchive::FindFile(const std::string& name, int caseSensitivity, bool fileNameOnly) const
{
    const Impl& a = *m_impl;
    if (!a.IsOpen() || name.empty() || a.entries.empty())
        return ZIP_FILE_INDEX_NOT_FOUND;
    const bool noCase = caseSensitivity != ffCaseSens;
    if (noCase && !fileNameOnly) {
        // Code that changes entries must keep the index in step or reset indexValid, or this
        // lookup returns stale positions.
        if (!a.indexValid) {
            a.index.clear();
            for (std::size_t i = 0; i < a.entries.size(); ++i)
                a.IndexEntry(i);
            a.indexValid = true;
        }
        auto it = a.index.find(FoldName(name));
        return it == a.index.end() ? ZIP_FILE_INDEX_NOT_FOUND : static_cast<ZipIndex>(it->second.first);
    }
    // Both sides pass through this, so with fileNameOnly a search for "x/a.txt" also finds
    // "y/a.txt".
    auto key = [&](const std::string& n) {
        std::string k = fileNameOnly ? ZipPathComponent(n).GetFileName() : ToStoredName(n);
        return noCase ? FoldName(k) : k;
    };
    const std::string wanted = key(name);
    // Among equal keys the lowest position wins.
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (key(a.entries[i].m_name) == wanted)
            return static_cast<ZipIndex>(i);
    return ZIP_FILE_INDEX_NOT_FOUND;
}

std::string ZipArchive::FoldedName(const std::string& name) { return FoldName(name); }

} // namespace zipkit
