/*
 * Writes a whole entry into an open archive from a memory file, from a source of known size or
 * from a source of pieces. Each public overload only works out a size and a callable;
 * AddWholeEntry then checks name and state, settles level and encryption, lets the callable feed
 * the writer and lists the finished header. A refusal returns false before the archive is marked
 * dirty, while a failure during writing leaves as an exception after it.
 */
#include "ZipArchive.h"

#include "detail/ZipArchiveImpl.h"
#include "detail/ZipFormat.h"
#include "detail/ZipNames.h"

namespace zipkit {

using namespace detail;

namespace {

// The checks and settings every whole entry shares; calls write(writer) with
// the entry's writer once they pass.
template <class WRITE>
bool AddWholeEntry(ZipArchive::Impl& a, const std::string& entryName, std::uint64_t size, int level, int smartness,
                   WRITE write, bool pieces = false, bool mayHold = false)
{
    if (!a.Writable() || a.staged)
        return false;
    const std::string name = ToStoredName(entryName);
    // The local header keeps the name length in 16 bits.
    if (name.empty() || name.size() > kMax16)
        return false;
    const bool directory = name.back() == '/';
    if (directory && size)
        return false;
    level = ZipArchive::Impl::NormalLevel(level);
    // Level 0 stores the bytes as they are: under zipsmNotCompSmall a size of 4 is stored, 5 keeps
    // the level.
    if (directory || ((smartness & ZipArchive::zipsmNotCompSmall) && size < 5))
        level = 0;
    const bool encrypt = a.Encrypting() && !(directory && (smartness & ZipArchive::zipsmCPassDir)) &&
                         !(size == 0 && (smartness & ZipArchive::zipsmCPFile0));
    a.dirty = true;  // from the first byte on, the old directory may be overwritten
    std::unique_ptr<Output> heldOut;
    if (mayHold && a.Holds(size))
        heldOut = a.HeldOutput(size);
    ZipArchive::EntryWriter writer(heldOut ? *heldOut : *a.out, ZipArchive::Impl::NewHeader(name, directory), level,
                                   encrypt ? &a.password : nullptr, a.encryption, static_cast<std::int64_t>(size),
                                   pieces);
    write(writer);
    ZipFileHeader h = writer.Finish();
    // Marked before it is listed, so that IsHeld can tell this record is in memory.
    if (heldOut)
        ZipArchive::Impl::MarkHeld(h);
    a.AddEntry(h);
    return true;
}

} // namespace

bool ZipArchive::AddNewFile(ZipMemFile& source, const std::string& entryName, int level, int smartness,
                            std::size_t)
{
    const std::uint64_t size = source.GetLength();
    return AddWholeEntry(
        *m_impl, entryName, size, level, smartness,
        [&](EntryWriter& writer) { writer.Write(source.GetData(), static_cast<std::size_t>(size)); }, false, true);
}

bool ZipArchive::AddNewFile(const ZipEntrySource& source, std::uint64_t size, const std::string& entryName,
                            int level, int smartness)
{
    if (!source || size > static_cast<std::uint64_t>(PTRDIFF_MAX))
        return false;
    return AddWholeEntry(*m_impl, entryName, size, level, smartness,
                         [&](EntryWriter& writer) { writer.WriteFrom(source, size); });
}

bool ZipArchive::AddNewFilePieces(const ZipPieceSource& source, std::size_t pieces, std::size_t room,
                                  const std::string& entryName, int level, int smartness)
{
    // Dividing tests the product without overflowing; a room of 0 skips the division and gives a
    // bound of 0.
    if (!source || (room && pieces > static_cast<std::size_t>(PTRDIFF_MAX) / room))
        return false;
    // The rules for small and empty entries go by this product: 2 pieces with a room of 4096 count
    // as 8192, whatever the source delivers.
    const std::uint64_t bound = static_cast<std::uint64_t>(pieces) * room;
    return AddWholeEntry(
        *m_impl, entryName, bound, level, smartness,
        [&](EntryWriter& writer) { writer.WritePieces(source, pieces, room); }, true);
}

} // namespace zipkit
