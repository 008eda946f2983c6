/*
 * Checks primitive sets with 32-bit and 16-bit indices, first as plain index arithmetic and then
 * through the GL calls they make. The arithmetic tests cover GL modes, face and triangle counts,
 * the vertices of a face, index bounds and reported misuse. The typed tests run the same draw and
 * upload cases on both index widths, with a traits struct holding what is expected to differ. A
 * set draws from client memory until its indices are uploaded, then from the buffer, and goes back
 * to client memory when indices are set again.
 */
#include "qdlOpenGLConstants.h"
#include "qdlOpenGLResourceManager.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlPrimitiveSetIndexedUShort.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The new array is returned in a counted reference, so it is freed when the test and the sets
// using it let go.
qdl::ref<qdl::UIntArray> uintArray(const std::vector<unsigned int>& values)
{
    return new qdl::UIntArray(values);
}

// Copies the vertices of one face into a vector, so that a whole face can be compared at once.
std::vector<unsigned int> faceOf(const qdl::PrimitiveSet& set, size_t face)
{
    qdl::ref<qdl::UIntArray> out = new qdl::UIntArray;
    set.getFaceIndices(face, out.p());
    return std::vector<unsigned int>(out->data(), out->data() + out->size());
}

TEST(PrimitiveSet, TypesMapToGLModes)
{
    const qdl::PrimitiveType types[] = {qdl::POINTS,    qdl::LINES,          qdl::LINE_LOOP,   qdl::LINE_STRIP,
                                        qdl::TRIANGLES, qdl::TRIANGLE_STRIP, qdl::TRIANGLE_FAN};
    for (unsigned mode = 0; mode < 7; ++mode) {
        // The enum values start at 100 and follow the order of the GL modes, so TRIANGLES is 104
        // and maps to mode 4.
        EXPECT_EQ(types[mode], static_cast<int>(100 + mode));
        EXPECT_EQ(qdl::PrimitiveSetIndexedUInt(types[mode]).openGLPrimitive(), mode);
    }

    qdl::ref<qdl::UIntArray> indices = uintArray({0, 1, 2});
    // 99 lies just below the first valid type, so no case handles it. The set has three indices,
    // so the zero counts below come from the type and not from an empty set.
    qdl::PrimitiveSetIndexedUInt bad(static_cast<qdl::PrimitiveType>(99), indices.p());
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(bad.openGLPrimitive(), 0xFFFFFFFFu);
    EXPECT_EQ(bad.faceCount(), 0u);
    EXPECT_EQ(bad.triangleCount(), 0u);
    // Three queries leave two failed checks. The first is matched by substring, as its expression
    // holds more than the quoted text.
    EXPECT_EQ(asserts.count(), 2u);
    EXPECT_NE(asserts.exprs()[0].find("'Unhandled primitive type'"), std::string::npos);
}

TEST(PrimitiveSet, FacesOfEachType)
{
    // Expected results for one type: its face count, the face to ask for, and that face's
    // vertices.
    struct Case {
        qdl::PrimitiveType type;
        size_t faces;
        size_t face;
        std::vector<unsigned int> vertices;
    };
    // Five indices 10..14; triangles need a multiple of three.
    const Case cases[] = {
        {qdl::POINTS, 5, 3, {13}},
        {qdl::LINES, 2, 1, {12, 13}},
        {qdl::LINE_LOOP, 5, 4, {14, 10}},
        {qdl::LINE_STRIP, 4, 3, {13, 14}},
        {qdl::TRIANGLE_STRIP, 3, 0, {10, 11, 12}},
        {qdl::TRIANGLE_STRIP, 3, 1, {12, 11, 13}},
        {qdl::TRIANGLE_STRIP, 3, 2, {12, 13, 14}},
        {qdl::TRIANGLE_FAN, 3, 1, {10, 12, 13}},
        {qdl::TRIANGLE_FAN, 3, 2, {10, 13, 14}},
    };
    // Five indices show the odd cases. LINES gives 5 / 2 = 2 faces and leaves 14 unused, while
    // LINE_LOOP has a fifth face that closes from 14 back to 10. In a strip, face 1 comes out as
    // 12, 11, 13 and not 11, 12, 13, because every second triangle swaps two vertices to keep the
    // same winding. In a fan, each face starts at 10.
    qdl::ref<qdl::UIntArray> five = uintArray({10, 11, 12, 13, 14});
    for (const Case& c : cases) {
        qdl::PrimitiveSetIndexedUInt set(c.type, five.p());
        EXPECT_EQ(set.faceCount(), c.faces) << c.type;
        EXPECT_EQ(faceOf(set, c.face), c.vertices) << c.type << " face " << c.face;
        // The triangle count is for TRIANGLES alone, so strips and fans answer 0 here although
        // they have three faces.
        EXPECT_EQ(set.triangleCount(), 0u) << c.type;
    }

    qdl::ref<qdl::UIntArray> six = uintArray({0, 1, 2, 3, 4, 5});
    qdl::PrimitiveSetIndexedUInt triangles(qdl::TRIANGLES, six.p());
    EXPECT_EQ(triangles.triangleCount(), 2u);
    EXPECT_EQ(triangles.faceCount(), 2u);
    EXPECT_EQ(faceOf(triangles, 1), (std::vector<unsigned int>{3, 4, 5}));
}

// Strips and fans too short for a face have none (no wrapped count).
TEST(PrimitiveSet, TooShortForAFace)
{
    // A strip or fan of n indices has n - 2 faces. In unsigned arithmetic that would wrap to a
    // huge count for n = 0 or 1, so the short lengths are tested one by one.
    for (size_t n : {0u, 1u, 2u}) {
        std::vector<unsigned int> values(n, 0);
        // Length 0 is tested as a null array, not as an array without elements.
        qdl::ref<qdl::UIntArray> indices = n ? uintArray(values) : qdl::ref<qdl::UIntArray>();
        for (qdl::PrimitiveType type : {qdl::TRIANGLE_STRIP, qdl::TRIANGLE_FAN})
            EXPECT_EQ(qdl::PrimitiveSetIndexedUInt(type, indices.p()).faceCount(), 0u) << n;
    }
    EXPECT_EQ(qdl::PrimitiveSetIndexedUInt(qdl::LINE_STRIP).faceCount(), 0u);
}

TEST(PrimitiveSet, MisuseIsReported)
{
    qdl::ref<qdl::UIntArray> five = uintArray({0, 1, 2, 3, 4});
    qdl::PrimitiveSetIndexedUInt triangles(qdl::TRIANGLES, five.p());
    qdl::PrimitiveSetIndexedUInt lines(qdl::LINES, five.p());
    qdl::PrimitiveSetIndexedUInt empty(qdl::POINTS);
    qdl::ref<qdl::UIntArray> out = uintArray({7});
    qdltest::ExpectAsserts asserts;
    // 5 / 3 leaves a remainder, which is reported, but the one whole triangle is still counted.
    EXPECT_EQ(triangles.triangleCount(), 1u);
    // Five indices make two lines, faces 0 and 1, so face 2 is out of range. The 7 put into the
    // output array beforehand must be gone, so that a caller cannot take old indices for the
    // answer.
    lines.getFaceIndices(2, out.p());
    EXPECT_EQ(out->size(), 0u);
    lines.getFaceIndices(0, nullptr);
    EXPECT_EQ(empty.index(0), 0u);
    // One failed check for each of the four calls, in call order.
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"indexCount() % 3 == 0", "indexOfFace < faceCount()",
                                                         "indices", "m_indices.notNull()"}));
}

TEST(PrimitiveSet, BoundsOfTheIndices)
{
    qdl::ref<qdl::UIntArray> indices = uintArray({7, 3, 9});
    qdl::PrimitiveSetIndexedUInt set(qdl::TRIANGLES, indices.p());
    EXPECT_EQ(set.minIndex(), 3u);
    EXPECT_EQ(set.maxIndex(), 9u);
    // Bounds given by the caller are taken as they are: 0 and 100 replace the 3 and 9 found in the
    // array.
    set.setIndices(indices.p(), 0, 100);
    EXPECT_EQ(set.minIndex(), 0u);
    EXPECT_EQ(set.maxIndex(), 100u);

    // 65535 is the largest 16-bit value and must come back unchanged as a 32-bit bound.
    qdl::ref<qdl::UShortArray> shorts = new qdl::UShortArray(std::vector<unsigned short>{65535, 4, 70});
    qdl::PrimitiveSetIndexedUShort shortSet(qdl::POINTS, shorts.p());
    EXPECT_EQ(shortSet.minIndex(), 4u);
    EXPECT_EQ(shortSet.maxIndex(), 65535u);

    // Without indices the answers are undefined; the set is empty.
    for (const qdl::UIntArray* none : {static_cast<const qdl::UIntArray*>(nullptr),
                                       static_cast<const qdl::UIntArray*>(new qdl::UIntArray)}) {
        // Owns the new empty array for this round of the loop. For the null case it holds nothing.
        qdl::ref<const qdl::UIntArray> hold(none);
        set.setIndices(none);
        EXPECT_EQ(set.indexCount(), 0u);
        EXPECT_EQ(set.faceCount(), 0u);
        // The bounds 0 and 100 set earlier must not survive a change to no indices.
        EXPECT_EQ(set.minIndex(), qdl::UNDEFINED_UINT);
        EXPECT_EQ(set.maxIndex(), 4294967295u);
    }
    shortSet.setIndices(nullptr);
    EXPECT_EQ(shortSet.minIndex(), qdl::UNDEFINED_UINT);
}

// The draw and upload paths of both index widths.
template <typename Set>
struct IndexedTraits;
// Expectations for 32-bit indices. Besides the index type and the type argument of the draw call,
// this set is expected to query GL errors after drawing.
template <>
struct IndexedTraits<qdl::PrimitiveSetIndexedUInt> {
    typedef unsigned int Index;
    static constexpr unsigned glType = 5125;
    static constexpr bool checksErrors = true;
};
// Expectations for 16-bit indices, where no error query follows the draw.
template <>
struct IndexedTraits<qdl::PrimitiveSetIndexedUShort> {
    typedef unsigned short Index;
    static constexpr unsigned glType = 5123;
    static constexpr bool checksErrors = false;
};

// Gives each typed test a set of two triangles. Its indices are out of order but cover 0 to 5,
// which are the bounds the draw call must carry.
template <typename Set>
class PrimitiveSetIndexedTest : public ::testing::Test {
protected:
    typedef typename IndexedTraits<Set>::Index Index;
    // The set is built from the array, so the array has to be declared before it: members are
    // initialised in the order of declaration.
    PrimitiveSetIndexedTest()
        : indices(new qdl::Array<Index>(std::vector<Index>{2, 0, 1, 5, 4, 3})), set(new Set(qdl::TRIANGLES, indices.p()))
    {
    }

    // Declared first and so destroyed last, after the set has released its references.
    qdltest::RecordingGL rec;
    qdl::ref<qdl::Array<Index> > indices;
    qdl::ref<Set> set;
};

typedef ::testing::Types<qdl::PrimitiveSetIndexedUInt, qdl::PrimitiveSetIndexedUShort> IndexedSets;
TYPED_TEST_SUITE(PrimitiveSetIndexedTest, IndexedSets);

TYPED_TEST(PrimitiveSetIndexedTest, DrawsFromClientMemoryUntilUploaded)
{
    const unsigned glType = IndexedTraits<TypeParam>::glType;
    qdltest::RecordingOpenGLFunctions& gl = this->rec.gl();
    this->set->render(this->rec.context());
    // The arguments are mode 4, lowest index 0, highest index 5, count 6, index type and pointer.
    // Buffer 0 has to be bound first, since with a buffer bound OpenGL would read the pointer as
    // an offset into it.
    std::vector<std::string> expected = {"glBindBuffer(34963, 0)", "glDrawRangeElements(4, 0, 5, 6, " +
                                                                       std::to_string(glType) + ", ptr)"};
    if (IndexedTraits<TypeParam>::checksErrors) expected.push_back("glGetError()");
    EXPECT_EQ(gl.callTexts(), expected);
    EXPECT_EQ(gl.callsNamed("glDrawRangeElements")[0].p(5), this->indices->data());

    this->set->createUploadBufferObjectsGPU(this->rec.context());
    // The second upload finds the buffer already there and must not generate another.
    this->set->createUploadBufferObjectsGPU(this->rec.context());
    EXPECT_EQ(gl.count("glGenBuffers"), 1u);
    const qdltest::GLCall upload = gl.callsNamed("glBufferData")[0];
    // Six indices take 24 bytes at 32 bits and 12 bytes at 16 bits.
    EXPECT_EQ(upload.i(1), static_cast<std::int64_t>(6 * sizeof(typename TestFixture::Index)));
    ASSERT_EQ(gl.liveIds().size(), 1u);
    const qdl::GLuint id = *gl.liveIds().begin();

    gl.clearCalls();
    this->set->render(this->rec.context());
    EXPECT_EQ(gl.calls()[0].str(), "glBindBuffer(34963, " + std::to_string(id) + ")");
    // With the buffer bound, the null pointer means offset 0, the start of the uploaded indices.
    EXPECT_EQ(gl.calls()[1].str(), "glDrawRangeElements(4, 0, 5, 6, " + std::to_string(glType) + ", null)");

    // New indices make the buffer stale: back to client memory.
    this->set->setIndices(this->indices.p());
    // It was the same array that was set again, so the call itself drops the buffer, whether or
    // not the data changed.
    gl.clearCalls();
    this->set->render(this->rec.context());
    EXPECT_EQ(gl.calls()[0].str(), "glBindBuffer(34963, 0)");
    EXPECT_EQ(gl.calls()[1].p(5), this->indices->data());
}

TYPED_TEST(PrimitiveSetIndexedTest, EmptySetDrawsAndUploadsNothing)
{
    this->set->setIndices(nullptr);
    this->set->render(this->rec.context());
    this->set->createUploadBufferObjectsGPU(this->rec.context());
    // An array without elements must behave like no array at all.
    this->set->setIndices(new qdl::Array<typename TestFixture::Index>);
    this->set->render(this->rec.context());
    this->set->createUploadBufferObjectsGPU(this->rec.context());
    // Not even a bind is allowed, so the emptiness check has to come before any GL call.
    EXPECT_TRUE(this->rec.gl().calls().empty());
    EXPECT_EQ(this->rec.group()->resourceManager()->bufferObjectCount(), 0u);
}

TYPED_TEST(PrimitiveSetIndexedTest, OnlyThe32BitSetChecksErrorsAfterDrawing)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL");
    // One error waits in the queue. The 32-bit set fetches and logs it after drawing, while the
    // 16-bit set leaves it there.
    this->rec.gl().queueErrors({qdl::GL_INVALID_ENUM});
    this->set->render(this->rec.context());
    const bool checks = IndexedTraits<TypeParam>::checksErrors;
    EXPECT_EQ(this->rec.gl().queuedErrorCount(), checks ? 0u : 1u);
    EXPECT_EQ(log.messages(), checks ? std::vector<std::string>{"OGL(GL_INVALID_ENUM): "} : std::vector<std::string>());
}

TYPED_TEST(PrimitiveSetIndexedTest, AContextIsNeeded)
{
    qdltest::ExpectAsserts asserts;
    this->set->render(nullptr);
    this->set->createUploadBufferObjectsGPU(nullptr);
    std::vector<std::string> expected;
    // Both widths fail the same three checks over the two calls. The 32-bit set has one more, and
    // it comes first.
    if (IndexedTraits<TypeParam>::checksErrors) expected.push_back("oglContext");
    expected.insert(expected.end(), {"BufferObjectManaged::supportedOpenGL(oglContext)", "oglContext",
                                     "BufferObjectManaged::supportedOpenGL(oglContext)"});
    EXPECT_EQ(asserts.exprs(), expected);
    EXPECT_TRUE(this->rec.gl().calls().empty());
}

} // namespace
