/*
 * Checks the values that uniforms carry and the set that collects them by name. A uniform starts
 * without data, and each set or setArray replaces its type, value count and raw data together; the
 * tests read the result back through floatData or intData. The set tests then follow how uniforms
 * are added, replaced, merged and removed, using reference counts to see who still holds an
 * object. Bad input is run under ExpectAsserts, which collects the failed assert expressions so
 * that the results after them can be checked too.
 */
#include "qdlTestSupport.h"
#include "qdlUniformFloat.h"
#include "qdlUniformInt.h"
#include "qdlUniformMatrixf.h"
#include "qdlUniformSet.h"

#include <gtest/gtest.h>

namespace test_qdlUniform {

namespace {

// Copies count floats out of the raw data, or gives an empty vector when there is none. The count
// is in floats, not values, and is not checked: four vec3 values allow at most 12.
std::vector<float> uniformFloats(const qdl::Uniform& u, size_t count)
{
    const float* data = u.floatData();
    return data ? std::vector<float>(data, data + count) : std::vector<float>();
}

// A uniform built from a name alone has no type yet. The table then shows that the value count is
// 1 for a single vector of whatever width, and that colours take the type of the vector with as
// many components.
TEST(Uniform, FloatTypesAndCounts)
{
    qdl::ref<qdl::UniformFloat> u = new qdl::UniformFloat("u_value");
    EXPECT_STREQ(u->name(), "u_value");
    EXPECT_EQ(u->type(), qdl::Uniform::UNDEFINED);
    EXPECT_EQ(u->valueCount(), 0u);
    EXPECT_EQ(u->floatData(), nullptr);

    const struct {
        const char* what;
        qdl::ref<qdl::UniformFloat> uniform;
        qdl::Uniform::Type type;
        unsigned count;
        std::vector<float> floats;
    } cases[] = {
        {"float", new qdl::UniformFloat("a", 2.5f), qdl::Uniform::FLOAT, 1, {2.5f}},
        {"vec2", new qdl::UniformFloat("a", qdl::Vec2f(1, 2)), qdl::Uniform::FLOAT_VEC2, 1, {1, 2}},
        {"vec3", new qdl::UniformFloat("a", qdl::Vec3f(1, 2, 3)), qdl::Uniform::FLOAT_VEC3, 1, {1, 2, 3}},
        {"vec4", new qdl::UniformFloat("a", qdl::Vec4f(1, 2, 3, 4)), qdl::Uniform::FLOAT_VEC4, 1, {1, 2, 3, 4}},
        {"color3", new qdl::UniformFloat("a", qdl::Color3f(0.1f, 0.2f, 0.3f)), qdl::Uniform::FLOAT_VEC3, 1,
         {0.1f, 0.2f, 0.3f}},
        {"color4", new qdl::UniformFloat("a", qdl::Color4f(0.1f, 0.2f, 0.3f, 0.4f)), qdl::Uniform::FLOAT_VEC4, 1,
         {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.uniform->type(), c.type) << c.what;
        EXPECT_EQ(c.uniform->valueCount(), c.count) << c.what;
        EXPECT_EQ(uniformFloats(*c.uniform, c.floats.size()), c.floats) << c.what;
    }
}

// Moves one uniform through different types and lengths. Nothing of the earlier content may
// remain: one colour becomes four vec3 values (12 floats), then two vec4 values (8 floats), then
// five plain floats.
TEST(Uniform, FloatArraysReplaceTheWholeData)
{
    qdl::ref<qdl::UniformFloat> u = new qdl::UniformFloat("u", qdl::Color3f(1, 0, 0));
    qdl::Array<qdl::Vec3f> vectors(std::vector<qdl::Vec3f>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    u->setArray(vectors);
    EXPECT_EQ(u->type(), qdl::Uniform::FLOAT_VEC3);
    EXPECT_EQ(u->valueCount(), 4u);
    EXPECT_EQ(uniformFloats(*u, 12), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    qdl::Array<qdl::Vec4f> quads(std::vector<qdl::Vec4f>{{1, 2, 3, 4}, {5, 6, 7, 8}});
    u->setArray(quads);
    EXPECT_EQ(u->type(), qdl::Uniform::FLOAT_VEC4);
    EXPECT_EQ(u->valueCount(), 2u);
    EXPECT_EQ(uniformFloats(*u, 8), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));

    u->setArray(qdl::Array<float>(std::vector<float>{9, 8, 7, 6, 5}));
    EXPECT_EQ(u->type(), qdl::Uniform::FLOAT);
    EXPECT_EQ(u->valueCount(), 5u);

    // A single value after an array leaves exactly one float.
    u->set(0.5f);
    EXPECT_EQ(u->valueCount(), 1u);
    EXPECT_EQ(uniformFloats(*u, 1), std::vector<float>{0.5f});

    // Empty arrays are reported but still take effect: the float held until now is gone
    // afterwards, leaving a count of 0 and a null pointer. The float overload words its assert
    // differently from the two vector overloads.
    qdltest::ExpectAsserts asserts;
    u->setArray(qdl::Array<float>());
    u->setArray(qdl::Array<qdl::Vec3f>());
    u->setArray(qdl::Array<qdl::Vec4f>());
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"values.size() > 0", "numValues > 0", "numValues > 0"}));
    EXPECT_EQ(u->valueCount(), 0u);
    EXPECT_EQ(u->floatData(), nullptr);
}

TEST(Uniform, IntAndMatrix)
{
    qdl::ref<qdl::UniformInt> i = new qdl::UniformInt("u_count");
    EXPECT_EQ(i->valueCount(), 0u);
    i->set(7);
    EXPECT_EQ(i->type(), qdl::Uniform::INT);
    EXPECT_EQ(i->valueCount(), 1u);
    EXPECT_EQ(i->intData()[0], 7);
    i->setArray(qdl::Array<int>(std::vector<int>{3, -4, 5}));
    EXPECT_EQ(i->valueCount(), 3u);
    EXPECT_EQ(std::vector<int>(i->intData(), i->intData() + 3), (std::vector<int>{3, -4, 5}));
    // The temporary uniform lives until the end of the statement, so its data pointer is still
    // valid when the element is read.
    EXPECT_EQ(qdl::UniformInt("n", 42).intData()[0], 42);

    // The arguments are given row by row, so the first column is 1, 5, 9, 13.
    const qdl::Mat4f m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    qdl::ref<qdl::UniformMatrixf> matrix = new qdl::UniformMatrixf("u_matrix");
    EXPECT_EQ(matrix->valueCount(), 0u);
    matrix->set(m);
    EXPECT_EQ(matrix->type(), qdl::Uniform::FLOAT_MAT4);
    EXPECT_EQ(matrix->valueCount(), 1u);
    // Column-major storage order.
    EXPECT_EQ(uniformFloats(*matrix, 4), (std::vector<float>{1, 5, 9, 13}));
    matrix->setArray(qdl::Array<qdl::Mat4f>(std::vector<qdl::Mat4f>{m, qdl::Mat4f::IDENTITY}));
    EXPECT_EQ(matrix->valueCount(), 2u);
    // Two matrices make 32 floats. Index 16 is the first element of the identity, 17 is the zero
    // below it in the same column, and 15 is the last element of m.
    EXPECT_EQ(uniformFloats(*matrix, 32)[16], 1.0f);
    EXPECT_EQ(uniformFloats(*matrix, 32)[17], 0.0f);
    EXPECT_EQ(uniformFloats(*matrix, 32)[15], 16.0f);
}

// Asking for data of the other kind reaches an accessor that asserts and returns null instead of
// converting the values.
TEST(Uniform, WrongDataAndNamesAreReported)
{
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(qdl::UniformInt("i", 1).floatData(), nullptr);
    EXPECT_EQ(qdl::UniformFloat("f", 1.0f).intData(), nullptr);
    EXPECT_EQ(qdl::UniformMatrixf("m").intData(), nullptr);
    ASSERT_EQ(asserts.count(), 3u);
    EXPECT_NE(asserts.exprs()[0].find("'Must be implemented in derived class'"), std::string::npos);

    // This second collector takes over while the first is still alive, so the three asserts above
    // do not show up in it.
    qdltest::ExpectAsserts names;
    EXPECT_STREQ(qdl::UniformFloat("").name(), "");
    EXPECT_STREQ(qdl::UniformFloat(nullptr).name(), "");
    // An empty name fails one check, a null name two: first the null check, then the emptiness
    // check, because null is carried on as an empty string. Both uniforms end up with the name "".
    EXPECT_EQ(names.exprs(), (std::vector<std::string>{"!s.isEmpty()", "name", "!s.isEmpty()"}));
}

// A name identifies a slot, and the slot keeps its position when its uniform is exchanged. Setting
// the same object again must not add a second entry.
TEST(UniformSet, NamesAreUniqueAndReplacedInPlace)
{
    qdl::ref<qdl::UniformSet> set = new qdl::UniformSet;
    qdl::ref<qdl::UniformFloat> a = new qdl::UniformFloat("a", 1.0f);
    qdl::ref<qdl::UniformFloat> b = new qdl::UniformFloat("b", 2.0f);
    qdl::ref<qdl::UniformFloat> c = new qdl::UniformFloat("c", 3.0f);
    set->setUniform(a.p());
    set->setUniform(b.p());
    set->setUniform(c.p());
    set->setUniform(b.p());
    ASSERT_EQ(set->count(), 3u);

    // Shares the name but not the class: replacement goes by name and ignores the type.
    qdl::ref<qdl::UniformInt> otherB = new qdl::UniformInt("b", 5);
    set->setUniform(otherB.p());
    ASSERT_EQ(set->count(), 3u);
    // Typed variables are needed because uniform() takes an index or a name, and a literal 0 would
    // convert equally well to size_t and to a null char pointer.
    const size_t first = 0, second = 1, third = 2;
    EXPECT_EQ(set->uniform(first), a.p());
    EXPECT_EQ(set->uniform(second), otherB.p());
    EXPECT_EQ(set->uniform(third), c.p());
    // One reference is left, the local one, so the set has let go of the uniform it replaced.
    EXPECT_EQ(b->refCount(), 1);

    EXPECT_EQ(set->uniform("b"), otherB.p());
    // Names must match in full and in case; neither another case nor a longer name finds "b".
    EXPECT_EQ(set->uniform("B"), nullptr);
    EXPECT_EQ(set->uniform("bb"), nullptr);
    EXPECT_EQ(static_cast<const qdl::UniformSet&>(*set).uniform("c"), c.p());

    qdltest::ExpectAsserts asserts;
    // Equal to the count, hence the first index out of range.
    const size_t beyond = 3;
    EXPECT_EQ(set->uniform(beyond), nullptr);
    set->setUniform(nullptr);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"index < count()", "uniform"}));
    EXPECT_EQ(set->count(), 3u);
}

// Merging follows the same rule as setting one by one: {a, b} merged with {d, newA} gives newA at
// index 0, b at 1 and d appended at 2.
TEST(UniformSet, MergeAndRemove)
{
    qdl::ref<qdl::UniformSet> set = new qdl::UniformSet;
    qdl::ref<qdl::UniformFloat> a = new qdl::UniformFloat("a", 1.0f);
    qdl::ref<qdl::UniformFloat> b = new qdl::UniformFloat("b", 2.0f);
    set->setUniform(a.p());
    set->setUniform(b.p());

    qdl::ref<qdl::UniformSet> other = new qdl::UniformSet;
    qdl::ref<qdl::UniformFloat> newA = new qdl::UniformFloat("a", 9.0f);
    qdl::ref<qdl::UniformFloat> d = new qdl::UniformFloat("d", 4.0f);
    // Added ahead of newA, so the order in the other set differs from the order in the result.
    other->setUniform(d.p());
    other->setUniform(newA.p());
    set->setUniforms(other.p());
    ASSERT_EQ(set->count(), 3u);
    EXPECT_EQ(set->uniform("a"), newA.p());
    const size_t last = 2;
    EXPECT_EQ(set->uniform(last), d.p());

    // Only the very object is removed; a namesake or a stranger leaves the set as it is.
    set->removeUniform(a.p());
    set->removeUniform(nullptr);
    EXPECT_EQ(set->count(), 3u);
    set->removeUniform(newA.p());
    EXPECT_EQ(set->count(), 2u);
    EXPECT_EQ(set->uniform("a"), nullptr);
    // The local ref and the other set still hold it; removal gave up just this set's reference.
    EXPECT_EQ(newA->refCount(), 2);
    EXPECT_EQ(set->uniform("b"), b.p());
}

} // namespace

} // namespace test_qdlUniform
