#pragma once
// An ordered collection of shared uniforms with at most one uniform per name.

#include "qdlCollection.h"
#include "qdlObject.h"
#include "qdlUniform.h"

#include <cstddef>

namespace qdl {

class UniformSet : public Object {
public:
    UniformSet();
    ~UniformSet() override;

    size_t count() const;
    // The index must be below count() (null otherwise, after the report).
    Uniform* uniform(size_t index);
    const Uniform* uniform(size_t index) const;
    // The uniform of exactly that name, or null.
    Uniform* uniform(const char* name);
    const Uniform* uniform(const char* name) const;

    // A different uniform of the same name takes the old one's place; a new name is appended.
    void setUniform(Uniform* uniform);
    // setUniform for each uniform of the other set, in its order.
    void setUniforms(UniformSet* otherSet);
    // Removes the first entry holding exactly that uniform; nothing when none does.
    void removeUniform(const Uniform* uniform);

private:
    size_t indexOfName(const char* name) const;

    Collection<Uniform> m_uniforms;
};

} // namespace qdl
