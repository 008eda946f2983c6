#pragma once
// File, function and line of a log call. Unlike the framework's, the texts are copied:
// a location outlives the strings it was made from.

#include <string>

namespace zek {

class CodeLocation {
public:
    // Empty texts, line -1.
    CodeLocation();
    // Null texts count as empty.
    CodeLocation(const char* fileName, const char* functionName, int lineNumber);
    CodeLocation(const CodeLocation& other);
    CodeLocation& operator=(const CodeLocation& other);
    ~CodeLocation();

    void swap(CodeLocation& other);

    // Valid until the location changes or goes.
    const char* fileName() const { return m_fileName.c_str(); }
    // The part after the last '/' or '\\'.
    const char* shortFileName() const;
    const char* functionName() const { return m_functionName.c_str(); }
    int lineNumber() const { return m_lineNumber; }

private:
    std::string m_fileName;
    std::string m_functionName;
    int m_lineNumber;
};

} // namespace zek

// The location of the call site.
#define ZEK_CODE_LOCATION ::zek::CodeLocation(__FILE__, __func__, __LINE__)
