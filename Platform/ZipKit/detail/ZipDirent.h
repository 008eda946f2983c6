#pragma once
// Central and local headers: decoding with checks, encoding.

#include "ZipArchive.h"

#include <cstdint>
#include <string>

namespace zipkit {

struct ZipArchive::Dirent {
    // Decodes the central record at data (size bytes of directory left) into h
    // and returns its length. Offsets and sizes must lie below dataEnd.
    static std::size_t ReadCentral(const unsigned char* data, std::size_t size,
                                   std::uint64_t dataEnd, ZipFileHeader& h);
    static void AppendCentral(std::string& out, const ZipFileHeader& h);
    // Local header. With reserve, an entry without Zip64 sizes keeps room for them.
    static std::string EncodeLocal(const ZipFileHeader& h, bool reserve);
    static std::uint16_t VersionNeeded(const ZipFileHeader& h, bool zip64);
    // Offset of the entry's data after checking its local header.
    static std::uint64_t DataOffset(ZipAbstractFile& file, const ZipFileHeader& h,
                                    std::uint64_t dataEnd);
};

} // namespace zipkit
