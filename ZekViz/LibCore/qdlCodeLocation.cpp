/*
 * Carries borrowed text pointers and a line number by value; null texts are stored as they are and
 * turned into "" when read.
 */
#include "qdlCodeLocation.h"

#include <algorithm>

namespace qdl {

namespace {
const char* orEmpty(const char* s) { return s ? s : ""; }
} // namespace

// Line -1 marks an unknown place; the console log format leaves out the file line when the name is
// empty and the number negative.
CodeLocation::CodeLocation() : m_fileName(""), m_functionName(""), m_prettyFunctionName(""), m_lineNumber(-1) {}

CodeLocation::CodeLocation(const char* fileName, const char* functionName, const char* prettyFunctionName,
                           int lineNumber)
    : m_fileName(fileName), m_functionName(functionName), m_prettyFunctionName(prettyFunctionName),
      m_lineNumber(lineNumber)
{
}

CodeLocation::CodeLocation(const CodeLocation& other) = default;

CodeLocation& CodeLocation::operator=(CodeLocation other)
{
    // The parameter is already a copy, so swapping also covers self-assignment.
    swap(other);
    return *this;
}

void CodeLocation::swap(CodeLocation& other)
{
    std::swap(m_fileName, other.m_fileName);
    std::swap(m_functionName, other.m_functionName);
    std::swap(m_prettyFunctionName, other.m_prettyFunctionName);
    std::swap(m_lineNumber, other.m_lineNumber);
}

const char* CodeLocation::fileName() const { return orEmpty(m_fileName); }
const char* CodeLocation::functionName() const { return orEmpty(m_functionName); }
const char* CodeLocation::prettyFunctionName() const { return orEmpty(m_prettyFunctionName); }
int CodeLocation::lineNumber() const { return m_lineNumber; }

const char* CodeLocation::shortFileName() const
{
    if (!m_fileName) return "";
    const char* last = m_fileName;
    for (const char* p = m_fileName; *p; ++p) {
        // Both separators count: "a/b\\c.cpp" gives "c.cpp". The result points into the borrowed
        // text and lives only as long as it.
        if (*p == '/' || *p == '\\') last = p + 1;
    }
    return last;
}

} // namespace qdl
