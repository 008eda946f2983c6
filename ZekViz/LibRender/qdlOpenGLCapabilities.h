#pragma once
// Which OpenGL a context group offers: desktop or ES, the version, the fixed-function pipeline
// and optional features. Filled by the function table; a plain value.

namespace qdl {

class OpenGLCapabilities {
public:
    enum Capability {
        FRAMEBUFFER_OBJECT = 1
    };

    // Desktop OpenGL 1.0, no features, no fixed function.
    OpenGLCapabilities();

    bool operator==(const OpenGLCapabilities& other) const;
    bool operator!=(const OpenGLCapabilities& other) const;

    bool hasCapability(Capability capability) const;
    void addCapabilities(unsigned int capabilityFlags);
    void removeCapabilities(unsigned int capabilityFlags);

    // Version 2 or later, desktop and ES alike.
    bool supportsShaderBasedPipeline() const;
    // False for OpenGL ES.
    bool supportsOpenGLVer(unsigned int majorVersion, unsigned int minorVersion) const;
    // False for desktop OpenGL.
    bool supportsOpenGLESVer(unsigned int majorVersion, unsigned int minorVersion) const;

    unsigned int majorVersion() const { return m_majorVersion; }
    unsigned int minorVersion() const { return m_minorVersion; }
    bool supportsFixedFunction() const { return m_supportsFixedFunction; }
    bool isOpenGLES() const { return m_isOpenGLES; }
    bool isDesktopOpenGL() const { return !m_isOpenGLES; }

    // Both keep the capability flags.
    void configureOpenGLSupport(unsigned int majorVersion, unsigned int minorVersion, bool supportsFixedFunction);
    void configureOpenGLESSupport(unsigned int majorVersion, unsigned int minorVersion);

private:
    bool versionAtLeast(unsigned int majorVersion, unsigned int minorVersion) const;

    unsigned int m_capabilityFlags;
    unsigned int m_majorVersion;
    unsigned int m_minorVersion;
    bool m_supportsFixedFunction;
    bool m_isOpenGLES;
};

} // namespace qdl
