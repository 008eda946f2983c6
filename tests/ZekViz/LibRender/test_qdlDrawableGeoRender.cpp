/*
 * Plays the draw paths of qdl::DrawableGeo against a recording OpenGL and compares the text of the
 * calls, in order. The context's capabilities decide what is tested: render() needs shader
 * support, while renderNonShader() draws from client arrays on 2.1 and with glBegin/glEnd on 1.5.
 * The fixture holds the camera and matrix state that the draws take, and its helpers clear the log
 * before drawing, so a returned list covers one draw alone. The last test follows buffer objects
 * through upload, mode switch and release.
 */
#include "qdlCamera.h"
#include "qdlDrawableGeo.h"
#include "qdlDrawableGeoTestHelpers.h"
#include "qdlMatrixState.h"
#include "qdlOpenGLConstants.h"
#include "qdlPrimitiveSetIndexedUShort.h"
#include "qdlRecordingGL.h"
#include "qdlShaderTestProgram.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace test_qdlDrawableGeoRender {

namespace {

typedef std::vector<std::string> Texts;
using qdltest::uintSet;

// The recorder takes these capabilities when it is built, so a test picks its path by version: (2,
// 1, true) leads to client arrays, (1, 5, true) to immediate mode.
qdl::OpenGLCapabilities caps(unsigned int major, unsigned int minor, bool fixedFunction)
{
    qdl::OpenGLCapabilities c;
    c.configureOpenGLSupport(major, minor, fixedFunction);
    return c;
}

// Three vertices, a 16-bit triangle set and a 32-bit line set.
qdl::ref<qdl::DrawableGeo> twoSets()
{
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(qdltest::vec3fArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).p());
    // The two index widths show up in the log as type 5123 (unsigned short) and 5125 (unsigned
    // int), which tells the two draws apart.
    qdl::ref<qdl::UShortArray> shorts = new qdl::UShortArray(std::vector<unsigned short>{0, 1, 2});
    geo->addPrimitiveSet(new qdl::PrimitiveSetIndexedUShort(qdl::TRIANGLES, shorts.p()));
    // Indices 0 and 2 give the range 0 to 2 with a count of 2, the numbers expected in the second
    // draw.
    geo->addPrimitiveSet(uintSet(qdl::LINES, {0, 2}).p());
    return geo;
}

// The draws of twoSets(): each set from client memory, the 32-bit one with its error check.
const Texts kTwoSetsDrawn = {"glBindBuffer(34963, 0)", "glDrawRangeElements(4, 0, 2, 3, 5123, ptr)",
                             "glBindBuffer(34963, 0)", "glDrawRangeElements(1, 0, 2, 2, 5125, ptr)", "glGetError()"};

// The shader and client-array paths share the middle part and differ in what frames it, so each
// test supplies its own set-up and finish.
Texts joined(const Texts& setUp, const Texts& draws, const Texts& finish)
{
    Texts all = setUp;
    all.insert(all.end(), draws.begin(), draws.end());
    all.insert(all.end(), finish.begin(), finish.end());
    return all;
}

class DrawableGeoRenderTest : public ::testing::Test {
protected:
    DrawableGeoRenderTest() : camera(new qdl::Camera), matrices(*camera) {}

    // The log stays filled after the return, so a test can go on to callsNamed() for the real
    // pointer values, which the texts show just as "ptr".
    Texts renderCalls(qdltest::RecordingGL& rec, qdl::DrawableGeo& geo, qdl::ShaderProgram* program = nullptr)
    {
        rec.gl().clearCalls();
        geo.render(rec.context(), program, matrices, nullptr);
        return rec.gl().callTexts();
    }
    Texts nonShaderCalls(qdltest::RecordingGL& rec, qdl::DrawableGeo& geo)
    {
        rec.gl().clearCalls();
        geo.renderNonShader(rec.context(), matrices, nullptr);
        return rec.gl().callTexts();
    }

    // Must stay declared before matrices: members are initialised in declaration order, and
    // matrices is built from *camera.
    qdl::ref<qdl::Camera> camera;
    qdl::MatrixState matrices;
};

TEST_F(DrawableGeoRenderTest, NoCallWithoutVerticesOrSets)
{
    // Three ways to have nothing to draw: no primitive set, no vertex array, and a vertex array of
    // length zero.
    qdl::ref<qdl::DrawableGeo> noSets = new qdl::DrawableGeo;
    noSets->setVertexArray(qdltest::vec3fArray({{0, 0, 0}}).p());
    qdl::ref<qdl::DrawableGeo> noVertices = new qdl::DrawableGeo;
    noVertices->addPrimitiveSet(uintSet(qdl::POINTS, {0}).p());
    qdl::ref<qdl::DrawableGeo> emptyVertices = new qdl::DrawableGeo;
    emptyVertices->setVertexArray(new qdl::Vec3fArray);
    emptyVertices->addPrimitiveSet(uintSet(qdl::POINTS, {0}).p());

    qdltest::RecordingGL fixedRec(caps(2, 1, true));
    qdltest::RecordingGL immediateRec(caps(1, 5, true));
    for (qdl::DrawableGeo* geo : {noSets.p(), noVertices.p(), emptyVertices.p()}) {
        EXPECT_TRUE(renderCalls(fixedRec, *geo).empty());
        EXPECT_TRUE(nonShaderCalls(fixedRec, *geo).empty());
        // On the 1.5 context just the non-shader path is run, since render() raises an assertion
        // there, as ShaderPath checks.
        EXPECT_TRUE(nonShaderCalls(immediateRec, *geo).empty());
    }
}

// The bundle's set-up, each set's draw, the error check, the bundle's finish.
TEST_F(DrawableGeoRenderTest, ShaderPath)
{
    qdltest::RecordingGL rec;
    qdl::ref<qdl::DrawableGeo> geo = twoSets();
    // Binding buffer 0 to target 34962 (GL_ARRAY_BUFFER) makes the pointer argument an address in
    // client memory.
    const Texts expected = joined({"glBindBuffer(34962, 0)", "glVertexAttribPointer(0, 3, 5126, 0, 0, ptr)",
                                   "glEnableVertexAttribArray(0)", "glGetError()"},
                                  kTwoSetsDrawn, {"glGetError()", "glDisableVertexAttribArray(0)"});
    EXPECT_EQ(renderCalls(rec, *geo), expected);
    // Argument 5, counted from 0, is the pointer: it must be the vertex array's own storage, not a
    // copy.
    EXPECT_EQ(rec.gl().callsNamed("glVertexAttribPointer")[0].p(5), geo->vertexArray()->data());

    // A generic attribute reaches the program's location for its name.
    qdltest::ShaderTestProgram program(rec, {});
    // The 6 given here is the location that must come back in the pointer call and in the last
    // disable call below.
    rec.gl().setAttribLocation("a_weight", 6);
    ASSERT_TRUE(program.link());
    geo->setVertexAttribute(new qdl::VertexAttributeVec3f("a_weight", qdltest::vec3fArray({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}).p()));
    const Texts withGeneric = renderCalls(rec, *geo, program.program.p());
    EXPECT_EQ(withGeneric[5], "glVertexAttribPointer(6, 3, 5126, 1, 0, ptr)");
    EXPECT_EQ(withGeneric.back(), "glDisableVertexAttribArray(6)");

    // Shaders entered core OpenGL with 2.0, so a 1.5 context fails the support check.
    // ExpectAsserts is set up before the call so that it can collect the assertion.
    qdltest::RecordingGL old(caps(1, 5, true));
    qdltest::ExpectAsserts asserts;
    geo->render(old.context(), nullptr, matrices, nullptr);
    EXPECT_TRUE(asserts.saw("ShaderProgram::supportedOpenGL(oglContext)"));
}

// With managed buffers the client arrays; without them immediate mode.
TEST_F(DrawableGeoRenderTest, FixedFunctionPath)
{
    qdltest::RecordingGL rec(caps(2, 1, true));
    qdl::ref<qdl::DrawableGeo> geo = twoSets();
    // fixedFunctions() is an entry in the log too, once before the set-up and once before the
    // finish, so the list has to name it.
    const Texts expected = joined({"fixedFunctions()", "glBindBuffer(34962, 0)", "glVertexPointer(3, 5126, 0, ptr)",
                                   "glEnableClientState(32884)", "glGetError()"},
                                  kTwoSetsDrawn, {"glGetError()", "fixedFunctions()", "glDisableClientState(32884)"});
    EXPECT_EQ(nonShaderCalls(rec, *geo), expected);

    // A default recorder offers shaders but no fixed functions, the reverse of the 1.5 context in
    // ShaderPath.
    qdltest::RecordingGL shaderOnly;
    qdltest::ExpectAsserts asserts;
    geo->renderNonShader(shaderOnly.context(), matrices, nullptr);
    EXPECT_TRUE(asserts.saw("oglContext->capabilities()->supportsFixedFunction()"));
}

// Per index normal, colour, texture coordinate, vertex; one glBegin/glEnd a set; no error check.
TEST_F(DrawableGeoRenderTest, ImmediateMode)
{
    qdltest::RecordingGL rec(caps(1, 5, true));
    qdl::ref<qdl::DrawableGeo> geo = twoSets();
    qdl::ref<qdl::Vec3fArray> normals = qdltest::vec3fArray({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    qdl::ref<qdl::Color3ubArray> colors = new qdl::Color3ubArray(3);
    qdl::ref<qdl::Vec2fArray> texCoords = new qdl::Vec2fArray(3);
    geo->setNormalArray(normals.p());
    geo->setColorArray(colors.p());
    geo->setTextureCoordArray(texCoords.p());

    // Mode 4 is GL_TRIANGLES and mode 1 GL_LINES; the triangle set contributes three rounds of
    // attribute calls and the line set two.
    Texts expected = {"fixedFunctions()", "glBegin(4)"};
    for (int k = 0; k < 3; ++k)
        expected.insert(expected.end(), {"glNormal3fv(ptr)", "glColor3ubv(ptr)", "glTexCoord2fv(ptr)", "glVertex3fv(ptr)"});
    expected.insert(expected.end(), {"glEnd()", "glBegin(1)"});
    for (int k = 0; k < 2; ++k)
        expected.insert(expected.end(), {"glNormal3fv(ptr)", "glColor3ubv(ptr)", "glTexCoord2fv(ptr)", "glVertex3fv(ptr)"});
    expected.push_back("glEnd()");
    EXPECT_EQ(nonShaderCalls(rec, *geo), expected);

    const std::vector<qdltest::GLCall> vertexCalls = rec.gl().callsNamed("glVertex3fv");
    // Calls 0 to 2 come from the triangle's indices 0, 1, 2 and calls 3 and 4 from the line's 0,
    // 2. Call 4 therefore points at vertex 2, and texture call 3 below at element 0.
    EXPECT_EQ(vertexCalls[4].p(0), geo->vertexArray()->data(2));
    EXPECT_EQ(rec.gl().callsNamed("glNormal3fv")[1].p(0), normals->data(1));
    EXPECT_EQ(rec.gl().callsNamed("glColor3ubv")[2].p(0), colors->data(2));
    EXPECT_EQ(rec.gl().callsNamed("glTexCoord2fv")[3].p(0), texCoords->data(0));

    // Empty optional arrays are left out.
    geo->setNormalArray(new qdl::Vec3fArray);
    nonShaderCalls(rec, *geo);
    EXPECT_EQ(rec.gl().count("glNormal3fv"), 0u);
    // Dropping the normals must not drop vertices: still 3 for the triangle and 2 for the line.
    EXPECT_EQ(rec.gl().count("glVertex3fv"), 5u);
}

// A face with an index outside the arrays is skipped with an assertion: alone for triangles,
// with its whole set for a strip.
TEST_F(DrawableGeoRenderTest, ImmediateModeSkipsFacesOutsideTheArrays)
{
    qdltest::RecordingGL rec(caps(1, 5, true));
    qdl::ref<qdl::DrawableGeo> geo = new qdl::DrawableGeo;
    geo->setVertexArray(qdltest::vec3fArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}).p());
    // Four vertices allow indices 0 to 3, so index 9 spoils the first triangle and leaves the
    // second to be drawn.
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {0, 1, 9, 0, 1, 2}).p());
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLE_STRIP, {0, 1, 2, 7}).p());
    geo->addPrimitiveSet(uintSet(qdl::TRIANGLES, {1, 2, 3}).p());

    qdltest::ExpectAsserts asserts;
    const Texts calls = nonShaderCalls(rec, *geo);
    // One assertion for the bad triangle and one for the strip.
    EXPECT_EQ(asserts.exprs(), (Texts{"vertexIndex < vertexCount", "vertexIndex < vertexCount"}));
    // The skipped strip does not open a glBegin, so the two triangle sets account for both, with 3
    // vertices drawn from each.
    EXPECT_EQ(rec.gl().count("glBegin"), 2u);
    EXPECT_EQ(rec.gl().count("glVertex3fv"), 6u);
    EXPECT_EQ(rec.gl().callsNamed("glVertex3fv")[0].p(0), geo->vertexArray()->data(0));

    // A shorter colour array limits the indices too.
    geo->setColorArray(new qdl::Color3ubArray(3));
    nonShaderCalls(rec, *geo);
    // Three colours lower the limit to indices 0 to 2. Triangle (0, 1, 2) survives; the one with
    // 9, the strip and (1, 2, 3) each assert, which takes the total from 2 to 5.
    EXPECT_EQ(rec.gl().count("glVertex3fv"), 3u);
    EXPECT_EQ(asserts.count(), 5u);
}

// Uploads happen in BUFFER_OBJECT mode only; switching the mode drops the buffers.
TEST_F(DrawableGeoRenderTest, BuffersOnlyInBufferObjectMode)
{
    qdltest::RecordingGL rec;
    qdl::ref<qdl::DrawableGeo> geo = twoSets();
    rec.gl().clearCalls();
    geo->createUploadBufferObjectsGPU(rec.context());
    EXPECT_TRUE(rec.gl().calls().empty());
    EXPECT_EQ(renderCalls(rec, *geo)[0], "glBindBuffer(34962, 0)");

    geo->setRenderMode(qdl::DrawableGeo::BUFFER_OBJECT);
    geo->createUploadBufferObjectsGPU(rec.context());
    // One upload for the vertices and one for each of the two index sets.
    EXPECT_EQ(rec.gl().count("glBufferData"), 3u);
    auto drawsFromBuffers = [&]() {
        renderCalls(rec, *geo);
        size_t bound = 0;
        // Argument 1 is the buffer name. Zero means client memory, so counting the others tells
        // how many of the three arrays are drawn from buffers.
        for (const qdltest::GLCall& c : rec.gl().callsNamed("glBindBuffer")) bound += c.u(1) != 0 ? 1 : 0;
        return bound;
    };
    EXPECT_EQ(drawsFromBuffers(), 3u);
    // Setting the mode it already has must keep the buffers: no new upload is made before the next
    // draw.
    geo->setRenderMode(qdl::DrawableGeo::BUFFER_OBJECT);
    EXPECT_EQ(drawsFromBuffers(), 3u);
    geo->setRenderMode(qdl::DrawableGeo::VERTEX_ARRAY);
    EXPECT_EQ(drawsFromBuffers(), 0u);

    // Releasing drops them too.
    geo->setRenderMode(qdl::DrawableGeo::BUFFER_OBJECT);
    // The switch to VERTEX_ARRAY dropped the buffers, so a fresh upload is needed before there is
    // something to release.
    geo->createUploadBufferObjectsGPU(rec.context());
    geo->releaseBufferObjectsGPU();
    EXPECT_EQ(drawsFromBuffers(), 0u);
}

} // namespace

} // namespace test_qdlDrawableGeoRender
