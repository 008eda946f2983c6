/*
 * Unpacks a bzip2 stream, pushed in pieces of any size, into a bounded target. The constructor
 * sets up bzlib's state, Put may then be called repeatedly and commits the decoded bytes region by
 * region, and Finish, called after the last Put, throws if the stream's end was not reached.
 * Failures of bzlib become ZipException.
 */
#include "detail/ZipBzip2.h"

#include "ZipException.h"
#include "detail/ZipTarget.h"

#include <algorithm>
#include <bzlib.h>
#include <climits>
#include <string>

namespace zipkit::detail {

namespace {

[[noreturn]] void Bzip2Fail(const char* operation, int rc)
{
    std::string text = std::string("bzip2 ") + operation + " failed (" + std::to_string(rc) + ")";
    ZipException::Throw(rc == BZ_MEM_ERROR ? ZipException::memoryError
                        : (rc == BZ_DATA_ERROR || rc == BZ_DATA_ERROR_MAGIC) ? ZipException::badZipFile
                                                                             : ZipException::compressionError,
                        text);
}

} // namespace

struct Bunzip2Sink::State {
    bz_stream bs{};
};

Bunzip2Sink::Bunzip2Sink(BoundedTarget& target, std::size_t chunk)
    : m_state(new State), m_target(target), m_chunk(chunk)
{
    int rc = BZ2_bzDecompressInit(&m_state->bs, 0, 0);
    if (rc != BZ_OK)
        Bzip2Fail("BZ2_bzDecompressInit", rc);
}

Bunzip2Sink::~Bunzip2Sink() { BZ2_bzDecompressEnd(&m_state->bs); }

void Bunzip2Sink::Put(const unsigned char* data, std::size_t n)
{
    bz_stream& bs = m_state->bs;
    while (n && !m_ended) {
        // avail_in is an unsigned int, so a larger piece goes to bzlib in slices of at most
        // UINT_MAX bytes.
        std::size_t k = std::min<std::size_t>(n, UINT_MAX);
        bs.next_in = reinterpret_cast<char*>(const_cast<unsigned char*>(data));
        bs.avail_in = static_cast<unsigned>(k);
        // Until the input is taken and a call left room: the output of the
        // last bytes in may not all fit the room of one call.
        for (bool full = true; (bs.avail_in || full) && !m_ended;) {
            std::size_t room = 0;
            unsigned char* out = m_target.Region(m_chunk, room);
            bs.next_out = reinterpret_cast<char*>(out);
            bs.avail_out = static_cast<unsigned>(room);
            unsigned before = bs.avail_in;
            int rc = BZ2_bzDecompress(&bs);
            std::size_t produced = room - bs.avail_out;
            m_target.Commit(out, produced);
            // A region filled to its last byte may leave output inside bzlib, so another call
            // follows even without input; that call may produce nothing, which is no error because
            // before is then 0.
            full = bs.avail_out == 0;
            // Ends both loops: bytes behind the stream's end are ignored, here and in later calls.
            if (rc == BZ_STREAM_END)
                m_ended = true;
            else if (rc != BZ_OK)
                Bzip2Fail("BZ2_bzDecompress", rc);
            else if (produced == 0 && bs.avail_in == before && before)
                Bzip2Fail("BZ2_bzDecompress", BZ_DATA_ERROR);  // no progress: never loop
        }
        data += k;
        n -= k;
    }
}

void Bunzip2Sink::Finish()
{
    if (!m_ended)
        ZipException::Throw(ZipException::badZipFile, "Bzip2 data end before the stream does.");
}

} // namespace zipkit::detail
