/*
 * Answers questions about an archive's state, keeps its list of entries and returns the
 * implementation to its closed state. The public methods are thin calls on m_impl. Entries live in
 * a vector whose positions are the public indexes, with a name index beside it that is extended
 * only while it is valid.
 */
#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipDiskFile.h"
#include "detail/ZipFormat.h"
#include "detail/ZipNames.h"

#include <unistd.h>

namespace zipkit {

ZipArchive::ZipArchive() : m_impl(new Impl) {}

// The abort mode is the one that never throws, as a destructor needs.
ZipArchive::~ZipArchive() { Close(afAfterException); }

bool ZipArchive::IsClosed(bool) const { return !m_impl->IsOpen(); }

bool ZipArchive::IsReadOnly() const { return m_impl->mode == zipOpenReadOnly; }

bool ZipArchive::IsOpenInAnotherProcess() const { return m_impl->InAnotherProcess(); }

bool ZipArchive::IsBeingWrittenInThisProcess(const std::string& path)
{
    return detail::ZipDiskFile::WrittenInThisProcess(path);
}

const std::vector<std::string>& ZipArchive::CloseWarnings() const { return m_impl->closeWarnings; }

bool ZipArchive::CloseWroteNewState() const { return m_impl->closeWroteNewState; }

// An owner of 0 means that no process is recorded. After a fork the child has a different process
// id while the copied owner still names the parent.
bool ZipArchive::Impl::InAnotherProcess() const { return owner != 0 && owner != ::getpid(); }

// A state that forbids writing gives false, while the wrong process gives an exception; callers
// must expect both.
bool ZipArchive::Impl::Writable() const
{
    if (!IsOpen() || !CanWrite())
        return false;
    // A forked child shares the file's descriptor, its lock and its bytes
    // with the parent, which goes on writing them.
    if (InAnotherProcess())
        ZipException::Throw(ZipException::fileError,
                            "The archive was opened for writing by another process (" + std::to_string(owner) +
                                "); this process does not write to it.");
    return true;
}

bool ZipArchive::WasInterrupted() const { return m_impl->IsOpen() && m_impl->interrupted; }

std::size_t ZipArchive::GetCount() const { return m_impl->entries.size(); }

const ZipFileHeader* ZipArchive::GetFileInfo(ZipIndex index) const
{
    // The index is signed, so ZIP_FILE_INDEX_NOT_FOUND (-1) can be passed straight in and gives
    // null.
    if (index < 0 || static_cast<std::uint64_t>(index) >= m_impl->entries.size())
        return nullptr;
    // Points into the vector, so adding an entry may leave it dangling; the copying overload
    // avoids that.
    return &m_impl->entries[static_cast<std::size_t>(index)];
}

bool ZipArchive::GetFileInfo(ZipFileHeader& header, ZipIndex index) const
{
    const ZipFileHeader* h = GetFileInfo(index);
    if (!h)
        return false;
    header = *h;
    return true;
}

void ZipArchive::Impl::AddEntry(const ZipFileHeader& h)
{
    entries.push_back(h);
    if (indexValid)
        IndexEntry(entries.size() - 1);
    dirty = true;
}

void ZipArchive::Impl::IndexEntry(std::size_t i) const
{
    // emplace leaves an existing slot alone, so it keeps the position indexed first and only its
    // count grows. Two names with equal keys, indexed at 0 and then 5, give position 0 and count
    // 2.
    const auto placed = index.emplace(detail::FoldName(entries[i].m_name), IndexSlot{i, 1});
    if (!placed.second)
        ++placed.first->second.count;
}

ZipFileHeader ZipArchive::Impl::NewHeader(const std::string& name, bool directory)
{
    ZipFileHeader h;
    h.m_name = h.m_rawName = name;
    h.m_versionMadeBy = (3 << 8) | 63;  // Unix, format 6.3
    // The upper 16 bits hold the Unix type and permissions (directory 755 or regular file 644);
    // 0x10 is the DOS directory flag.
    h.m_externalAttr = directory ? (0040755u << 16) | 0x10u : (0100644u << 16);
    detail::ToDosTime(std::time(nullptr), h.m_modTime, h.m_modDate);
    return h;
}

// Leaves closeWarnings and closeWroteNewState untouched, so the outcome of a close is not lost
// here.
void ZipArchive::Impl::Reset()
{
    staged.reset();
    out.reset();
    ownedFile.reset();
    replacement.reset();
    file = nullptr;
    mode = 0;
    entries.clear();
    // clear alone keeps the vector's capacity; this asks for the memory back.
    entries.shrink_to_fit();
    index.clear();
    indexValid = false;
    comment.clear();
    unlisted.clear();
    held.reset();
    replaced.clear();
    originalLength = lastGoodEnd = dataEnd = sessionStart = oldDirectoryAt = endRecordAt = filledBelow = 0;
    path.clear();
    dirty = interrupted = zip64EndRecords = false;
    owner = 0;
    password.Clear();
}

} // namespace zipkit
