#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipNames.h"

#include <vector>

namespace zipkit {

using namespace detail;

namespace {

// Entries up to this size are held; all held records together stay near the budget.
constexpr std::uint64_t kHeldEntryMax = 64u << 10;
constexpr std::uint64_t kHeldBudget = 1u << 20;

} // namespace

bool ZipArchive::Impl::Holds(std::uint64_t size) const { return CanWrite() && out && size <= kHeldEntryMax; }

std::unique_ptr<Output> ZipArchive::Impl::HeldOutput(std::uint64_t size)
{
    if (!held)
        held.reset(new ZipMemFile(64u << 10));
    // Over the budget, names that were never replaced go to the file first:
    // the main document of an archive, rewritten time and again, stays.
    if (held->GetLength() + size > kHeldBudget)
        WriteHeld(false);
    if (held->GetLength() + size > kHeldBudget)
        WriteHeld(true);
    return std::unique_ptr<Output>(new Output(*held, held->GetLength(), 0));
}

void ZipArchive::Impl::WriteHeld(bool all)
{
    if (!held)
        return;
    // The new offsets take effect once every record has reached the file:
    // after a failure the entries still find theirs where they were.
    std::unique_ptr<ZipMemFile> kept(new ZipMemFile(64u << 10));
    std::vector<std::pair<ZipFileHeader*, std::uint64_t>> moved;
    for (ZipFileHeader& h : entries) {
        if (!IsHeld(h))
            continue;
        const std::uint64_t at = h.m_localOffset - kHeldBase;
        const std::uint64_t n = RecordLength(*held, at, h.m_comprSize);
        const unsigned char* record = held->GetData() + at;
        if (all || !replaced.count(FoldName(h.m_name))) {
            moved.emplace_back(&h, out->Position());
            out->Write(record, static_cast<std::size_t>(n));
        } else {
            moved.emplace_back(&h, kHeldBase + kept->GetLength());
            kept->WriteAt(kept->GetLength(), record, static_cast<std::size_t>(n));
        }
    }
    out->Flush();
    for (const auto& [h, offset] : moved)
        h->m_localOffset = offset;
    held = std::move(kept);
}

void ZipArchive::Impl::DropHeld(const ZipFileHeader& h)
{
    const std::uint64_t at = h.m_localOffset - kHeldBase;
    const std::uint64_t n = RecordLength(*held, at, h.m_comprSize);
    const std::uint64_t length = held->GetLength();
    const std::vector<unsigned char> tail(held->GetData() + at + n, held->GetData() + length);
    held->WriteAt(at, tail.data(), tail.size());
    held->SetLength(length - n);
    for (ZipFileHeader& other : entries) {
        if (IsHeld(other) && other.m_localOffset > h.m_localOffset)
            other.m_localOffset -= n;
    }
}

} // namespace zipkit
