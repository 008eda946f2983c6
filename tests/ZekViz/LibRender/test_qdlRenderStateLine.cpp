/*
 * Checks what a line state sends to a recorded OpenGL context, which type values a render state
 * accepts, and what a sampler starts with and keeps. The line test compares the whole list of
 * recorded calls, so an extra or reordered call fails it. The other two tests need no context.
 */
#include "qdlOpenGLCapabilities.h"
#include "qdlRecordingGL.h"
#include "qdlRenderStateLine.h"
#include "qdlSampler.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_qdlRenderStateLine {

namespace {

TEST(RenderStateLine, WidthAndSmoothingByApi)
{
    qdl::OpenGLCapabilities es;
    es.configureOpenGLESSupport(3, 0);
    qdl::OpenGLCapabilities desktop;
    desktop.configureOpenGLSupport(3, 3, false);
    // 2848 is GL_LINE_SMOOTH. OpenGL ES has no such switch, so there the width alone is sent
    // although smoothing is on.
    const std::pair<qdl::OpenGLCapabilities, std::vector<std::string> > cases[] = {
        {desktop, {"glLineWidth(2.5)", "glEnable(2848)"}},
        {es, {"glLineWidth(2.5)"}},
    };
    for (const auto& c : cases) {
        qdltest::RecordingGL rec(c.first);
        qdl::ref<qdl::RenderStateLine> line = new qdl::RenderStateLine(2.5f);
        EXPECT_EQ(line->type(), qdl::RenderState::LINE);
        EXPECT_FALSE(line->isSmooth());
        line->setSmooth(true);
        line->applyOpenGL(rec.context());
        EXPECT_EQ(rec.gl().callTexts(), c.second);
    }
    qdltest::RecordingGL rec(desktop);
    qdl::ref<qdl::RenderStateLine> line = new qdl::RenderStateLine(1.0f);
    line->setWidth(3.0f);
    line->applyOpenGL(rec.context());
    // With smoothing off the desktop path sends an explicit disable, so a smooth line applied
    // earlier cannot leave its state behind.
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{"glLineWidth(3)", "glDisable(2848)"}));
}

class OtherRenderState : public qdl::RenderState {
public:
    explicit OtherRenderState(int type) : RenderState(type) {}
    void applyOpenGL(qdl::OpenGLContext*) const override {}
};

TEST(RenderState, TypeBelowCount)
{
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(qdl::ref<OtherRenderState>(new OtherRenderState(18))->type(), 18);
    EXPECT_EQ(qdl::ref<OtherRenderState>(new OtherRenderState(-1))->type(), -1);
    EXPECT_FALSE(qdl::ref<OtherRenderState>(new OtherRenderState(0))->isFixedFunction());
    EXPECT_EQ(asserts.count(), 0u);
    // 18 passed and 19 is the first value to fail, which pins COUNT at 19. The check has no lower
    // bound, so -1 passed as well.
    qdl::ref<OtherRenderState>(new OtherRenderState(19));
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"type < COUNT"});
}

TEST(Sampler, DefaultsAndSetters)
{
    qdl::ref<qdl::Sampler> sampler = new qdl::Sampler;
    EXPECT_EQ(sampler->wrapModeS(), qdl::Sampler::REPEAT);
    EXPECT_EQ(sampler->wrapModeT(), qdl::Sampler::REPEAT);
    EXPECT_EQ(sampler->minFilter(), qdl::Sampler::NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(sampler->magFilter(), qdl::Sampler::LINEAR);
    EXPECT_EQ(sampler->borderColor().r() + sampler->borderColor().a(), 0.0f);
    sampler->setWrapMode(qdl::Sampler::MIRRORED_REPEAT);
    // setWrapMode changed both directions. This call then replaces T alone, and S keeps
    // MIRRORED_REPEAT.
    sampler->setWrapModeT(qdl::Sampler::CLAMP_TO_EDGE);
    sampler->setBorderColor(qdl::Color4f(1, 0.5f, 0, 1));
    EXPECT_EQ(sampler->wrapModeS(), qdl::Sampler::MIRRORED_REPEAT);
    EXPECT_EQ(sampler->wrapModeT(), qdl::Sampler::CLAMP_TO_EDGE);
    EXPECT_EQ(sampler->borderColor().g(), 0.5f);
}

} // namespace

} // namespace test_qdlRenderStateLine
