/*
 * Checks how a named attribute exposes a typed value array and how it is handed to OpenGL. The
 * attribute supplies type, component count and data address, while a set-up strategy chosen as a
 * template argument decides between glVertexAttribPointer and glVertexAttribIPointer and whether
 * values are normalised. Each strategy has two entries: one for a buffer object, where the pointer
 * argument carries a byte offset, and one for client memory, where it is the real address. The
 * calls are read back from a RecordingGL.
 */
#include "qdlOpenGLConstants.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"
#include "qdlVertexAttribute.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_qdlVertexAttribute {

namespace {

qdl::OpenGLCapabilities desktop(unsigned int major, unsigned int minor)
{
    qdl::OpenGLCapabilities c;
    c.configureOpenGLSupport(major, minor, false);
    return c;
}

// Has the same version number as a desktop context that supports integer attributes, so the tests
// can show that the number alone does not decide.
qdl::OpenGLCapabilities es30()
{
    qdl::OpenGLCapabilities c;
    c.configureOpenGLESSupport(3, 0);
    return c;
}

// Runs the checks common to the attribute types. For five Vec3f values at 12 bytes each, byteSize
// must be 60, and the data pointer must be the array's own, which shows that the values are not
// copied.
template <typename Attribute>
void expectInstance(const typename Attribute::ValueArrayType* values, qdl::GLenum type, qdl::GLint components,
                    qdl::uint64 bytesPerElement)
{
    char name[] = "a_values";
    qdl::ref<Attribute> attribute = new Attribute(name, values);
    // Overwrites the caller's buffer after construction to prove that the name was copied. The new
    // text is as long as the old one, eight characters and the terminator, so it fits exactly.
    std::strcpy(name, "changed!");
    EXPECT_STREQ(attribute->name(), "a_values");
    EXPECT_EQ(attribute->type(), type);
    EXPECT_EQ(attribute->componentCount(), components);
    EXPECT_EQ(attribute->byteSize(), values->size() * bytesPerElement);
    EXPECT_EQ(attribute->dataPointer(), static_cast<const void*>(values->data()));
    EXPECT_EQ(attribute->valueArray(), values);
    EXPECT_EQ(attribute->dataArray(), values);

    // Over an empty array: no bytes, no data.
    qdl::ref<typename Attribute::ValueArrayType> empty = new typename Attribute::ValueArrayType;
    qdl::ref<Attribute> none = new Attribute("", empty.p());
    EXPECT_EQ(none->byteSize(), 0u);
    EXPECT_EQ(none->dataPointer(), nullptr);
    EXPECT_STREQ(none->name(), "");
}

TEST(VertexAttribute, TheThreeInstances)
{
    qdl::ref<qdl::Vec2fArray> texCoords = new qdl::Vec2fArray(5);
    qdl::ref<qdl::Vec3fArray> vertices = new qdl::Vec3fArray(5);
    qdl::ref<qdl::Color3ubArray> colors = new qdl::Color3ubArray(5);
    expectInstance<qdl::VertexAttributeVec2f>(texCoords.p(), qdl::GL_FLOAT, 2, 8);
    expectInstance<qdl::VertexAttributeVec3f>(vertices.p(), qdl::GL_FLOAT, 3, 12);
    expectInstance<qdl::VertexAttributeColor3ub>(colors.p(), qdl::GL_UNSIGNED_BYTE, 3, 3);

    // A null array asserts once in the constructor and once more in each of the two getters, which
    // still return 0 and null.
    qdltest::ExpectAsserts asserts;
    qdl::ref<qdl::VertexAttributeVec3f> missing = new qdl::VertexAttributeVec3f("x", nullptr);
    EXPECT_EQ(missing->byteSize(), 0u);
    EXPECT_EQ(missing->dataPointer(), nullptr);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"valueArray", "m_object", "m_object"}));
}

// The colour instance normalises its bytes; the stride and offset reach the GL call.
TEST(VertexAttribute, PointersFromBufferAndClientMemory)
{
    qdltest::RecordingGL rec;
    qdl::ref<qdl::Color3ubArray> colors = new qdl::Color3ubArray(4);
    qdl::ref<qdl::VertexAttributeColor3ub> attribute = new qdl::VertexAttributeColor3ub("a_color", colors.p());
    attribute->setupFromBufferObject(rec.context(), 5, 12, 24);
    attribute->setupFromClientMemory(rec.context(), 7);
    const std::vector<qdltest::GLCall> calls = rec.gl().callsNamed("glVertexAttribPointer");
    // Two calls in total: the attribute neither binds a buffer nor enables the array, so both
    // remain the caller's task.
    ASSERT_EQ(rec.gl().calls().size(), 2u);
    EXPECT_EQ(calls[0].str(), "glVertexAttribPointer(5, 3, 5121, 1, 12, ptr)");
    // The offset of 24 bytes travels in the pointer argument, whose text shows just "ptr", so the
    // value is checked separately.
    EXPECT_EQ(calls[0].p(5), reinterpret_cast<const void*>(24));
    // Client memory takes no stride argument; the 0 passed on means tightly packed.
    EXPECT_EQ(calls[1].str(), "glVertexAttribPointer(7, 3, 5121, 1, 0, ptr)");
    EXPECT_EQ(calls[1].p(5), colors->data());
}

// Feeds the same arguments to the three strategies. The first two differ in the normalise flag, 1
// against 0, and the integer strategy calls a function that has no such flag.
TEST(VertexAttribute, SetupStrategies)
{
    // Just the address matters; it is compared and the value plays no part.
    const int marker = 0;
    struct Case {
        const char* name;
        // Plain function pointers can hold these because the strategy functions are static.
        void (*fromBuffer)(qdl::OpenGLContext*, qdl::GLuint, qdl::GLint, qdl::GLenum, qdl::uint64, qdl::uint64);
        void (*fromClient)(qdl::OpenGLContext*, qdl::GLuint, qdl::GLint, qdl::GLenum, const void*);
        std::string bufferCall, clientCall;
    };
    const Case cases[] = {
        {"norm", qdl::AttribSetupStrategyNormFloat::setupFromBufferObject,
         qdl::AttribSetupStrategyNormFloat::setupFromClientMemory, "glVertexAttribPointer(1, 4, 5126, 1, 16, ptr)",
         "glVertexAttribPointer(1, 4, 5126, 1, 0, ptr)"},
        {"float", qdl::AttribSetupStrategyFloat::setupFromBufferObject,
         qdl::AttribSetupStrategyFloat::setupFromClientMemory, "glVertexAttribPointer(1, 4, 5126, 0, 16, ptr)",
         "glVertexAttribPointer(1, 4, 5126, 0, 0, ptr)"},
        {"int", qdl::AttribSetupStrategyInt::setupFromBufferObject, qdl::AttribSetupStrategyInt::setupFromClientMemory,
         "glVertexAttribIPointer(1, 4, 5126, 16, ptr)", "glVertexAttribIPointer(1, 4, 5126, 0, ptr)"},
    };
    for (const Case& c : cases) {
        qdltest::RecordingGL rec(desktop(3, 0));
        c.fromBuffer(rec.context(), 1, 4, qdl::GL_FLOAT, 16, 32);
        c.fromClient(rec.context(), 1, 4, qdl::GL_FLOAT, &marker);
        EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{c.bufferCall, c.clientCall})) << c.name;
        // The pointer is the last argument, at index 5 for glVertexAttribPointer but 4 for
        // glVertexAttribIPointer, which has one argument less.
        const size_t pointerArg = rec.gl().calls()[0].args.size() - 1;
        EXPECT_EQ(rec.gl().calls()[0].p(pointerArg), reinterpret_cast<const void*>(32)) << c.name;
        EXPECT_EQ(rec.gl().calls()[1].p(pointerArg), &marker) << c.name;
    }

    // Integers need OpenGL 3.0: below it, and on ES, no call and one error a call.
    for (const qdl::OpenGLCapabilities& caps : {desktop(2, 1), es30()}) {
        qdltest::RecordingGL rec(caps);
        qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
        qdl::AttribSetupStrategyInt::setupFromBufferObject(rec.context(), 1, 4, qdl::GL_INT, 0, 0);
        qdl::AttribSetupStrategyInt::setupFromClientMemory(rec.context(), 1, 4, qdl::GL_INT, &marker);
        EXPECT_TRUE(rec.gl().calls().empty());
        // Two copies of the message, one for the buffer call and one for the client memory call.
        EXPECT_EQ(log.messages(), (std::vector<std::string>(2, "glVertexAttribIPointer not supported")));
    }
}

// A further instance with the integer strategy works through the same template.
TEST(VertexAttribute, IntegerInstance)
{
    // The type is given in hexadecimal; 0x1404 appears as 5124 in the recorded call.
    typedef qdl::VertexAttributeImpl<int, 0x1404, 1, qdl::AttribSetupStrategyInt> IntAttribute;
    qdl::ref<qdl::Array<int> > ids = new qdl::Array<int>(std::vector<int>{7, 8, 9});
    qdl::ref<IntAttribute> attribute = new IntAttribute("a_id", ids.p());
    // Three ints of 4 bytes each.
    EXPECT_EQ(attribute->byteSize(), 12u);
    qdltest::RecordingGL rec(desktop(3, 3));
    attribute->setupFromClientMemory(rec.context(), 6);
    EXPECT_EQ(rec.gl().callTexts(), (std::vector<std::string>{"glVertexAttribIPointer(6, 1, 5124, 0, ptr)"}));
}

} // namespace

} // namespace test_qdlVertexAttribute
