#pragma once
// The core's text: 16-bit UTF-16 units, as a platform with 16-bit wchar_t holds them.
// wchar_t text converts at the edge (here wchar_t is UTF-32); narrow text is UTF-8,
// and a byte that starts no valid UTF-8 sequence is read as its Latin-1 character.
// Sizes and positions count UTF-16 units.

#include <cstddef>
#include <string>
#include <vector>

namespace zek {

// The core's own access to the members (hidden: not exported).
namespace internal __attribute__((visibility("hidden"))) {
struct StrAccess;
}

class Str {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    Str();
    Str(const Str& other);
    Str(Str&& other) noexcept;
    // A null pointer gives the empty text. UTF-16 units are taken as they are.
    Str(const char* text);
    Str(const wchar_t* text);
    Str(const char16_t* text);
    explicit Str(char c);
    ~Str();

    Str& operator=(const Str& other);
    Str& operator=(Str&& other) noexcept;

    bool operator==(const Str& other) const;
    bool operator!=(const Str& other) const;
    // Unit by unit, by code.
    bool operator<(const Str& other) const;
    Str operator+(const Str& other) const;
    Str& operator+=(const Str& other);

    bool isEmpty() const { return m_text.empty(); }
    size_t size() const { return m_text.size(); }

    // NUL-terminated wide text, valid until the object changes or goes.
    const wchar_t* c_str() const { return m_wide.c_str(); }
    // NUL-terminated UTF-16 units, valid as long as c_str().
    const char16_t* utf16() const { return m_text.c_str(); }
    std::wstring toStdWString() const { return m_wide; }
    // Narrow text (UTF-8).
    std::string toStdString() const;
    std::string toUtf8() const;

    Str toLower() const;
    Str toUpper() const;
    Str trimmedLeft() const;
    Str trimmedRight() const;
    Str trimmed() const;
    // Trimmed, with each inner run of white space made one blank.
    Str simplified() const;

    // Tokens between any of the delimiter characters; empty tokens are dropped.
    std::vector<Str> split(const Str& delimiters = Str(" ")) const;
    size_t find(const Str& text, size_t start = 0) const;
    bool startsWith(const Str& prefix) const;
    // A start past the end is reported and gives the empty text.
    Str subStr(size_t start, size_t length = npos) const;
    // Every occurrence, left to right; an empty "before" changes nothing.
    void replace(const Str& before, const Str& after);
    void swap(Str& other) noexcept;
    // Wildcard match of the whole text: '*' any run of characters, '?' one character.
    bool matches(const Str& pattern) const;

    // Formats: 'e', 'E', 'f', 'F', 'g', 'G'; a negative precision means 6. Numbers are
    // written by the C locale's rules.
    static Str number(int n);
    static Str number(unsigned int n);
    static Str number(float n, char format = 'g', int precision = -1);
    static Str number(double n, char format = 'g', int precision = -1);

    // Leading white space is skipped; the flag (if given) tells whether a number was read,
    // and 0 is returned when none was.
    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    int toInt(bool* ok = nullptr) const;
    unsigned int toUInt(bool* ok = nullptr) const;
    // The same, with the value to give when no number was read.
    double toDouble(double defaultValue) const;
    float toFloat(float defaultValue) const;
    int toInt(int defaultValue) const;
    unsigned int toUInt(unsigned int defaultValue) const;

    // A copy in which every occurrence of the lowest-numbered marker "%1" .. "%99" is the
    // value, padded to the field width with the fill character (a negative width pads
    // on the right).
    Str arg(const Str& value, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(char value, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(int value, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(unsigned int value, int fieldWidth = 0, char fillChar = ' ') const;
    Str arg(float value, int fieldWidth = 0, char format = 'g', int precision = -1, char fillChar = ' ') const;
    Str arg(double value, int fieldWidth = 0, char format = 'g', int precision = -1, char fillChar = ' ') const;

private:
    friend struct internal::StrAccess;
    explicit Str(std::u16string units);
    void setUnits(std::u16string units);

    std::u16string m_text;
    // The wide form handed out by c_str(), kept with every change.
    std::wstring m_wide;
};

} // namespace zek
