/*
 * Follows one object of each kind the resource manager makes from creation to deletion, asking
 * OpenGL itself whether the names still exist. createAll() fills the fixture's references and
 * records the OpenGL names, and expectLive() looks only at those recorded names, so it keeps
 * working once the references are dropped or the objects deleted. One test drops the references
 * and sweeps, the other deletes everything while the references are still held.
 */
#include "qdlMesaTest.h"
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

class MesaResourcesTest : public qdltest::MesaTest {
protected:
    // Everything the manager makes, bound once so that OpenGL counts the names as objects.
    void createAll()
    {
        qdl::OpenGLContext* context = mesa().context();
        qdl::OpenGLResourceManager* manager = context->resourceManager();
        qdl::OpenGLFunctions* gl = mesa().gl();
        shader = manager->createOglRcShader(context, qdl::GL_VERTEX_SHADER);
        program = manager->createOglRcProgram(context);
        texture = manager->createOglRcTexture(context);
        renderbuffer = manager->createOglRcRenderbuffer(context);
        framebuffer = manager->createOglRcFramebuffer(context);
        buffer = manager->getOrCreateManagedBufferObject(context, qdl::GL_ARRAY_BUFFER, sizeof(data), data);
        ASSERT_TRUE(shader.notNull() && program.notNull() && texture.notNull() && renderbuffer.notNull() &&
                    framebuffer.notNull() && buffer.notNull());

        // A generated name becomes an object at its first bind, and until then OpenGL's glIs
        // queries answer false for it. Shaders and programs need no such step, since OpenGL
        // creates those objects together with their names.
        gl->glBindTexture(qdl::GL_TEXTURE_2D, texture->oglId());
        gl->glBindTexture(qdl::GL_TEXTURE_2D, 0);
        mesa().proc<void (*)(qdl::GLenum, qdl::GLuint)>("glBindRenderbuffer")(qdl::GL_RENDERBUFFER, renderbuffer->oglId());
        mesa().proc<void (*)(qdl::GLenum, qdl::GLuint)>("glBindRenderbuffer")(qdl::GL_RENDERBUFFER, 0);
        mesa().proc<void (*)(qdl::GLenum, qdl::GLuint)>("glBindFramebuffer")(qdl::GL_FRAMEBUFFER, framebuffer->oglId());
        // Returns to the fixture's own framebuffer rather than to 0, because a surfaceless context
        // has no default framebuffer to draw into.
        mesa().bindFramebuffer();

        // Copied by value, since oglId() reads 0 once the manager has deleted the object. The
        // order matters: expectLive() picks the query for each entry by its index.
        ids = {shader->oglId(), program->oglId(), texture->oglId(), renderbuffer->oglId(), framebuffer->oglId()};
        // The buffer's id is not public: it is the one bound for drawing.
        bufferId = 0;
        buffer->bindBuffer(context);
        // The query has to stand between bind and unbind; after the unbind it would no longer give
        // this buffer's name.
        qdl::GLint bound = 0;
        gl->glGetIntegerv(qdl::GL_ARRAY_BUFFER_BINDING, &bound);
        buffer->unbindBuffer(context);
        bufferId = static_cast<qdl::GLuint>(bound);
        expectLive(true);
    }

    void expectLive(bool live)
    {
        EXPECT_EQ(mesa().isShader(ids[0]), live);
        EXPECT_EQ(mesa().isProgram(ids[1]), live);
        EXPECT_EQ(mesa().isTexture(ids[2]), live);
        EXPECT_EQ(mesa().isRenderbuffer(ids[3]), live);
        EXPECT_EQ(mesa().isFramebuffer(ids[4]), live);
        EXPECT_EQ(mesa().isBuffer(bufferId), live);
    }

    // Drops the fixture's references, which turns the objects into orphans for the next sweep. The
    // names in ids and bufferId stay, so their deletion can still be checked.
    void releaseAll()
    {
        shader = nullptr;
        program = nullptr;
        texture = nullptr;
        renderbuffer = nullptr;
        framebuffer = nullptr;
        buffer = nullptr;
    }

    const float data[6] = {0, 0, 1, 0, 0, 1};
    qdl::ref<qdl::OglRcShader> shader;
    qdl::ref<qdl::OglRcProgram> program;
    qdl::ref<qdl::OglRcTexture> texture;
    qdl::ref<qdl::OglRcRenderbuffer> renderbuffer;
    qdl::ref<qdl::OglRcFramebuffer> framebuffer;
    qdl::ref<qdl::BufferObjectManaged> buffer;
    std::vector<qdl::GLuint> ids;
    qdl::GLuint bufferId = 0;
};
INSTANTIATE_MESA_TEST_SUITE(MesaResourcesTest);

// The first sweep runs while the references are held and must delete nothing; the same call after
// releaseAll() must delete all six objects and leave the manager empty.
TEST_P(MesaResourcesTest, SweepDeletesTheOrphans)
{
    createAll();
    mesa().context()->resourceManager()->evictOrphanedOpenGLResources(mesa().context());
    expectLive(true);
    releaseAll();
    mesa().context()->resourceManager()->evictOrphanedOpenGLResources(mesa().context());
    expectLive(false);
    EXPECT_FALSE(mesa().context()->resourceManager()->hasAnyOpenGLResources());
}

// The references outlive the OpenGL objects here, so the wrappers must notice the deletion: the
// texture's name reads 0 and the buffer no longer counts as uploaded.
TEST_P(MesaResourcesTest, DeleteAllDeletesWhatIsStillUsed)
{
    createAll();
    mesa().context()->resourceManager()->deleteAllOpenGLResources(mesa().context());
    expectLive(false);
    EXPECT_EQ(texture->oglId(), 0u);
    EXPECT_FALSE(buffer->isUploaded());
    EXPECT_EQ(mesa().gl()->glGetError(), qdl::GL_NO_ERROR);
}

} // namespace
