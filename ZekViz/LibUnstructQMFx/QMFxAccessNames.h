#pragma once
// Private helpers of QMFxAccess: entry names and paths between QMString and the
// kit's UTF-8, the safety test of entry names, and wiping of secret text.

#include "QMOString.h"

#include <string>

namespace QMFxAccessNames {

// The UTF-8 form of the whole text; false (and *pOut empty) when a character
// cannot be encoded (a lone surrogate, a value above U+10FFFF).
bool ToUtf8(const QMString& s, std::string* pOut);
// The text of a name or path the kit hands out (UTF-8).
QMString FromUtf8(const std::string& s);
// True for a relative path whose components ('\' or '/' between them) are not
// "..", that has no drive prefix ("C:") and holds no control character (C0,
// DEL or C1).
bool IsSafeEntryName(const QMString& s);
// Overwrites the bytes of the text (its whole capacity) and empties it.
void Wipe(std::string& s);

// A UTF-8 text that is wiped when it goes: passwords on their way to the kit.
class SecretText {
public:
    SecretText() {}
    // Takes the text over; what a short text leaves in the source is wiped.
    explicit SecretText(std::string&& s) : m_s(std::move(s)) { Wipe(s); }
    ~SecretText() { Wipe(m_s); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    std::string& Str() { return m_s; }
    const std::string& Str() const { return m_s; }

private:
    std::string m_s;
};

} // namespace QMFxAccessNames
