/*
 * Checks the reference count that an object carries inside itself: how it moves, when it destroys
 * the object and what misuse reports. An object can be given a pointer to a local int that its
 * destructor raises, so a test still sees the deletion once the object is gone. Static calls,
 * member calls and qdl::ref are mixed on one object because they share one count. Tests that
 * provoke a report keep an ExpectAsserts alive around the call and then read the recorded
 * expressions from it.
 */
#include "QMORefCountClass.h"  // first: the header stands alone

#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace test_QMORefCount {

namespace {

// The action is a static setting that outlives the test. The destructor sets the continue action,
// not the previous one, so an inner scope would also end the effect of an outer one.
struct ActionScope {
    explicit ActionScope(int a) { qdl::Assert::setFailedAssertAction(a); }
    ~ActionScope() { qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE); }
};

// A copy of an Item copies the pointer too, so original and copy count their deaths in the same
// int.
struct Item : QMRefCountClass {
    explicit Item(int* deaths = nullptr) : deaths(deaths) {}
    ~Item() override
    {
        if (deaths) ++*deaths;
    }
    int* deaths;
};

struct Derived : Item {
    using Item::Item;
};

TEST(QMRefCountClass, NewObjectHasCountZero)
{
    Item* p = new Item;
    EXPECT_EQ(p->refCount(), 0);
    EXPECT_EQ(QMRefCountClass::GetRefCount(p), 0);
    delete p;  // never referenced: no report
}

TEST(QMRefCountClass, NullStaticsReturnZeroSilently)
{
    EXPECT_EQ(QMRefCountClass::AddRef(nullptr), 0);
    EXPECT_EQ(QMRefCountClass::Release(nullptr), 0);
    EXPECT_EQ(QMRefCountClass::GetRefCount(nullptr), 0);
}

TEST(QMRefCountClass, AddRefThenReleaseDeletesThroughVirtualDestructor)
{
    int deaths = 0;
    // Held by its base type, so the last release has to reach ~Item through the virtual destructor
    // for deaths to become 1.
    QMRefCountClass* p = new Derived(&deaths);
    EXPECT_EQ(QMRefCountClass::AddRef(p), 1);
    EXPECT_EQ(QMRefCountClass::Release(p), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(QMRefCountClass, CountsUpAndDown)
{
    int deaths = 0;
    Item* p = new Item(&deaths);
    EXPECT_EQ(QMRefCountClass::AddRef(p), 1);
    EXPECT_EQ(p->addRef(), 2);
    EXPECT_EQ(QMRefCountClass::Release(p), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->refCount(), 1);
    EXPECT_EQ(p->release(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(QMRefCountClass, QdlRefHoldsGridObjects)
{
    int deaths = 0;
    Item* raw = new Item(&deaths);
    {
        qdl::ref<Item> a(raw);
        EXPECT_EQ(raw->refCount(), 1);
        {
            qdl::ref<QMRefCountClass> b(raw);
            EXPECT_EQ(raw->refCount(), 2);
        }
        EXPECT_EQ(raw->refCount(), 1);
        // Releasing first would take the count from 1 to 0 and delete the object about to be held.
        a = raw;  // the object it already holds
        EXPECT_EQ(raw->refCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(QMRefCountClass, QdlRefAssignmentTakesNewBeforeReleasingOld)
{
    int deaths = 0;
    struct Node : Item {
        using Item::Item;
        qdl::ref<Node> next;
    };
    // The last node dies with this ref at the end of the test and still writes to deaths, which
    // therefore has to be declared earlier.
    qdl::ref<Node> a(new Node(&deaths));
    a->next = new Node(&deaths);
    // The second node goes from 1 to 2, then the first is deleted and its next member gives one
    // back, which leaves 1.
    a = a->next;  // the new object lives only through the old one
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(a.notNull());
    EXPECT_EQ(a->refCount(), 1);
}

TEST(QMRefCountClass, OrderedSetOfRefs)
{
    int deaths = 0;
    {
        std::set<qdl::ref<QMRefCountClass> > held;
        Item* p = new Item(&deaths);
        held.insert(p);
        // The temporary ref made for this call finds an equal entry and is dropped again, so the
        // count stays 1.
        held.insert(p);
        held.insert(new Item(&deaths));
        EXPECT_EQ(held.size(), 2u);
        EXPECT_EQ(p->refCount(), 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(QMRefCountClass, DeletingReferencedObjectReports)
{
    qdltest::ExpectAsserts expect;
    int deaths = 0;
    Item* p = new Item(&deaths);
    p->addRef();
    delete p;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(expect.exprs(), std::vector<std::string>{"m_refCount == 0"});
}

TEST(QMRefCountClass, DeletingReferencedObjectNeverThrows)
{
    ActionScope scope(qdl::FAILED_ASSERT_THROW);
    qdltest::ExpectAsserts expect;
    int deaths = 0;
    Item* p = new Item(&deaths);
    p->addRef();
    // An exception leaving a destructor would end the process, so the report is recorded here but
    // not thrown.
    EXPECT_NO_THROW(delete p);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(expect.saw("m_refCount == 0"));
}

TEST(QMRefCountClass, ReleaseAtZeroReportsAndGoesNegative)
{
    int deaths = 0;
    Item* p = new Item(&deaths);
    {
        qdltest::ExpectAsserts expect;
        // The count still drops, and the object is not deleted, since only reaching 0 from above
        // does that.
        EXPECT_EQ(QMRefCountClass::Release(p), -1);
        EXPECT_EQ(expect.exprs(), std::vector<std::string>{"refCountObj->m_refCount > 0"});
    }
    {
        qdltest::ExpectAsserts expect;
        EXPECT_EQ(p->release(), -2);
        EXPECT_EQ(expect.exprs(), std::vector<std::string>{"m_refCount > 0"});
    }
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->refCount(), -2);
    p->addRef();
    p->addRef();
    delete p;  // count back at 0: no report
    EXPECT_EQ(deaths, 1);
}

TEST(QMRefCountClass, ReleaseAtZeroThrowsBeforeChangingTheCount)
{
    ActionScope scope(qdl::FAILED_ASSERT_THROW);
    qdltest::ExpectAsserts expect;
    Item* p = new Item;
    EXPECT_THROW(QMRefCountClass::Release(p), std::logic_error);
    EXPECT_THROW(p->release(), std::logic_error);
    EXPECT_EQ(p->refCount(), 0);
    EXPECT_EQ(expect.count(), 2u);
    delete p;
}

TEST(QMRefCountClass, ConcurrentReferencesDeleteExactlyOnce)
{
    for (int round = 0; round < 20; ++round) {
        int deaths = 0;
        Item* p = new Item(&deaths);
        // Keeps the count above 0 while the threads run, as each iteration gives back what it
        // took.
        QMRefCountClass::AddRef(p);  // the test's own reference
        const int nThreads = 8;
        const int nIter = 2000;
        std::vector<std::thread> threads;
        std::atomic<bool> go(false);
        for (int t = 0; t < nThreads; ++t) {
            threads.emplace_back([&] {
                while (!go) std::this_thread::yield();
                for (int i = 0; i < nIter; ++i) {
                    QMRefCountClass::AddRef(p);
                    qdl::ref<Item> r(p);
                    QMRefCountClass::Release(p);
                }
            });
        }
        go = true;
        // Joining comes before the reads below, since deaths is a plain int.
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(QMRefCountClass::Release(p), 0);
        EXPECT_EQ(deaths, 1);
    }
}

TEST(QMRefCountClass, CopyStartsUncounted)
{
    int deaths = 0;
    Item* a = new Item(&deaths);
    a->addRef();
    Item* b = new Item(*a);
    EXPECT_EQ(b->refCount(), 0);
    b->addRef();
    *b = *a;  // assignment keeps both counts
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->release(), 0);
    EXPECT_EQ(a->release(), 0);
    EXPECT_EQ(deaths, 2);
}

} // namespace

} // namespace test_QMORefCount
