/*
 * Checks the core's property sets and their collection, and the conversion of both to the
 * framework's qdl types and back. The first two tests cover the containers alone: key order,
 * replaced values, reference counts, and the answer to a null set or an index past the end. The
 * third fills one set with values of many kinds, sends it through PropertyConvert inside a
 * collection, reads it on the qdl side, then converts it back and compares it with the source.
 * Misuse is checked through oneCoreAssert right after the call that causes it.
 */
#include "CoreTestSupport.h"
#include "zekConvert.h"
#include "zekPropertyConvert.h"

#include "qdlPropertySet.h"
#include "qdlPropertySetCollection.h"

#include <gtest/gtest.h>

namespace test_zekProperties {

using coretest::CoreTest;
using zek::PropertySet;
using zek::PtrRef;
using zek::Str;
using zek::Variant;

namespace {

class CorePropertyTest : public CoreTest {};

// Four calls to setValue leave three keys, because the second "b" replaces the first value. Order
// follows character codes, so capital "B" (0x42) comes before "a" (0x61) and "b" (0x62).
TEST_F(CorePropertyTest, SetKeepsValuesInKeyOrder)
{
    PtrRef<PropertySet> set(new PropertySet(Str("camera")));
    EXPECT_EQ(set->classType(), Str("camera"));
    set->setValue(Str("b"), Variant(1));
    set->setValue(Str("a"), Variant(2));
    set->setValue(Str("B"), Variant(3));
    set->setValue(Str("b"), Variant(4));
    const std::vector<Str> keys = set->allKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], Str("B"));
    EXPECT_EQ(keys[2], Str("b"));
    EXPECT_EQ(set->value(Str("b")).getInt(), 4);
    EXPECT_FALSE(set->value(Str("missing")).isValid());
}

TEST_F(CorePropertyTest, CollectionHoldsItsSets)
{
    PtrRef<zek::PropertySetCollection> collection(new zek::PropertySetCollection);
    PtrRef<PropertySet> set(new PropertySet(Str("part")));
    collection->addPropertySet(set.get());
    // One reference belongs to the local pointer and one to the collection.
    EXPECT_EQ(set->refCount(), 2);
    EXPECT_EQ(collection->count(), 1u);
    EXPECT_EQ(collection->propertySet(0), set.get());

    // A null set is reported and not stored, so the count stays at 1.
    collection->addPropertySet(nullptr);
    EXPECT_TRUE(oneCoreAssert("propertySet"));
    EXPECT_EQ(collection->count(), 1u);
    const zek::PropertySetCollection& constView = *collection;
    // Index 1 is one past the last set: the call reports it and returns null.
    EXPECT_EQ(constView.propertySet(1), nullptr);
    EXPECT_TRUE(oneCoreAssert("index < count()"));

    // Destroying the collection gives back its reference, and the local pointer keeps the set
    // alive.
    collection.reset();
    EXPECT_EQ(set->refCount(), 1);
}

TEST_F(CorePropertyTest, ConvertsToTheFrameworkAndBack)
{
    PtrRef<zek::PropertySetCollection> collection(new zek::PropertySetCollection);
    PtrRef<PropertySet> viewer(new PropertySet(Str(L"viewer \u00E9")));
    viewer->setValue(Str("int"), Variant(-1));
    viewer->setValue(Str("uint"), Variant(7u));
    viewer->setValue(Str("double"), Variant(0.1));
    viewer->setValue(Str("float"), Variant(0.2f));
    viewer->setValue(Str("bool"), Variant(true));
    viewer->setValue(Str("eye"), Variant(zek::Vec3d(1, 2, 3)));
    viewer->setValue(Str("color"), Variant(zek::Color3f(0.1f, 0.2f, 0.3f)));
    // The emoji lies outside the 16-bit range, so key and text both need a surrogate pair to
    // survive the conversion.
    viewer->setValue(Str(L"name \U0001F600"), Variant(Str(L"text \U0001F600")));
    viewer->setValue(Str("list"), Variant(std::vector<Variant>{Variant(1), Variant(std::vector<Variant>{Variant("x")})}));
    // A key holding an invalid value still counts as a key. The checks with contains() and
    // isValid() below tell it from an absent one.
    viewer->setValue(Str("none"), Variant());
    collection->addPropertySet(viewer.get());
    // The temporary pointer is gone after this statement, so the collection's own reference is
    // what keeps this set alive.
    collection->addPropertySet(PtrRef<PropertySet>(new PropertySet(Str("background"))).get());

    qdl::ref<qdl::PropertySetCollection> q = zek::PropertyConvert::toQdlPropertySetCollection(*collection);
    ASSERT_TRUE(q.notNull());
    ASSERT_EQ(q->count(), 2u);
    const qdl::PropertySet* qs = q->propertySet(0);
    EXPECT_EQ(qs->classType().toStdU16String(), u"viewer \u00E9");
    EXPECT_EQ(q->propertySet(1)->classType(), qdl::String("background"));
    EXPECT_TRUE(q->propertySet(1)->isEmpty());
    EXPECT_EQ(qs->value(qdl::String("int")).getInt(), -1);
    EXPECT_EQ(qs->value(qdl::String("uint")).getUInt(), 7u);
    // Compared exactly: a detour through float would change 0.1.
    EXPECT_EQ(qs->value(qdl::String("double")).getDouble(), 0.1);
    EXPECT_EQ(qs->value(qdl::String("float")).getFloat(), 0.2f);
    EXPECT_TRUE(qs->value(qdl::String("bool")).getBool());
    EXPECT_EQ(qs->value(qdl::String("eye")).getVec3d().z(), 3.0);
    EXPECT_EQ(qs->value(qdl::String("color")).getColor3f().b(), 0.3f);
    EXPECT_EQ(qs->value(qdl::String(u"name \U0001F600")).getString().toStdU16String(), u"text \U0001F600");
    const std::vector<qdl::Variant> list = qs->value(qdl::String("list")).getArray();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].getArray()[0].getString(), qdl::String("x"));
    EXPECT_TRUE(qs->contains(qdl::String("none")));
    EXPECT_FALSE(qs->value(qdl::String("none")).isValid());
    EXPECT_EQ(qs->allKeys().size(), viewer->allKeys().size());

    // Back again: every key and value as it was set.
    const PtrRef<PropertySet> back = zek::PropertyConvert::toPropertySet(*qs);
    ASSERT_TRUE(back.notNull());
    EXPECT_EQ(back->refCount(), 1);
    EXPECT_EQ(back->classType(), viewer->classType());
    EXPECT_EQ(back->allKeys(), viewer->allKeys());
    // The type is checked because 7 would read the same had it come back as a signed int.
    EXPECT_EQ(back->value(Str("uint")).type(), Variant::UINT);
    EXPECT_EQ(back->value(Str("float")).getFloat(), 0.2f);
    EXPECT_EQ(back->value(Str("eye")).getVec3d().x(), 1.0);
    EXPECT_EQ(back->value(Str("color")).getColor3f().r(), 0.1f);
    EXPECT_EQ(back->value(Str(L"name \U0001F600")).getString(), Str(L"text \U0001F600"));
    EXPECT_EQ(back->value(Str("list")).getArray()[1].getArray()[0].getString(), Str("x"));
    EXPECT_EQ(back->value(Str("none")).type(), Variant::INVALID);

    // The framework sets are new: changing them leaves the core's alone.
    q->propertySet(0)->setValue(qdl::String("int"), qdl::Variant(5));
    EXPECT_EQ(viewer->value(Str("int")).getInt(), -1);
    // The two references are the local pointer and the collection, so the conversion has kept none
    // on its source.
    EXPECT_EQ(viewer->refCount(), 2);
}

} // namespace

} // namespace test_zekProperties
