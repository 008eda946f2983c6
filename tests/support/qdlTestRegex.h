#pragma once
// Regular expressions for test checks: POSIX extended syntax through <regex.h>,
// which costs nothing to compile, unlike <regex>. An invalid pattern fails the
// calling test.

#include <cstddef>
#include <string>
#include <vector>

namespace qdltest {

// True when the whole text matches. groups (optional) receives sub-match 0
// (the whole match) and each parenthesised group; an unmatched group is "".
bool regexMatch(const std::string& text, const std::string& pattern, std::vector<std::string>* groups = nullptr);

// True when a part of the text matches, the leftmost one; groups as above, and
// end (optional) receives the offset just past that part.
bool regexSearch(const std::string& text, const std::string& pattern, std::vector<std::string>* groups = nullptr,
                 std::size_t* end = nullptr);

} // namespace qdltest
