#pragma once
// Joins the texts of one shader stage into one source, for the program generator: one #version
// line (the given version, else the highest of the texts), the OpenGL ES define, header lines
// and every extension line and extension section of the texts, then the texts in order, each
// after a banner with its name, without empty lines, #version lines or repeated declarations.

#include "qdlString.h"

#include <vector>

namespace qdl {

class ShaderStageAssembler {
public:
    // Neither list is owned; both must outlive the assembler and run parallel.
    ShaderStageAssembler(const std::vector<String>* codes, const std::vector<String>* codeNames);

    // Placed in the header after the version and the ES define, each followed by "\n".
    void addHeaderLine(const String& line);
    // 0: the highest version of the texts.
    void setVersion(int version);
    void setOpenGLES(bool openGLES);
    void setFileBanners(bool fileBanners);

    // The largest versionOfText of the texts, 0 for none.
    unsigned int highestVersion() const;
    String assemble() const;

    // The number after "#version" on the first line, 0 without one or without a line break.
    static int versionOfText(const String& text);
    // The first word, followed by white space, is "uniform", "attribute" or "varying".
    static bool isDeclarationLine(const String& line);
    // The first word, followed by white space, is "#extension".
    static bool isExtensionLine(const String& line);
    // The lines other than extension lines and the lines between the section markers (markers
    // dropped); those go to extensionRelatedSourceLines, in order.
    static std::vector<String> splitExtensionLines(const std::vector<String>& lines,
                                                   std::vector<String>* extensionRelatedSourceLines);

private:
    const std::vector<String>* m_codes;
    const std::vector<String>* m_codeNames;
    std::vector<String> m_headerLines;
    int m_version;
    bool m_isOpenGLES;
    bool m_fileBanners;
};

} // namespace qdl
