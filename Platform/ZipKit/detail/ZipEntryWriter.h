#pragma once
// Writes one entry as its bytes come: local header, then CRC, compression and
// encryption stacked on the archive's output; Finish patches the local header.

#include "ZipArchive.h"
#include "ZipCrypto.h"
#include "ZipOutput.h"

#include <memory>

namespace zipkit {

namespace detail {
class ParallelDeflateSink;
}

class ZipArchive::EntryWriter {
public:
    // knownSize < 0: size unknown (staged entry), room for Zip64 is kept.
    // password null: not encrypted; else AES of the given strength (1..3).
    // pieces: the data come from WritePieces, knownSize is their largest size.
    EntryWriter(detail::Output& out, const ZipFileHeader& header, int level,
                const detail::SecretBytes* password, int aesStrength, std::int64_t knownSize, bool pieces = false);
    ~EntryWriter();
    EntryWriter(const EntryWriter&) = delete;
    EntryWriter& operator=(const EntryWriter&) = delete;

    void Write(const unsigned char* data, std::size_t n);
    // Writes size bytes that source makes range by range (the entry's whole
    // data): the same stored bytes as Write of all of them at once.
    void WriteFrom(const ZipEntrySource& source, std::uint64_t size);
    // Writes the pieces that source makes (the entry's whole data).
    void WritePieces(const ZipPieceSource& source, std::size_t pieces, std::size_t room);
    // Ends the data and returns the finished header.
    const ZipFileHeader& Finish();
    std::uint64_t LocalOffset() const { return m_header.m_localOffset; }

private:
    detail::Output& m_out;
    ZipFileHeader m_header;
    bool m_reserve = false;
    std::uint64_t m_uncompressed = 0;
    std::uint32_t m_crc = 0;
    std::unique_ptr<detail::OutputSink> m_sink;
    std::unique_ptr<detail::AesKeys> m_keys;
    std::unique_ptr<detail::ByteSink> m_crypt;
    std::unique_ptr<detail::ByteSink> m_compress;
    detail::ParallelDeflateSink* m_parallel = nullptr;  // m_compress when the entry deflates in parallel
    detail::ByteSink* m_head = nullptr;
};

} // namespace zipkit
