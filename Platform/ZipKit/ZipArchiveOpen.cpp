#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipBuffer.h"
#include "detail/ZipDirent.h"
#include "detail/ZipDiskFile.h"
#include "detail/ZipFormat.h"
#include "detail/ZipNames.h"
#include "detail/ZipReplacement.h"

#include <algorithm>
#include <limits>
#include <unistd.h>
#include <vector>

namespace zipkit {

using namespace detail;

namespace {

void ReadRecordBytes(ZipAbstractFile& file, std::uint64_t at, void* buf, std::size_t n, const char* what)
{
    if (file.ReadAt(at, buf, n) != n)
        ZipException::Damaged(std::string(what) + " is cut off.");
}

struct EndRecord {
    std::uint64_t count = 0;
    std::uint64_t cdSize = 0;
    std::uint64_t cdOffset = 0;
    std::uint64_t cdEnd = 0;  // where the directory must end: the next end record
    std::uint64_t end = 0;    // the offset after the end record and its comment
    std::uint64_t eocdAt = 0; // the end of central directory record itself
    std::string comment;
};

// The end record at eocdAt (its comment must fit before the end of the file)
// with the Zip64 records it leads to. Throws badZipFile when inconsistent;
// strict: the directory must end where the end records begin.
EndRecord ReadEndRecordAt(ZipAbstractFile& file, std::uint64_t eocdAt, bool strict)
{
    const std::uint64_t length = file.GetLength();
    unsigned char raw[kEocdSize];
    ReadRecordBytes(file, eocdAt, raw, sizeof raw, "End of the archive");
    ReadCursor c(raw, sizeof raw);
    if (c.u32() != kEocdSig)
        ZipException::Damaged("Not a zip archive: no end of central directory record.");
    EndRecord r;
    std::uint32_t disk = c.u16();
    std::uint32_t cdDisk = c.u16();
    std::uint64_t countHere = c.u16();
    r.count = c.u16();
    r.cdSize = c.u32();
    r.cdOffset = c.u32();
    const std::uint16_t commentLen = c.u16();
    if (length - eocdAt - kEocdSize < commentLen)
        ZipException::Damaged("Comment of the end record runs past the archive.");
    r.comment.resize(commentLen);
    if (commentLen)
        ReadRecordBytes(file, eocdAt + kEocdSize, &r.comment[0], commentLen, "Archive comment");
    r.cdEnd = r.eocdAt = eocdAt;
    r.end = eocdAt + kEocdSize + commentLen;

    // Zip64 locator just before the end record, and the Zip64 end record it names.
    if (eocdAt >= kZip64LocatorSize) {
        unsigned char loc[kZip64LocatorSize];
        ReadRecordBytes(file, eocdAt - kZip64LocatorSize, loc, sizeof loc, "Zip64 locator");
        ReadCursor l(loc, sizeof loc);
        if (l.u32() == kZip64LocatorSig) {
            const std::uint32_t z64Disk = l.u32();
            const std::uint64_t z64At = l.u64();
            const std::uint32_t disks = l.u32();
            if (z64Disk != 0 || disks > 1)
                ZipException::Throw(ZipException::notSupported, "Archives split over volumes are not supported.");
            const std::uint64_t locAt = eocdAt - kZip64LocatorSize;
            if (z64At > locAt || locAt - z64At < kZip64EocdSize)
                ZipException::Damaged("Zip64 end record lies outside the archive.");
            unsigned char rec[kZip64EocdSize];
            ReadRecordBytes(file, z64At, rec, sizeof rec, "Zip64 end record");
            ReadCursor z(rec, sizeof rec);
            const std::uint32_t sig = z.u32();
            const std::uint64_t recSize = z.u64();
            z.skip(4);
            disk = z.u32();
            cdDisk = z.u32();
            countHere = z.u64();
            r.count = z.u64();
            r.cdSize = z.u64();
            r.cdOffset = z.u64();
            if (sig != kZip64EocdSig || recSize < kZip64EocdSize - 12 || recSize > locAt - z64At - 12)
                ZipException::Damaged("Zip64 end record is damaged.");
            r.cdEnd = z64At;
        }
    }
    if (disk != 0 || cdDisk != 0 || countHere != r.count)
        ZipException::Throw(ZipException::notSupported, "Archives split over volumes are not supported.");
    if (r.cdOffset > r.cdEnd || r.cdSize > r.cdEnd - r.cdOffset)
        ZipException::Damaged("Central directory lies outside the archive.");
    if (strict && r.cdOffset + r.cdSize != r.cdEnd)
        ZipException::Damaged("Central directory does not end at the end record.");
    if (r.count > r.cdSize / kCentralSize)
        ZipException::Damaged("Entry count does not fit into the central directory.");
    return r;
}

// The end record at the tail: the last whose comment ends the file; failing
// that, the last whose comment fits (bytes appended after the archive:
// *trailing is then set).
EndRecord ReadTailEndRecord(ZipAbstractFile& file, bool* trailing)
{
    const std::uint64_t length = file.GetLength();
    if (length < kEocdSize)
        ZipException::Damaged("Not a zip archive: the file is too short.");
    const std::size_t tailLen = static_cast<std::size_t>(std::min<std::uint64_t>(length, kEocdSize + 0xffff));
    const std::uint64_t tailAt = length - tailLen;
    std::vector<unsigned char> tail(tailLen);
    ReadRecordBytes(file, tailAt, tail.data(), tailLen, "End of the archive");

    std::size_t pos = 0;
    bool found = false;
    for (int exact = 1; exact >= 0 && !found; --exact) {
        pos = tailLen - kEocdSize + 1;
        while (pos-- > 0) {
            ReadCursor c(tail.data() + pos, tailLen - pos);
            if (c.u32() != kEocdSig)
                continue;
            c.skip(16);
            const std::uint16_t commentLen = c.u16();
            if (c.ok() && (exact ? commentLen == c.left() : commentLen <= c.left())) {
                found = true;
                break;
            }
        }
    }
    if (!found)
        ZipException::Damaged("Not a zip archive: no end of central directory record.");
    EndRecord r = ReadEndRecordAt(file, tailAt + pos, false);
    *trailing = r.end != length;
    return r;
}

std::vector<ZipFileHeader> ReadCentralDirectory(ZipAbstractFile& file, const EndRecord& r)
{
    std::vector<unsigned char> cd(static_cast<std::size_t>(r.cdSize));
    ReadRecordBytes(file, r.cdOffset, cd.data(), cd.size(), "Central directory");
    std::vector<ZipFileHeader> entries;
    entries.reserve(static_cast<std::size_t>(r.count));
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < r.count; ++i) {
        ZipFileHeader h;
        at += ZipArchive::Dirent::ReadCentral(cd.data() + at, cd.size() - at, r.cdOffset, h);
        entries.push_back(std::move(h));
    }
    return entries;
}

// The last end record before the tail that leads to a sound directory ending
// right before it, as an append that did not finish leaves the file: new
// entries lie behind the old end record, whose directory is intact. The
// search reads the file once from its end, and candidate directories no more
// than the file's length in all.
bool FindLastConsistentState(ZipAbstractFile& file, EndRecord& r, std::vector<ZipFileHeader>& entries)
{
    const std::uint64_t length = file.GetLength();
    if (length < kEocdSize)
        return false;
    const std::size_t kStep = 1u << 20;
    std::vector<unsigned char> buf(kStep + 3);
    std::uint64_t budget = length;  // bytes of candidate directories still to read
    std::uint64_t hi = length - kEocdSize + 4;  // signatures may start below hi - 3
    while (hi > 4) {
        const std::uint64_t lo = hi > kStep + 3 ? hi - kStep - 3 : 0;
        const std::size_t n = static_cast<std::size_t>(hi - lo);
        ReadRecordBytes(file, lo, buf.data(), n, "Archive");
        for (std::size_t i = n - 3; i-- > 0;) {
            if (buf[i] != 'P' || buf[i + 1] != 'K' || buf[i + 2] != 5 || buf[i + 3] != 6)
                continue;
            try {
                const EndRecord candidate = ReadEndRecordAt(file, lo + i, true);
                if (candidate.cdSize > budget)
                    return false;
                budget -= candidate.cdSize;
                entries = ReadCentralDirectory(file, candidate);
                r = candidate;
                return true;
            } catch (const ZipException&) {
                // Not an end record, or not one of a sound archive: search on.
            }
        }
        hi = lo + 3;
        if (lo == 0)
            break;
    }
    return false;
}

} // namespace

void ZipArchive::Impl::ReadDirectoryOnce()
{
    EndRecord r;
    std::vector<ZipFileHeader> read;
    bool cut = false;
    try {
        r = ReadTailEndRecord(*file, &cut);
        read = ReadCentralDirectory(*file, r);
    } catch (const ZipException& e) {
        if (e.GetCause() != ZipException::badZipFile || !FindLastConsistentState(*file, r, read))
            throw;
        cut = true;
    }
    entries = std::move(read);
    KeepLastOfEachName();
    comment = r.comment;
    dataEnd = r.cdOffset;
    lastGoodEnd = r.end;
    endRecordAt = r.eocdAt;
    // A tail that another writer is still adding to is no interrupted append.
    interrupted = cut && !file->BeingWritten();
}

void ZipArchive::Impl::KeepLastOfEachName()
{
    // The index of the folded names is built on the way: every open looks
    // up a name or two, and the folding is done once.
    index.clear();
    index.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        index[FoldName(entries[i].m_name)] = IndexSlot{i, 1};
    indexValid = true;
    if (index.size() == entries.size())
        return;
    // Another tool appended a record of a name the directory held (Python's
    // zipfile in mode "a", say), or listed the records a salvage found (zip
    // -FF), in file order. Each name keeps its last record; the earlier ones
    // are bytes no entry uses, which an append's close fills.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        IndexSlot& slot = index[FoldName(entries[i].m_name)];
        if (slot.first != i)
            continue;
        slot.first = kept;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
}

bool ZipArchive::Impl::EndRecordStands() const
{
    unsigned char sig[4];
    return file->ReadAt(endRecordAt, sig, sizeof sig) == sizeof sig && ReadCursor(sig, sizeof sig).u32() == kEocdSig;
}

void ZipArchive::Impl::ReadDirectory()
{
    // A writer appending in place leaves a readable state at every moment,
    // but a read may meet its work half done: a length taken before the new
    // end record, the old one overwritten once the new one stands. Such a
    // read is made again; a file that fails so every time is one that another
    // program is making (created anew, it holds no end record yet).
    constexpr int kReadTries = 8;
    for (int attempt = 1;; ++attempt) {
        try {
            ReadDirectoryOnce();
            if (EndRecordStands())
                return;
        } catch (const ZipException& e) {
            const ZipException::Cause cause = e.GetCause();
            if (cause != ZipException::badZipFile && cause != ZipException::notSupported)
                throw;
            if (!file->Refresh() && !file->BeingWritten())
                throw;
        }
        entries.clear();
        index.clear();
        indexValid = false;
        endRecordAt = 0;
        if (attempt == kReadTries)
            ZipException::Throw(ZipException::fileError,
                                "The file '" + path + "' is being written " +
                                    (!path.empty() && ZipDiskFile::WrittenInThisProcess(path) ? "in this program"
                                                                                              : "by another program") +
                                    "; try again once it is written.");
        file->Refresh();
    }
}

bool ZipArchive::Open(const std::string& path, int mode, std::uint64_t volumeSize)
{
    if (m_impl->IsOpen() || volumeSize != 0 || path.empty())
        return false;
    if (mode != zipOpen && mode != zipOpenReadOnly && mode != zipCreate)
        return false;
    const ZipDiskFile::Mode fileMode = mode == zipOpenReadOnly ? ZipDiskFile::readOnly
                                       : mode == zipOpen       ? ZipDiskFile::readWrite
                                                               : ZipDiskFile::create;
    std::unique_ptr<ZipDiskFile> disk(new ZipDiskFile(path, fileMode));
    // Held by this writer now: no other one makes copies of the file.
    if (fileMode != ZipDiskFile::readOnly)
        ZipReplacement::RemoveLeftovers(*disk);
    std::unique_ptr<ZipAbstractFile> file(std::move(disk));
    ZipAbstractFile& ref = *file;
    m_impl->ownedFile = std::move(file);
    m_impl->path = path;
    try {
        const bool opened = Open(ref, mode, true);
        if (opened && mode == zipOpen) {
            m_impl->WatchEndRecord();
            m_impl->TakeFilledBelow();
        }
        return opened;
    } catch (...) {
        m_impl->Reset();
        throw;
    }
}

void ZipArchive::Impl::WatchEndRecord()
{
    // Another writer that the lock did not keep out overwrites this end
    // record, or the bytes behind it, before anything else of the state.
    ZipDiskFile* disk = dynamic_cast<ZipDiskFile*>(ownedFile.get());
    if (!disk)
        return;
    std::string record(kEocdSize, '\0');
    if (file->ReadAt(endRecordAt, &record[0], record.size()) == record.size())
        disk->Watch(endRecordAt, record);
}

bool ZipArchive::Open(ZipAbstractFile& file, int mode, bool)
{
    Impl& a = *m_impl;
    if (a.IsOpen() || (mode != zipOpen && mode != zipOpenReadOnly && mode != zipCreate))
        return false;
    if (&file != a.ownedFile.get())
        a.ownedFile.reset();
    a.closeWarnings.clear();
    a.closeWroteNewState = false;
    if (mode != zipOpenReadOnly && file.IsReadOnly())
        ZipException::Throw(ZipException::fileError, "The file is read-only.");
    a.file = &file;
    try {
        if (mode == zipCreate) {
            file.SetLength(0);
            a.out.reset(new Output(file, 0));
            a.dirty = true;  // a new archive always gets its directory
        } else {
            a.ReadDirectory();
            a.originalLength = file.GetLength();
            if (mode == zipOpen) {
                // New entries go behind the end record, which stays valid until
                // the new directory and end record follow them at close.
                a.out.reset(new Output(file, a.lastGoodEnd));
                a.sessionStart = a.lastGoodEnd;
                a.oldDirectoryAt = a.dataEnd;
                // An interrupted append is repaired by the next close.
                a.dirty = a.interrupted;
            }
        }
    } catch (...) {
        a.Reset();
        throw;
    }
    a.mode = mode;
    a.owner = mode == zipOpenReadOnly ? 0 : ::getpid();
    return true;
}

} // namespace zipkit
