#pragma once
// File, function and line of a log or assertion call. The texts are borrowed.

namespace qdl {

class CodeLocation {
public:
    CodeLocation();
    CodeLocation(const char* fileName, const char* functionName, const char* prettyFunctionName, int lineNumber);
    CodeLocation(const CodeLocation& other);
    CodeLocation& operator=(CodeLocation other);
    void swap(CodeLocation& other);

    const char* fileName() const;
    const char* functionName() const;
    const char* prettyFunctionName() const;
    // The part after the last '/' or '\\'.
    const char* shortFileName() const;
    int lineNumber() const;

private:
    const char* m_fileName;
    const char* m_functionName;
    const char* m_prettyFunctionName;
    int m_lineNumber;
};

} // namespace qdl

#define QDL_CODE_LOCATION ::qdl::CodeLocation(__FILE__, __PRETTY_FUNCTION__, __func__, __LINE__)
