#pragma once
// What the kit knows of one entry: the central directory record, decoded.

#include <cstdint>
#include <ctime>
#include <string>

namespace zipkit {

class ZipArchive;

class ZipFileHeader {
public:
    ZipFileHeader() = default;
    // A header for a new entry; the name may use '\' or '/' between folders.
    explicit ZipFileHeader(const std::string& name) { SetFileName(name); }

    // The entry's name, UTF-8, folders joined by '\'.
    std::string GetFileName() const;
    void SetFileName(const std::string& name);

    std::uint64_t GetUncomprSize() const { return m_uncomprSize; }
    std::uint64_t GetComprSize() const { return m_comprSize; }
    std::uint32_t GetCrc() const { return m_crc; }
    // Compression of the data: 0 stored, 8 deflate, 12 bzip2 (also for AES entries).
    std::uint16_t GetCompressionMethod() const { return m_method; }
    bool IsEncrypted() const { return (m_flags & 1u) != 0; }
    // 255 none, 1/2/3 WinZip AES 128/192/256, 0 for the old zip encryption.
    int GetEncryptionMethod() const;
    bool IsDirectory() const;
    // Compressed size * 100 / uncompressed size; 0 for an empty entry.
    float GetCompressionRatio() const;
    // Modification time of the entry (local time).
    std::time_t GetTime() const;
    std::uint16_t GetGeneralPurposeFlag() const { return m_flags; }

private:
    friend class ZipArchive;

    std::string m_name;                // UTF-8, '/' between folders
    std::string m_rawName;             // bytes as stored in the archive
    std::string m_extraCentral;        // central extra fields the kit does not own
    std::string m_comment;
    std::uint64_t m_uncomprSize = 0;
    std::uint64_t m_comprSize = 0;     // stored bytes, including encryption overhead
    std::uint64_t m_localOffset = 0;
    std::uint32_t m_crc = 0;
    std::uint32_t m_externalAttr = 0;
    std::uint16_t m_versionMadeBy = 0;
    std::uint16_t m_versionNeeded = 0;
    std::uint16_t m_flags = 0;
    std::uint16_t m_method = 0;        // actual method (AES entries: from the AES field)
    std::uint16_t m_modTime = 0;
    std::uint16_t m_modDate = 0;
    std::uint16_t m_internalAttr = 0;
    std::uint8_t m_aesVersion = 0;     // 0 none, 1 AE-1, 2 AE-2
    std::uint8_t m_aesStrength = 0;    // 1, 2, 3 for 128, 192, 256 bits
    bool m_localZip64 = false;         // the local header carries Zip64 sizes
};

} // namespace zipkit
