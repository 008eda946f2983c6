#include "zekInstance.h"

namespace zek {

Instance::Instance(const InitializationOptions& options, unsigned int version) : m_options(options), m_version(version)
{
}

Instance::~Instance() {}

} // namespace zek
