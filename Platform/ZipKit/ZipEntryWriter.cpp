#include "detail/ZipEntryWriter.h"

#include "detail/ZipDirent.h"
#include "detail/ZipFormat.h"
#include "detail/ZipParallelDeflate.h"
#include "detail/ZipZlib.h"

#include <algorithm>

namespace zipkit {

using namespace detail;

namespace {
constexpr std::size_t kChunk = 1 << 20;
}

ZipArchive::EntryWriter::EntryWriter(Output& out, const ZipFileHeader& header, int level,
                                     const SecretBytes* password, int aesStrength, std::int64_t knownSize, bool pieces)
    : m_out(out), m_header(header)
{
    ZipFileHeader& h = m_header;
    // Taken before the header is written, because Finish writes the final header over this same
    // place.
    h.m_localOffset = out.Position();
    h.m_method = level == 0 ? kMethodStore : kMethodDeflate;
    h.m_flags = kFlagUtf8 | (password ? kFlagEncrypted : 0);
    h.m_aesVersion = password ? 2 : 0;
    h.m_aesStrength = password ? static_cast<std::uint8_t>(aesStrength) : 0;
    h.m_crc = 0;
    h.m_comprSize = h.m_uncomprSize = 0;
    // The data follow the local header at once, so its length cannot change later. A known size
    // settles Zip64 now, from the worst size the data can take; an unknown one reserves the room
    // and leaves the choice to Finish.
    if (knownSize >= 0) {
        const std::uint64_t n = static_cast<std::uint64_t>(knownSize);
        std::uint64_t bound = level == 0 ? n : DeflateBound(n);
        // The stored size includes the encryption overhead, so the bound must as well.
        if (password)
            bound += AesOverhead(aesStrength);
        h.m_localZip64 = TakesZip64(n) || TakesZip64(bound);
    } else {
        h.m_localZip64 = false;
        m_reserve = true;
    }
    h.m_versionNeeded = Dirent::VersionNeeded(h, h.m_localZip64);
    const std::string local = Dirent::EncodeLocal(h, m_reserve);
    out.Write(local.data(), local.size());

    m_sink.reset(new OutputSink(out));
    ByteSink* below = m_sink.get();
    if (password) {
        // Salt and verifier go straight to the bottom sink: they stay unencrypted, stand before
        // the data and still count towards the stored size.
        unsigned char salt[kAesSaltMax];
        RandomBytes(salt, AesSaltSize(aesStrength));
        m_keys.reset(new AesKeys(*password, salt, aesStrength));
        m_sink->Put(salt, AesSaltSize(aesStrength));
        m_sink->Put(m_keys->verifier, kAesVerifierSize);
        m_crypt.reset(new AesEncodeSink(*m_keys, *m_sink));
        below = m_crypt.get();
    }
    // Pieces are made on the workers at every level (stored ones only checked there).
    const int threads = pieces                            ? PieceThreads()
                        : level != 0 && knownSize >= 0 ? ParallelDeflateThreads(static_cast<std::uint64_t>(knownSize))
                                                        : 1;
    if (threads > 1) {
        m_parallel = new ParallelDeflateSink(level, *below, threads, static_cast<std::uint64_t>(knownSize));
        m_compress.reset(m_parallel);
        below = m_parallel;
    } else if (level != 0) {
        // An entry of known size needs no more output room than it can deflate
        // to: small entries do not each set a megabyte aside.
        const std::size_t outChunk =
            knownSize >= 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                 kChunk, DeflateBound(static_cast<std::uint64_t>(knownSize))))
                           : kChunk;
        m_compress.reset(new DeflateSink(level, *below, outChunk));
        below = m_compress.get();
    }
    // With level 0 and no parallel sink, the top is the encryption or the output sink itself.
    m_head = below;
}

ZipArchive::EntryWriter::~EntryWriter() = default;

void ZipArchive::EntryWriter::Write(const unsigned char* data, std::size_t n)
{
    if (m_parallel) {
        // The workers take the CRC of their pieces.
        m_parallel->Put(data, n);
        m_uncompressed += n;
        return;
    }
    // CRC and compression per slice, so that the slice is read from cache the second time.
    while (n) {
        // For example, 2,500,000 bytes go down as two slices of 1,048,576 and one of 402,848.
        const std::size_t k = std::min(n, kChunk);
        m_crc = Crc32(m_crc, data, k);
        m_head->Put(data, k);
        m_uncompressed += k;
        data += k;
        n -= k;
    }
}

void ZipArchive::EntryWriter::WriteFrom(const ZipEntrySource& source, std::uint64_t size)
{
    // An empty entry never calls the source; its CRC stays 0 and Finish still closes the chain.
    if (size == 0)
        return;
    if (m_parallel) {
        m_parallel->PutFrom(source, size);
        m_uncompressed += size;
        return;
    }
    // Ranges of the slice Write takes, so that every stage below sees the same calls.
    const std::size_t bufferSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, kChunk));
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[bufferSize]);
    // Here the source is asked for ranges in rising order without gaps, each at most the buffer's
    // size.
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(size - at, bufferSize));
        source(at, buffer.get(), k);
        Write(buffer.get(), k);
        at += k;
    }
}

void ZipArchive::EntryWriter::WritePieces(const ZipPieceSource& source, std::size_t pieces, std::size_t room)
{
    if (m_parallel) {
        // The made pieces' sizes are not known beforehand, so the sink reports the total it took.
        m_uncompressed += m_parallel->PutMade(source, pieces, room);
        return;
    }
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[std::max<std::size_t>(room, 1)]);
    for (std::size_t k = 0; k < pieces; ++k) {
        const std::size_t n = source(k, buffer.get(), room);
        // Checked before Write, which would otherwise read past the end of the buffer.
        if (n > room)
            ZipException::Throw(ZipException::generic, "A piece of entry '" + m_header.m_name + "' overran its room.");
        Write(buffer.get(), n);
    }
}

const ZipFileHeader& ZipArchive::EntryWriter::Finish()
{
    // Must come before the CRC and the count are read: stages may still hold data that reach the
    // output only now.
    m_head->Finish();
    if (m_parallel)
        m_crc = m_parallel->Crc();
    ZipFileHeader& h = m_header;
    h.m_uncomprSize = m_uncompressed;
    h.m_comprSize = m_sink->Count();
    h.m_crc = h.m_aesVersion == 2 ? 0 : m_crc;  // AE-2 entries carry no CRC
    // Reached when the sizes need Zip64 but the header does not have it yet. With reserved room it
    // is switched on here; an entry announced as 100 bytes that received 5 GiB has no such room
    // and throws.
    if (!h.m_localZip64 && (TakesZip64(h.m_uncomprSize) || TakesZip64(h.m_comprSize))) {
        if (!m_reserve)
            ZipException::Throw(ZipException::tooLarge, "Entry '" + h.m_name + "' outgrew its header.");
        h.m_localZip64 = true;
    }
    h.m_versionNeeded = Dirent::VersionNeeded(h, h.m_localZip64);
    const std::string local = Dirent::EncodeLocal(h, m_reserve);
    // Encoded with the same m_reserve as the first time, so that it covers the provisional header
    // and not the data behind it.
    m_out.Patch(h.m_localOffset, local.data(), local.size());
    m_keys.reset();
    return h;
}

} // namespace zipkit
