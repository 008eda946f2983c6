/*
 * Tests the value class that describes what an OpenGL context offers: version, desktop or ES,
 * fixed-function support and a set of capability flags. Two helpers build configured values, which
 * the tests compare with each other and query for minimum versions. Configuring replaces
 * everything except the flags, which are added and removed separately.
 */
#include "qdlOpenGLCapabilities.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qdl::OpenGLCapabilities;

OpenGLCapabilities desktop(unsigned major, unsigned minor, bool fixedFunction = false)
{
    OpenGLCapabilities c;
    c.configureOpenGLSupport(major, minor, fixedFunction);
    return c;
}

OpenGLCapabilities es(unsigned major, unsigned minor)
{
    OpenGLCapabilities c;
    c.configureOpenGLESSupport(major, minor);
    return c;
}

TEST(OpenGLCapabilities, DefaultsAndEquality)
{
    const OpenGLCapabilities a;
    EXPECT_EQ(a.majorVersion(), 1u);
    EXPECT_EQ(a.minorVersion(), 0u);
    EXPECT_FALSE(a.supportsFixedFunction());
    EXPECT_TRUE(a.isDesktopOpenGL());
    EXPECT_FALSE(a.hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT));
    EXPECT_TRUE(a == OpenGLCapabilities());

    // Each of the five fields counts.
    OpenGLCapabilities flags;
    flags.addCapabilities(OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    // Each entry differs from the default in one field only: flags, major, minor, fixed function,
    // and desktop versus ES.
    for (const OpenGLCapabilities& changed : {flags, desktop(2, 0), desktop(1, 1), desktop(1, 0, true), es(1, 0)}) {
        EXPECT_TRUE(a != changed);
        EXPECT_FALSE(a == changed);
    }
}

TEST(OpenGLCapabilities, VersionQueries)
{
    struct Case {
        OpenGLCapabilities caps;
        unsigned major, minor;
        bool desktopOk, esOk;
    };
    // The major version decides before the minor one, so 3.0 satisfies 2.1 although 0 is less than
    // 1, while 2.0 does not. Every row is asked both questions, because a desktop version never
    // satisfies an ES request, nor the reverse.
    const Case cases[] = {
        {desktop(2, 0), 2, 0, true, false}, {desktop(3, 1), 2, 0, true, false}, {desktop(1, 5), 2, 0, false, false},
        {desktop(2, 0), 2, 1, false, false}, {desktop(3, 0), 2, 1, true, false}, {es(2, 0), 2, 0, false, true},
        {es(3, 0), 3, 1, false, false},      {es(3, 2), 3, 1, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.caps.supportsOpenGLVer(c.major, c.minor), c.desktopOk) << c.caps.majorVersion() << "." << c.caps.minorVersion();
        EXPECT_EQ(c.caps.supportsOpenGLESVer(c.major, c.minor), c.esOk) << c.caps.majorVersion() << "." << c.caps.minorVersion();
    }
    // ES 2.0 is shader based although it is no desktop 2.0.
    EXPECT_TRUE(es(2, 0).supportsShaderBasedPipeline());
    EXPECT_FALSE(desktop(1, 5).supportsShaderBasedPipeline());
}

TEST(OpenGLCapabilities, ConfigureKeepsFlags)
{
    OpenGLCapabilities c = desktop(3, 3, true);
    c.addCapabilities(OpenGLCapabilities::FRAMEBUFFER_OBJECT | 8u);
    // Switching to ES drops the fixed-function support set two lines earlier but leaves the flags
    // alone.
    c.configureOpenGLESSupport(3, 0);
    EXPECT_FALSE(c.supportsFixedFunction());
    EXPECT_TRUE(c.isOpenGLES());
    EXPECT_TRUE(c.hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT));
    c.removeCapabilities(OpenGLCapabilities::FRAMEBUFFER_OBJECT | 8u);
    c.configureOpenGLESSupport(1, 0);
    // Once the same flags are removed, equality with a fresh value shows that nothing of the
    // desktop 3.3 setup remains.
    EXPECT_TRUE(c == es(1, 0));
}

} // namespace
