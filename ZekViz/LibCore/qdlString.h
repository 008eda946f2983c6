/*
 * Declares a string whose whole state is one std::u16string, so copying, comparing and swapping
 * work on that member alone. Text and numbers enter through constructors and the static from and
 * number functions, and leave through the to functions. Most operations return a new String, which
 * allows chains such as repeated arg() calls.
 */
#pragma once
// Text value of 16-bit units (UTF-16 code units, one unit is one character).

#include "qdlCharArray.h"
#include "qdlTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qdl {

class String {
public:
    typedef char16_t Unit;
    // As a result it means not found; as a length or start it means no limit.
    static constexpr size_t npos = static_cast<size_t>(-1);

    String();
    // Narrow text: each byte becomes one unit, read as a signed byte (no UTF-8).
    String(const char* str);
    String(const std::string& str);
    // Wide text of the platform; characters above U+FFFF become surrogate pairs.
    String(const wchar_t* str);
    String(const std::wstring& str);
    String(const char16_t* str);
    String(const std::u16string& str);
    String(const String& other);
    // Leaves the source valid but with unspecified text.
    String(String&& other) noexcept;
    // These are explicit so that a character or number does not silently become text: s + 5 does
    // not compile.
    explicit String(char c);
    explicit String(int n);
    explicit String(int64 n);
    explicit String(unsigned int n);
    explicit String(uint64 n);
    explicit String(float n);
    explicit String(double n);
    ~String();

    // Taking the argument by value serves copying and moving with one function.
    String& operator=(String other);

    bool operator==(const String& other) const;
    bool operator==(const wchar_t* other) const;
    bool operator==(const char* other) const;
    bool operator!=(const String& other) const;
    bool operator<(const String& other) const;
    String operator+(const String& other) const;
    String& operator+=(const String& other);

    Unit operator[](size_t pos) const;
    Unit& operator[](size_t pos);

    // Ends with a null unit, and stays valid only until the string is changed or destroyed.
    const Unit* c_str() const { return m_string.c_str(); }
    size_t size() const { return m_string.size(); }
    bool isEmpty() const { return m_string.empty(); }
    void resize(size_t n);
    std::wstring toStdWString() const;
    // Refers to the member itself, so it must not outlive the string and shows later changes.
    const std::u16string& toStdU16String() const { return m_string; }

    String toLower() const;
    String toUpper() const;
    String trimmedLeft() const;
    String trimmedRight() const;
    String trimmed() const;
    String simplified() const;

    size_t find(const String& str, size_t start = 0) const;
    size_t findLast(const String& str, size_t start = npos) const;
    bool startsWith(const String& str) const;
    bool endsWith(const String& str) const;
    String subString(size_t start, size_t length = npos) const;
    // The argument is a set of separating units, not one separator text.
    std::vector<String> split(const String& delimiters = String(" ")) const;
    String& replace(const String& before, const String& after);

    // One byte per unit; units of 255 and above become '?'.
    CharArray toAscii() const;
    std::string toStdString() const;
    CharArray toUtf8() const;
    std::string toStdUtf8() const;
    static String fromAscii(const char* str, size_t strSize = npos);
    static String fromUtf8(const char* str);
    static String fromUtf8(const std::string& str);

    // Takes the letters e, f and g in either case; a negative precision stands for 6.
    static String number(float n, char format = 'g', int precision = -1);
    static String number(double n, char format = 'g', int precision = -1);

    // Leading white space and trailing text are accepted. On failure the result is 0, and ok, if
    // given, becomes false.
    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    int toInt(bool* ok = nullptr) const;
    uint toUInt(bool* ok = nullptr) const;
    int64 toInt64(bool* ok = nullptr) const;
    uint64 toUInt64(bool* ok = nullptr) const;
    // These report no error but return the given default when parsing fails.
    double toDouble(double defaultValue) const;
    float toFloat(float defaultValue) const;
    int toInt(int defaultValue) const;
    uint toUInt(uint defaultValue) const;
    int64 toInt64(int64 defaultValue) const;
    uint64 toUInt64(uint64 defaultValue) const;

    // The sign of fieldWidth chooses the side: positive aligns right, negative aligns left, and 0
    // adds no padding.
    String arg(const String& a, int fieldWidth = 0, wchar_t fillChar = L' ') const;
    String arg(const char* a, int fieldWidth = 0, wchar_t fillChar = L' ') const;
    String arg(char a, int fieldWidth = 0, wchar_t fillChar = L' ') const;
    String arg(int a, int fieldWidth = 0, wchar_t fillChar = L' ') const;
    String arg(int64 a, int fieldWidth = 0, wchar_t fillChar = L' ') const;
    String arg(unsigned int a, int fieldWidth = 0, wchar_t fillChar = L' ') const;
    String arg(uint64 a, int fieldWidth = 0, wchar_t fillChar = L' ') const;
    String arg(float a, int fieldWidth = 0, char format = 'g', int precision = -1, wchar_t fillChar = L' ') const;
    String arg(double a, int fieldWidth = 0, char format = 'g', int precision = -1, wchar_t fillChar = L' ') const;

    // Exchanges the contents without copying text.
    void swap(String& other) noexcept { m_string.swap(other.m_string); }

private:
    std::u16string m_string;
};

// Needed because the member operator takes a String on its left side.
String operator+(const char* str, const String& s);

} // namespace qdl
