#pragma once
// The one place shader texts come from: built-in snippets of the repository by identifier, with
// their version header, and GLSL files by name from a list of directories. The two never stand in
// for each other. One provider per process (instance()); nothing is cached. Fetching from several
// threads is safe while nobody changes the repository or the directory list.

#include "qdlCharArray.h"
#include "qdlObject.h"
#include "qdlShaderSourceRepository.h"
#include "qdlString.h"

#include <vector>

namespace qdl {

class OpenGLCapabilities;

class ShaderSourceProvider : public Object {
public:
    // Made on the first call, also when several threads make it at once; valid until exit.
    static ShaderSourceProvider* instance();

    ShaderSourceProvider();
    ~ShaderSourceProvider() override;
    ShaderSourceProvider(const ShaderSourceProvider&) = delete;
    ShaderSourceProvider& operator=(const ShaderSourceProvider&) = delete;

    // The repository's versionedSource: empty for an unknown identifier or an empty text.
    String repositorySource(ShaderSourceRepository::ShaderIdent ident, const OpenGLCapabilities& capabilities);
    // The text of the first <directory><name>.glsl that opens, else empty. A name holding "/",
    // "\", ".." or a control character is refused as a missing file is, so that a name never
    // reaches outside the directories.
    String fileSource(String name);

    // Hooks for an application: another repository (the provider keeps a reference) and
    // directories of its own GLSL files. A directory is joined to the file name as it is, so it
    // ends with its own separator.
    void setRepository(ShaderSourceRepository* repository);
    void addSearchDirectory(String directory);

    // Every line of the file followed by "\n" (a final line break gives one more, an empty file
    // gives "\n"), a carriage return before a line break dropped; appended to text. False, with
    // text untouched, when the file does not open.
    static bool readTextFile(const String& path, CharArray* text);

private:
    ref<ShaderSourceRepository> m_sourceRepository;
    std::vector<String> m_searchDirectories;
};

} // namespace qdl
