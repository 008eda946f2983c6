// A record the directory lists at the start of the file. 7z takes an archive
// with Zip64 end records whose first local header no directory lists for a
// damaged one ("Headers Error"; a smaller archive it takes, listing the
// fillers as entries). So where an append to such an archive leaves the
// file's start free up to its first record (fillers an earlier close left,
// and what this close frees), the record of a small entry is copied to offset
// 0, the rest of the record or filler it ends in made a filler first, and,
// once the copy is synced, a second directory that lists it there follows the
// first and is synced too; then the fillers of this close go over the rest,
// the first directory and the record's old copy, so that the syncs find
// little to write. At every moment the last end record describes the same
// entries, each with whole data; a reader that goes through the file from its
// start meets a record it decodes, or one whose data no longer match it (an
// error), never bytes that end its walk early: the old directory is a filler
// before the copy goes over the record the file started with.

#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipFiller.h"
#include "detail/ZipFormat.h"
#include "detail/ZipNames.h"

#include <algorithm>
#include <vector>

namespace zipkit {

using namespace detail;

namespace {

using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The most bytes behind the copy that are filled before it.
constexpr std::uint64_t kFilledBeforeCopy = 1u << 20;

} // namespace

bool ZipArchive::Impl::FirstRecordMayMove() const
{
    return zip64EndRecords && !entries.empty() &&
           std::none_of(entries.begin(), entries.end(),
                        [](const ZipFileHeader& h) { return h.m_localOffset == 0 || IsHeld(h); });
}

ZipFileHeader* ZipArchive::Impl::RecordToPutFirst(const Ranges& ranges, FirstRecordPlan& plan)
{
    std::uint64_t start = UINT64_MAX;  // of the first record
    for (const ZipFileHeader& h : entries)
        start = std::min(start, h.m_localOffset);
    // What lies before it, in file order: ranges this close fills and
    // fillers of earlier closes, one after the other.
    struct Piece {
        std::uint64_t from, to;
        bool range;
    };
    std::vector<Piece> pieces;
    for (std::uint64_t at = 0; at < start;) {
        const auto r = std::find_if(ranges.begin(), ranges.end(), [at](const std::pair<std::uint64_t, std::uint64_t>& x) {
            return x.first <= at && at < x.second;
        });
        const std::uint64_t to = r != ranges.end() ? r->second : at + FillerAt(at, start);
        if (to == at)
            return nullptr;  // bytes kept for a reader, or not the kit's
        pieces.push_back({at, to, r != ranges.end()});
        at = to;
    }

    // One of an entry this append did not write (it stays longer, as a rule),
    // else of a name it wrote for the first time, else of one it replaced;
    // the shortest of those that fit. Behind it, the rest of the piece it
    // ends in becomes a filler: a filler header over the zeros of an earlier
    // one, or the start of a range; one too short for a filler of its own
    // goes with the piece after it.
    const auto stays = [this](const ZipFileHeader& h) {
        return h.m_localOffset < sessionStart ? 2 : replaced.count(FoldName(h.m_name)) ? 0 : 1;
    };
    ZipFileHeader* pick = nullptr;
    for (ZipFileHeader& h : entries) {
        if (kLocalSize + h.m_rawName.size() + h.m_comprSize > start)
            continue;
        const std::optional<std::uint64_t> length = RecordLengthIfAny(*file, h.m_localOffset, h.m_comprSize);
        if (!length)
            continue;
        const std::uint64_t n = *length;
        if (n > start)
            continue;
        FirstRecordPlan p;
        p.length = n;
        const auto in = std::find_if(pieces.begin(), pieces.end(), [n](const Piece& x) { return x.from < n && n < x.to; });
        if (in != pieces.end()) {
            std::uint64_t to = in->to;
            bool range = in->range;
            if (to - n < kFillerMin) {
                const auto next = in + 1;
                if (next == pieces.end())
                    continue;  // nothing to join
                if (!next->range) {
                    // Zeros up to the end of the next filler's header.
                    p.zeroFrom = range ? n : next->from;
                    p.zeroTo = std::min(next->to, next->from + kLocalSize + 16);
                }
                range = next->range;
                to = next->to;
            }
            if (range)
                p.rangeTo = to;
            else
                p.headerTo = to;
            if (to - n > kFillerMostBytes && !range)
                continue;
        }
        if (!pick || stays(h) > stays(*pick) || (stays(h) == stays(*pick) && n < plan.length)) {
            pick = &h;
            plan = p;
        }
    }
    return pick;
}

bool ZipArchive::Impl::PutRecordFirst(Ranges& ranges, bool readers, std::uint64_t& directoryAt,
                                       std::uint64_t& written)
{
    if (!FirstRecordMayMove())
        return false;
    ZipFileHeader* pick = nullptr;
    FirstRecordPlan plan;
    std::uint64_t from = 0;
    const std::uint64_t oldEnd = lastGoodEnd;
    std::uint64_t newDirectoryAt = 0;
    bool copied = false;
    const Ranges kept = ranges;
    try {
        pick = RecordToPutFirst(ranges, plan);
        if (!pick)
            return false;
        from = pick->m_localOffset;
        const std::uint64_t length = plan.length;
        CheckNoOtherWriter();
        // What lies behind the copy becomes a filler before the copy is
        // made, so that a reader from the file's start steps from the copy
        // to the next record at every moment (zeros there would end its
        // listing), and a close killed before its directory stands leaves
        // records and fillers that the next close fills again.
        const auto drop = [&](std::uint64_t to) {
            ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                        [&](const std::pair<std::uint64_t, std::uint64_t>& r) {
                                            return r.first < to && r.second <= to;
                                        }),
                         ranges.end());
            for (auto& r : ranges)
                if (r.first < to && r.second > to)
                    r.first = to;
        };
        drop(length);
        if (plan.headerTo) {
            // Over zeros; a filler header taken in goes first, as a filler's
            // zeros go (WriteFiller).
            drop(plan.headerTo);
            const std::string header = FillerHeader(plan.headerTo - length);
            const std::uint64_t zeroFrom = std::max<std::uint64_t>(plan.zeroFrom, length + header.size());
            if (plan.zeroTo > zeroFrom) {
                const std::string first = NotYetFillerHeader(header);
                file->WriteAt(length, first.data(), first.size());
                const std::string zeros(static_cast<std::size_t>(plan.zeroTo - zeroFrom), '\0');
                file->WriteAt(zeroFrom, zeros.data(), zeros.size());
            }
            file->WriteAt(length, header.data(), header.size());
        }
        if (plan.rangeTo) {
            drop(plan.rangeTo);
            // A short rest is filled before the copy, which a reader from
            // the start then follows to the next record at every moment; a
            // longer one gets its first headers only (a reader meets a
            // record whose data do not match it), the zeros coming after the
            // syncs, so that these find little to write.
            if (plan.rangeTo - length <= kFilledBeforeCopy) {
                WriteFiller(length, plan.rangeTo, written);
            } else {
                WriteFiller(length, plan.rangeTo, written, true);
                ranges.emplace_back(length, plan.rangeTo);
            }
        }
        copied = true;
        std::vector<unsigned char> buf;
        MoveRecord(from, 0, length, pick->m_name, buf);
        // The copy lasts before a directory names it.
        file->Sync();
        CheckNoOtherWriter();
        pick->m_localOffset = 0;
        try {
            out.reset(new Output(*file, oldEnd));
            newDirectoryAt = WriteDirectory(*out, &zip64EndRecords);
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
        const bool stands = lastGoodEnd != oldEnd;
        if (!copied)
            ranges = kept;  // what was written behind the copy is filled again
        else if (!stands)
            ranges.emplace_back(0, plan.length);  // the copy becomes a filler again
        std::sort(ranges.begin(), ranges.end());
        const std::string name = pick ? "The record of '" + pick->m_name + "'" : std::string("A record");
        closeWarnings.push_back(name + " was not copied to the start of the file '" + path + "': " + e.what() +
                                (stands ? "; a crash may leave it with the directory before this one, which "
                                          "lists the same entries."
                                        : "; it starts with fillers, which 7z takes for damage."));
        return stands;  // the first directory and the record's old copy stay
    }
    // The first directory and the record's old copy are dead bytes now; a
    // reader that opened the file since may still read the record there.
    // The first end record's signature goes first.
    file->WriteAt(oldEnd - kEocdSize - comment.size(), "\0\0\0\0", 4);
    ranges.emplace_back(directoryAt, newDirectoryAt);
    const bool left = readers || file->ReadersPresent();
    if (!left)
        ranges.emplace_back(from, from + plan.length);
    std::sort(ranges.begin(), ranges.end());  // in file order, as they came
    directoryAt = newDirectoryAt;
    return left;
}

} // namespace zipkit
