#pragma once
// A shader program of a vertex and a fragment shader, linked on the recording table with the
// given active uniforms (each at its scripted location), for the program and uniform tests.
// Deletes its OpenGL objects before the table goes.

#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlShader.h"
#include "qdlShaderProgram.h"

#include <string>
#include <utility>
#include <vector>

namespace qdltest {

struct ShaderTestUniform {
    std::string name;
    qdl::GLint location;
};

class ShaderTestProgram {
public:
    ShaderTestProgram(RecordingGL& rec, const std::vector<ShaderTestUniform>& uniforms, const char* name = "prog")
        : m_rec(rec), vertex(new qdl::Shader(qdl::Shader::VERTEX_SHADER, qdl::String("vs"), qdl::String("void main() {}"))),
          fragment(new qdl::Shader(qdl::Shader::FRAGMENT_SHADER, qdl::String("fs"), qdl::String("void main() {}"))),
          program(new qdl::ShaderProgram(qdl::String(name)))
    {
        std::vector<RecordingOpenGLFunctions::ActiveUniform> active;
        for (const ShaderTestUniform& u : uniforms) {
            active.push_back({u.name, 1, qdl::GL_FLOAT});
            const std::string bare = u.name.substr(0, u.name.find('['));
            rec.gl().setUniformLocation(bare, u.location);
        }
        rec.gl().setActiveUniforms(active);
        rec.gl().setShaderiv(qdl::GL_COMPILE_STATUS, qdl::GL_TRUE);
        rec.gl().setProgramiv(qdl::GL_LINK_STATUS, qdl::GL_TRUE);
        program->addShader(vertex.p());
        program->addShader(fragment.p());
    }
    ~ShaderTestProgram()
    {
        program->deleteProgram(m_rec.context());
        vertex->deleteShader(m_rec.context());
        fragment->deleteShader(m_rec.context());
    }
    ShaderTestProgram(const ShaderTestProgram&) = delete;
    ShaderTestProgram& operator=(const ShaderTestProgram&) = delete;

    // Links and then clears the call log.
    bool link()
    {
        const bool ok = program->linkProgram(m_rec.context());
        m_rec.gl().clearCalls();
        return ok;
    }

private:
    RecordingGL& m_rec;

public:
    qdl::ref<qdl::Shader> vertex;
    qdl::ref<qdl::Shader> fragment;
    qdl::ref<qdl::ShaderProgram> program;
};

} // namespace qdltest
