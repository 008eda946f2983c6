/*
 * Translates entry headers between their bytes in a zip archive and ZipFileHeader. ReadCentral
 * parses one central directory record, letting extra fields replace what the fixed part cannot
 * hold: 64-bit values, the real method of an AES entry, a Unicode name. AppendCentral and
 * EncodeLocal do the reverse, rebuilding the zip64 and AES fields from the header's values.
 * DataOffset goes from a parsed central record to the local header in the file, checks that both
 * agree on how to decode, and finds where the data start. Throughout, m_method is the real
 * compression method, and a nonzero m_aesVersion marks an AES entry.
 */
#include "detail/ZipDirent.h"

#include "detail/ZipBuffer.h"
#include "detail/ZipFormat.h"
#include "detail/ZipNames.h"
#include "detail/ZipZlib.h"

namespace zipkit {

using namespace detail;

namespace {

// The name without leading "./" (as tar-minded tools write the names of a
// folder packed as "."); a name that is nothing else stays as it is.
std::string WithoutDotFolder(const std::string& name)
{
    // "././a.txt" is cut at 4 and gives "a.txt". For "./" the size is not above at + 2, so the
    // loop stops and the result is never empty.
    std::size_t at = 0;
    while (name.compare(at, 2, "./") == 0 && name.size() > at + 2)
        at += 2;
    return name.substr(at);
}

} // namespace

std::uint64_t& detail::Zip64Threshold()
{
    // Handed out by reference: an assignment through it changes the limit for the whole process.
    static std::uint64_t threshold = kMax32;
    return threshold;
}

// Returns the bytes the record took, which is where the next one begins. The header is filled as
// parsing goes on, so after an exception it is partly overwritten and not to be used.
std::size_t ZipArchive::Dirent::ReadCentral(const unsigned char* data, std::size_t size,
                                            std::uint64_t dataEnd, ZipFileHeader& h)
{
    ReadCursor c(data, size);
    const std::uint32_t sig = c.u32();
    h.m_versionMadeBy = c.u16();
    h.m_versionNeeded = c.u16();
    h.m_flags = c.u16();
    std::uint16_t method = c.u16();
    h.m_modTime = c.u16();
    h.m_modDate = c.u16();
    h.m_crc = c.u32();
    // Sizes, offset, disk and method stay in locals, the first three widened to 64 bits, because
    // an extra field may still replace them.
    std::uint64_t compr = c.u32();
    std::uint64_t uncompr = c.u32();
    const std::uint16_t nameLen = c.u16();
    const std::uint16_t extraLen = c.u16();
    const std::uint16_t commentLen = c.u16();
    std::uint32_t disk = c.u16();
    h.m_internalAttr = c.u16();
    h.m_externalAttr = c.u32();
    std::uint64_t offset = c.u32();
    if (!c.ok() || sig != kCentralSig)
        ZipException::Damaged("Central directory record is damaged.");
    h.m_rawName = c.str(nameLen);
    const unsigned char* extra = c.bytes(extraLen);
    h.m_comment = c.str(commentLen);
    if (!c.ok())
        ZipException::Damaged("Central directory record runs past the directory.");

    std::string unicodeName;
    h.m_extraCentral.clear();
    h.m_aesVersion = h.m_aesStrength = 0;
    std::uint16_t aesMethod = 0;
    ReadCursor e(extra, extraLen);
    // An extra field starts with a 4-byte id and length; one to three bytes left over at the end
    // are ignored.
    while (e.left() >= 4) {
        const std::uint16_t id = e.u16();
        const std::uint16_t len = e.u16();
        const unsigned char* field = e.bytes(len);
        if (!field)
            ZipException::Damaged("Extra field of '" + h.m_rawName + "' runs past its record.");
        ReadCursor f(field, len);
        if (id == kExtraZip64) {
            // Only the values whose 32-bit field overflowed are present, in this order.
            if (uncompr == kMax32) uncompr = f.u64();
            // With sizes 100 and 80 and an offset of 0xFFFFFFFF, the field holds one 8-byte value,
            // and it goes to the offset because the two size tests fail.
            if (compr == kMax32) compr = f.u64();
            if (offset == kMax32) offset = f.u64();
            if (disk == kMax16) disk = f.u32();
            if (!f.ok())
                ZipException::Damaged("Zip64 extra field of '" + h.m_rawName + "' is too short.");
        } else if (id == kExtraAes) {
            const std::uint16_t version = f.u16();
            const std::uint8_t v1 = f.u8(), v2 = f.u8();
            const std::uint8_t strength = f.u8();
            // The record's own method field says only that the entry is AES; the compression used
            // beneath is named here.
            aesMethod = f.u16();
            if (!f.ok() || v1 != 'A' || v2 != 'E')
                ZipException::Damaged("AES extra field of '" + h.m_rawName + "' is damaged.");
            if ((version != 1 && version != 2) || strength < 1 || strength > 3)
                ZipException::Throw(ZipException::notSupported,
                                    "AES version or key strength of '" + h.m_rawName + "' is not supported.");
            h.m_aesVersion = static_cast<std::uint8_t>(version);
            h.m_aesStrength = strength;
        } else {
            if (id == 0x7075) {
                // Info-ZIP Unicode path: valid while its CRC matches the stored name.
                const std::uint8_t version = f.u8();
                const std::uint32_t crc = f.u32();
                std::string name = f.ok() ? f.str(f.left()) : std::string();
                if (f.ok() && version == 1 && crc == Crc32(0, h.m_rawName.data(), h.m_rawName.size()) &&
                    IsValidUtf8(name))
                    unicodeName = name;
            }
            // Other fields, the Unicode path included, are kept byte for byte for AppendCentral.
            // The zip64 and AES fields are left out because it builds them anew, and they would
            // appear twice.
            WriteCursor keep(h.m_extraCentral);
            keep.u16(id);
            keep.u16(len);
            keep.bytes(field, len);
        }
    }

    // Tested after the extra fields, since a disk number of 0xFFFF may have been replaced by the
    // one in the zip64 field.
    if (disk != 0)
        ZipException::Throw(ZipException::notSupported, "Archives split over volumes are not supported.");
    if (method == kMethodAes) {
        if (!h.m_aesVersion)
            ZipException::Damaged("AES entry '" + h.m_rawName + "' has no AES extra field.");
        if (!(h.m_flags & kFlagEncrypted))
            ZipException::Damaged("AES entry '" + h.m_rawName + "' is not marked encrypted.");
        method = aesMethod;
    } else {
        // An AES field on an entry with another method is dropped, so that the entry is not taken
        // for encrypted by AES.
        h.m_aesVersion = h.m_aesStrength = 0;
    }
    // Compares by subtraction, since a sum with a huge 64-bit offset could wrap around. With
    // dataEnd 1000, offset 900 and a 30-byte local header, 70 bytes remain, so a compressed size
    // of 71 is refused.
    if (offset > dataEnd || dataEnd - offset < kLocalSize || compr > dataEnd - offset - kLocalSize)
        ZipException::Damaged("Entry '" + h.m_rawName + "' lies outside the archive's data.");

    h.m_method = method;
    h.m_comprSize = compr;
    h.m_uncomprSize = uncompr;
    h.m_localOffset = offset;
    h.m_localZip64 = false;
    // The UTF-8 flag wins over the Unicode path field, and the legacy decoding is the last resort.
    // The stored bytes stay in m_rawName, from which the headers are written back.
    std::string name = (h.m_flags & kFlagUtf8) ? h.m_rawName
                       : !unicodeName.empty()   ? unicodeName
                                                : DecodeLegacyName(h.m_rawName);
    h.m_name = WithoutDotFolder(ToStoredName(name));
    return c.offset();
}

std::uint16_t ZipArchive::Dirent::VersionNeeded(const ZipFileHeader& h, bool zip64)
{
    // The tests go up in version, so the last that applies is the highest: a bzip2 entry under AES
    // needs 51.
    std::uint16_t v = 20;
    if (zip64) v = 45;
    if (h.m_method == kMethodBzip2) v = 46;
    if (h.m_aesVersion) v = 51;
    return v;
}

void ZipArchive::Dirent::AppendCentral(std::string& out, const ZipFileHeader& h)
{
    // A local header with a zip64 field makes both sizes 64-bit here too, however small they are.
    const bool bigUncompr = h.m_localZip64 || TakesZip64(h.m_uncomprSize);
    const bool bigCompr = h.m_localZip64 || TakesZip64(h.m_comprSize);
    const bool bigOffset = TakesZip64(h.m_localOffset);
    const bool zip64 = bigUncompr || bigCompr || bigOffset;

    std::string extra;
    WriteCursor x(extra);
    if (zip64) {
        x.u16(kExtraZip64);
        // Counts 8 bytes for each value present: both sizes without the offset make 16. The values
        // follow in the order ReadCentral takes them.
        x.u16(static_cast<std::uint16_t>(8 * (bigUncompr + bigCompr + bigOffset)));
        if (bigUncompr) x.u64(h.m_uncomprSize);
        if (bigCompr) x.u64(h.m_comprSize);
        if (bigOffset) x.u64(h.m_localOffset);
    }
    if (h.m_aesVersion) {
        x.u16(kExtraAes);
        x.u16(7);
        x.u16(h.m_aesVersion);
        x.u8('A');
        x.u8('E');
        x.u8(h.m_aesStrength);
        x.u16(h.m_method);
    }
    x.bytes(h.m_extraCentral);
    // The lengths go into 16-bit fields. The check comes before the first write to out, so a
    // refused entry leaves no partial record there.
    if (extra.size() > kMax16 || h.m_rawName.size() > kMax16 || h.m_comment.size() > kMax16)
        ZipException::Throw(ZipException::tooLarge, "Header fields of '" + h.m_name + "' are too long.");

    std::uint16_t needed = VersionNeeded(h, zip64);
    // A higher version read from an existing record is kept, as the entry may need a feature not
    // considered here.
    if (h.m_versionNeeded > needed)
        needed = h.m_versionNeeded;
    WriteCursor w(out);
    w.u32(kCentralSig);
    w.u16(h.m_versionMadeBy);
    w.u16(needed);
    w.u16(h.m_flags);
    w.u16(h.m_aesVersion ? kMethodAes : h.m_method);
    w.u16(h.m_modTime);
    w.u16(h.m_modDate);
    w.u32(h.m_crc);
    // The marker must go with the same flag that put the value in the zip64 field, or a reader
    // would take the 8-byte values for the wrong fields.
    w.u32(bigCompr ? kMax32 : static_cast<std::uint32_t>(h.m_comprSize));
    w.u32(bigUncompr ? kMax32 : static_cast<std::uint32_t>(h.m_uncomprSize));
    w.u16(static_cast<std::uint16_t>(h.m_rawName.size()));
    w.u16(static_cast<std::uint16_t>(extra.size()));
    w.u16(static_cast<std::uint16_t>(h.m_comment.size()));
    w.u16(0);
    w.u16(h.m_internalAttr);
    w.u32(h.m_externalAttr);
    w.u32(bigOffset ? kMax32 : static_cast<std::uint32_t>(h.m_localOffset));
    w.bytes(h.m_rawName);
    w.bytes(extra);
    w.bytes(h.m_comment);
}

// With reserve set, a filler field takes the same 20 bytes as a zip64 field would. A header
// encoded again with m_localZip64 set therefore has the same length, and the data behind it need
// not move.
std::string ZipArchive::Dirent::EncodeLocal(const ZipFileHeader& h, bool reserve)
{
    const bool zip64 = h.m_localZip64;
    std::string extra;
    WriteCursor x(extra);
    if (zip64 || reserve) {
        x.u16(zip64 ? kExtraZip64 : kExtraReserve);
        x.u16(16);
        x.u64(zip64 ? h.m_uncomprSize : 0);
        x.u64(zip64 ? h.m_comprSize : 0);
    }
    if (h.m_aesVersion) {
        x.u16(kExtraAes);
        x.u16(7);
        x.u16(h.m_aesVersion);
        x.u8('A');
        x.u8('E');
        x.u8(h.m_aesStrength);
        x.u16(h.m_method);
    }
    std::string out;
    WriteCursor w(out);
    w.u32(kLocalSig);
    w.u16(VersionNeeded(h, zip64));
    w.u16(h.m_flags);
    w.u16(h.m_aesVersion ? kMethodAes : h.m_method);
    w.u16(h.m_modTime);
    w.u16(h.m_modDate);
    w.u32(h.m_crc);
    // Unlike in the central record, both sizes move to the zip64 field together.
    w.u32(zip64 ? kMax32 : static_cast<std::uint32_t>(h.m_comprSize));
    w.u32(zip64 ? kMax32 : static_cast<std::uint32_t>(h.m_uncomprSize));
    w.u16(static_cast<std::uint16_t>(h.m_rawName.size()));
    w.u16(static_cast<std::uint16_t>(extra.size()));
    w.bytes(h.m_rawName);
    w.bytes(extra);
    return out;
}

std::uint64_t ZipArchive::Dirent::DataOffset(ZipAbstractFile& file, const ZipFileHeader& h,
                                             std::uint64_t dataEnd)
{
    const std::uint64_t at = h.m_localOffset;
    if (at > dataEnd || dataEnd - at < kLocalSize)
        ZipException::Damaged("Local header of '" + h.m_name + "' lies outside the archive.");
    unsigned char raw[kLocalSize];
    if (file.ReadAt(at, raw, sizeof raw) != sizeof raw)
        ZipException::Damaged("Local header of '" + h.m_name + "' is cut off.");
    ReadCursor c(raw, sizeof raw);
    const std::uint32_t sig = c.u32();
    c.skip(2);
    const std::uint16_t flags = c.u16();
    const std::uint16_t method = c.u16();
    // Passes over time, date, CRC and the two sizes, 2 + 2 + 4 + 4 + 4 bytes; the central record's
    // values are used for these.
    c.skip(16);
    const std::uint16_t nameLen = c.u16();
    const std::uint16_t extraLen = c.u16();
    if (!c.ok() || sig != kLocalSig)
        ZipException::Damaged("Local header of '" + h.m_name + "' is damaged.");
    // Uses the local header's own lengths, as its extra fields may differ from the central ones. A
    // header at 100 with a 5-byte name and 20 bytes of extra gives 100 + 30 + 5 + 20 = 155.
    const std::uint64_t start = at + kLocalSize + nameLen + extraLen;
    if (start > dataEnd || h.m_comprSize > dataEnd - start)
        ZipException::Damaged("Data of '" + h.m_name + "' run past the end of the archive.");

    // What decides the decoding must agree in both headers: AE-2 entries carry
    // no CRC, so a changed method would otherwise go unnoticed.
    bool agree = method == (h.m_aesVersion ? kMethodAes : h.m_method) &&
                 (flags & kFlagEncrypted) == (h.m_flags & kFlagEncrypted);
    // The local extra fields are read for AES entries alone; the others are settled by method and
    // flag.
    if (agree && h.m_aesVersion) {
        std::string extra(extraLen, '\0');
        if (file.ReadAt(at + kLocalSize + nameLen, &extra[0], extraLen) != extraLen)
            ZipException::Damaged("Local header of '" + h.m_name + "' is cut off.");
        ReadCursor e(reinterpret_cast<const unsigned char*>(extra.data()), extra.size());
        bool found = false;
        while (e.left() >= 4 && !found) {
            const std::uint16_t id = e.u16();
            const std::uint16_t len = e.u16();
            const unsigned char* field = e.bytes(len);
            if (id != kExtraAes || !field)
                continue;
            ReadCursor f(field, len);
            const std::uint16_t version = f.u16();
            f.skip(2);
            const std::uint8_t strength = f.u8();
            const std::uint16_t actual = f.u16();
            // Version, key strength and real method must all match the central record. If no field
            // matches, the headers count as disagreeing.
            found = f.ok() && version == h.m_aesVersion && strength == h.m_aesStrength && actual == h.m_method;
        }
        agree = found;
    }
    if (!agree)
        ZipException::Damaged("Local and central headers of '" + h.m_name + "' disagree.");
    return start;
}

} // namespace zipkit
