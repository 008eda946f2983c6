#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipDiskFile.h"
#include "detail/ZipFormat.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace zipkit {

using namespace detail;

namespace {

// Dead bytes a file may hold beyond as many as its live ones: an archive is
// written anew only when the copy costs no more than what the appends since
// the last time wrote.
constexpr std::uint64_t kDeadSlack = 1u << 20;
constexpr std::size_t kCopyChunk = 1u << 20;

} // namespace

std::uint64_t ZipArchive::Impl::LiveBytes(std::uint64_t directoryAt) const
{
    std::uint64_t live = lastGoodEnd - directoryAt;
    for (const ZipFileHeader& h : entries)
        live += kLocalSize + h.m_rawName.size() + h.m_comprSize + (h.m_flags & kFlagDescriptor ? 12 : 0);
    return live;
}

bool ZipArchive::Impl::RewriteWithoutDeadBytes(std::uint64_t directoryAt, std::string* why)
{
    // Only a file the archive opened on a path: a caller's file stays the caller's.
    ZipDiskFile* disk = dynamic_cast<ZipDiskFile*>(ownedFile.get());
    if (!disk)
        return false;
    // Live bytes counted so never exceed what there is, so that a file not
    // written anew stays within twice its live bytes plus the slack; also
    // when a record is then copied to its start, behind a second directory.
    const std::uint64_t second = FirstRecordMayMove() ? lastGoodEnd - directoryAt : 0;
    if (lastGoodEnd + second <= 2 * LiveBytes(directoryAt) + kDeadSlack)
        return false;

    // The records in file order, each with its length; records that overlap
    // or that a damaged header hides are left as they are, in the old file.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return entries[x].m_localOffset < entries[y].m_localOffset; });
    std::vector<std::uint64_t> lengths(entries.size());
    std::uint64_t next = 0;
    for (std::size_t i : order) {
        const ZipFileHeader& h = entries[i];
        const std::optional<std::uint64_t> length = RecordLengthIfAny(*file, h.m_localOffset, h.m_comprSize);
        if (!length) {
            *why = "a record of it is damaged";
            return false;
        }
        lengths[i] = *length;
        if (h.m_localOffset < next || h.m_localOffset > directoryAt || lengths[i] > directoryAt - h.m_localOffset) {
            *why = "records of it overlap";
            return false;
        }
        next = h.m_localOffset + lengths[i];
    }

    std::unique_ptr<ZipReplacement> copy = ZipReplacement::Begin(*disk, why);
    if (!copy)
        return false;
    std::vector<std::uint64_t> offsets;  // where the records lie in the new file
    Output o(copy->File(), 0);
    std::vector<unsigned char> buf;
    for (std::size_t i : order) {
        const std::uint64_t from = entries[i].m_localOffset;
        offsets.push_back(o.Position());
        buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(lengths[i], kCopyChunk)));
        for (std::uint64_t done = 0; done < lengths[i];) {
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(lengths[i] - done, buf.size()));
            if (file->ReadAt(from + done, buf.data(), k) != k)
                ZipException::Damaged("Data of '" + entries[i].m_name + "' are cut off.");
            o.Write(buf.data(), k);
            done += k;
        }
    }
    // The entries take their new offsets for the new directory only; after a
    // failure they are those of the old file again.
    std::vector<std::uint64_t> old;
    for (std::size_t k = 0; k < order.size(); ++k) {
        old.push_back(entries[order[k]].m_localOffset);
        entries[order[k]].m_localOffset = offsets[k];
    }
    try {
        WriteDirectory(o);
        // The copy holds what this writer left; another writer that the
        // lock did not keep out may have written since.
        try {
            CheckNoOtherWriter();
        } catch (const ZipException& e) {
            if (e.GetCause() != ZipException::otherWriter)
                throw;
            for (std::size_t k = 0; k < order.size(); ++k)
                entries[order[k]].m_localOffset = old[k];
            *why = "another writer changed it meanwhile (the file system did not keep the lock)";
            return false;
        }
        replacement = std::move(copy);
        replacement->Commit();
    } catch (...) {
        for (std::size_t k = 0; k < order.size(); ++k)
            entries[order[k]].m_localOffset = old[k];
        throw;
    }
    return true;
}

} // namespace zipkit
