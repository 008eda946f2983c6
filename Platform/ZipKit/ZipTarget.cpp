/*
 * Lends decoders memory to write into and takes back what they wrote, within an entry's declared
 * size. A Commit follows a Region, and counts, checksums and passes on the bytes. Once m_stop
 * bytes are out, the next Region throws HeadComplete through the decoder.
 */
#include "detail/ZipTarget.h"

#include "ZipException.h"
#include "detail/ZipZlib.h"

#include <algorithm>
#include <cstring>

namespace zipkit::detail {

unsigned char* BoundedTarget::Region(std::size_t chunk, std::size_t& size)
{
    if (m_produced >= m_stop)
        throw HeadComplete();
    const std::uint64_t bound = std::min(m_declared, m_stop);
    const std::uint64_t allowed = bound - std::min(bound, m_produced);
    // All declared bytes are out, yet a decoder may still need room to reach its end marker. With
    // 10 of 10 produced it gets one spare byte, and filling that makes Commit throw.
    if (allowed == 0) {
        size = 1;
        return &m_probe;
    }
    size = static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::size_t>(chunk, 1), allowed));
    if (m_sink) {
        if (m_buffer.size() < size)
            m_buffer.resize(size);
        return m_buffer.data();
    }
    return m_file->AppendRegion(size);
}

void BoundedTarget::Commit(const unsigned char* region, std::size_t n)
{
    if (n == 0)
        return;
    m_produced += n;
    if (m_produced > m_declared)
        ZipException::Throw(ZipException::badZipFile, "Entry data are longer than the declared size.");
    m_crc = Crc32(m_crc, region, n);
    if (m_sink)
        (*m_sink)(region, n);
    else
        m_file->Commit(n);
}

void StoreDecodeSink::Put(const unsigned char* data, std::size_t n)
{
    while (n) {
        std::size_t room = 0;
        unsigned char* out = m_target.Region(n, room);
        std::size_t k = std::min(room, n);
        std::memcpy(out, data, k);
        m_target.Commit(out, k);
        data += k;
        n -= k;
    }
}

} // namespace zipkit::detail
