/*
 * Gathers small sequential writes in a buffer whose first byte belongs at file offset m_start, and
 * lets bytes already written be patched in the buffer or in the file.
 */
#include "detail/ZipOutput.h"

#include <algorithm>
#include <cstring>

namespace zipkit::detail {

Output::Output(ZipAbstractFile& file, std::uint64_t position, std::size_t bufferSize)
    : m_file(file), m_buf(bufferSize), m_start(position)
{
}

void Output::Flush()
{
    if (m_used) {
        m_file.WriteAt(m_start, m_buf.data(), m_used);
        m_start += m_used;
        m_used = 0;
    }
}

void Output::Write(const void* data, std::size_t n)
{
    if (n == 0)
        return;
    // Flushing first keeps the bytes in order; a smaller n fits once the buffer is empty.
    if (n >= m_buf.size() / 2) {
        Flush();
        m_file.WriteAt(m_start, data, n);
        m_start += n;
        return;
    }
    if (n > m_buf.size() - m_used)
        Flush();
    std::memcpy(m_buf.data() + m_used, data, n);
    m_used += n;
}

void Output::Patch(std::uint64_t offset, const void* data, std::size_t n)
{
    if (offset >= m_start && offset + n <= m_start + m_used) {
        std::memcpy(m_buf.data() + (offset - m_start), data, n);
        return;
    }
    // Otherwise a later flush would overwrite the patch where they overlap.
    if (offset + n > m_start)
        Flush();
    m_file.WriteAt(offset, data, n);
}

} // namespace zipkit::detail
