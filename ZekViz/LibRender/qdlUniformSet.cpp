/*
 * Holds references to uniforms in insertion order and finds them by a linear search over their
 * names. setUniform uses that search to keep names unique, and setUniforms sends each entry
 * through it, so the other set wins where names coincide.
 */
#include "qdlUniformSet.h"
#include "qdlSystem.h"

namespace qdl {

namespace {

// The largest size_t, which no real index reaches.
const size_t kUniformSetNotFound = static_cast<size_t>(-1);

} // namespace

UniformSet::UniformSet() {}

UniformSet::~UniformSet() {}

size_t UniformSet::count() const
{
    return m_uniforms.size();
}

Uniform* UniformSet::uniform(size_t index)
{
    QDL_ASSERT(index < count());
    return m_uniforms.at(index);
}

const Uniform* UniformSet::uniform(size_t index) const
{
    QDL_ASSERT(index < count());
    return m_uniforms.at(index);
}

size_t UniformSet::indexOfName(const char* name) const
{
    for (size_t i = 0; i < m_uniforms.size(); ++i) {
        const Uniform* u = m_uniforms.at(i);
        if (u && System::strcmp(u->name(), name) == 0) return i;
    }
    return kUniformSetNotFound;
}

Uniform* UniformSet::uniform(const char* name)
{
    const size_t index = indexOfName(name);
    return index != kUniformSetNotFound ? m_uniforms.at(index) : nullptr;
}

const Uniform* UniformSet::uniform(const char* name) const
{
    const size_t index = indexOfName(name);
    return index != kUniformSetNotFound ? m_uniforms.at(index) : nullptr;
}

void UniformSet::setUniform(Uniform* uniform)
{
    QDL_ASSERT(uniform);
    if (!uniform) return;
    const size_t index = indexOfName(uniform->name());
    if (index == kUniformSetNotFound) {
        m_uniforms.push_back(uniform);
    } else if (m_uniforms.at(index) != uniform) {
        // Replacing in place keeps order and count: with a and b held, a new a lands at index 0.
        m_uniforms[index] = uniform;
    }
}

void UniformSet::setUniforms(UniformSet* otherSet)
{
    // Both sets then share the same Uniform objects, so a value changed through one is seen
    // through the other.
    if (!otherSet || otherSet == this) return;
    for (size_t i = 0; i < otherSet->count(); ++i) setUniform(otherSet->m_uniforms.at(i));
}

void UniformSet::removeUniform(const Uniform* uniform)
{
    m_uniforms.erase(uniform);
}

} // namespace qdl
