#pragma once
// Raw deflate of a large entry on the kit's worker threads. The data are cut
// into pieces that the workers deflate at the entry's level, each primed with
// the 32 KiB before it and ended by a sync flush, so that the pieces joined in
// order are one deflate stream; a final empty block ends it. The pieces go
// down in order as they finish, a fixed number in flight; the CRC is taken
// per piece and joined.

#include "ZipArchive.h"
#include "ZipSink.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace zipkit::detail {

class Workers;

struct ParallelDeflateSettings {
    std::uint64_t threshold = 2u << 20;  // entries of at least this size go in parallel
    std::size_t piece = 1u << 20;        // most bytes per piece (at least 64 KiB)
    int threads = 0;                     // 0: the processors available, else at most this many
};

// The settings in force (tests change them to reach every path).
ParallelDeflateSettings& ParallelDeflateConfig();

// The threads a deflate of size bytes would use: 1 means the serial path.
int ParallelDeflateThreads(std::uint64_t size);
// The threads an entry of pieces (ZipPieceSource) would use: 1 means the serial path.
int PieceThreads();

class ParallelDeflateSink : public ByteSink {
public:
    // size: the entry's, from which the pieces take their size. Level 0
    // stores: only PutMade is then used, and the pieces are passed on as made.
    ParallelDeflateSink(int level, ByteSink& next, int threads, std::uint64_t size);
    ~ParallelDeflateSink() override;  // waits for the pieces still running
    ParallelDeflateSink(const ParallelDeflateSink&) = delete;
    ParallelDeflateSink& operator=(const ParallelDeflateSink&) = delete;

    // The data must stay valid until Put returns; every piece of it is
    // deflated and handed on by then.
    void Put(const unsigned char* data, std::size_t n) override;
    // Puts size bytes that source makes: each piece is made on the worker
    // that deflates it, together with its window, into a buffer of the piece's
    // own, so that only the pieces in flight are held. The stored bytes are
    // those of Put with the same data.
    void PutFrom(const ZipEntrySource& source, std::uint64_t size);
    // Puts the pieces source makes, each made on a worker into a buffer of
    // room bytes and deflated there, primed with the end of the piece before
    // (waited for: it was queued first, so it is being made or done); the
    // only data of the entry. Returns the bytes made.
    std::uint64_t PutMade(const ZipPieceSource& source, std::size_t pieces, std::size_t room);
    void Finish() override;
    // CRC-32 of everything put so far.
    std::uint32_t Crc() const { return m_crc; }

    struct Piece;

private:
    // A piece of n bytes at data, primed with dict; or, with a source, the n
    // bytes from offset on made by the worker (with the window before them
    // when dict is null).
    void Submit(const unsigned char* data, std::size_t n, const unsigned char* dict, std::size_t dictSize,
                const ZipEntrySource* source = nullptr, std::uint64_t offset = 0);
    // Cuts size bytes into pieces, submit(offset, bytes) each, and hands them all on.
    template <class SUBMIT>
    void PutPieces(std::uint64_t size, SUBMIT submit);
    // Queues piece index of source, primed with the end of previous (null: the tail).
    Piece* SubmitMade(const ZipPieceSource& source, std::size_t index, std::size_t room, Piece* previous);
    std::unique_ptr<Piece> Take();  // a spare piece, reset
    void Queue(std::unique_ptr<Piece> piece);
    // Runs a piece on a worker; MakePiece makes one of PutMade and takes its window.
    void Run(Piece* p, int level);
    void MakePiece(Piece* p, int level);
    void SetTail(const unsigned char* data, std::size_t n);
    void WriteFront();   // waits for the oldest piece, hands it on
    void WaitAll() noexcept;

    Workers& m_workers;
    ByteSink& m_next;
    int m_level;
    std::size_t m_pieceSize;
    std::size_t m_inFlight;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<std::unique_ptr<Piece>> m_queue;
    std::vector<std::unique_ptr<Piece>> m_spare;
    std::vector<unsigned char> m_tail;  // last 32 KiB put, for the next Put's first piece
    std::uint32_t m_crc = 0;
    std::uint64_t m_made = 0;  // bytes handed on
};

} // namespace zipkit::detail
