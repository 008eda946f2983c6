#pragma once
// Large array buffers kept for reuse while a recycling scope is open (an
// archive is open): a block read for every state then fills the buffer that
// the previous block of its kind gave back, instead of fresh memory that
// costs a page fault and a zero fill per page.
//
// Bound: what is kept never exceeds the largest buffer taken or given back
// since the first scope opened, and a buffer taken after a miss first makes
// room under that bound, so that kept and new buffers together never pass
// it. At most kMaxKept buffers; all are freed when the last scope closes.
// Thread-safe.

#include <cstddef>

class QMArrayRecycling {
public:
    QMArrayRecycling();
    ~QMArrayRecycling();
    QMArrayRecycling(const QMArrayRecycling&) = delete;
    QMArrayRecycling& operator=(const QMArrayRecycling&) = delete;

    // Buffers below this size are left to the C heap.
    static constexpr size_t kMinBytes = size_t(8) << 20;
    static constexpr int kMaxKept = 4;

    // A kept buffer of exactly bytes bytes and of the kind (a tag of the item
    // type), or null; the caller owns it.
    static void* Take(const void* kind, size_t bytes);
    // Keeps the buffer (true) or declines it (false: no scope open, or too
    // small); a kept buffer is released with freeBuffer when it is dropped.
    static bool Keep(const void* kind, void* buffer, size_t bytes, void (*freeBuffer)(void*));
    // Bytes kept now (for tests).
    static size_t KeptBytes();
};
