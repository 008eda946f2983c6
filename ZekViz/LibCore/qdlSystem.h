#pragma once
// Checked memory and string helpers, and the multi-core switch.

#include <cstddef>
#include <cwchar>

namespace qdl {

class String;

class System {
public:
    // Each never writes past destSize/bufferSize and reports failure by its result.
    static bool memcpy(void* dest, size_t destSize, const void* src, size_t count);
    static bool strcpy(char* dest, size_t destSize, const char* src);
    static bool strcat(char* dest, size_t destSize, const char* src);
    // Returns the characters written, or -1 when cut short or an argument is missing.
    static int sprintf(char* buffer, size_t bufferSize, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static int swprintf(wchar_t* buffer, size_t bufferSize, const wchar_t* format, ...);
    static size_t strlen(const char* str);
    // A null string sorts before every string.
    static int strcmp(const char* str1, const char* str2);
    static bool isBigEndian();
};

// Multi-core execution is not supported: the switch always reports off.
class TBBControl {
public:
    static void enable(bool enable);
    static bool isEnabled();
    static String versionInfo();
};

} // namespace qdl
