/*
 * Keeps a file's bytes in one block of memory, either owned and allocated with malloc, or lent
 * through Attach. Whatever needs more room goes through Grow, which may move the block, so
 * pointers into it hold only until the next growth. Read and Write work at m_position and advance
 * it, while ReadAt and WriteAt leave it alone.
 */
#include "ZipMemFile.h"

#include "ZipException.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zipkit {

ZipMemFile::ZipMemFile(std::size_t growBy) : m_growBy(growBy) {}

ZipMemFile::ZipMemFile(void* buf, std::size_t size, std::size_t growBy) : m_growBy(growBy)
{
    Attach(buf, size, growBy);
}

ZipMemFile::~ZipMemFile() { Release(); }

void ZipMemFile::Release()
{
    if (m_owned)
        std::free(m_data);
    m_data = nullptr;
    m_length = m_capacity = 0;
    m_position = 0;
    // Owned with a null block is the empty state: Grow's realloc then acts as malloc, and free
    // does nothing.
    m_owned = true;
}

void ZipMemFile::Attach(void* buf, std::size_t size, std::size_t growBy)
{
    Release();
    m_data = static_cast<unsigned char*>(buf);
    m_length = m_capacity = buf ? size : 0;
    m_growBy = growBy;
    m_owned = false;
}

void* ZipMemFile::Detach()
{
    // The length is cleared too, so a caller must ask for it first. An owned block now has to be
    // released with free; a lent one is simply handed back.
    void* p = m_data;
    m_data = nullptr;
    m_length = m_capacity = 0;
    m_position = 0;
    m_owned = true;
    return p;
}

void ZipMemFile::Grow(std::size_t need)
{
    if (need <= m_capacity)
        return;
    if (m_growBy == 0)
        ZipException::Throw(ZipException::memoryError, "Memory file cannot grow.");
    // Grows by half the capacity or m_growBy, whichever is more: capacity 1000, m_growBy 100 and
    // need 1001 give 1500, while need 5000 gives exactly 5000.
    std::size_t cap = std::max(need, m_capacity + std::max(m_growBy, m_capacity / 2));
    void* p = nullptr;
    if (m_owned) {
        p = std::realloc(m_data, cap);
    } else {
        // A lent buffer is never resized: the data move to a buffer of our own.
        p = std::malloc(cap);
        if (p && m_length)
            std::memcpy(p, m_data, m_length);
    }
    // The members are still untouched here, so after a failure the old block and its data remain
    // valid.
    if (!p)
        ZipException::Throw(ZipException::memoryError, "Out of memory for the memory file.");
    m_data = static_cast<unsigned char*>(p);
    m_capacity = cap;
    m_owned = true;
}

void ZipMemFile::Reserve(std::size_t capacity) { Grow(capacity); }

std::size_t ZipMemFile::ReadAt(std::uint64_t offset, void* buf, std::size_t n)
{
    if (n == 0 || offset >= m_length)
        return 0;
    std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_length - offset));
    std::memcpy(buf, m_data + offset, k);
    return k;
}

void ZipMemFile::WriteAt(std::uint64_t offset, const void* buf, std::size_t n)
{
    if (n == 0)
        return;
    // Tested by subtraction, since offset + n itself could wrap round.
    if (offset > std::numeric_limits<std::size_t>::max() - n)
        ZipException::Throw(ZipException::memoryError, "Memory file offset too large.");
    std::size_t end = static_cast<std::size_t>(offset) + n;
    Grow(end);
    // A write past the end leaves a gap that must read as zeros: with length 10 and offset 15,
    // bytes 10 to 14 are cleared.
    if (offset > m_length)
        std::memset(m_data + m_length, 0, static_cast<std::size_t>(offset) - m_length);
    std::memcpy(m_data + offset, buf, n);
    m_length = std::max(m_length, end);
}

void ZipMemFile::SetLength(std::uint64_t len)
{
    if (len > std::numeric_limits<std::size_t>::max())
        ZipException::Throw(ZipException::memoryError, "Memory file length too large.");
    std::size_t n = static_cast<std::size_t>(len);
    if (n > m_length) {
        Grow(n);
        std::memset(m_data + m_length, 0, n - m_length);
    }
    // Shrinking keeps the capacity; the cut bytes are zeroed if the file is lengthened again.
    m_length = n;
    m_position = std::min<std::uint64_t>(m_position, m_length);
}

std::size_t ZipMemFile::Read(void* buf, std::size_t n)
{
    std::size_t k = ReadAt(m_position, buf, n);
    m_position += k;
    return k;
}

void ZipMemFile::Write(const void* buf, std::size_t n)
{
    WriteAt(m_position, buf, n);
    m_position += n;
}

unsigned char* ZipMemFile::AppendRegion(std::size_t want)
{
    if (want > std::numeric_limits<std::size_t>::max() - m_length)
        ZipException::Throw(ZipException::memoryError, "Memory file length too large.");
    Grow(m_length + want);
    // The length is unchanged, so bytes put here are not yet part of the file.
    return m_data + m_length;
}

} // namespace zipkit
