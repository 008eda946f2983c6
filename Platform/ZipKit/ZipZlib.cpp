/*
 * Wraps zlib's raw deflate and inflate as sinks that input is pushed into. The compressor runs
 * zlib over one reused output chunk and hands what each call yields to the next sink; the
 * decompressor writes straight into regions lent by its target and commits what came out. Both
 * start their stream in the constructor and expect Finish after the last Put: it ends the
 * compressed stream, or checks that the inflated one ended. Failures of zlib leave as
 * ZipException.
 */
#include "detail/ZipZlib.h"

#include "ZipException.h"
#include "detail/ZipTarget.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace zipkit::detail {

namespace {

[[noreturn]] void ZlibFail(const char* operation, int rc, const z_stream* zs)
{
    std::string text = std::string("zlib ") + operation + " failed (" + std::to_string(rc) + ")";
    if (zs && zs->msg)
        text += std::string(": ") + zs->msg;
    ZipException::Throw(rc == Z_MEM_ERROR ? ZipException::memoryError
                        : rc == Z_DATA_ERROR ? ZipException::badZipFile
                                             : ZipException::compressionError,
                        text);
}

} // namespace

// For n = 100000 this is 100000 + 24 + 6 + 0 + 13 + 7 * 5 = 100078; n = 0 still gives 18.
std::uint64_t DeflateBound(std::uint64_t n)
{
    // zlib's bound for raw deflate with the default memory level, plus stored-block headers.
    return n + (n >> 12) + (n >> 14) + (n >> 25) + 13 + (n / 16383 + 1) * 5;
}

// Must stay at one address while the stream is open: zlib's internal state points back at its
// z_stream and refuses calls made through a copy.
struct DeflateSink::State {
    z_stream zs{};
};

DeflateSink::DeflateSink(int level, ByteSink& next, std::size_t chunk)
    : m_state(new State), m_next(next), m_out(new unsigned char[chunk]), m_outSize(chunk)
{
    // Negative window bits select raw deflate, without zlib's header and checksum, which is the
    // form zip entries hold.
    int rc = deflateInit2(&m_state->zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        ZlibFail("deflateInit2", rc, &m_state->zs);
}

DeflateSink::~DeflateSink() { deflateEnd(&m_state->zs); }

void DeflateSink::Run(int flush)
{
    z_stream& zs = m_state->zs;
    for (;;) {
        zs.next_out = m_out.get();
        zs.avail_out = static_cast<uInt>(m_outSize);
        int rc = deflate(&zs, flush);
        if (rc == Z_STREAM_ERROR)
            ZlibFail("deflate", rc, &zs);
        std::size_t produced = m_outSize - zs.avail_out;
        if (produced)
            m_next.Put(m_out.get(), produced);
        if (flush == Z_FINISH) {
            if (rc == Z_STREAM_END)
                return;
        } else if (zs.avail_in == 0 && zs.avail_out != 0) {
            return;
        }
        // A call without flush that follows an exactly filled chunk may also give Z_BUF_ERROR and
        // no output; it has returned above, so this test has to come after that one.
        if (rc == Z_BUF_ERROR && produced == 0)
            ZlibFail("deflate", rc, &zs);
    }
}

void DeflateSink::Put(const unsigned char* data, std::size_t n)
{
    z_stream& zs = m_state->zs;
    while (n) {
        std::size_t k = std::min<std::size_t>(n, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(data);
        zs.avail_in = static_cast<uInt>(k);
        // Comes back only when zlib has taken all k bytes, so data can move on.
        Run(Z_NO_FLUSH);
        data += k;
        n -= k;
    }
}

void DeflateSink::Finish()
{
    m_state->zs.next_in = nullptr;
    m_state->zs.avail_in = 0;
    Run(Z_FINISH);
    m_next.Finish();
}

struct InflateSink::State {
    z_stream zs{};
};

InflateSink::InflateSink(BoundedTarget& target, std::size_t chunk)
    : m_state(new State), m_target(target), m_chunk(chunk)
{
    int rc = inflateInit2(&m_state->zs, -MAX_WBITS);
    if (rc != Z_OK)
        ZlibFail("inflateInit2", rc, &m_state->zs);
}

InflateSink::~InflateSink() { inflateEnd(&m_state->zs); }

void InflateSink::Put(const unsigned char* data, std::size_t n)
{
    z_stream& zs = m_state->zs;
    while (n && !m_ended) {
        std::size_t k = std::min<std::size_t>(n, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(data);
        zs.avail_in = static_cast<uInt>(k);
        // Until the input is taken and a call left room: the output of the
        // last bytes in may not all fit the room of one call.
        for (bool full = true; (zs.avail_in || full) && !m_ended;) {
            std::size_t room = 0;
            unsigned char* out = m_target.Region(m_chunk, room);
            zs.next_out = out;
            zs.avail_out = static_cast<uInt>(room);
            // Tells a stall from the extra call made after a full region with no input left, where
            // Z_BUF_ERROR and no output are normal.
            uInt before = zs.avail_in;
            int rc = inflate(&zs, Z_NO_FLUSH);
            std::size_t produced = room - zs.avail_out;
            m_target.Commit(out, produced);
            full = zs.avail_out == 0;
            if (rc == Z_STREAM_END)
                m_ended = true;
            else if (rc == Z_NEED_DICT)
                ZlibFail("inflate", Z_DATA_ERROR, &zs);
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                ZlibFail("inflate", rc, &zs);
            else if (produced == 0 && zs.avail_in == before && before)
                ZlibFail("inflate", rc, &zs);  // no progress: never loop
        }
        data += k;
        n -= k;
    }
}

void InflateSink::Finish()
{
    // Even an empty deflate stream has an end marker, so getting no input at all fails here too.
    if (!m_ended)
        ZipException::Throw(ZipException::badZipFile, "Deflate data end before the stream does.");
}

} // namespace zipkit::detail
