#pragma once
// zlib calls, each wrapped once: checksum, raw deflate and raw inflate.

#include "ZipSink.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zipkit::detail {

class BoundedTarget;

// CRC-32 as zlib computes it (ZipCrc32.cpp).
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t n);
// The same, folding in registers of at most foldBytes (0: none, 16 or 32) where
// the processor has them; tests reach every path through it.
std::uint32_t Crc32Folding(std::uint32_t crc, const void* data, std::size_t n, int foldBytes);
// Upper bound of the raw deflate output for n input bytes.
std::uint64_t DeflateBound(std::uint64_t n);

// Raw deflate at a level (0..9, -1); output goes down in chunks.
class DeflateSink : public ByteSink {
public:
    DeflateSink(int level, ByteSink& next, std::size_t chunk);
    ~DeflateSink() override;
    void Put(const unsigned char* data, std::size_t n) override;
    void Finish() override;

private:
    void Run(int flush);
    struct State;
    std::unique_ptr<State> m_state;
    ByteSink& m_next;
    // Not zero-filled: deflate writes what it hands on, and a small entry never
    // touches most of the chunk's pages.
    std::unique_ptr<unsigned char[]> m_out;
    std::size_t m_outSize;
};

// Raw inflate into a bounded target; Finish checks that the stream ended.
class InflateSink : public ByteSink {
public:
    InflateSink(BoundedTarget& target, std::size_t chunk);
    ~InflateSink() override;
    void Put(const unsigned char* data, std::size_t n) override;
    void Finish() override;

private:
    struct State;
    std::unique_ptr<State> m_state;
    BoundedTarget& m_target;
    std::size_t m_chunk;
    bool m_ended = false;
};

} // namespace zipkit::detail
