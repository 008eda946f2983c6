#pragma once
// Little-endian cursors over byte buffers. A read past the end sets ok() to
// false and yields zeros, so a whole record is read first and checked once.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zipkit::detail {

class ReadCursor {
public:
    ReadCursor(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    std::size_t offset() const { return m_pos; }
    std::size_t left() const { return m_ok ? m_size - m_pos : 0; }

    std::uint8_t u8() { const unsigned char* p = take(1); return p ? p[0] : 0; }
    std::uint16_t u16()
    {
        const unsigned char* p = take(2);
        return p ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
    }
    std::uint32_t u32()
    {
        const unsigned char* p = take(4);
        if (!p) return 0;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::uint64_t u64()
    {
        std::uint64_t lo = u32();
        std::uint64_t hi = u32();
        return lo | (hi << 32);
    }
    // Pointer to the next n bytes, or null (and not ok) when fewer remain.
    const unsigned char* bytes(std::size_t n) { return take(n); }
    std::string str(std::size_t n)
    {
        const unsigned char* p = take(n);
        return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
    }
    void skip(std::size_t n) { take(n); }

private:
    const unsigned char* take(std::size_t n)
    {
        if (!m_ok || n > m_size - m_pos) {
            m_ok = false;
            return nullptr;
        }
        const unsigned char* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Appends little-endian values to a byte string.
class WriteCursor {
public:
    explicit WriteCursor(std::string& out) : m_out(out) {}
    void u8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) { u8(v & 0xff); u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xffff); u16(v >> 16); }
    void u64(std::uint64_t v) { u32(static_cast<std::uint32_t>(v)); u32(static_cast<std::uint32_t>(v >> 32)); }
    void bytes(const std::string& s) { m_out += s; }
    void bytes(const void* p, std::size_t n) { m_out.append(static_cast<const char*>(p), n); }

private:
    std::string& m_out;
};

} // namespace zipkit::detail
