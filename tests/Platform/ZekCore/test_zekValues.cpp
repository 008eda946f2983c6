/*
 * Checks the core's basic value types and its reference counting. The counting tests use a small
 * class that adds to an outside counter when it is destroyed, so a deletion can be seen after the
 * object is gone. The vector, matrix and colour tests compare small hand-computed results and the
 * answers to zero vectors, bad indices and values out of range. The variant tests read each kind
 * back with its own getter, then with a wrong one, which is reported and gives an empty or zero
 * value.
 */
#include "CoreTestSupport.h"
#include "zekColor3f.h"
#include "zekColor4f.h"
#include "zekMat4d.h"
#include "zekPtrRef.h"
#include "zekRefCountedObject.h"
#include "zekVariant.h"
#include "zekVec2d.h"
#include "zekVec2f.h"
#include "zekVec3d.h"
#include "zekVec3f.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace test_zekValues {

using coretest::CoreTest;

namespace {

// Adds one to the caller's counter on destruction. Copies point to the same counter, so each
// destroyed copy counts as well.
class Counted : public zek::RefCountedObject {
public:
    explicit Counted(int* deletions) : m_deletions(deletions) {}
    ~Counted() override { ++*m_deletions; }

private:
    // Lives outside the object, so it can be read after the deletion; it must outlive every object
    // that points to it.
    int* m_deletions;
};

// Gives the pointer tests a second type, to convert a PtrRef from derived to base.
class Derived : public Counted {
public:
    using Counted::Counted;
};

class CoreRefCountTest : public CoreTest {};

TEST_F(CoreRefCountTest, LastReleaseDeletes)
{
    int deletions = 0;
    Counted* c = new Counted(&deletions);
    // A new object starts at zero: plain new takes no reference, and the first addRef is up to the
    // owner.
    EXPECT_EQ(c->refCount(), 0);
    c->addRef();
    c->addRef();
    EXPECT_EQ(c->refCount(), 2);
    c->release();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(c->refCount(), 1);

    // A copy is a new object with its own count.
    Counted copy(*c);
    // The copy sits on the stack and its destructor adds to deletions at the end of the test,
    // after the last check.
    EXPECT_EQ(copy.refCount(), 0);

    // Drops the count without deleting, so the object stays usable; the next addRef and release
    // pair then deletes it.
    c->setRefCountZero();
    EXPECT_EQ(c->refCount(), 0);
    EXPECT_EQ(deletions, 0);
    c->addRef();
    c->release();
    EXPECT_EQ(deletions, 1);
}

TEST_F(CoreRefCountTest, ReleaseOfAnUncountedObjectIsReported)
{
    int deletions = 0;
    Counted c(&deletions);
    // The count is already 0. The call is reported and neither goes below zero nor deletes, which
    // for an object on the stack would be undefined behaviour.
    c.release();
    EXPECT_TRUE(oneCoreAssert("count > 0"));
    EXPECT_EQ(c.refCount(), 0);
    EXPECT_EQ(deletions, 0);
}

TEST_F(CoreRefCountTest, PtrRefHoldsOneReference)
{
    int deletions = 0;
    {
        zek::PtrRef<Derived> d(new Derived(&deletions));
        EXPECT_EQ(d->refCount(), 1);
        // Converting to the base type shares the object and takes a reference of its own.
        zek::PtrRef<Counted> base(d);
        EXPECT_EQ(base.get(), d.get());
        EXPECT_EQ(d->refCount(), 2);
        // A move hands over the reference, so the count stays at 2, now held by moved and base.
        zek::PtrRef<Derived> moved(std::move(d));
        EXPECT_TRUE(d.isNull());
        EXPECT_EQ(moved->refCount(), 2);
        // Assigning a pointer to itself, or resetting it to what it already holds, must leave the
        // count unchanged. Releasing first and adding after would delete an object that had a
        // single reference.
        moved = moved;
        EXPECT_EQ(moved->refCount(), 2);
        moved.reset(moved.get());
        EXPECT_EQ(moved->refCount(), 2);
        base.reset();
        EXPECT_FALSE(base);
        EXPECT_EQ(moved->refCount(), 1);
        EXPECT_EQ(deletions, 0);
    }
    // Leaving the block destroyed moved, the last holder.
    EXPECT_EQ(deletions, 1);

    // detach hands the reference over; the emptied pointer releases nothing.
    zek::PtrRef<Counted> p(new Counted(&deletions));
    // From here the caller owes the release that p would have made.
    Counted* raw = p.detach();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(raw->refCount(), 1);
    p.reset();
    EXPECT_EQ(deletions, 1);
    raw->release();
    EXPECT_EQ(deletions, 2);
}

class CoreVectorTest : public CoreTest {};

TEST_F(CoreVectorTest, ComponentsAndArithmetic)
{
    zek::Vec3f f(1.0f, 2.0f, 3.0f);
    f.x() = 4.0f;
    const zek::Vec3f cf(f);
    EXPECT_EQ(cf.x(), 4.0f);
    EXPECT_EQ(cf.z(), 3.0f);
    // 4 + 2 + 3.
    EXPECT_FLOAT_EQ(zek::Vec3f::dot(cf, zek::Vec3f(1, 1, 1)), 9.0f);
    const zek::Vec3f fc = zek::Vec3f::cross(zek::Vec3f(1, 0, 0), zek::Vec3f(0, 1, 0));
    EXPECT_EQ(fc.z(), 1.0f);
    EXPECT_FLOAT_EQ(zek::Vec3f(3, 4, 0).length(), 5.0f);
    // The lengths differ on purpose: the angle depends on direction alone.
    EXPECT_FLOAT_EQ(zek::Vec3f(1, 0, 0).angle(zek::Vec3f(0, 2, 0)), float(M_PI / 2));

    zek::Vec3d d(3.0, 0.0, 4.0);
    EXPECT_DOUBLE_EQ(d.lengthSquared(), 25.0);
    // normalize returns whether there was a direction. The length was 5, so x becomes 3 / 5.
    EXPECT_TRUE(d.normalize());
    EXPECT_DOUBLE_EQ(d.x(), 0.6);
    EXPECT_DOUBLE_EQ(d.length(), 1.0);
    EXPECT_DOUBLE_EQ(zek::Vec3d(1, 0, 0).angle(zek::Vec3d(-1, 0, 0)), M_PI);
    // y cross x points along -z; the order of the arguments sets the sign.
    const zek::Vec3d dc = zek::Vec3d::cross(zek::Vec3d(0, 1, 0), zek::Vec3d(1, 0, 0));
    EXPECT_EQ(dc.z(), -1.0);

    // Zero vectors: no direction, no angle.
    zek::Vec3d zero;
    // With length 0 there is nothing to divide by: the vector stays as it was and the call returns
    // false.
    EXPECT_FALSE(zero.normalize());
    EXPECT_EQ(zero.x(), 0.0);
    zek::Vec3f zerof;
    EXPECT_FALSE(zerof.normalize());
    EXPECT_EQ(zero.angle(zek::Vec3d(1, 0, 0)), 0.0);

    EXPECT_EQ(zek::UNDEFINED_VECTOR.x(), DBL_MAX);
    EXPECT_EQ(zek::UNDEFINED_VECTOR.y(), DBL_MAX);
    EXPECT_EQ(zek::UNDEFINED_VECTOR.z(), DBL_MAX);
}

TEST_F(CoreVectorTest, TwoComponentVectors)
{
    zek::Vec2d d(3.0, 4.0);
    EXPECT_DOUBLE_EQ(d.length(), 5.0);
    // 3 * -1 + 4 * 0.5.
    EXPECT_DOUBLE_EQ(zek::Vec2d::dot(d, zek::Vec2d(-1.0, 0.5)), -1.0);
    EXPECT_TRUE(d.normalize());
    EXPECT_DOUBLE_EQ(d.x(), 0.6);
    EXPECT_DOUBLE_EQ(d.y(), 0.8);
    zek::Vec2f f(0.0f, -2.0f);
    f.x() = 1.5f;
    EXPECT_FLOAT_EQ(zek::Vec2f::dot(f, zek::Vec2f(2.0f, 1.0f)), 1.0f);
    EXPECT_TRUE(f.normalize());
    EXPECT_FLOAT_EQ(f.length(), 1.0f);
    zek::Vec2f zero;
    EXPECT_FALSE(zero.normalize());
    EXPECT_EQ(zero.y(), 0.0f);
    zero.set(1.0f, 2.0f);
    EXPECT_EQ(zero.y(), 2.0f);
}

TEST_F(CoreVectorTest, TransformAsPointOrDirection)
{
    // 90 degrees about z, then moved by (10, 20, 30).
    const zek::Mat4d m(0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1);
    zek::Vec3d p(1, 0, 0);
    // The rotation takes (1, 0, 0) to (0, 1, 0), and the move then adds (10, 20, 30).
    p.transformPoint(m);
    EXPECT_DOUBLE_EQ(p.x(), 10.0);
    EXPECT_DOUBLE_EQ(p.y(), 21.0);
    EXPECT_DOUBLE_EQ(p.z(), 30.0);
    zek::Vec3f v(1, 0, 0);
    // As a direction the vector is turned and the last column is left out, so no 10, 20 or 30
    // appears.
    v.transformVector(m);
    EXPECT_FLOAT_EQ(v.x(), 0.0f);
    EXPECT_FLOAT_EQ(v.y(), 1.0f);
    EXPECT_FLOAT_EQ(v.z(), 0.0f);
    zek::Vec3f q(0, 0, 1);
    q.transformPoint(m);
    EXPECT_FLOAT_EQ(q.z(), 31.0f);
}

TEST_F(CoreVectorTest, MatrixRowsColumnsAndProduct)
{
    // A default matrix is the identity, which the tests below build on by changing single entries.
    const zek::Mat4d identity;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(identity.rowCol(r, c), r == c ? 1.0 : 0.0);

    // The 16 arguments run row by row, so row 0 ends with 4 and row 3 starts with 13.
    zek::Mat4d a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(a.rowCol(0, 3), 4.0);
    EXPECT_EQ(a.rowCol(3, 0), 13.0);
    a.setRowCol(1, 2, -1.0);
    EXPECT_EQ(a.rowCol(1, 2), -1.0);

    // The translation sits in the last column. In a product the right factor acts first: scale2 *
    // moveX moves by 5 and then doubles it to 10, while moveX * scale2 leaves the 5.
    zek::Mat4d moveX;
    moveX.setRowCol(0, 3, 5.0);
    zek::Mat4d scale2;
    for (int i = 0; i < 3; ++i) scale2.setRowCol(i, i, 2.0);
    // Scale after the move, and the move after the scale.
    EXPECT_EQ((scale2 * moveX).rowCol(0, 3), 10.0);
    EXPECT_EQ((moveX * scale2).rowCol(0, 3), 5.0);

    zek::Mat4d square(moveX);
    // The result goes into its own operand, so the product must not read entries it has already
    // overwritten. Two moves by 5 give 10.
    square = square * square;
    EXPECT_EQ(square.rowCol(0, 3), 10.0);

    // One index past each end, for the row and for the column. A bad read gives 0.0 and a bad
    // write is dropped, and both are reported.
    const int bad[][2] = {{4, 0}, {0, 4}, {-1, 0}, {0, -1}};
    for (const auto& rc : bad) {
        EXPECT_EQ(a.rowCol(rc[0], rc[1]), 0.0);
        EXPECT_TRUE(oneCoreAssert("inRange(row, col)"));
        a.setRowCol(rc[0], rc[1], 99.0);
        EXPECT_TRUE(oneCoreAssert("inRange(row, col)"));
    }
    EXPECT_EQ(a.rowCol(3, 3), 16.0);
}

TEST_F(CoreVectorTest, ColourValidity)
{
    // Components may run from 0 to 1 with both ends included. NaN is invalid too, though it is
    // neither below 0 nor above 1.
    EXPECT_TRUE(zek::Color3f().isValid());
    EXPECT_TRUE(zek::Color3f(1, 0.5f, 0).isValid());
    EXPECT_FALSE(zek::Color3f(1.01f, 0, 0).isValid());
    EXPECT_FALSE(zek::Color3f(0, -0.1f, 0).isValid());
    EXPECT_FALSE(zek::Color3f(0, 0, std::numeric_limits<float>::quiet_NaN()).isValid());
    zek::Color3f c(0.1f, 0.2f, 0.3f);
    c.b() = 0.9f;
    EXPECT_EQ(c.b(), 0.9f);

    // Opaque black by default; the alpha counts for validity too.
    const zek::Color4f black;
    EXPECT_EQ(black.a(), 1.0f);
    EXPECT_TRUE(black.isValid());
    EXPECT_TRUE(zek::Color4f(0, 1, 0.5f, 0).isValid());
    EXPECT_FALSE(zek::Color4f(0, 0, 0, 1.5f).isValid());
    EXPECT_FALSE(zek::Color4f(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1).isValid());
    zek::Color4f d(0.1f, 0.2f, 0.3f, 0.4f);
    d.a() = 0.5f;
    EXPECT_EQ(d.a(), 0.5f);
    EXPECT_EQ(d.r(), 0.1f);
}

class CoreVariantTest : public CoreTest {};

TEST_F(CoreVariantTest, EachKindKeepsItsValue)
{
    using zek::Variant;
    EXPECT_EQ(Variant().type(), Variant::INVALID);
    EXPECT_FALSE(Variant().isValid());
    EXPECT_EQ(Variant(-3).getInt(), -3);
    EXPECT_EQ(Variant(3u).getUInt(), 3u);
    // 0.1 and 0.1f are different numbers, so exact comparison shows that double and float are kept
    // apart.
    EXPECT_EQ(Variant(0.1).getDouble(), 0.1);
    EXPECT_EQ(Variant(0.1f).getFloat(), 0.1f);
    EXPECT_TRUE(Variant(true).getBool());
    EXPECT_EQ(Variant(zek::Vec3d(1, 2, 3)).getVec3d().y(), 2.0);
    EXPECT_EQ(Variant(zek::Color3f(0.1f, 0.2f, 0.3f)).getColor3f().g(), 0.2f);
    EXPECT_EQ(Variant(zek::Str(L"\u00E9")).getString(), zek::Str(L"\u00E9"));
    // A pointer converts to bool more readily than to a string class, so the type is checked to
    // make sure the literal was not stored as true.
    EXPECT_EQ(Variant("text").type(), Variant::STRING);
    EXPECT_EQ(Variant("text").getString(), zek::Str("text"));

    // Lists nest: the second item is itself a list with one string.
    const Variant nested(std::vector<Variant>{Variant(1), Variant(std::vector<Variant>{Variant("x")})});
    ASSERT_EQ(nested.type(), Variant::ARRAY);
    const std::vector<Variant> items = nested.getArray();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].getArray()[0].getString(), zek::Str("x"));
    EXPECT_TRUE(Variant(std::vector<Variant>()).getArray().empty());

    // The codes are the framework's.
    EXPECT_EQ(int(Variant(1).type()), 1);
    // The numbers are pinned because reordering the enumeration would break the match with the
    // framework.
    EXPECT_EQ(int(Variant(zek::Vec3d()).type()), 6);
    EXPECT_EQ(int(nested.type()), 9);

    Variant copy(nested);
    // The copy gets another kind, and the variant it came from must keep its list.
    copy = Variant(5);
    EXPECT_EQ(nested.type(), Variant::ARRAY);
}

TEST_F(CoreVariantTest, AnotherKindIsReportedAndGivesZero)
{
    using zek::Variant;
    // The text looks like a number, but getters do not convert: reading it as an int is reported
    // and gives 0.
    const Variant text("7");
    EXPECT_EQ(text.getInt(), 0);
    EXPECT_TRUE(oneCoreAssert("type() == expected"));
    // Even int to double counts as another kind.
    EXPECT_EQ(Variant(1).getDouble(), 0.0);
    EXPECT_TRUE(oneCoreAssert("type() == expected"));
    EXPECT_TRUE(Variant(1u).getString().isEmpty());
    EXPECT_TRUE(oneCoreAssert("type() == expected"));
    // An invalid variant is a kind of its own, 0, so reading it as an array (9) is reported as
    // well. The full text is taken here to check that it names both codes.
    EXPECT_TRUE(Variant().getArray().empty());
    const std::vector<std::string> seen = takeCoreAsserts();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("Variant of type 0 read as type 9"), std::string::npos);
}

} // namespace

} // namespace test_zekValues
