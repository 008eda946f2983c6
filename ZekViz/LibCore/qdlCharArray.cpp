/*
 * Stores a zero terminator as the last byte after construction, push_back and resize, so size() is
 * one less than the vector's length and data() reads as a C string.
 */
#include "qdlCharArray.h"
#include "qdlAssert.h"
#include "qdlSystem.h"

namespace qdl {

CharArray::CharArray() : m_data(1, '\0') {}

CharArray::CharArray(size_t size, char c) : m_data(size + 1, c)
{
    m_data[size] = '\0';
}

CharArray::CharArray(const char* str)
{
    const size_t n = System::strlen(str);
    m_data.reserve(n + 1);
    if (n) m_data.assign(str, str + n);
    m_data.push_back('\0');
}

char& CharArray::operator[](size_t i)
{
    // Index size() is reported too, although it still refers to the terminator.
    QDL_ASSERT(i < m_data.size() - 1);
    return i < m_data.size() ? m_data[i] : m_data.back();
}

const char& CharArray::operator[](size_t i) const
{
    QDL_ASSERT(i < m_data.size() - 1);
    return i < m_data.size() ? m_data[i] : m_data.back();
}

void CharArray::push_back(char c)
{
    QDL_ASSERT(m_data.size() > 0);
    if (m_data.empty()) m_data.push_back('\0');
    // The old terminator's slot takes c, so {a, 0} becomes {a, b, 0} when b is pushed.
    m_data.back() = c;
    m_data.push_back('\0');
}

void CharArray::resize(size_t size)
{
    m_data.resize(size + 1, '\0');
    // Needed when shrinking: "abc" resized to 1 would otherwise end in 'b'.
    m_data[size] = '\0';
}

size_t CharArray::size() const
{
    QDL_ASSERT(m_data.size() > 0);
    return m_data.empty() ? 0 : m_data.size() - 1;
}

const char* CharArray::data() const
{
    QDL_ASSERT(m_data.size() > 0);
    QDL_ASSERT(m_data[m_data.size() - 1] == '\0');
    return m_data.data();
}

char* CharArray::data()
{
    QDL_ASSERT(m_data.size() > 0);
    QDL_ASSERT(m_data[m_data.size() - 1] == '\0');
    return m_data.data();
}

} // namespace qdl
