/*
 * Joins the texts of a stage in two growing strings, header and body, so that an extension line
 * found in the last text still lands ahead of all code. Each text is cut into lines; extension
 * lines go to the header, and the others reach the body after version lines and repeated
 * declarations are dropped. The set functions only store options, and the texts are read through
 * the caller's lists when assemble or highestVersion runs, so options must be set before assemble.
 */
#include "qdlShaderStageAssembler.h"
#include "qdlAssert.h"

#include <set>

namespace qdl {

namespace {

const char* const kStageAssemblerBanner =
    "\n//=========================================================================================================\n"
    "//\n";
const char* const kStageAssemblerBannerFileLine = "// File: ";
// Begins with a line break because the name before it is still on a comment line.
const char* const kStageAssemblerBannerEnd = "\n//-------------------------------------\n\n";

bool stageAssemblerIsWhiteSpace(String::Unit u)
{
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

// The first word of the line when white space follows it; empty otherwise.
String stageAssemblerFirstWord(const String& line)
{
    if (line.isEmpty()) return String();
    const String trimmed = line.trimmedLeft();
    // "  uniform vec4 u;" is trimmed first, then the blank at position 7 ends the word "uniform".
    for (size_t i = 0; i < trimmed.size(); ++i) {
        if (stageAssemblerIsWhiteSpace(trimmed[i])) return trimmed.subString(0, i);
    }
    // A word that fills the rest of the line counts as no word, so a lone "uniform" is not taken
    // for a declaration.
    return String();
}

} // namespace

ShaderStageAssembler::ShaderStageAssembler(const std::vector<String>* codes, const std::vector<String>* codeNames)
    : m_codes(codes), m_codeNames(codeNames), m_version(0), m_isOpenGLES(false), m_fileBanners(true)
{
    QDL_ASSERT(codes);
    QDL_ASSERT(codeNames);
}

void ShaderStageAssembler::addHeaderLine(const String& line)
{
    m_headerLines.push_back(line);
}

void ShaderStageAssembler::setVersion(int version)
{
    m_version = version;
}

void ShaderStageAssembler::setOpenGLES(bool openGLES)
{
    m_isOpenGLES = openGLES;
}

void ShaderStageAssembler::setFileBanners(bool fileBanners)
{
    m_fileBanners = fileBanners;
}

// Texts without a version count as 0 and negative numbers are passed over: 0, 120 and 330 give
// 330.
unsigned int ShaderStageAssembler::highestVersion() const
{
    unsigned int highest = 0;
    if (!m_codes) return highest;
    for (const String& code : *m_codes) {
        const int version = versionOfText(code);
        if (version > 0 && static_cast<unsigned int>(version) > highest) highest = static_cast<unsigned int>(version);
    }
    return highest;
}

String ShaderStageAssembler::assemble() const
{
    String header;
    // A version that was set wins even when it is lower than one in the texts: 120 set over a text
    // with 330 gives 120.
    const int version = m_version != 0 ? m_version : static_cast<int>(highestVersion());
    if (version != 0) header = String("#version ") + String(version) + String("\n\n");
    if (m_isOpenGLES) header += String("#define QDL_GLSL_OPENGL_ES\n");
    for (const String& line : m_headerLines) header += line + String("\n");

    String body;
    // Shared by all texts of the stage, so a uniform declared in two snippets is kept only where
    // it comes first.
    std::set<String> seenDeclarations;
    const size_t codeCount = m_codes ? m_codes->size() : 0;
    for (size_t i = 0; i < codeCount; ++i) {
        if (m_fileBanners) {
            // A name list that is shorter than the text list gives an empty name instead of a read
            // past its end.
            const String name = m_codeNames && i < m_codeNames->size() ? (*m_codeNames)[i] : String();
            body += String(kStageAssemblerBanner) + String(kStageAssemblerBannerFileLine) + name +
                    String(kStageAssemblerBannerEnd);
        }

        std::vector<String> extensionLines;
        const std::vector<String> lines = splitExtensionLines((*m_codes)[i].split(String("\n")), &extensionLines);
        for (const String& line : extensionLines) header += line + String("\n");

        for (const String& line : lines) {
            // GLSL accepts the directive only ahead of the code, and the header already has it.
            // The search covers the whole line, so a comment that mentions the directive is
            // dropped as well.
            if (line.find(String("#version")) != String::npos) continue;
            if (isDeclarationLine(line)) {
                // The first declaration wins, whatever its spacing.
                if (!seenDeclarations.insert(line.simplified()).second) continue;
            }
            body += line + String("\n");
        }
    }

    if (header.isEmpty()) return body;
    return header + String("\n") + body;
}

// "#version 330 core" is cut into three words and gives 330; the profile word is ignored.
int ShaderStageAssembler::versionOfText(const String& text)
{
    const size_t lineEnd = text.find(String("\n"));
    if (lineEnd == String::npos) return 0;
    const std::vector<String> words = text.subString(0, lineEnd).split(String(" "));
    if (words.empty() || words[0] != String("#version")) return 0;
    if (words.size() < 2) return 0;
    return words[1].toInt(0);
}

// Lines that start with "in", "out" or "layout" are not counted, so assemble keeps every repeat of
// them.
bool ShaderStageAssembler::isDeclarationLine(const String& line)
{
    const String word = stageAssemblerFirstWord(line);
    return word == String("uniform") || word == String("attribute") || word == String("varying");
}

bool ShaderStageAssembler::isExtensionLine(const String& line)
{
    return stageAssemblerFirstWord(line) == String("#extension");
}

std::vector<String> ShaderStageAssembler::splitExtensionLines(const std::vector<String>& lines,
                                                              std::vector<String>* extensionRelatedSourceLines)
{
    QDL_ASSERT(extensionRelatedSourceLines);
    std::vector<String> otherLines;
    std::vector<String> ignored;
    // Without an output list the extension lines go to a local one, and the other lines are still
    // returned. A given list is appended to, not cleared.
    std::vector<String>& extensionLines = extensionRelatedSourceLines ? *extensionRelatedSourceLines : ignored;

    bool inSection = false;
    for (const String& line : lines) {
        // Markers are tested first, so they reach neither list. A section moves as a block, which
        // keeps an #ifdef and its #endif around the #extension line between them. A section
        // without an end marker runs to the last line.
        if (line.find(String("!QDL_BEGIN_EXTENSION_SECTION")) != String::npos) {
            inSection = true;
        } else if (line.find(String("!QDL_END_EXTENSION_SECTION")) != String::npos) {
            inSection = false;
        } else if (inSection || isExtensionLine(line)) {
            extensionLines.push_back(line);
        } else {
            otherLines.push_back(line);
        }
    }
    return otherLines;
}

} // namespace qdl
