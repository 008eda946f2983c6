#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"

namespace zipkit {

bool ZipArchive::RemoveFile(ZipIndex index, bool)
{
    Impl& a = *m_impl;
    if (!a.IsOpen() || !a.CanWrite() || a.staged || !GetFileInfo(index))
        return false;
    // The entry's bytes stay in the file as unused space.
    a.unlisted.push_back(a.entries[static_cast<std::size_t>(index)].m_localOffset);
    a.entries.erase(a.entries.begin() + index);
    a.index.clear();
    a.indexValid = false;
    a.dirty = true;
    return true;
}

} // namespace zipkit
