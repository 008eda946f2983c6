/*
 * Records what OpenGL is on offer as a flag word, a version and two switches, and answers
 * questions about them. The configure functions replace version and switches together, so no
 * desktop setting is left over in an ES record, while the flag word is changed separately through
 * masks. Desktop and ES version queries share one comparison and differ in which kind they accept.
 */
#include "qdlOpenGLCapabilities.h"

namespace qdl {

OpenGLCapabilities::OpenGLCapabilities()
    : m_capabilityFlags(0), m_majorVersion(1), m_minorVersion(0), m_supportsFixedFunction(false), m_isOpenGLES(false)
{
}

// OpenGLContextGroup relies on this comparison to check that re-initialising the function table
// reports the same capabilities.
bool OpenGLCapabilities::operator==(const OpenGLCapabilities& other) const
{
    return m_capabilityFlags == other.m_capabilityFlags && m_majorVersion == other.m_majorVersion &&
           m_minorVersion == other.m_minorVersion && m_supportsFixedFunction == other.m_supportsFixedFunction &&
           m_isOpenGLES == other.m_isOpenGLES;
}

bool OpenGLCapabilities::operator!=(const OpenGLCapabilities& other) const
{
    return !(*this == other);
}

bool OpenGLCapabilities::hasCapability(Capability capability) const
{
    return (m_capabilityFlags & static_cast<unsigned int>(capability)) != 0;
}

void OpenGLCapabilities::addCapabilities(unsigned int capabilityFlags)
{
    m_capabilityFlags |= capabilityFlags;
}

void OpenGLCapabilities::removeCapabilities(unsigned int capabilityFlags)
{
    // Bits outside the mask keep their value.
    m_capabilityFlags &= ~capabilityFlags;
}

bool OpenGLCapabilities::supportsShaderBasedPipeline() const
{
    return m_majorVersion >= 2;
}

// The minor version counts only when the majors are equal: 3.1 satisfies 2.5 but not 3.2.
bool OpenGLCapabilities::versionAtLeast(unsigned int majorVersion, unsigned int minorVersion) const
{
    return m_majorVersion > majorVersion || (m_majorVersion == majorVersion && m_minorVersion >= minorVersion);
}

bool OpenGLCapabilities::supportsOpenGLVer(unsigned int majorVersion, unsigned int minorVersion) const
{
    return !m_isOpenGLES && versionAtLeast(majorVersion, minorVersion);
}

bool OpenGLCapabilities::supportsOpenGLESVer(unsigned int majorVersion, unsigned int minorVersion) const
{
    return m_isOpenGLES && versionAtLeast(majorVersion, minorVersion);
}

void OpenGLCapabilities::configureOpenGLSupport(unsigned int majorVersion, unsigned int minorVersion,
                                                bool supportsFixedFunction)
{
    m_majorVersion = majorVersion;
    m_minorVersion = minorVersion;
    m_supportsFixedFunction = supportsFixedFunction;
    m_isOpenGLES = false;
}

void OpenGLCapabilities::configureOpenGLESSupport(unsigned int majorVersion, unsigned int minorVersion)
{
    m_majorVersion = majorVersion;
    m_minorVersion = minorVersion;
    // Fixed function is always off for ES, whatever an earlier desktop configuration set.
    m_supportsFixedFunction = false;
    m_isOpenGLES = true;
}

} // namespace qdl
