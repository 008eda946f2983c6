// The space an append frees: the old directory and end records, the records
// of replaced and removed entries. Each range becomes a filler record: a
// stored local header named ".zipkit-free" (cut to fit a short range) whose
// data are zeros, listed in no directory. A reader that goes through the
// archive from its start, local header after local header, steps over it to
// the next record; what the range held is gone. While readers of the kit
// have the file open, the records they may still read stay as they are, and
// a later close that finds no reader fills them.

#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipBuffer.h"
#include "detail/ZipDiskFile.h"
#include "detail/ZipFiller.h"
#include "detail/ZipForkHandlers.h"
#include "detail/ZipFormat.h"
#include "detail/ZipZlib.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace zipkit {

using namespace detail;

namespace {

const char kFillerName[] = ".zipkit-free";
constexpr std::size_t kFillerNameSize = sizeof kFillerName - 1;
// Of a filler's header while its zeros are written: of the same length, and
// no start of kFillerName.
const char kNotYetFillerName[] = ".zipkit-fill";
static_assert(sizeof kNotYetFillerName == sizeof kFillerName, "one header length");
// The data of one filler stay below the 32-bit sizes.
constexpr std::uint64_t kFillerMax = std::uint64_t(1) << 30;
constexpr std::size_t kZeroChunk = 64u << 10;

const std::vector<unsigned char>& Zeros()
{
    static const std::vector<unsigned char> zeros(kZeroChunk, 0);
    return zeros;
}

// Made when the library loads: a fork never finds another thread making it.
[[maybe_unused]] const bool g_zerosAtLoad = (Zeros(), true);

std::uint32_t CrcOfZeros(std::uint64_t n)
{
    std::uint32_t crc = 0;
    for (std::uint64_t done = 0; done < n;) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n - done, kZeroChunk));
        crc = Crc32(crc, Zeros().data(), k);
        done += k;
    }
    return crc;
}

} // namespace

std::string detail::NotYetFillerHeader(std::string header)
{
    header.replace(kLocalSize, kFillerNameSize, kNotYetFillerName, kFillerNameSize);
    return header;
}

std::string detail::FillerHeader(std::uint64_t length)
{
    const std::size_t nameLen = static_cast<std::size_t>(std::min<std::uint64_t>(kFillerNameSize, length - kLocalSize));
    const std::uint64_t data = length - kLocalSize - nameLen;
    std::string buf;
    WriteCursor w(buf);
    w.u32(kLocalSig);
    w.u16(10);     // version needed: stored data
    w.u16(0);      // flags
    w.u16(kMethodStore);
    w.u16(0);      // 00:00
    w.u16(0x21);   // 1980-01-01
    w.u32(CrcOfZeros(data));
    w.u32(static_cast<std::uint32_t>(data));
    w.u32(static_cast<std::uint32_t>(data));
    w.u16(static_cast<std::uint16_t>(nameLen));
    w.u16(0);
    w.bytes(std::string(kFillerName, nameLen));
    return buf;
}

namespace {

// The length of the filler record at the start of raw (n bytes read there),
// or 0 when none starts there.
std::uint64_t FillerLength(const unsigned char* raw, std::size_t n)
{
    ReadCursor c(raw, n);
    const std::uint32_t sig = c.u32();
    c.skip(2);
    const std::uint16_t flags = c.u16(), method = c.u16();
    c.skip(8);
    const std::uint32_t compr = c.u32(), uncompr = c.u32();
    const std::uint16_t nameLen = c.u16(), extraLen = c.u16();
    if (!c.ok() || sig != kLocalSig || flags != 0 || method != kMethodStore || compr != uncompr || extraLen != 0 ||
        nameLen == 0 || nameLen > kFillerNameSize || c.left() < nameLen ||
        std::memcmp(c.bytes(nameLen), kFillerName, nameLen) != 0)
        return 0;
    return kLocalSize + nameLen + compr;
}

// Whether the bytes at the start of a range no entry uses are dead ones of
// an archive (a record, a directory, end records, zeros), which may be
// filled, rather than something else a file may hold there (the program
// before a self-extracting archive, say), which stays.
bool DeadBytes(const unsigned char* raw, std::size_t n)
{
    if (n >= 4 && raw[0] == 'P' && raw[1] == 'K') {
        const unsigned char a = raw[2], b = raw[3];
        if ((a == 3 && b == 4) || (a == 1 && b == 2) || (a == 5 && b == 6) || (a == 6 && (b == 6 || b == 7)) ||
            (a == 7 && b == 8))
            return true;
    }
    return std::all_of(raw, raw + n, [](unsigned char c) { return c == 0; });
}

// The files this process's closes left filled: each as its close left it,
// and where its fillers end. A later open that finds the file just so (the
// same length, times and directory) walks the gaps from there on only: no
// other writer changed it, and no reader kept a record.
struct FilledFile {
    dev_t dev;
    ino_t ino;
    off_t size;
    struct timespec mtime, ctime;
    std::uint64_t directoryAt;
};
constexpr std::size_t kFilledFilesKept = 64;

// Free in a forked child; the list is made under it.
std::mutex g_filledLock;
const int g_filledForkHandlers = HoldAcrossFork<g_filledLock>();

std::mutex& FilledLock()
{
    return g_filledLock;
}

std::deque<FilledFile>& FilledFiles()
{
    static std::deque<FilledFile> files;
    return files;
}

// Made when the library loads: a fork never finds another thread making it.
[[maybe_unused]] const bool g_filledFilesAtLoad = (FilledFiles(), true);

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

void ZipArchive::Impl::TakeFilledBelow()
{
    filledBelow = 0;
    ZipDiskFile* disk = dynamic_cast<ZipDiskFile*>(ownedFile.get());
    if (!disk)
        return;
    const struct stat st = disk->Status();
    std::lock_guard<std::mutex> hold(FilledLock());
    for (const FilledFile& f : FilledFiles())
        if (f.dev == st.st_dev && f.ino == st.st_ino) {
            if (f.size == st.st_size && SameTime(f.mtime, st.st_mtim) && SameTime(f.ctime, st.st_ctim) &&
                f.directoryAt == oldDirectoryAt)
                filledBelow = oldDirectoryAt;
            return;
        }
}

void ZipArchive::Impl::NoteFilled(std::uint64_t directoryAt) const
{
    ZipDiskFile* disk = dynamic_cast<ZipDiskFile*>(ownedFile.get());
    if (!disk)
        return;
    struct stat st {};
    try {
        st = disk->Status();
    } catch (const ZipException&) {
        return;  // an entry left stands for the file as it was, and matches no more
    }
    std::lock_guard<std::mutex> hold(FilledLock());
    std::deque<FilledFile>& files = FilledFiles();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const FilledFile& f) { return f.dev == st.st_dev && f.ino == st.st_ino; }),
                files.end());
    if (directoryAt == 0)
        return;
    files.push_back({st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, directoryAt});
    if (files.size() > kFilledFilesKept)
        files.pop_front();
}

std::uint64_t ZipArchive::Impl::FillerAt(std::uint64_t at, std::uint64_t to) const
{
    if (at >= to || to - at < kFillerMin)
        return 0;
    unsigned char raw[kLocalSize + kFillerNameSize];
    const std::size_t n = file->ReadAt(at, raw, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof raw, to - at)));
    const std::uint64_t filler = FillerLength(raw, n);
    return filler <= to - at ? filler : 0;
}

void ZipArchive::Impl::AddGap(std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges, std::uint64_t from,
                              std::uint64_t to) const
{
    // Fillers already there are stepped over; the rest is filled when it
    // is dead bytes.
    while (const std::uint64_t filler = FillerAt(from, to))
        from += filler;
    if (to - from < kFillerMin)
        return;
    unsigned char head[64];
    const std::size_t n = file->ReadAt(from, head, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof head, to - from)));
    if (DeadBytes(head, n))
        ranges.emplace_back(from, to);
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> ZipArchive::Impl::FreedRanges(bool readersPresent,
                                                                                  bool& trusted) const
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    trusted = true;
    // The records of the entries before the old directory, in file order.
    std::vector<const ZipFileHeader*> live;
    for (const ZipFileHeader& h : entries)
        if (!IsHeld(h) && h.m_localOffset < sessionStart)
            live.push_back(&h);
    std::sort(live.begin(), live.end(),
              [](const ZipFileHeader* x, const ZipFileHeader* y) { return x->m_localOffset < y->m_localOffset; });
    const bool recordInDirectory = !live.empty() && live.back()->m_localOffset >= oldDirectoryAt;
    if (!readersPresent) {
        // Below filledBelow only the records this session removed are new
        // dead bytes; each ends at its length, or at the next record.
        const std::uint64_t walkFrom = std::min(filledBelow, oldDirectoryAt);
        std::vector<Removed> removed;
        for (const Removed& r : unlisted)
            if (r.offset < walkFrom)
                removed.push_back(r);
        std::sort(removed.begin(), removed.end(),
                  [](const Removed& x, const Removed& y) { return x.offset < y.offset; });
        std::uint64_t done = 0;  // the end of the last range
        for (const Removed& r : removed) {
            const auto later = std::upper_bound(live.begin(), live.end(), r.offset,
                                                [](std::uint64_t at, const ZipFileHeader* h) { return at < h->m_localOffset; });
            if (r.offset < done || (later != live.begin() && (*std::prev(later))->m_localOffset == r.offset))
                continue;  // filled already, or a record an entry still uses
            const std::uint64_t stop = later != live.end() ? std::min(walkFrom, (*later)->m_localOffset) : walkFrom;
            const std::optional<std::uint64_t> length = RecordLengthIfAny(*file, r.offset, r.comprSize);
            if (!length)
                continue;  // not a record to fill
            const std::uint64_t n = *length;
            // Too few bytes for a filler of their own go with it.
            const std::uint64_t end = r.offset + n >= stop || stop - (r.offset + n) < kFillerMin ? stop : r.offset + n;
            if (end - r.offset >= kFillerMin) {
                ranges.emplace_back(r.offset, end);
                done = end;
            }
        }
        std::uint64_t cursor = walkFrom;  // where the bytes of the records before end
        for (std::size_t i = 0; i < live.size(); ++i) {
            const ZipFileHeader& h = *live[i];
            if (h.m_localOffset < walkFrom)
                continue;
            if (h.m_localOffset >= oldDirectoryAt)
                break;
            if (h.m_localOffset < cursor)
                continue;  // records that overlap: nothing between them
            if (h.m_localOffset - cursor >= kFillerMin)
                AddGap(ranges, cursor, h.m_localOffset);
            // The record's end is read from its header only where the bytes
            // up to the next one could hold more than it.
            const std::uint64_t next = i + 1 < live.size() ? std::min(live[i + 1]->m_localOffset, oldDirectoryAt)
                                                           : oldDirectoryAt;
            const std::uint64_t least = h.m_localOffset + kLocalSize + h.m_rawName.size() + h.m_comprSize;
            if (least > next) {
                trusted = false;  // records that overlap
                break;
            }
            if (next - least < kFillerMin) {
                cursor = next;
                continue;
            }
            const std::optional<std::uint64_t> length = RecordLengthIfAny(*file, h.m_localOffset, h.m_comprSize);
            if (!length) {
                trusted = false;  // no record where the directory says
                break;
            }
            cursor = h.m_localOffset + *length;
        }
        if (trusted && cursor < oldDirectoryAt && oldDirectoryAt - cursor >= kFillerMin)
            AddGap(ranges, cursor, oldDirectoryAt);
        // A directory that does not match the records: nothing between them is filled.
        if (!trusted)
            ranges.clear();
    }
    // The old directory and end records, unless an entry's record lies
    // among them (a file made so by another tool).
    if (oldDirectoryAt < sessionStart && !recordInDirectory)
        ranges.emplace_back(oldDirectoryAt, sessionStart);
    return ranges;
}

void ZipArchive::Impl::WriteFiller(std::uint64_t from, std::uint64_t to, std::uint64_t& written, bool headersFirstOnly)
{
    // The pieces: at most 1 GiB of data each, none short at the end.
    struct Piece {
        std::uint64_t at, length;
        std::string header;
    };
    std::vector<Piece> pieces;
    for (std::uint64_t at = from; at < to;) {
        std::uint64_t piece = std::min(to - at, kFillerMax);
        if (to - at - piece < kFillerMin && to - at > piece)
            piece = (to - at) / 2;
        pieces.push_back({at, piece, piece >= kFillerMin ? FillerHeader(piece) : std::string()});
        at += piece;
    }
    // Each header first as that of a record of another name, then the
    // zeros, then the filler's own headers: a reader from the file's start
    // meets a record whose data do not match it while the zeros are written
    // (an error), never bytes that end its walk; and a close killed before
    // the last header leaves records that are no fillers, which the next
    // close fills again (a filler whose header stands holds zeros).
    for (const Piece& p : pieces)
        if (p.header.size() < p.length) {
            const std::string first = NotYetFillerHeader(p.header);
            file->WriteAt(p.at, first.data(), first.size());
        }
    if (headersFirstOnly)
        return;
    for (const Piece& p : pieces)
        for (std::uint64_t z = p.at + p.header.size(); z < p.at + p.length;) {
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(p.at + p.length - z, kZeroChunk));
            file->WriteAt(z, Zeros().data(), k);
            z += k;
            written += k;
        }
    for (const Piece& p : pieces)
        if (!p.header.empty()) {
            file->WriteAt(p.at, p.header.data(), p.header.size());
            written += p.header.size();
        }
}

std::string ZipArchive::Impl::FillFreedSpace(std::uint64_t directoryAt)
{
    std::uint64_t total = 0, written = 0;
    bool listed = false;
    bool filled = false;  // every range there is
    try {
        if (ZipDiskFile* disk = dynamic_cast<ZipDiskFile*>(ownedFile.get()))
            disk->Unwatch();  // this writer overwrites the old end record now
        const bool readers = file->ReadersPresent();
        bool trusted = true;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges = FreedRanges(readers, trusted);
        filled = !readers && trusted;
        // The old end record's signature goes first: a reader that does not
        // mark itself and still finds it knows that nothing it read of the
        // old state was overwritten.
        if (oldDirectoryAt < sessionStart && endRecordAt >= oldDirectoryAt && endRecordAt + 4 <= sessionStart) {
            file->WriteAt(endRecordAt, Zeros().data(), 4);
        }
        for (const auto& [from, to] : ranges)
            total += to - from;
        listed = true;
        // The old directory and end records go first: a reader from the
        // file's start then steps over them to this session's records and
        // the new directory before any record of the old state goes, so
        // that it finds the entries that replaced it.
        const auto old = std::find(ranges.begin(), ranges.end(), std::make_pair(oldDirectoryAt, sessionStart));
        if (old != ranges.end()) {
            WriteFiller(old->first, old->second, written);
            ranges.erase(old);
        }
        // The file's start, while the other fillers are still to come. A
        // record's old copy left for readers is a later close's to fill.
        if (trusted) {
            if (PutRecordFirst(ranges, readers, directoryAt, written))
                filled = false;
            total = written;
            for (const auto& [from, to] : ranges)
                total += to - from;
        }
        for (const auto& [from, to] : ranges)
            WriteFiller(from, to, written);
    } catch (const std::exception& e) {
        NoteFilled(0);
        const std::string left = !listed      ? std::string("the bytes")
                                 : written == 0 ? "the " + std::to_string(total) + " bytes"
                                                : std::to_string(total - std::min(total, written)) + " of the " +
                                                      std::to_string(total) + " bytes";
        return std::string(e.what()) + ". The file holds the archive's new state; " + left +
               " of replaced entries and of the old directory were not overwritten and may still be read from it.";
    }
    NoteFilled(filled ? directoryAt : 0);
    return std::string();
}

} // namespace zipkit
