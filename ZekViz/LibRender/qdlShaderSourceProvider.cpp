#include "qdlShaderSourceProvider.h"
#include "qdlAssert.h"

#include <fstream>
#include <string>

namespace qdl {

namespace {

// A name that could leave the search directories or smuggle bytes into the path.
bool shaderSourceFileNameIsSafe(const String& name)
{
    if (name.find(String("..")) != String::npos) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const String::Unit u = name[i];
        if (u == u'/' || u == u'\\' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

} // namespace

ShaderSourceProvider* ShaderSourceProvider::instance()
{
    // A function-local static is made once, also under concurrent first calls.
    static ref<ShaderSourceProvider> provider(new ShaderSourceProvider);
    return provider.p();
}

ShaderSourceProvider::ShaderSourceProvider() : m_sourceRepository(new ShaderSourceRepository) {}

ShaderSourceProvider::~ShaderSourceProvider() {}

String ShaderSourceProvider::repositorySource(ShaderSourceRepository::ShaderIdent ident,
                                              const OpenGLCapabilities& capabilities)
{
    QDL_ASSERT(m_sourceRepository.notNull());
    if (m_sourceRepository.isNull()) return String();
    return m_sourceRepository->versionedSource(ident, capabilities);
}

String ShaderSourceProvider::fileSource(String name)
{
    if (!shaderSourceFileNameIsSafe(name)) return String();

    const String fileName = name + String(".glsl");
    for (const String& directory : m_searchDirectories) {
        CharArray text;
        if (readTextFile(directory + fileName, &text)) return String::fromAscii(text.data(), text.size());
    }
    return String();
}

void ShaderSourceProvider::setRepository(ShaderSourceRepository* repository)
{
    m_sourceRepository = repository;
}

void ShaderSourceProvider::addSearchDirectory(String directory)
{
    m_searchDirectories.push_back(directory);
}

bool ShaderSourceProvider::readTextFile(const String& path, CharArray* text)
{
    QDL_ASSERT(text);
    if (!text) return false;
    const std::string fileName = path.toStdUtf8();
    if (fileName.empty() || fileName.find('\0') != std::string::npos) return false;

    std::ifstream file(fileName.c_str());
    if (!file.is_open()) return false;

    std::string line;
    while (file.good()) {
        std::getline(file, line);
        // A line that ended at a line break (not at the end of the file) loses a carriage return.
        if (!file.eof() && !line.empty() && line.back() == '\r') line.pop_back();
        for (char c : line) text->push_back(c);
        text->push_back('\n');
    }
    return true;
}

} // namespace qdl
