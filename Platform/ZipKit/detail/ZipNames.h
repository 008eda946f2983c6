#pragma once
// Entry names: the stored form uses '/', callers see '\'.

#include <string>

namespace zipkit::detail {

std::string ToStoredName(const std::string& name);
std::string ToCallerName(const std::string& stored);
// Key for look-ups without letter case: the simple case pairs of ASCII,
// Latin-1, Latin Extended-A (İ and ı pair with no letter there: each is its
// own key), the basic Greek and the basic Cyrillic letters fold to one letter
// ("Ά" to "ά", "Ѐ" to "ѐ", "Ÿ" to "ÿ"); every other character is its own key
// (names stored apart stay apart); '\' becomes '/'.
std::string FoldName(const std::string& name);
bool IsValidUtf8(const std::string& s);
// A name stored without the UTF-8 flag: kept when it is ASCII or valid UTF-8,
// else read as code page 437.
std::string DecodeLegacyName(const std::string& raw);

} // namespace zipkit::detail
