#include "detail/ZipParallelDeflate.h"

#include "ZipException.h"
#include "detail/ZipWorkers.h"
#include "detail/ZipZlib.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <zlib.h>

namespace zipkit::detail {

namespace {

constexpr std::size_t kParallelWindow = 32768;
constexpr std::size_t kParallelMinPiece = 65536;

// One raw deflate stream per worker thread, reset for every piece.
class PieceDeflater {
public:
    ~PieceDeflater()
    {
        if (m_ready)
            deflateEnd(&m_zs);
    }
    z_stream& Stream(int level)
    {
        if (m_ready && m_level != level) {
            deflateEnd(&m_zs);
            m_ready = false;
        }
        if (!m_ready) {
            m_zs = z_stream{};
            const int rc = deflateInit2(&m_zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            if (rc != Z_OK)
                ZipException::Throw(rc == Z_MEM_ERROR ? ZipException::memoryError : ZipException::compressionError,
                                    "zlib deflateInit2 failed (" + std::to_string(rc) + ")");
            m_ready = true;
            m_level = level;
        } else if (deflateReset(&m_zs) != Z_OK) {
            ZipException::Throw(ZipException::compressionError, "zlib deflateReset failed");
        }
        return m_zs;
    }

private:
    z_stream m_zs{};
    bool m_ready = false;
    int m_level = 0;
};

} // namespace

struct ParallelDeflateSink::Piece {
    const unsigned char* in = nullptr;
    std::size_t n = 0;
    const unsigned char* dict = nullptr;
    std::size_t dictSize = 0;
    std::unique_ptr<unsigned char[]> out;  // not zero-filled: deflate writes what is used
    std::size_t outCapacity = 0;
    std::size_t outSize = 0;
    std::uint32_t crc = 0;
    bool done = false;
    std::exception_ptr error;
    // A piece made by a source: its bytes (after its window unless dict was given).
    const ZipEntrySource* source = nullptr;
    std::uint64_t offset = 0;
    std::unique_ptr<unsigned char[]> made;
    std::size_t madeCapacity = 0;

    void Make()
    {
        const std::size_t window = dict ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(offset, kParallelWindow));
        const std::size_t need = window + n;
        if (madeCapacity < need) {
            made.reset(new unsigned char[need]);
            madeCapacity = need;
        }
        (*source)(offset - window, made.get(), need);
        if (!dict) {
            dict = made.get();
            dictSize = window;
        }
        in = made.get() + window;
    }

    // Deflates the input into out, ending on a byte boundary without the final bit.
    void Deflate(int level)
    {
        crc = Crc32(0, in, n);
        thread_local PieceDeflater deflater;
        z_stream& zs = deflater.Stream(level);
        if (dictSize && deflateSetDictionary(&zs, dict, static_cast<uInt>(dictSize)) != Z_OK)
            ZipException::Throw(ZipException::compressionError, "zlib deflateSetDictionary failed");
        // The bound plus room for the sync marker: a single call suffices.
        const std::size_t need = static_cast<std::size_t>(DeflateBound(n)) + 16;
        if (outCapacity < need) {
            out.reset(new unsigned char[need]);
            outCapacity = need;
        }
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = static_cast<uInt>(n);
        zs.next_out = out.get();
        zs.avail_out = static_cast<uInt>(outCapacity);
        const int rc = deflate(&zs, Z_SYNC_FLUSH);
        if (rc != Z_OK || zs.avail_in != 0 || zs.avail_out == 0)
            ZipException::Throw(ZipException::compressionError, "zlib deflate of a piece failed (" + std::to_string(rc) + ")");
        outSize = outCapacity - zs.avail_out;
    }
};

ParallelDeflateSettings& ParallelDeflateConfig()
{
    static ParallelDeflateSettings settings;
    return settings;
}

int ParallelDeflateThreads(std::uint64_t size)
{
    const ParallelDeflateSettings& s = ParallelDeflateConfig();
    if (size < s.threshold || size <= std::max(s.piece, kParallelMinPiece))
        return 1;
    Workers* workers = Workers::Shared();
    if (!workers)
        return 1;
    int threads = std::min(workers->Threads(), Workers::AvailableProcessors());
    if (s.threads > 0)
        threads = std::min(threads, s.threads);
    return threads;
}

namespace {

// Pieces of about one size, at most the configured one, as many as a multiple
// of the threads where the entry allows: the threads finish an entry together
// instead of one of them deflating its last piece alone.
std::size_t ParallelPieceSize(std::uint64_t size, int threads)
{
    const std::uint64_t piece = std::max(ParallelDeflateConfig().piece, kParallelMinPiece);
    if (size == 0)
        return static_cast<std::size_t>(piece);
    const std::uint64_t t = static_cast<std::uint64_t>(std::max(threads, 1));
    std::uint64_t count = (size + piece - 1) / piece;
    count = std::min((count + t - 1) / t * t, std::max<std::uint64_t>(size / kParallelMinPiece, 1));
    return static_cast<std::size_t>(std::max<std::uint64_t>((size + count - 1) / count, kParallelMinPiece));
}

} // namespace

ParallelDeflateSink::ParallelDeflateSink(int level, ByteSink& next, int threads, std::uint64_t size)
    : m_workers(*Workers::Shared()), m_next(next), m_level(level), m_pieceSize(ParallelPieceSize(size, threads)),
      m_inFlight(2 * static_cast<std::size_t>(std::max(threads, 1)))
{
}

ParallelDeflateSink::~ParallelDeflateSink() { WaitAll(); }

void ParallelDeflateSink::WaitAll() noexcept
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] {
        return std::all_of(m_queue.begin(), m_queue.end(), [](const std::unique_ptr<Piece>& p) { return p->done; });
    });
    lock.unlock();
    while (!m_queue.empty()) {
        m_spare.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
}

void ParallelDeflateSink::Submit(const unsigned char* data, std::size_t n, const unsigned char* dict,
                                 std::size_t dictSize, const ZipEntrySource* source, std::uint64_t offset)
{
    std::unique_ptr<Piece> piece;
    if (!m_spare.empty()) {
        piece = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        piece.reset(new Piece);
    }
    piece->in = data;
    piece->n = n;
    piece->dict = dict;
    piece->dictSize = dictSize;
    piece->done = false;
    piece->error = nullptr;
    piece->source = source;
    piece->offset = offset;
    Piece* p = piece.get();
    m_queue.push_back(std::move(piece));
    const int level = m_level;
    try {
        m_workers.Submit([this, p, level] {
            std::exception_ptr error;
            try {
                if (p->source)
                    p->Make();
                p->Deflate(level);
            } catch (...) {
                error = std::current_exception();
            }
            // Told under the lock: the sink may go as soon as its owner sees the piece done.
            std::lock_guard<std::mutex> lock(m_mutex);
            p->error = error;
            p->done = true;
            m_done.notify_all();
        });
    } catch (...) {
        m_spare.push_back(std::move(m_queue.back()));
        m_queue.pop_back();
        throw;
    }
}

void ParallelDeflateSink::WriteFront()
{
    Piece* p = m_queue.front().get();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [p] { return p->done; });
    }
    if (p->error)
        std::rethrow_exception(p->error);
    m_next.Put(p->out.get(), p->outSize);
    m_crc = static_cast<std::uint32_t>(crc32_combine(m_crc, p->crc, static_cast<z_off_t>(p->n)));
    m_spare.push_back(std::move(m_queue.front()));
    m_queue.pop_front();
}

template <class SUBMIT>
void ParallelDeflateSink::PutPieces(std::uint64_t size, SUBMIT submit)
{
    try {
        for (std::uint64_t at = 0; at < size; at += m_pieceSize) {
            while (m_queue.size() >= m_inFlight)
                WriteFront();
            submit(at, static_cast<std::size_t>(std::min<std::uint64_t>(m_pieceSize, size - at)));
        }
        while (!m_queue.empty())
            WriteFront();
    } catch (...) {
        WaitAll();  // no piece may read the caller's data once the call is left
        throw;
    }
}

void ParallelDeflateSink::Put(const unsigned char* data, std::size_t n)
{
    if (n == 0)
        return;
    PutPieces(n, [&](std::uint64_t at, std::size_t k) {
        if (at == 0)
            Submit(data, k, m_tail.data(), m_tail.size());
        else
            Submit(data + at, k, data + at - kParallelWindow, kParallelWindow);
    });
    SetTail(data, n);
}

void ParallelDeflateSink::PutFrom(const ZipEntrySource& source, std::uint64_t size)
{
    if (size == 0)
        return;
    // The first piece is primed with what earlier calls put, the others make their window.
    PutPieces(size, [&](std::uint64_t at, std::size_t k) {
        if (at == 0)
            Submit(nullptr, k, m_tail.data(), m_tail.size(), &source, at);
        else
            Submit(nullptr, k, nullptr, 0, &source, at);
    });
    const std::size_t last = static_cast<std::size_t>(std::min<std::uint64_t>(size, kParallelWindow));
    std::unique_ptr<unsigned char[]> tail(new unsigned char[last]);
    source(size - last, tail.get(), last);
    SetTail(tail.get(), last);
}

void ParallelDeflateSink::SetTail(const unsigned char* data, std::size_t n)
{
    // The window of the next Put: the last 32 KiB of what came so far.
    if (n >= kParallelWindow) {
        m_tail.assign(data + n - kParallelWindow, data + n);
    } else {
        m_tail.insert(m_tail.end(), data, data + n);
        if (m_tail.size() > kParallelWindow)
            m_tail.erase(m_tail.begin(), m_tail.end() - static_cast<std::ptrdiff_t>(kParallelWindow));
    }
}

void ParallelDeflateSink::Finish()
{
    // An empty final block (fixed codes, end of block) ends the stream.
    static const unsigned char kFinalBlock[2] = {0x03, 0x00};
    m_next.Put(kFinalBlock, sizeof kFinalBlock);
    m_next.Finish();
}

} // namespace zipkit::detail
