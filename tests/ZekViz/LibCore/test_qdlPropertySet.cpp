/*
 * Checks a typed set of key and value pairs and the ordered collection that holds such sets. A set
 * keeps one value per key, sorted by key, and compares by type and content. The collection shares
 * ownership of the sets added to it through their reference count, finds them by position or by
 * type, and clones them when it is copied itself.
 */
#include "qdlPropertySet.h"
#include "qdlPropertySetCollection.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace test_qdlPropertySet {

namespace {

using qdl::PropertySet;
using qdl::PropertySetCollection;
using qdl::String;
using qdl::Variant;

TEST(PropertySet, KeysAreUniqueAndOrderedByCharacterCode)
{
    PropertySet ps(String("View"));
    ps.setValue(String("a"), Variant(1));
    // Setting an existing key replaces its value and adds no second entry.
    ps.setValue(String("a"), Variant(2));
    EXPECT_EQ(ps.allKeys().size(), 1u);
    EXPECT_EQ(ps.value(String("a")), Variant(2));

    PropertySet order(String("x"));
    order.setValue(String("B"), Variant(1));
    order.setValue(String("a"), Variant(2));
    order.setValue(String("A"), Variant(3));
    const std::vector<String> keys = order.allKeys();
    const std::vector<Variant> values = order.allValues();
    ASSERT_EQ(keys.size(), 3u);
    // Character codes decide the order: A is 65, B is 66 and a is 97, so capitals come before
    // small letters. The values follow the sorted keys, not the order of insertion.
    EXPECT_EQ(keys[0], String("A"));
    EXPECT_EQ(keys[1], String("B"));
    EXPECT_EQ(keys[2], String("a"));
    EXPECT_EQ(values[0], Variant(3));
    EXPECT_EQ(values[1], Variant(1));
    EXPECT_EQ(values[2], Variant(2));
}

TEST(PropertySet, AbsentAndInvalidValues)
{
    PropertySet ps{String()};
    EXPECT_TRUE(ps.isEmpty());
    EXPECT_EQ(ps.classType(), String());
    EXPECT_FALSE(ps.value(String("k")).isValid());
    EXPECT_FALSE(ps.contains(String("k")));
    // An invalid variant is stored like any other value. value() then looks the same as for an
    // absent key, so only contains() can tell the two apart.
    ps.setValue(String("k"), Variant());
    EXPECT_TRUE(ps.contains(String("k")));
    EXPECT_FALSE(ps.value(String("k")).isValid());
    EXPECT_FALSE(ps.isEmpty());
}

TEST(PropertySet, Equality)
{
    PropertySet a(String("T"));
    a.setValue(String("x"), Variant(1));
    a.setValue(String("y"), Variant("s"));
    PropertySet b(String("T"));
    // The keys go in the other way round than for a, to show that insertion order does not affect
    // equality.
    b.setValue(String("y"), Variant("s"));
    b.setValue(String("x"), Variant(1));
    EXPECT_TRUE(a == b);
    PropertySet c(String("U"));
    c.setValue(String("x"), Variant(1));
    c.setValue(String("y"), Variant("s"));
    EXPECT_FALSE(a == c);
    // An extra key makes the sets differ even though its value is invalid.
    b.setValue(String("z"), Variant());
    EXPECT_FALSE(a == b);

    PropertySet copy(a);
    EXPECT_TRUE(copy == a);
    // The copy takes the content but not the reference count, and changing it leaves the original
    // alone.
    EXPECT_EQ(copy.refCount(), 0);
    copy.setValue(String("x"), Variant(5));
    EXPECT_EQ(a.value(String("x")), Variant(1));
    PropertySet assigned(String("other"));
    assigned = a;
    EXPECT_TRUE(assigned == a);
}

TEST(PropertySetCollection, OrderAndTypes)
{
    PropertySetCollection coll;
    EXPECT_EQ(coll.count(), 0u);
    PropertySet* first = new PropertySet(String("View"));
    PropertySet* second = new PropertySet(String("Light"));
    PropertySet* third = new PropertySet(String("View"));
    coll.addPropertySet(first);
    coll.addPropertySet(second);
    coll.addPropertySet(third);
    // The collection holds the only reference to each new set, so the raw pointers stay valid only
    // as long as it keeps them.
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(coll.count(), 3u);
    EXPECT_EQ(coll.propertySet(1), second);
    EXPECT_EQ(coll.countOfType(String("View")), 2u);
    // Type names are matched with regard to case.
    EXPECT_EQ(coll.countOfType(String("view")), 0u);
    // The index counts only sets of the given type: number 1 of the two View sets is third, which
    // is at position 2 in the collection.
    EXPECT_EQ(coll.propertySetOfType(String("View"), 1), third);
    EXPECT_EQ(coll.firstPropertySetOfType(String("View")), first);
    EXPECT_EQ(coll.firstPropertySetOfType(String("None")), nullptr);
    const PropertySetCollection& cc = coll;
    EXPECT_EQ(cc.firstPropertySetOfType(String("Light")), second);
    EXPECT_EQ(cc.propertySet(2), third);

    qdltest::ExpectAsserts expect;
    // There is just one Light set, so index 1 is out of range; the call raises a single assertion
    // and returns null.
    EXPECT_EQ(coll.propertySetOfType(String("Light"), 1), nullptr);
    ASSERT_EQ(expect.count(), 1u);
    EXPECT_NE(expect.exprs()[0].find("Specified index is of of range"), std::string::npos);
    EXPECT_EQ(coll.propertySet(3), nullptr);
    EXPECT_TRUE(expect.saw("index < m_propertySets.size()"));
    // A null set is reported and not added, so the count stays at 3.
    coll.addPropertySet(nullptr);
    EXPECT_TRUE(expect.saw("propertySet"));
    EXPECT_EQ(coll.count(), 3u);
}

TEST(PropertySetCollection, CopiesAreDeep)
{
    PropertySetCollection coll;
    qdl::ref<PropertySet> ps = new PropertySet(String("View"));
    ps->setValue(String("zoom"), Variant(2.0));
    coll.addPropertySet(ps.p());

    PropertySetCollection copy(coll);
    ASSERT_EQ(copy.count(), 1u);
    EXPECT_NE(copy.propertySet(0), ps.p());
    EXPECT_TRUE(*copy.propertySet(0) == *ps);
    copy.propertySet(0)->setValue(String("zoom"), Variant(3.0));
    EXPECT_EQ(ps->value(String("zoom")), Variant(2.0));
    // The two references are ps and coll. A copy that shared the set would have made it 3.
    EXPECT_EQ(ps->refCount(), 2);

    PropertySetCollection assigned;
    assigned.addPropertySet(new PropertySet(String("Old")));
    // Assignment replaces the old content instead of appending to it.
    assigned = coll;
    ASSERT_EQ(assigned.count(), 1u);
    EXPECT_NE(assigned.propertySet(0), ps.p());
    EXPECT_EQ(assigned.propertySet(0)->classType(), String("View"));
    // Clearing the target before copying from the source would lose the set here, since both are
    // the same collection.
    assigned = assigned;
    EXPECT_EQ(assigned.count(), 1u);
}

} // namespace

} // namespace test_qdlPropertySet
