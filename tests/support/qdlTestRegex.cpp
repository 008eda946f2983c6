#include "qdlTestRegex.h"

#include <gtest/gtest.h>

#include <regex.h>

namespace qdltest {

namespace {

// Runs pattern on text; fills groups and *pEnd; false when nothing matches.
bool runRegex(const std::string& text, const std::string& pattern, bool whole, std::vector<std::string>* groups,
              std::size_t* pEnd)
{
    regex_t re;
    if (regcomp(&re, pattern.c_str(), REG_EXTENDED) != 0) {
        ADD_FAILURE() << "invalid regular expression: " << pattern;
        return false;
    }
    std::vector<regmatch_t> m(re.re_nsub + 1);
    const bool found = regexec(&re, text.c_str(), m.size(), m.data(), 0) == 0;
    regfree(&re);
    // Leftmost-longest: a match of the whole text starts at 0 and runs to the end.
    if (!found || (whole && (m[0].rm_so != 0 || static_cast<std::size_t>(m[0].rm_eo) != text.size())))
        return false;
    if (groups) {
        groups->clear();
        for (const regmatch_t& g : m)
            groups->push_back(g.rm_so < 0 ? std::string() : text.substr(g.rm_so, g.rm_eo - g.rm_so));
    }
    if (pEnd) *pEnd = static_cast<std::size_t>(m[0].rm_eo);
    return true;
}

} // namespace

bool regexMatch(const std::string& text, const std::string& pattern, std::vector<std::string>* groups)
{
    return runRegex(text, pattern, true, groups, nullptr);
}

bool regexSearch(const std::string& text, const std::string& pattern, std::vector<std::string>* groups,
                 std::size_t* end)
{
    return runRegex(text, pattern, false, groups, end);
}

} // namespace qdltest
