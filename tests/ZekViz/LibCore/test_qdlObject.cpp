/*
 * Checks the intrusive reference counting of qdl::Object together with the ref and cref smart
 * pointers and the AtomicCounter. A test object increments an outside counter in its destructor,
 * which lets the tests tell exactly when and how often an object dies. Assignment order, null
 * access, direct deletion, copying and concurrent use are covered.
 */
#include "qdlObject.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace test_qdlObject {

namespace {

struct Counted : qdl::Object {
    // The pointer is optional, and the int it refers to has to outlive the object, since the
    // destructor writes to it.
    explicit Counted(int* deaths = nullptr) : deaths(deaths) {}
    ~Counted() override { if (deaths) ++*deaths; }
    int* deaths;
    qdl::ref<Counted> next;
};

TEST(Object, CountsAndDeletesOnce)
{
    int deaths = 0;
    Counted* o = new Counted(&deaths);
    // A new object starts at 0, not 1; the first ref to take it raises the count and thereby
    // becomes its owner.
    EXPECT_EQ(o->refCount(), 0);
    {
        qdl::ref<Counted> a(o);
        EXPECT_EQ(o->refCount(), 1);
        {
            qdl::ref<Counted> b(a);
            EXPECT_EQ(o->refCount(), 2);
        }
        EXPECT_EQ(o->refCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Object, SelfAssignmentKeepsObject)
{
    int deaths = 0;
    qdl::ref<Counted> a(new Counted(&deaths));
    Counted* raw = a.p();
    // Releasing the old object before adding a reference to the new one would take the count from
    // 1 to 0 and delete the very object being assigned.
    a = raw;
    EXPECT_EQ(raw->refCount(), 1);
    qdl::ref<Counted>& alias = a;
    a = alias;
    EXPECT_EQ(raw->refCount(), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(a == raw);
}

TEST(Object, AssignObjectOnlyKeptAliveByOldOne)
{
    int deaths = 0;
    qdl::ref<Counted> a(new Counted(&deaths));
    a->next = new Counted(&deaths);
    // The new object lives only through the old one: it must survive the assignment.
    a = a->next;
    // Only the old object died. Its next member went with it, which leaves a as the sole owner of
    // the new one.
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(a.notNull());
    EXPECT_EQ(a->refCount(), 1);
}

TEST(Object, AssignNullDeletes)
{
    int deaths = 0;
    qdl::ref<Counted> a(new Counted(&deaths));
    a = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(a.isNull());
}

TEST(Object, NullRefAccessReports)
{
    qdl::ref<Counted> a;
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(a.p(), nullptr);
    qdltest::ExpectAsserts expect;
    // With execution continuing after the assertion, the operator returns the null pointer itself,
    // so using the result would still crash.
    EXPECT_EQ(a.operator->(), nullptr);
    EXPECT_TRUE(expect.saw("m_object"));
    qdl::ref<Counted> b(new Counted);
    (void)(a < b);
    EXPECT_TRUE(expect.saw("(m_object != 0) && (rhs.p() != 0)"));
}

TEST(Object, DeletingReferencedObjectReportsAndDestroys)
{
    int deaths = 0;
    Counted* o = new Counted(&deaths);
    // Counts a reference by hand, so the delete below hits an object that still has a count of 1.
    o->addRef();
    qdltest::ExpectAsserts expect;
    delete o;
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(expect.saw("m_refCount == 0"));
}

TEST(Object, DestructorAssertDoesNotThrowUnderThrowAction)
{
    // Destructors are noexcept by default, so an exception leaving this one would end the process
    // through std::terminate. The assertion must be recorded without throwing even under this
    // action.
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_THROW);
    int deaths = 0;
    Counted* o = new Counted(&deaths);
    o->addRef();
    qdltest::ExpectAsserts expect;
    EXPECT_NO_THROW(delete o);
    EXPECT_EQ(deaths, 1);
    // Puts the continuing action back so that later tests do not run with the throwing one.
    qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE);
    EXPECT_TRUE(expect.saw("m_refCount == 0"));
}

TEST(Object, ByValueAndCopies)
{
    {
        Counted local;  // never counted: no assertion
    }
    qdl::ref<Counted> a(new Counted), b(a);
    // The count belongs to the object and not to its value: copying and assigning leave the target
    // at 0 and the source at 2, held by a and b. A copied count would trigger the destructor
    // assertion when the local goes away.
    Counted copy(*a);
    EXPECT_EQ(copy.refCount(), 0);
    copy = *a;
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_EQ(a->refCount(), 2);
}

TEST(Object, ConstRefCounts)
{
    int deaths = 0;
    {
        qdl::cref<Counted> c(new Counted(&deaths));
        EXPECT_EQ(c->refCount(), 1);
        qdl::cref<Counted> d(c);
        EXPECT_EQ(c->refCount(), 2);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Object, RefsOrderByAddress)
{
    std::set<qdl::ref<Counted> > s;
    qdl::ref<Counted> a(new Counted), b(new Counted);
    s.insert(a);
    s.insert(b);
    // Inserting a again finds the same address, so the set keeps two entries.
    s.insert(a);
    EXPECT_EQ(s.size(), 2u);
}

TEST(AtomicCounter, Operators)
{
    qdl::AtomicCounter c(5);
    EXPECT_EQ(c++, 5);
    EXPECT_EQ(int(c), 6);
    qdl::AtomicCounter one(1);
    EXPECT_EQ(--one, 0);
    qdl::AtomicCounter one2(1);
    EXPECT_EQ(one2--, 1);
    EXPECT_EQ(int(one2), 0);
    one2.add(10);
    EXPECT_EQ(int(one2), 10);
}

TEST(AtomicCounter, ConcurrentCountingIsExact)
{
    int deaths = 0;
    qdl::ref<Counted> shared(new Counted(&deaths));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The ref is captured by reference, so the threads themselves hold no count. Together they
        // do 80000 increments and as many decrements, and a single lost update would leave the
        // final count different from 1.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                qdl::ref<Counted> local(shared);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shared->refCount(), 1);
    shared = nullptr;
    EXPECT_EQ(deaths, 1);
}

} // namespace

namespace {
struct Derived : Counted {};
TEST(Object, RefConvertsFromDerived)
{
    qdl::ref<Derived> d(new Derived);
    qdl::ref<Counted> b(d);
    // The converted ref shares the object's own count, so d and b add up to 2.
    EXPECT_EQ(b->refCount(), 2);
}
} // namespace

} // namespace test_qdlObject
