#pragma once
// Entry names: the stored form uses '/', callers see '\'.

#include <string>

namespace zipkit::detail {

std::string ToStoredName(const std::string& name);
std::string ToCallerName(const std::string& stored);
// Key for look-ups without letter case: simple case folding of ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic letters; '\' becomes '/'.
std::string FoldName(const std::string& name);
bool IsValidUtf8(const std::string& s);
// A name stored without the UTF-8 flag: kept when it is ASCII or valid UTF-8,
// else read as code page 437.
std::string DecodeLegacyName(const std::string& raw);

} // namespace zipkit::detail
