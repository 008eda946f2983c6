/*
 * Keeps its own copy of the start options, and builds the version text anew on each call.
 */
#include "zekInstance.h"
#include "zekInternal.h"

namespace zek {

Instance::Instance(const InitializationOptions& options, unsigned int version) : m_options(options), m_version(version)
{
}

Instance::~Instance() {}

Str Instance::versionString() const
{
    return internal::versionText(m_version);
}

} // namespace zek
