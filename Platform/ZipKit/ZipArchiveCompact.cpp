/*
 * Closes the gaps between the records a session wrote, and finishes the close once the new
 * directory is in the file. WriteSession runs CompactSession before the directory is written,
 * because moving a record changes the offset the directory must carry. FinishAppend runs after it,
 * when the new state already stands, and so turns most trouble into warnings. Both work on the
 * shared entry list, file and output position of the archive.
 */
#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipBuffer.h"
#include "detail/ZipFormat.h"

#include <algorithm>
#include <vector>

namespace zipkit {

using namespace detail;

namespace {

constexpr std::size_t kMoveChunk = 1 << 20;

} // namespace

// Adds up header, name, extra field, data and descriptor. The compressed size comes from the
// caller, since a record with a descriptor may lack it in its local header. A 5-byte name, no
// extra field and 100 bytes of data give 30 + 5 + 100 = 135, or 151 with a signed descriptor of 4
// + 4 + 8 bytes.
std::uint64_t ZipArchive::Impl::RecordLength(ZipAbstractFile& from, std::uint64_t offset,
                                             std::uint64_t comprSize) const
{
    unsigned char raw[kLocalSize];
    if (from.ReadAt(offset, raw, sizeof raw) != sizeof raw)
        ZipException::Damaged("A local header is cut off.");
    ReadCursor c(raw, sizeof raw);
    const std::uint32_t sig = c.u32();
    c.skip(2);
    const std::uint16_t flags = c.u16();
    // Passes over method, time, date, CRC and both sizes (2 + 2 + 2 + 4 + 8 bytes) to reach the
    // two lengths.
    c.skip(18);
    const std::uint16_t nameLen = c.u16();
    const std::uint16_t extraLen = c.u16();
    if (!c.ok() || sig != kLocalSig)
        ZipException::Damaged("A local header is damaged.");
    std::uint64_t n = kLocalSize + nameLen + extraLen + comprSize;
    if (flags & kFlagDescriptor) {
        // CRC and two sizes, signed or not; the sizes take 8 bytes each where
        // the local header has a Zip64 field.
        std::vector<unsigned char> extra(extraLen);
        if (extraLen && from.ReadAt(offset + kLocalSize + nameLen, extra.data(), extraLen) != extraLen)
            ZipException::Damaged("A local header is cut off.");
        bool zip64 = false;
        for (ReadCursor e(extra.data(), extra.size()); e.left() >= 4 && !zip64;) {
            const std::uint16_t id = e.u16(), size = e.u16();
            zip64 = id == kExtraZip64;
            e.skip(size);
        }
        unsigned char sigBytes[4] = {0, 0, 0, 0};
        from.ReadAt(offset + n, sigBytes, 4);
        const bool signed_ = sigBytes[0] == 'P' && sigBytes[1] == 'K' && sigBytes[2] == 7 && sigBytes[3] == 8;
        // Between 12 bytes (unsigned, 4-byte sizes) and 24 (signed, 8-byte sizes).
        n += (signed_ ? 4 : 0) + 4 + (zip64 ? 16 : 8);
    }
    return n;
}

// Copies from the low end up, so overlapping ranges come out right only if the target lies below
// the source. A short read throws with part of the record already moved, which is why WriteSession
// aborts when compaction fails.
void ZipArchive::Impl::MoveRecord(std::uint64_t from, std::uint64_t to, std::uint64_t length, const std::string& name,
                                  std::vector<unsigned char>& buf)
{
    buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, kMoveChunk)));
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, buf.size()));
        if (file->ReadAt(from + done, buf.data(), k) != k)
            ZipException::Damaged("Data of '" + name + "' are cut off.");
        file->WriteAt(to + done, buf.data(), k);
        done += k;
    }
}

std::optional<std::uint64_t> ZipArchive::Impl::RecordLengthIfAny(ZipAbstractFile& from, std::uint64_t offset,
                                                                 std::uint64_t comprSize) const
{
    try {
        return RecordLength(from, offset, comprSize);
    } catch (const ZipException& e) {
        // Only a damaged record counts as having no length; other causes go on to the caller.
        if (e.GetCause() != ZipException::badZipFile)
            throw;
        return std::nullopt;
    }
}

void ZipArchive::Impl::CompactSession()
{
    // Lengths and data are read from the file itself, so bytes still buffered in the output must
    // get there first.
    out->Flush();
    const std::uint64_t end = out->Position();
    struct Record {
        ZipFileHeader* h;
        std::uint64_t length;
    };
    // Holds pointers into entries, so that list must not grow or shrink until the moves are done.
    std::vector<Record> records;
    for (ZipFileHeader& h : entries) {
        if (!IsHeld(h) && h.m_localOffset >= sessionStart)
            records.push_back({&h, 0});
    }
    // With ascending offsets the cursor can't pass the next record's start, so each move goes
    // down.
    std::sort(records.begin(), records.end(),
              [](const Record& x, const Record& y) { return x.h->m_localOffset < y.h->m_localOffset; });
    // Records that overlap or run past what was written are left where they are.
    std::uint64_t next = sessionStart;
    for (Record& r : records) {
        const std::uint64_t at = r.h->m_localOffset;
        // Every length is measured before the first move, so giving up here leaves all records in
        // place. The test for at >= end comes first and keeps end - at below from wrapping.
        r.length = at < next || at >= end ? 0 : RecordLength(*file, at, r.h->m_comprSize);
        if (!r.length || r.length > end - at)
            return;
        next = at + r.length;
    }
    std::vector<unsigned char> buf;
    // With sessionStart 1000, records at 1000 (200 bytes) and 1500 (300 bytes) and end 1800, the
    // first stays, the second moves to 1200 and the output restarts at 1500.
    std::uint64_t cursor = sessionStart;
    for (const Record& r : records) {
        const std::uint64_t from = r.h->m_localOffset;
        if (from != cursor) {
            // Forward: the target lies below the source, so nothing is read after it was overwritten.
            MoveRecord(from, cursor, r.length, r.h->m_name, buf);
            r.h->m_localOffset = cursor;
        }
        cursor += r.length;
    }
    if (cursor != end)
        out.reset(new Output(*file, cursor));
}

// Tries to replace the file with one free of dead bytes, and otherwise syncs it and has the freed
// space filled.
void ZipArchive::Impl::FinishAppend(std::uint64_t directoryAt)
{
    if (mode != zipOpen) {
        unlisted.clear();
        return;
    }
    std::string why;  // why the file is not written anew
    try {
        if (RewriteWithoutDeadBytes(directoryAt, &why)) {
            unlisted.clear();
            return;
        }
    } catch (const std::exception& e) {
        // After the rename the path already names the new file, so falling back to the old one is
        // no longer possible.
        if (replacement && replacement->Renamed())
            ZipException::Throw(ZipException::fileError,
                                std::string(e.what()) +
                                    ". The file holds the archive's new state, written anew without the bytes its "
                                    "directory no longer refers to, but the rename may not last a crash.");
        why = std::string("writing it anew failed: ") + e.what();
        const std::string left = replacement ? replacement->Remove() : std::string();
        if (!left.empty())
            why += "; " + left;
        replacement.reset();
    }
    // The inner min keeps the unsigned difference at 0 if the live bytes exceed lastGoodEnd.
    if (!why.empty())
        closeWarnings.push_back("The file '" + path + "' keeps the " +
                                std::to_string(lastGoodEnd - std::min(lastGoodEnd, LiveBytes(directoryAt))) +
                                " bytes that no entry uses any more: it is not written anew, since " + why + ".");
    // The old bytes go only once the new state is synced: until then they
    // are the last good state, and a crash could find them gone and the new
    // directory not yet there.
    try {
        file->Sync();
    } catch (const std::exception& e) {
        ZipException::Throw(ZipException::fileError,
                            std::string(e.what()) +
                                ". The file holds the archive's new state; it may not last a crash, and the replaced "
                                "entries and the old directory were not overwritten and may still be read from it.");
    }
    const std::string filling = FillFreedSpace(directoryAt);
    if (!filling.empty())
        closeWarnings.push_back(filling);
    unlisted.clear();
}

} // namespace zipkit
