#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipNames.h"

namespace zipkit {

bool ZipArchive::RemoveFile(ZipIndex index, bool)
{
    Impl& a = *m_impl;
    if (!a.Writable() || a.staged || !GetFileInfo(index))
        return false;
    // The entry's bytes go at close: a held one's now, a new one's when the
    // entries behind it move together, an old one's are overwritten.
    const ZipFileHeader& h = a.entries[static_cast<std::size_t>(index)];
    if (Impl::IsHeld(h))
        a.DropHeld(h);
    else
        a.unlisted.push_back({h.m_localOffset, h.m_comprSize});
    a.replaced.insert(detail::FoldName(h.m_name));
    a.entries.erase(a.entries.begin() + index);
    a.index.clear();
    a.indexValid = false;
    a.dirty = true;
    return true;
}

} // namespace zipkit
