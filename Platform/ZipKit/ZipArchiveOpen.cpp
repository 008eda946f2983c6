#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipBuffer.h"
#include "detail/ZipDirent.h"
#include "detail/ZipDiskFile.h"
#include "detail/ZipFormat.h"

#include <algorithm>
#include <limits>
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
    std::string comment;
};

EndRecord ReadEndRecords(ZipAbstractFile& file)
{
    const std::uint64_t length = file.GetLength();
    if (length < kEocdSize)
        ZipException::Damaged("Not a zip archive: the file is too short.");
    const std::size_t tailLen = static_cast<std::size_t>(std::min<std::uint64_t>(length, kEocdSize + 0xffff));
    const std::uint64_t tailAt = length - tailLen;
    std::vector<unsigned char> tail(tailLen);
    ReadRecordBytes(file, tailAt, tail.data(), tailLen, "End of the archive");

    // The last end record whose comment ends the file; failing that, the last
    // whose comment fits (bytes appended after the archive).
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

    EndRecord r;
    ReadCursor c(tail.data() + pos, tailLen - pos);
    c.skip(4);
    std::uint32_t disk = c.u16();
    std::uint32_t cdDisk = c.u16();
    std::uint64_t countHere = c.u16();
    r.count = c.u16();
    r.cdSize = c.u32();
    r.cdOffset = c.u32();
    r.comment = c.str(c.u16());
    const std::uint64_t eocdAt = tailAt + pos;
    r.cdEnd = eocdAt;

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
    if (r.count > r.cdSize / kCentralSize)
        ZipException::Damaged("Entry count does not fit into the central directory.");
    return r;
}

} // namespace

void ZipArchive::Impl::ReadDirectory()
{
    const EndRecord r = ReadEndRecords(*file);
    std::vector<unsigned char> cd(static_cast<std::size_t>(r.cdSize));
    ReadRecordBytes(*file, r.cdOffset, cd.data(), cd.size(), "Central directory");
    entries.clear();
    entries.reserve(static_cast<std::size_t>(r.count));
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < r.count; ++i) {
        ZipFileHeader h;
        at += Dirent::ReadCentral(cd.data() + at, cd.size() - at, r.cdOffset, h);
        entries.push_back(std::move(h));
    }
    comment = r.comment;
    dataEnd = r.cdOffset;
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
    std::unique_ptr<ZipAbstractFile> file(new ZipDiskFile(path, fileMode));
    ZipAbstractFile& ref = *file;
    m_impl->ownedFile = std::move(file);
    try {
        return Open(ref, mode, true);
    } catch (...) {
        m_impl->Reset();
        throw;
    }
}

bool ZipArchive::Open(ZipAbstractFile& file, int mode, bool)
{
    Impl& a = *m_impl;
    if (a.IsOpen() || (mode != zipOpen && mode != zipOpenReadOnly && mode != zipCreate))
        return false;
    if (&file != a.ownedFile.get())
        a.ownedFile.reset();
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
                // New entries go where the directory is, as every zip tool expects;
                // the directory and end records are kept so that an abort can restore them.
                const std::uint64_t tail = a.originalLength - a.dataEnd;
                if (tail > std::numeric_limits<std::size_t>::max())
                    ZipException::Throw(ZipException::memoryError, "Central directory too large.");
                a.savedTail.resize(static_cast<std::size_t>(tail));
                if (file.ReadAt(a.dataEnd, &a.savedTail[0], a.savedTail.size()) != a.savedTail.size())
                    ZipException::Throw(ZipException::badZipFile, "Central directory is cut off.");
                a.out.reset(new Output(file, a.dataEnd));
            }
        }
    } catch (...) {
        a.Reset();
        throw;
    }
    a.mode = mode;
    return true;
}

} // namespace zipkit
