/*
 * Wraps C memory and text functions with checks for null pointers and destination sizes, reporting
 * failure by false or -1. The copying functions clear the destination on failure where there is
 * one, so old content is not taken for a result. The threading control is a fixed stub that
 * reports itself disabled.
 */
#include "qdlSystem.h"
#include "qdlString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qdl {

bool System::memcpy(void* dest, size_t destSize, const void* src, size_t count)
{
    // Copying nothing succeeds even with null pointers, so this test comes first.
    if (count == 0) return true;
    if (!dest) return false;
    if (!src || destSize < count) {
        std::memset(dest, 0, destSize);
        return false;
    }
    std::memcpy(dest, src, count);
    return true;
}

bool System::strcpy(char* dest, size_t destSize, const char* src)
{
    if (!dest || destSize == 0) return false;
    const size_t n = src ? std::strlen(src) : 0;
    // The terminator needs room too: "abc" requires a destSize of 4.
    if (!src || n + 1 > destSize) {
        dest[0] = '\0';
        return false;
    }
    std::memcpy(dest, src, n + 1);
    return true;
}

bool System::strcat(char* dest, size_t destSize, const char* src)
{
    if (!dest || destSize == 0) return false;
    // The search stays within destSize, so a buffer without a terminator is detected rather than
    // overrun.
    const void* end = std::memchr(dest, '\0', destSize);
    if (!src || !end) {
        dest[0] = '\0';
        return false;
    }
    const size_t used = static_cast<const char*>(end) - dest;
    const size_t n = std::strlen(src);
    if (used + n + 1 > destSize) {
        dest[0] = '\0';
        return false;
    }
    std::memcpy(dest + used, src, n + 1);
    return true;
}

int System::sprintf(char* buffer, size_t bufferSize, const char* format, ...)
{
    if (!buffer || bufferSize == 0 || !format) return -1;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, bufferSize, format, args);
    va_end(args);
    buffer[bufferSize - 1] = '\0';
    // vsnprintf returns the length the full text needs, so a value of bufferSize or more means it
    // was cut. The shortened text stays in the buffer.
    if (n < 0 || static_cast<size_t>(n) >= bufferSize) return -1;
    return n;
}

int System::swprintf(wchar_t* buffer, size_t bufferSize, const wchar_t* format, ...)
{
    if (!buffer || bufferSize == 0 || !format) return -1;
    va_list args;
    va_start(args, format);
    const int n = std::vswprintf(buffer, bufferSize, format, args);
    va_end(args);
    buffer[bufferSize - 1] = L'\0';
    if (n < 0 || static_cast<size_t>(n) >= bufferSize) return -1;
    return n;
}

size_t System::strlen(const char* str)
{
    return str ? std::strlen(str) : 0;
}

// A null pointer sorts before every string, even an empty one, and two nulls are equal.
int System::strcmp(const char* str1, const char* str2)
{
    if (str1 && str2) return std::strcmp(str1, str2);
    if (!str1 && !str2) return 0;
    return str1 ? 1 : -1;
}

bool System::isBigEndian()
{
    const unsigned int one = 1;
    unsigned char first;
    // The byte at the lowest address of the value 1 is 1 on a little-endian machine and 0 on a
    // big-endian one.
    std::memcpy(&first, &one, 1);
    return first == 0;
}

void TBBControl::enable(bool) {}

bool TBBControl::isEnabled()
{
    return false;
}

String TBBControl::versionInfo()
{
    return String("Version built without multi-core support (Intel TBB)");
}

} // namespace qdl
