/*
 * Keeps the name and type of a uniform and leaves the numbers to subclasses; the type stays
 * UNDEFINED until a subclass sets a value.
 */
#include "qdlUniform.h"
#include "qdlString.h"

namespace qdl {

Uniform::Uniform(const char* name) : m_type(UNDEFINED)
{
    QDL_ASSERT(name);
    const String s(name);
    QDL_ASSERT(!s.isEmpty());
    m_name = s.toAscii();
}

Uniform::~Uniform() {}

Uniform::Type Uniform::type() const
{
    return m_type;
}

const float* Uniform::floatData() const
{
    // Reached when a caller asks for floats without checking type() first.
    QDL_FAIL_MSG("Must be implemented in derived class");
    return nullptr;
}

const int* Uniform::intData() const
{
    QDL_FAIL_MSG("Must be implemented in derived class");
    return nullptr;
}

} // namespace qdl
