/*
 * Checks how a VertexBundle feeds its arrays to OpenGL for one draw, through shader attributes or
 * the fixed-function pipeline. Using the bundle binds, points and enables each non-empty array and
 * notes what it enabled in a VertexBundleUsage; finishing reads that object to disable the same
 * things, so both steps must share one usage. Arrays come from client memory until they are
 * uploaded to buffer objects, and replacing or releasing them brings client memory back. The
 * fixture supplies a recorder, a linked program and a filled bundle, and the tests compare the
 * recorded calls.
 */
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlRecordingGL.h"
#include "qdlShaderTestProgram.h"
#include "qdlTestSupport.h"
#include "qdlVertexBundle.h"
#include "qdlVertexBundleUsage.h"

#include <gtest/gtest.h>

namespace test_qdlVertexBundle {

namespace {

typedef std::vector<std::string> Texts;

qdl::OpenGLCapabilities withFixedFunction()
{
    qdl::OpenGLCapabilities c;
    c.configureOpenGLSupport(2, 1, true);
    return c;
}

// A bundle of three vertices with every standard array and two generic attributes, "a_known"
// (location 5 in the program) and "a_unknown" (not in the program).
class VertexBundleTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so rec has to stay above program,
    // which is built from it. The attributes are the sole owners of the arrays created inline
    // here.
    explicit VertexBundleTest(const qdl::OpenGLCapabilities& caps = withFixedFunction())
        : rec(caps), program(rec, {}),
          vertices(new qdl::Vec3fArray(3)), normals(new qdl::Vec3fArray(3)), texCoords(new qdl::Vec2fArray(3)),
          colors(new qdl::Color3ubArray(3)), known(new qdl::VertexAttributeVec3f("a_known", new qdl::Vec3fArray(3))),
          unknown(new qdl::VertexAttributeVec3f("a_unknown", new qdl::Vec3fArray(3))), bundle(new qdl::VertexBundle)
    {
        rec.gl().setAttribLocation("a_known", 5);
        // OpenGL answers -1 for a name that is not an active attribute of the program.
        rec.gl().setAttribLocation("a_unknown", -1);
        // A fatal ASSERT cannot be used in a constructor because it returns a value from the
        // function, hence EXPECT.
        EXPECT_TRUE(program.link());
    }

    // The order of the last two calls matters to the tests: "a_known" gets generic index 0 and
    // "a_unknown" index 1.
    void fill()
    {
        bundle->setVertexArray(vertices.p());
        bundle->setNormalArray(normals.p());
        bundle->setTextureCoordArray(texCoords.p());
        bundle->setColorArray(colors.p());
        bundle->setGenericAttribute(known.p());
        bundle->setGenericAttribute(unknown.p());
    }

    // The calls of one draw's set-up and finish on the shader pipeline.
    Texts shaderCalls(const qdl::VertexBundle& b)
    {
        // Clearing first means that later queries on the recorder also see just this draw.
        rec.gl().clearCalls();
        // A new usage for each draw, so locations from an earlier one are not disabled again.
        qdl::VertexBundleUsage usage;
        b.useBundle(rec.context(), &usage, program.program.p());
        b.finishUseBundle(rec.context(), &usage);
        return rec.gl().callTexts();
    }
    Texts fixedCalls(const qdl::VertexBundle& b)
    {
        rec.gl().clearCalls();
        qdl::VertexBundleUsage usage;
        b.useBundleFixedFunction(rec.context(), &usage);
        // useBundleFixedFunction must set this flag itself, since finishUseBundle gets no other
        // hint about which pipeline to undo.
        EXPECT_TRUE(usage.isFixedFunction());
        b.finishUseBundle(rec.context(), &usage);
        return rec.gl().callTexts();
    }
    // Has to be read after linking, as the tests do when they build their expected texts.
    std::string programId() const { return std::to_string(program.program->programOglId()); }

    qdltest::RecordingGL rec;
    qdltest::ShaderTestProgram program;
    qdl::ref<qdl::Vec3fArray> vertices;
    qdl::ref<qdl::Vec3fArray> normals;
    qdl::ref<qdl::Vec2fArray> texCoords;
    qdl::ref<qdl::Color3ubArray> colors;
    qdl::ref<qdl::VertexAttributeVec3f> known;
    qdl::ref<qdl::VertexAttributeVec3f> unknown;
    qdl::ref<qdl::VertexBundle> bundle;
};

// Covers the bundle without drawing, except for the last check: a cleared bundle still asks for
// errors once, but points to, enables and disables nothing.
TEST_F(VertexBundleTest, ArraysAndCounts)
{
    EXPECT_EQ(bundle->vertexCount(), 0u);
    EXPECT_EQ(bundle->vertexArray(), nullptr);
    fill();
    EXPECT_EQ(bundle->vertexCount(), 3u);
    EXPECT_EQ(bundle->vertexArray(), vertices.p());
    EXPECT_EQ(bundle->normalArray(), normals.p());
    EXPECT_EQ(bundle->textureCoordArray(), texCoords.p());
    EXPECT_EQ(bundle->colorArray(), colors.p());
    EXPECT_EQ(bundle->genericAttributeCount(), 2u);
    EXPECT_EQ(bundle->genericAttribute(1), unknown.p());

    // The count is the size the array had when it was set.
    vertices->resize(7);
    EXPECT_EQ(bundle->vertexCount(), 3u);
    // Null takes an array out, and for the vertex array the stored count drops to 0 with it.
    bundle->setVertexArray(nullptr);
    bundle->setNormalArray(nullptr);
    EXPECT_EQ(bundle->vertexCount(), 0u);
    EXPECT_EQ(bundle->normalArray(), nullptr);

    qdltest::ExpectAsserts asserts;
    // Index 2 equals the count and is out of range. This and the null attribute are reported and
    // leave the bundle unchanged.
    EXPECT_EQ(bundle->genericAttribute(2), nullptr);
    bundle->setGenericAttribute(nullptr);
    EXPECT_EQ(asserts.exprs(), (Texts{"index < genericAttributeCount()", "vertexAttribute"}));
    EXPECT_EQ(bundle->genericAttributeCount(), 2u);

    bundle->clear();
    EXPECT_EQ(bundle->genericAttributeCount(), 0u);
    EXPECT_EQ(bundle->colorArray(), nullptr);
    EXPECT_TRUE(shaderCalls(*bundle) == Texts{"glGetError()"});
}

// Locations 0, 2, 8, 3, then each generic attribute the program has; finish disables the same.
TEST_F(VertexBundleTest, ShaderPipelineFromClientMemory)
{
    fill();
    // Buffer 0 is bound before each pointer call, because with another buffer bound OpenGL would
    // read the address as an offset into it. Texture coordinates, colours and the generic
    // attribute are passed with the normalise flag 1, vertices and normals with 0. The second
    // lookup yields -1, so nothing is bound or enabled for "a_unknown" and finishing has five
    // locations to disable, not six.
    const Texts expected = {
        "glBindBuffer(34962, 0)", "glVertexAttribPointer(0, 3, 5126, 0, 0, ptr)", "glEnableVertexAttribArray(0)",
        "glBindBuffer(34962, 0)", "glVertexAttribPointer(2, 3, 5126, 0, 0, ptr)", "glEnableVertexAttribArray(2)",
        "glBindBuffer(34962, 0)", "glVertexAttribPointer(8, 2, 5126, 1, 0, ptr)", "glEnableVertexAttribArray(8)",
        "glBindBuffer(34962, 0)", "glVertexAttribPointer(3, 3, 5121, 1, 0, ptr)", "glEnableVertexAttribArray(3)",
        "glGetAttribLocation(" + programId() + ", ptr)", "glBindBuffer(34962, 0)",
        "glVertexAttribPointer(5, 3, 5126, 1, 0, ptr)", "glEnableVertexAttribArray(5)",
        "glGetAttribLocation(" + programId() + ", ptr)", "glGetError()",
        "glDisableVertexAttribArray(0)", "glDisableVertexAttribArray(2)", "glDisableVertexAttribArray(8)",
        "glDisableVertexAttribArray(3)", "glDisableVertexAttribArray(5)"};
    EXPECT_EQ(shaderCalls(*bundle), expected);
    // The call texts show just "ptr", so whether each location got the right array is checked by
    // address.
    const std::vector<qdltest::GLCall> pointers = rec.gl().callsNamed("glVertexAttribPointer");
    EXPECT_EQ(pointers[0].p(5), vertices->data());
    EXPECT_EQ(pointers[1].p(5), normals->data());
    EXPECT_EQ(pointers[2].p(5), texCoords->data());
    EXPECT_EQ(pointers[3].p(5), colors->data());
    EXPECT_EQ(pointers[4].p(5), known->dataPointer());
    const std::vector<qdltest::GLCall> lookups = rec.gl().callsNamed("glGetAttribLocation");
    EXPECT_EQ(lookups[0].text(1), "a_known");
    EXPECT_EQ(lookups[1].text(1), "a_unknown");

    // Generic attributes need the program.
    qdltest::ExpectAsserts asserts;
    qdl::VertexBundleUsage usage;
    bundle->useBundle(rec.context(), &usage, nullptr);
    EXPECT_EQ(asserts.exprs(), (Texts{"shaderProgram"}));
    // The standard arrays were not enabled either, so a missing program stops the set-up before it
    // changes any state.
    EXPECT_EQ(usage.enabledVertexAttributeCount(), 0u);
}

// The generic attributes are filled in but leave no trace here, as this path takes no program and
// handles the four standard arrays alone. fixedFunctions() is recorded twice, once for the set-up
// and once for the finish.
TEST_F(VertexBundleTest, FixedFunctionPipeline)
{
    fill();
    const Texts expected = {"fixedFunctions()",
                            "glBindBuffer(34962, 0)", "glVertexPointer(3, 5126, 0, ptr)", "glEnableClientState(32884)",
                            "glBindBuffer(34962, 0)", "glNormalPointer(5126, 0, ptr)",     "glEnableClientState(32885)",
                            "glBindBuffer(34962, 0)", "glTexCoordPointer(2, 5126, 0, ptr)", "glEnableClientState(32888)",
                            "glBindBuffer(34962, 0)", "glColorPointer(3, 5121, 0, ptr)",  "glEnableClientState(32886)",
                            "glGetError()",           "fixedFunctions()",
                            "glDisableClientState(32884)",      "glDisableClientState(32885)",
                            "glDisableClientState(32888)", "glDisableClientState(32886)"};
    EXPECT_EQ(fixedCalls(*bundle), expected);
    EXPECT_EQ(rec.gl().callsNamed("glColorPointer")[0].p(3), colors->data());
}

// The buffer whose upload held these bytes, 0 when none did (uploads bind before they fill).
qdl::GLuint uploadedBufferOf(const qdltest::RecordingOpenGLFunctions& gl, const void* bytes, size_t size)
{
    // Follows the latest bind through the list, so that a matching glBufferData can be tied to the
    // buffer bound at that moment. The first upload with equal bytes wins, so callers need
    // contents that are unique.
    std::uint64_t bound = 0;
    for (const qdltest::GLCall& c : gl.calls()) {
        if (c.name == "glBindBuffer") bound = c.u(1);
        if (c.name == "glBufferData" && c.data == std::string(static_cast<const char*>(bytes), size))
            return static_cast<qdl::GLuint>(bound);
    }
    return 0;
}

// Uploaded arrays draw from their buffers at offset 0; release falls back to client memory and
// keeps one (empty) slot per generic attribute, so a new upload pairs each with its own data.
TEST_F(VertexBundleTest, UploadedBuffers)
{
    fill();
    // The attribute hands out its array as const, but the fixture created it non-const, so it may
    // be changed through the cast.
    qdl::Vec3fArray* knownValues = const_cast<qdl::Vec3fArray*>(known->valueArray());
    // Gives this array bytes of its own; otherwise the equally long vertex, normal or "a_unknown"
    // data could match in uploadedBufferOf.
    knownValues->set(1, qdl::Vec3f(4, 5, 6));
    bundle->createUploadBufferObjectsGPU(rec.context());
    // Four standard arrays and two generic ones. "a_unknown" is uploaded too, since uploading does
    // not consult a program.
    EXPECT_EQ(rec.gl().count("glBufferData"), 6u);
    // Arrays that already have a buffer are not uploaded again, so the count stays at six.
    bundle->createUploadBufferObjectsGPU(rec.context());
    EXPECT_EQ(rec.gl().count("glBufferData"), 6u);
    // Three vectors of 12 bytes make 36.
    const qdl::GLuint knownBuffer = uploadedBufferOf(rec.gl(), knownValues->data(), 36);
    ASSERT_NE(knownBuffer, 0u);

    shaderCalls(*bundle);
    const std::vector<qdltest::GLCall> binds = rec.gl().callsNamed("glBindBuffer");
    // One bind for each standard array and one for "a_known"; the attribute without a location
    // gets none even though it has a buffer.
    ASSERT_EQ(binds.size(), 5u);
    for (const qdltest::GLCall& bind : binds) EXPECT_NE(bind.u(1), 0u);
    // The generic attributes follow the four standard arrays, which puts "a_known" at index 4.
    EXPECT_EQ(binds[4].u(1), knownBuffer);
    // Offset 0 into a buffer is a null pointer argument.
    for (const qdltest::GLCall& pointer : rec.gl().callsNamed("glVertexAttribPointer")) EXPECT_EQ(pointer.p(5), nullptr);
    // Entry 0 is fixedFunctions(), so the first bind is entry 1. Both pipelines must draw from the
    // same vertex buffer.
    EXPECT_EQ(fixedCalls(*bundle)[1], "glBindBuffer(34962, " + std::to_string(binds[0].u(1)) + ")");
    EXPECT_EQ(rec.gl().calls()[2].str(), "glVertexPointer(3, 5126, 0, null)");

    bundle->releaseBufferObjectsGPU();
    shaderCalls(*bundle);
    for (const qdltest::GLCall& bind : rec.gl().callsNamed("glBindBuffer")) EXPECT_EQ(bind.u(1), 0u);
    // Without this, calls from before the new upload would still be in the list that
    // uploadedBufferOf searches.
    rec.gl().clearCalls();
    bundle->createUploadBufferObjectsGPU(rec.context());
    const qdl::GLuint reuploaded = uploadedBufferOf(rec.gl(), knownValues->data(), 36);
    ASSERT_NE(reuploaded, 0u);
    shaderCalls(*bundle);
    // If releasing had removed the slots instead of emptying them, the new buffers could end up
    // with the wrong attributes.
    EXPECT_EQ(rec.gl().callsNamed("glBindBuffer")[4].u(1), reuploaded);

    // A shallow copy shares every array and attribute but no buffer.
    qdl::ref<qdl::VertexBundle> copy = bundle->shallowCopy();
    EXPECT_EQ(copy->vertexArray(), vertices.p());
    EXPECT_EQ(copy->colorArray(), colors.p());
    EXPECT_EQ(copy->genericAttribute(0), known.p());
    EXPECT_EQ(copy->genericAttribute(1), unknown.p());
    shaderCalls(*copy);
    for (const qdltest::GLCall& bind : rec.gl().callsNamed("glBindBuffer")) EXPECT_EQ(bind.u(1), 0u);

    // Setting an array again drops its buffer only.
    bundle->setNormalArray(normals.p());
    shaderCalls(*bundle);
    const std::vector<qdltest::GLCall> again = rec.gl().callsNamed("glBindBuffer");
    // Vertices and texture coordinates still come from their buffers, while the normals between
    // them are back in client memory.
    EXPECT_NE(again[0].u(1), 0u);
    EXPECT_EQ(again[1].u(1), 0u);
    EXPECT_NE(again[2].u(1), 0u);
}

// A name already present is replaced in place with its buffer dropped; the very same object
// changes nothing, not even the buffer.
TEST_F(VertexBundleTest, GenericAttributesByName)
{
    fill();
    bundle->createUploadBufferObjectsGPU(rec.context());
    // Draws once and returns the buffer bound for "a_known", or 0 for client memory. It relies on
    // four non-empty standard arrays coming first and on "a_known" being the first generic
    // attribute.
    auto knownSource = [&]() {
        shaderCalls(*bundle);
        return rec.gl().callsNamed("glBindBuffer")[4].u(1);
    };
    bundle->setGenericAttribute(known.p());
    EXPECT_NE(knownSource(), 0u);

    // Same name but a different object, so the old buffer would hold the wrong data for it.
    qdl::ref<qdl::VertexAttributeVec3f> replacement = new qdl::VertexAttributeVec3f("a_known", new qdl::Vec3fArray(3));
    bundle->setGenericAttribute(replacement.p());
    EXPECT_EQ(bundle->genericAttributeCount(), 2u);
    EXPECT_EQ(bundle->genericAttribute(0), replacement.p());
    EXPECT_EQ(knownSource(), 0u);
    EXPECT_EQ(rec.gl().callsNamed("glVertexAttribPointer")[4].p(5), replacement->dataPointer());

    // Removal by identity; an attribute not in the bundle is ignored.
    bundle->removeGenericAttribute(known.p());
    // The original was replaced above and is no longer in the bundle; sharing a name with the
    // replacement is not enough to remove it.
    EXPECT_EQ(bundle->genericAttributeCount(), 2u);
    bundle->removeGenericAttribute(replacement.p());
    // The remaining attribute moves down to index 0.
    EXPECT_EQ(bundle->genericAttribute(0), unknown.p());
    bundle->removeGenericAttribute(unknown.p());
    EXPECT_EQ(bundle->genericAttributeCount(), 0u);
    // No generic attributes: no program needed, no lookup.
    rec.gl().clearCalls();
    qdl::VertexBundleUsage usage;
    // The four standard arrays are still set, yet a null program is accepted, as there is no name
    // to look up.
    bundle->useBundle(rec.context(), &usage, nullptr);
    EXPECT_EQ(rec.gl().count("glGetAttribLocation"), 0u);
}

// An array that is set but empty is drawn from in neither pipeline, and not uploaded.
TEST_F(VertexBundleTest, EmptyArraysCountAsAbsent)
{
    qdl::ref<qdl::Vec3fArray> noVertices = new qdl::Vec3fArray;
    qdl::ref<qdl::Vec3fArray> noNormals = new qdl::Vec3fArray;
    // Uses the name the program does have, so its absence from the calls is due to the empty array
    // and not to a missing location. It is skipped even before the lookup.
    qdl::ref<qdl::VertexAttributeVec3f> noValues = new qdl::VertexAttributeVec3f("a_known", new qdl::Vec3fArray);
    bundle->setVertexArray(noVertices.p());
    bundle->setNormalArray(noNormals.p());
    bundle->setColorArray(colors.p());
    bundle->setGenericAttribute(noValues.p());

    // Location 3 belongs to the colours, the one array with content.
    const Texts colorsOnly = {"glBindBuffer(34962, 0)", "glVertexAttribPointer(3, 3, 5121, 1, 0, ptr)",
                              "glEnableVertexAttribArray(3)", "glGetError()", "glDisableVertexAttribArray(3)"};
    EXPECT_EQ(shaderCalls(*bundle), colorsOnly);
    const Texts fixedColorsOnly = {"fixedFunctions()", "glBindBuffer(34962, 0)", "glColorPointer(3, 5121, 0, ptr)",
                                   "glEnableClientState(32886)", "glGetError()", "fixedFunctions()",
                                   "glDisableClientState(32886)"};
    EXPECT_EQ(fixedCalls(*bundle), fixedColorsOnly);

    rec.gl().clearCalls();
    bundle->createUploadBufferObjectsGPU(rec.context());
    // Just the colours are uploaded.
    EXPECT_EQ(rec.gl().count("glBufferData"), 1u);
}

// Locations are kept in the order they were registered and not sorted: 9 and then 4 leaves 4 at
// index 1.
TEST(VertexBundleUsage, RecordsLocations)
{
    qdl::VertexBundleUsage usage;
    EXPECT_FALSE(usage.isFixedFunction());
    usage.setFixedFunction(true);
    EXPECT_TRUE(usage.isFixedFunction());
    usage.registerEnabledVertexAttribute(9);
    usage.registerEnabledVertexAttribute(4);
    EXPECT_EQ(usage.enabledVertexAttributeCount(), 2u);
    EXPECT_EQ(usage.enabledVertexAttribute(1), 4u);
    qdltest::ExpectAsserts asserts;
    // Out of range gives 0, which is also a valid location, so callers must stay below the count
    // instead of testing the result.
    EXPECT_EQ(usage.enabledVertexAttribute(2), 0u);
    EXPECT_EQ(asserts.count(), 1u);
}

} // namespace

} // namespace test_qdlVertexBundle
