#pragma once
// The long-work notice of the calling thread: the entry reads and writes of
// the container count their bytes into it, and the first that brings the
// count to the limit calls its handler (once). A binding that keeps its
// interpreter lock through a short call lets go of it there
// (zek::qmfx::LongWorkNotice sets the notice around a call). Without a
// handler nothing is counted.

#include <cstdint>

using QMFxLongWorkHandler = void (*)(void* pContext);

struct QMFxLongWorkState {
    QMFxLongWorkHandler handler = nullptr;
    void* pContext = nullptr;
    std::uint64_t uBytes = 0;  // counted so far
};

// Bytes of entries read or written before a call's work counts as long:
// deflating them takes milliseconds.
constexpr std::uint64_t QMFX_LONG_WORK_BYTES = std::uint64_t(256) << 10;

// Gives the calling thread the state and returns the one it had.
QMFxLongWorkState QMFxSwapLongWork(const QMFxLongWorkState& state);
// Counts the bytes of an entry about to be read or written.
void QMFxCountEntryBytes(std::uint64_t uNumBytes);
