/*
 * Checks primitive sets that use only a window of a shared index array, given by a first element
 * and an element count. Counts, indices and faces are answered relative to the window, and a
 * window that does not fit the array is refused. Sets with different windows on one array share a
 * single buffer holding the whole array, and each draws from its own offset in it. Moving the
 * window keeps that buffer, while setting indices drops it.
 */
#include "qdlOpenGLResourceManager.h"
#include "qdlPrimitiveSetIndexedUIntScoped.h"
#include "qdlPrimitiveSetIndexedUShortScoped.h"
#include "qdlRecordingGL.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Holds what differs between the two widths. Unlike for the unscoped sets there is no flag for
// error checks, since both widths are expected to query errors after drawing.
template <typename Set>
struct ScopedTraits;
template <>
struct ScopedTraits<qdl::PrimitiveSetIndexedUIntScoped> {
    typedef unsigned int Index;
    static constexpr unsigned glType = 5125;
};
template <>
struct ScopedTraits<qdl::PrimitiveSetIndexedUShortScoped> {
    typedef unsigned short Index;
    static constexpr unsigned glType = 5123;
};

template <typename Set>
class PrimitiveSetScopedTest : public ::testing::Test {
protected:
    typedef typename ScopedTraits<Set>::Index Index;
    // Each value is its position plus 10, so a value read back tells which element it came from.
    PrimitiveSetScopedTest() : indices(new qdl::Array<Index>(std::vector<Index>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}))
    {
    }

    // Declared first, so the recording context outlives the array reference.
    qdltest::RecordingGL rec;
    qdl::ref<qdl::Array<Index> > indices;
};

typedef ::testing::Types<qdl::PrimitiveSetIndexedUIntScoped, qdl::PrimitiveSetIndexedUShortScoped> ScopedSets;
TYPED_TEST_SUITE(PrimitiveSetScopedTest, ScopedSets);

TYPED_TEST(PrimitiveSetScopedTest, AnswersForItsWindowOnly)
{
    TypeParam set(qdl::TRIANGLES);
    EXPECT_EQ(set.indexCount(), 0u);
    set.setIndices(this->indices.p(), 4, 3);
    EXPECT_EQ(set.indexCount(), 3u);
    // Index 0 of the window is element 4 of the array, hence 14, and the third and last one is
    // element 6, hence 16.
    EXPECT_EQ(set.index(0), 14u);
    EXPECT_EQ(set.index(2), 16u);
    EXPECT_EQ(set.faceCount(), 1u);
    qdl::ref<qdl::UIntArray> face = new qdl::UIntArray;
    set.getFaceIndices(0, face.p());
    EXPECT_EQ(std::vector<unsigned int>(face->data(), face->data() + 3), (std::vector<unsigned int>{14, 15, 16}));

    // Moves the window over the same array. It is the last one that fits, as 9 + 1 = 10 is the
    // array size.
    set.setScope(9, 1);
    EXPECT_EQ(set.firstElement(), 9u);
    EXPECT_EQ(set.index(0), 19u);
}

TYPED_TEST(PrimitiveSetScopedTest, WindowsOutsideTheArrayAreRefused)
{
    TypeParam set(qdl::POINTS);
    set.setIndices(this->indices.p(), 2, 2);
    {
        qdltest::ExpectAsserts asserts;
        // The first element has to lie inside the array even for an empty window, so 10 is refused
        // with a count of 0. In the next call 5 is a valid start, but 5 + 6 = 11 passes the end.
        set.setScope(10, 0);
        set.setScope(5, 6);
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"firstElement < m_indices->size()",
                                                             "firstElement + elementCount <= m_indices->size()"}));
    }
    // A refused setScope leaves the former window in place.
    EXPECT_EQ(set.firstElement(), 2u);
    EXPECT_EQ(set.elementCount(), 2u);
    {
        qdltest::ExpectAsserts asserts;
        set.setIndices(this->indices.p(), 5, 6);
        EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"firstElement + elementCount <= indices->size()"});
    }
    // A refused setIndices, unlike a refused setScope, leaves the set empty, so the render below
    // makes no GL call.
    EXPECT_EQ(set.indexCount(), 0u);
    set.render(this->rec.context());
    EXPECT_TRUE(this->rec.gl().calls().empty());

    // Without an array only the empty window is taken.
    set.setIndices(nullptr, 0, 0);
    EXPECT_EQ(set.indices(), nullptr);
    EXPECT_EQ(set.indexCount(), 0u);
    qdltest::ExpectAsserts asserts;
    set.setIndices(nullptr, 1, 0);
    set.setScope(0, 2);
    // With no array there is nothing to point into, so a start of 1 and a count of 2 each fail
    // their own check.
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"firstElement == 0", "elementCount == 0"}));
    EXPECT_EQ(set.indexCount(), 0u);
}

TYPED_TEST(PrimitiveSetScopedTest, DrawsTheWindowFromMemoryOrFromTheSharedBuffer)
{
    const std::string glType = std::to_string(ScopedTraits<TypeParam>::glType);
    const size_t bytes = sizeof(typename TestFixture::Index);
    qdltest::RecordingOpenGLFunctions& gl = this->rec.gl();
    qdl::ref<TypeParam> first = new TypeParam(qdl::TRIANGLES);
    qdl::ref<TypeParam> second = new TypeParam(qdl::TRIANGLES);
    // The windows are elements 3 to 8 and 0 to 2. They differ in start and length, so a shared
    // buffer cannot come from equal windows.
    first->setIndices(this->indices.p(), 3, 6);
    second->setIndices(this->indices.p(), 0, 3);

    first->render(this->rec.context());
    EXPECT_EQ(gl.callTexts(), (std::vector<std::string>{"glBindBuffer(34963, 0)",
                                                        "glDrawElements(4, 6, " + glType + ", ptr)", "glGetError()"}));
    // Without a buffer the draw call gets the address of the window's first element, not that of
    // the array.
    EXPECT_EQ(gl.calls()[1].p(3), this->indices->data() + 3);

    // Both windows share one buffer holding the whole array.
    first->createUploadBufferObjectsGPU(this->rec.context());
    second->createUploadBufferObjectsGPU(this->rec.context());
    EXPECT_EQ(gl.count("glGenBuffers"), 1u);
    // The upload covers all ten elements and not the six of the window, which is what lets the
    // second set use it too.
    EXPECT_EQ(gl.callsNamed("glBufferData")[0].i(1), static_cast<std::int64_t>(10 * bytes));
    EXPECT_EQ(this->rec.group()->resourceManager()->bufferObjectCount(), 1u);

    gl.clearCalls();
    first->render(this->rec.context());
    // Moving the window must not drop the buffer, as it already holds the whole array.
    first->setScope(6, 3);
    first->render(this->rec.context());
    const std::vector<qdltest::GLCall> draws = gl.callsNamed("glDrawElements");
    ASSERT_EQ(draws.size(), 2u);
    // With a buffer bound, the pointer argument is a byte offset. A start of 3 gives 12 bytes for
    // 32-bit indices and 6 bytes for 16-bit ones.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(draws[0].p(3)), 3 * bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(draws[1].p(3)), 6 * bytes);
    // Both draws have to bind the one live buffer.
    for (const qdltest::GLCall& bind : gl.callsNamed("glBindBuffer")) EXPECT_EQ(bind.u(1), *gl.liveIds().begin());

    // An empty window draws nothing.
    gl.clearCalls();
    first->setScope(4, 0);
    first->render(this->rec.context());
    EXPECT_TRUE(gl.calls().empty());

    // New indices drop the buffer: back to client memory.
    first->setIndices(this->indices.p(), 1, 3);
    first->render(this->rec.context());
    EXPECT_EQ(gl.calls()[0].str(), "glBindBuffer(34963, 0)");
    // The pointer again starts at the window, now at element 1.
    EXPECT_EQ(gl.calls()[1].p(3), this->indices->data() + 1);
}

} // namespace
