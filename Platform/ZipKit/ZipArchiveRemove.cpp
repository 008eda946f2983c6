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
    a.EraseEntry(static_cast<std::size_t>(index));
    return true;
}

void ZipArchive::Impl::EraseEntry(std::size_t i)
{
    const std::string key = indexValid ? detail::FoldName(entries[i].m_name) : std::string();
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    dirty = true;
    if (!indexValid)
        return;
    const auto it = index.find(key);
    if (it == index.end()) {
        index.clear();
        indexValid = false;
        return;
    }
    for (auto& slot : index)
        if (slot.second.first > i)
            --slot.second.first;
    IndexSlot& slot = it->second;
    if (--slot.count == 0) {
        index.erase(it);
        return;
    }
    if (slot.first != i)
        return;
    // The next entry of the name is the new lowest. A replacement adds its
    // entry at the end before the old one goes: one left is looked for there.
    const std::size_t n = entries.size();
    for (std::size_t k = 0; k < n - i; ++k) {
        const std::size_t j = slot.count == 1 ? n - 1 - k : i + k;
        if (detail::FoldName(entries[j].m_name) == key) {
            slot.first = j;
            return;
        }
    }
    index.clear();
    indexValid = false;
}

} // namespace zipkit
