/*
 * Holds copies of the file and function names of a log call with its line number, and finds the
 * bare file name on request.
 */
#include "zekCodeLocation.h"

#include <utility>

namespace zek {

CodeLocation::CodeLocation() : m_lineNumber(-1) {}

CodeLocation::CodeLocation(const char* fileName, const char* functionName, int lineNumber)
    : m_fileName(fileName ? fileName : ""), m_functionName(functionName ? functionName : ""), m_lineNumber(lineNumber)
{
}

CodeLocation::CodeLocation(const CodeLocation& other) = default;

CodeLocation& CodeLocation::operator=(const CodeLocation& other) = default;

CodeLocation::~CodeLocation() {}

void CodeLocation::swap(CodeLocation& other)
{
    m_fileName.swap(other.m_fileName);
    m_functionName.swap(other.m_functionName);
    std::swap(m_lineNumber, other.m_lineNumber);
}

const char* CodeLocation::shortFileName() const
{
    const size_t cut = m_fileName.find_last_of("/\\");
    // For "src/io/read.cpp" the last separator is at 6, so the result starts at 7, "read.cpp". It
    // points into m_fileName and is not a copy.
    return m_fileName.c_str() + (cut == std::string::npos ? 0 : cut + 1);
}

} // namespace zek
