// A record the directory lists at the start of the file. An append that
// freed the first record leaves fillers there; 7z takes an archive with Zip64
// end records whose first local header no directory lists for a damaged one
// ("Headers Error"), and lists the fillers of a smaller one as entries. So once
// the fillers stand, the record of a small entry is copied to offset 0 (a
// filler behind it covers the rest of the free space), and a second directory
// that lists it there follows the first, which then becomes fillers together
// with the record's old copy. At every moment the last end record describes
// the same entries, each with whole data; readers that go through the file
// from its start step from the copy to the fillers behind it.

#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipFiller.h"
#include "detail/ZipFormat.h"

#include <algorithm>
#include <vector>

namespace zipkit {

using namespace detail;

namespace {

constexpr std::size_t kCopyChunk = 1u << 20;

} // namespace

bool ZipArchive::Impl::FirstRecordMayMove() const
{
    return !entries.empty() && std::none_of(entries.begin(), entries.end(), [](const ZipFileHeader& h) {
        return h.m_localOffset == 0 || IsHeld(h);
    });
}

ZipFileHeader* ZipArchive::Impl::RecordToPutFirst(FirstRecordPlan& plan)
{
    std::uint64_t start = UINT64_MAX;  // of the first record
    for (const ZipFileHeader& h : entries)
        start = std::min(start, h.m_localOffset);
    // Only fillers may lie before it: the starts of each, and of the record.
    std::vector<std::uint64_t> bounds;
    for (std::uint64_t at = 0; at < start;) {
        const std::uint64_t n = FillerAt(at, start);
        if (n == 0)
            return nullptr;  // bytes kept for a reader, or not the kit's
        bounds.push_back(at);
        at += n;
    }
    bounds.push_back(start);

    // One of an entry this append did not write (it stays longer, as a rule),
    // else the shortest that fits. A filler covers what is left up to the
    // next bound, or the one after (whose header it then takes in).
    ZipFileHeader* pick = nullptr;
    for (ZipFileHeader& h : entries) {
        if (kLocalSize + h.m_rawName.size() + h.m_comprSize > start)
            continue;
        std::uint64_t n = 0;
        try {
            n = RecordLength(*file, h.m_localOffset, h.m_comprSize);
        } catch (const ZipException& e) {
            if (e.GetCause() != ZipException::badZipFile)
                throw;
            continue;
        }
        if (n > start)
            continue;
        std::size_t j = static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), n) - bounds.begin());
        const bool takesHeader = bounds[j] != n && bounds[j] - n < kFillerMin;
        if (takesHeader && ++j == bounds.size())
            continue;
        if (bounds[j] - n > kFillerMostBytes)
            continue;
        const bool older = h.m_localOffset < sessionStart;
        const bool pickOlder = pick && pick->m_localOffset < sessionStart;
        if (!pick || (older && !pickOlder) || (older == pickOlder && n < plan.length)) {
            pick = &h;
            plan.length = n;
            plan.fillTo = bounds[j];
            plan.header = takesHeader ? bounds[j - 1] : 0;
        }
    }
    return pick;
}

std::string ZipArchive::Impl::PutRecordFirst(std::uint64_t directoryAt, bool filled)
{
    if (!FirstRecordMayMove())
        return std::string();
    ZipFileHeader* pick = nullptr;
    FirstRecordPlan plan;
    std::uint64_t from = 0;
    const std::uint64_t oldEnd = lastGoodEnd;
    std::uint64_t newDirectoryAt = 0;
    try {
        pick = RecordToPutFirst(plan);
        if (!pick)
            return std::string();
        from = pick->m_localOffset;
        CheckNoOtherWriter();
        // Fillers of the copy's length and behind it first, so that the
        // fillers stay a chain at every step; the one behind is over zeros
        // but for the header of a filler it takes in. A close killed before
        // the new directory stands leaves records and fillers that the next
        // one fills again.
        const std::string head = FillerHeader(plan.length);
        file->WriteAt(0, head.data(), head.size());
        if (plan.header) {
            const std::string zeros(kLocalSize + 16, '\0');
            file->WriteAt(plan.header, zeros.data(),
                          static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), plan.fillTo - plan.header)));
        }
        if (plan.fillTo > plan.length) {
            const std::string header = FillerHeader(plan.fillTo - plan.length);
            file->WriteAt(plan.length, header.data(), header.size());
        }
        std::vector<unsigned char> buf(static_cast<std::size_t>(std::min<std::uint64_t>(plan.length, kCopyChunk)));
        for (std::uint64_t done = 0; done < plan.length;) {
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(plan.length - done, buf.size()));
            if (file->ReadAt(from + done, buf.data(), k) != k)
                ZipException::Damaged("Data of '" + pick->m_name + "' are cut off.");
            file->WriteAt(done, buf.data(), k);
            done += k;
        }
        // The copy lasts before a directory names it.
        file->Sync();
        pick->m_localOffset = 0;
        try {
            out.reset(new Output(*file, oldEnd));
            newDirectoryAt = WriteDirectory(*out);
        } catch (...) {
            pick->m_localOffset = from;
            out.reset(new Output(*file, oldEnd));
            try {
                file->SetLength(oldEnd);
            } catch (...) {
            }
            throw;
        }
        lastGoodEnd = out->Position();
        file->Sync();
    } catch (const std::exception& e) {
        NoteFilled(0);
        const std::string name = pick ? "The record of '" + pick->m_name + "'" : std::string("A record");
        const char* left = lastGoodEnd == oldEnd ? "; it starts with fillers, which 7z takes for damage."
                                                 : "; a crash may leave it with the directory before this one, "
                                                   "which lists the same entries.";
        return name + " was not copied to the start of the file '" + path + "': " + e.what() + left;
    }

    // The first directory and the record's old copy are dead bytes now; a
    // reader that opened the file since may still read the record there.
    std::uint64_t written = 0;
    bool readers = true;
    try {
        file->WriteAt(oldEnd - kEocdSize - comment.size(), "\0\0\0\0", 4);
        readers = file->ReadersPresent();
        WriteFiller(directoryAt, newDirectoryAt, written);
        if (!readers)
            WriteFiller(from, from + plan.length, written);
    } catch (const std::exception& e) {
        NoteFilled(0);
        return std::string(e.what()) + ". The file '" + path + "' holds the archive's new state; the directory " +
               "before it and the old copy of the record of '" + pick->m_name + "' were not all overwritten.";
    }
    NoteFilled(filled && !readers ? newDirectoryAt : 0);
    return std::string();
}

} // namespace zipkit
