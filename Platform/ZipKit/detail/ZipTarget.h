#pragma once
// Where decoded bytes of an entry land: the end of a memory file, or a sink
// of the caller's, never more than the entry's declared size, with the CRC
// taken as the bytes arrive.

#include "ZipArchive.h"
#include "ZipMemFile.h"
#include "ZipSink.h"

#include <cstdint>
#include <vector>

namespace zipkit::detail {

// Thrown by a target whose stop is reached: the head of an entry is complete.
struct HeadComplete {};

class BoundedTarget {
public:
    // stop: decoding ends (HeadComplete is thrown) once that many bytes are in.
    BoundedTarget(ZipMemFile& file, std::uint64_t declared, std::uint64_t stop = UINT64_MAX)
        : m_file(&file), m_declared(declared), m_stop(stop)
    {
    }
    // The bytes go to sink as they are committed, through a buffer of a
    // region's size.
    BoundedTarget(const ZipEntrySink& sink, std::uint64_t declared)
        : m_sink(&sink), m_declared(declared), m_stop(UINT64_MAX)
    {
    }

    // Room for the next output: at most chunk bytes of what the declared size
    // still allows; once it is reached, one byte of scratch outside the file,
    // so that an overlong stream is noticed without growing the file.
    unsigned char* Region(std::size_t chunk, std::size_t& size);
    // Takes n produced bytes; throws when they pass the declared size.
    void Commit(const unsigned char* region, std::size_t n);
    std::uint64_t Produced() const { return m_produced; }
    std::uint64_t Declared() const { return m_declared; }
    std::uint32_t Crc() const { return m_crc; }

private:
    ZipMemFile* m_file = nullptr;
    const ZipEntrySink* m_sink = nullptr;
    std::vector<unsigned char> m_buffer;  // of a sink
    std::uint64_t m_declared;
    std::uint64_t m_stop;
    std::uint64_t m_produced = 0;
    std::uint32_t m_crc = 0;
    unsigned char m_probe = 0;
};

// Stored data: copied as they come.
class StoreDecodeSink : public ByteSink {
public:
    explicit StoreDecodeSink(BoundedTarget& target) : m_target(target) {}
    void Put(const unsigned char* data, std::size_t n) override;
    void Finish() override {}

private:
    BoundedTarget& m_target;
};

} // namespace zipkit::detail
