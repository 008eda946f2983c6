#include "qdlMesaTest.h"
#include "qdlOpenGLConstants.h"
#include "qdlPrimitiveSetIndexedUInt.h"
#include "qdlPrimitiveSetIndexedUIntScoped.h"
#include "qdlPrimitiveSetIndexedUShort.h"
#include "qdlPrimitiveSetIndexedUShortScoped.h"
#include "qdlTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Corners of the framebuffer in normalised coordinates: 0 lower left, 1 lower right, 2 upper
// right, 3 upper left. The triangle (0, 1, 2) covers the pixels below the diagonal x = y.
const float kCorners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
const std::vector<unsigned int> kLowerRight = {0, 1, 2};
const std::vector<unsigned int> kUpperLeft = {0, 2, 3};

const qdltest::Rgba kRed = {255, 0, 0, 255};
const qdltest::Rgba kBlack = {0, 0, 0, 255};

// A set of one of the four kinds drawing kLowerRight, and a way to make its client indices
// draw kUpperLeft instead (so a draw from the uploaded buffer shows which source it used).
struct DrawnSet {
    qdl::ref<qdl::PrimitiveSet> set;
    std::function<void()> redirectClientIndices;
};

template <typename T>
qdl::ref<qdl::Array<T> > indexArray(const std::vector<unsigned int>& values)
{
    return new qdl::Array<T>(std::vector<T>(values.begin(), values.end()));
}

template <typename Set, typename T>
DrawnSet indexedSet()
{
    qdl::ref<qdl::Array<T> > indices = indexArray<T>(kLowerRight);
    qdl::ref<Set> set = new Set(qdl::TRIANGLES, indices.p());
    return {set.p(), [indices]() mutable { indices->copyData(indexArray<T>(kUpperLeft)->data(), 3, 0); }};
}

// The triangle in the second half of the array: a window that ignored its first position would
// draw the other one.
template <typename Set, typename T>
DrawnSet scopedSet()
{
    std::vector<unsigned int> both = kUpperLeft;
    both.insert(both.end(), kLowerRight.begin(), kLowerRight.end());
    qdl::ref<qdl::Array<T> > indices = indexArray<T>(both);
    qdl::ref<Set> set = new Set(qdl::TRIANGLES);
    set->setIndices(indices.p(), 3, 3);
    return {set.p(), [indices]() mutable { indices->copyData(indexArray<T>(kUpperLeft)->data(), 3, 3); }};
}

struct SetCase {
    const char* name;
    std::function<DrawnSet()> make;
};

const SetCase kSetCases[] = {
    {"32-bit", indexedSet<qdl::PrimitiveSetIndexedUInt, unsigned int>},
    {"16-bit", indexedSet<qdl::PrimitiveSetIndexedUShort, unsigned short>},
    {"scoped 32-bit", scopedSet<qdl::PrimitiveSetIndexedUIntScoped, unsigned int>},
    {"scoped 16-bit", scopedSet<qdl::PrimitiveSetIndexedUShortScoped, unsigned short>},
};

class MesaPrimitiveSetsTest : public qdltest::MesaTest {
protected:
    void SetUp() override
    {
        qdltest::MesaTest::SetUp();
        if (HasFatalFailure()) return;
        std::string log;
        program = mesa().buildProgram("attribute vec2 qdla_vertex;\n"
                                      "void main() { gl_Position = vec4(qdla_vertex, 0.0, 1.0); }\n",
                                      "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n",
                                      {{"qdla_vertex", 0}}, &log);
        ASSERT_NE(program, 0u) << log;
    }

    void TearDown() override
    {
        if (program) mesa().deleteProgram(program);
        qdltest::MesaTest::TearDown();
    }

    void draw(const qdl::PrimitiveSet& set)
    {
        qdl::OpenGLFunctions* gl = mesa().gl();
        mesa().clear(0, 0, 0, 1);
        gl->glUseProgram(program);
        gl->glBindBuffer(qdl::GL_ARRAY_BUFFER, 0);
        gl->glVertexAttribPointer(0, 2, qdl::GL_FLOAT, qdl::GL_FALSE, 0, kCorners);
        gl->glEnableVertexAttribArray(0);
        set.render(mesa().context());
        gl->glDisableVertexAttribArray(0);
        gl->glBindBuffer(qdl::GL_ELEMENT_ARRAY_BUFFER, 0);
        gl->glUseProgram(0);
    }

    // Red below the diagonal, the clear colour above it, a pixel of margin at every edge.
    void expectLowerRightTriangle(const char* what)
    {
        const std::vector<qdltest::Rgba> pixels = mesa().readPixels();
        int wrong = 0;
        for (int y = 1; y < qdltest::MesaGL::SIZE - 1; ++y) {
            for (int x = 1; x < qdltest::MesaGL::SIZE - 1; ++x) {
                if (x - y >= -1 && x - y <= 1) continue;
                const qdltest::Rgba expected = x > y ? kRed : kBlack;
                const qdltest::Rgba seen = pixels[y * qdltest::MesaGL::SIZE + x];
                if (seen != expected && ++wrong <= 3) ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << seen;
            }
        }
        EXPECT_EQ(wrong, 0) << what;
    }

    qdl::GLuint program = 0;
};
INSTANTIATE_MESA_TEST_SUITE(MesaPrimitiveSetsTest);

TEST_P(MesaPrimitiveSetsTest, TrianglesFromClientMemory)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    for (const SetCase& c : kSetCases) {
        DrawnSet drawn = c.make();
        draw(*drawn.set);
        expectLowerRightTriangle(c.name);
    }
    EXPECT_TRUE(log.messages().empty());
}

TEST_P(MesaPrimitiveSetsTest, TrianglesFromUploadedBuffers)
{
    qdltest::CaptureLogger log("zek.qdl.OpenGL", 1);
    for (const SetCase& c : kSetCases) {
        DrawnSet drawn = c.make();
        drawn.set->createUploadBufferObjectsGPU(mesa().context());
        drawn.redirectClientIndices();
        draw(*drawn.set);
        expectLowerRightTriangle(c.name);
        drawn.set->releaseBufferObjectsGPU();
    }
    EXPECT_TRUE(log.messages().empty());
}

} // namespace
