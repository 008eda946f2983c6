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
    // A piece of an entry of pieces: made by maker into made, primed with the
    // end of previous. ready and primed change under the sink's lock.
    const ZipPieceSource* maker = nullptr;
    std::size_t index = 0;
    std::size_t room = 0;
    Piece* previous = nullptr;
    bool ready = false;   // its bytes are made
    bool primed = false;  // it needs the bytes of previous no more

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

    // Deflates the input into out, ending on a byte boundary without the final
    // bit; primed() once the dictionary is taken.
    template <class PRIMED>
    void Deflate(int level, PRIMED primed)
    {
        crc = Crc32(0, in, n);
        thread_local PieceDeflater deflater;
        z_stream& zs = deflater.Stream(level);
        if (dictSize && deflateSetDictionary(&zs, dict, static_cast<uInt>(dictSize)) != Z_OK)
            ZipException::Throw(ZipException::compressionError, "zlib deflateSetDictionary failed");
        primed();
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
    return PieceThreads();
}

int PieceThreads()
{
    const ParallelDeflateSettings& s = ParallelDeflateConfig();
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

std::unique_ptr<ParallelDeflateSink::Piece> ParallelDeflateSink::Take()
{
    std::unique_ptr<Piece> piece;
    if (!m_spare.empty()) {
        piece = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        piece.reset(new Piece);
    }
    piece->in = nullptr;
    piece->n = 0;
    piece->dict = nullptr;
    piece->dictSize = 0;
    piece->done = false;
    piece->error = nullptr;
    piece->source = nullptr;
    piece->offset = 0;
    piece->maker = nullptr;
    piece->index = 0;
    piece->room = 0;
    piece->previous = nullptr;
    piece->ready = false;
    piece->primed = false;
    return piece;
}

void ParallelDeflateSink::Queue(std::unique_ptr<Piece> piece)
{
    Piece* p = piece.get();
    m_queue.push_back(std::move(piece));
    const int level = m_level;
    try {
        m_workers.Submit([this, p, level] { Run(p, level); });
    } catch (...) {
        m_spare.push_back(std::move(m_queue.back()));
        m_queue.pop_back();
        throw;
    }
}

void ParallelDeflateSink::Run(Piece* p, int level)
{
    std::exception_ptr error;
    try {
        if (p->maker)
            MakePiece(p, level);
        else if (p->source)
            p->Make();
        if (level == 0) {
            p->crc = Crc32(0, p->in, p->n);
        } else {
            p->Deflate(level, [this, p] {
                std::lock_guard<std::mutex> lock(m_mutex);
                p->primed = true;
                m_done.notify_all();
            });
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Told under the lock: the sink may go as soon as its owner sees the piece done.
    std::lock_guard<std::mutex> lock(m_mutex);
    p->error = error;
    p->done = true;
    p->primed = true;
    m_done.notify_all();
}

void ParallelDeflateSink::MakePiece(Piece* p, int level)
{
    if (p->madeCapacity < p->room || !p->made) {
        p->made.reset(new unsigned char[std::max<std::size_t>(p->room, 1)]);
        p->madeCapacity = std::max<std::size_t>(p->room, 1);
    }
    const std::size_t n = (*p->maker)(p->index, p->made.get(), p->room);
    if (n > p->room)
        ZipException::Throw(ZipException::generic, "A piece overran its room.");
    p->in = p->made.get();
    p->n = n;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        p->ready = true;
    }
    m_done.notify_all();
    Piece* q = p->previous;
    if (level == 0 || !q)
        return;
    // The piece before was queued first: it is being made or is done.
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [q] { return q->ready || q->done; });
        if (!q->ready)
            ZipException::Throw(ZipException::generic, "The piece before failed.");  // its own error comes first
    }
    p->dictSize = std::min(q->n, kParallelWindow);
    p->dict = q->in + q->n - p->dictSize;
}

void ParallelDeflateSink::Submit(const unsigned char* data, std::size_t n, const unsigned char* dict,
                                 std::size_t dictSize, const ZipEntrySource* source, std::uint64_t offset)
{
    std::unique_ptr<Piece> piece = Take();
    piece->in = data;
    piece->n = n;
    piece->dict = dict;
    piece->dictSize = dictSize;
    piece->source = source;
    piece->offset = offset;
    piece->primed = true;
    Queue(std::move(piece));
}

ParallelDeflateSink::Piece* ParallelDeflateSink::SubmitMade(const ZipPieceSource& source, std::size_t index,
                                                            std::size_t room, Piece* previous)
{
    std::unique_ptr<Piece> piece = Take();
    piece->maker = &source;
    piece->index = index;
    piece->room = room;
    piece->previous = m_level == 0 ? nullptr : previous;
    if (!previous) {
        piece->dict = m_tail.data();
        piece->dictSize = m_tail.size();
    }
    Piece* p = piece.get();
    Queue(std::move(piece));
    return p;
}

void ParallelDeflateSink::WriteFront()
{
    Piece* p = m_queue.front().get();
    // The piece after it may still be taking its dictionary from its bytes.
    Piece* next = m_queue.size() > 1 && m_queue[1]->previous == p ? m_queue[1].get() : nullptr;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [p, next] { return p->done && (!next || next->primed); });
    }
    if (p->error)
        std::rethrow_exception(p->error);
    if (m_level == 0)
        m_next.Put(p->in, p->n);
    else
        m_next.Put(p->out.get(), p->outSize);
    m_crc = static_cast<std::uint32_t>(crc32_combine(m_crc, p->crc, static_cast<z_off_t>(p->n)));
    m_made += p->n;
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

std::uint64_t ParallelDeflateSink::PutMade(const ZipPieceSource& source, std::size_t pieces, std::size_t room)
{
    const std::uint64_t before = m_made;
    Piece* previous = nullptr;
    try {
        for (std::size_t k = 0; k < pieces; ++k) {
            // A piece is handed on only once the one after it is queued (at
            // least four are in flight), so previous is still queued here.
            while (m_queue.size() >= m_inFlight)
                WriteFront();
            previous = SubmitMade(source, k, room, previous);
        }
        while (m_queue.size() > 1)
            WriteFront();
        if (!m_queue.empty()) {
            // The last piece's end primes whatever comes next.
            Piece* last = m_queue.front().get();
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_done.wait(lock, [last] { return last->done; });
            }
            if (!last->error) {
                if (pieces > 1)
                    m_tail.clear();  // what the last piece ends is history enough
                SetTail(last->in, last->n);
            }
            WriteFront();
        }
    } catch (...) {
        WaitAll();  // no piece may run once the call is left
        throw;
    }
    return m_made - before;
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
    if (m_level != 0)
        m_next.Put(kFinalBlock, sizeof kFinalBlock);
    m_next.Finish();
}

} // namespace zipkit::detail
