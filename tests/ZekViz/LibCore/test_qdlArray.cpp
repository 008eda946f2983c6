/*
 * Checks sizing, copying, checked access and filling of qdl::Array. Cases build a small array,
 * often through make(), change it and read back size, capacity and elements, because exact
 * capacities are part of the contract pinned here. Where a call breaks a precondition on purpose,
 * a qdltest::ExpectAsserts object is alive in that scope; the test then looks at the reported
 * expression text and at the contents, which must not have changed.
 */
#include "qdlArray.h"
#include "qdlColor3.h"
#include "qdlColor4.h"
#include "qdlVector2.h"
#include "qdlVector3.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace test_qdlArray {

namespace {

qdl::Array<int> make(std::initializer_list<int> values)
{
    return qdl::Array<int>(std::vector<int>(values));
}

TEST(Array, ResizeExactSizeAndValueInitialised)
{
    qdl::Array<int> a = make({1, 2, 3, 4, 5});
    a.resize(3);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a.capacity(), 3u);
    EXPECT_EQ(a[2], 3);
    // Growing back from 3 to 5 has to give zeros in slots 3 and 4, not the old values 4 and 5.
    a.resize(5);
    EXPECT_EQ(a.capacity(), 5u);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[4], 0);
    // Size zero also gives up the buffer, so data() becomes null.
    a.resize(0);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(a.data(), nullptr);
}

TEST(Array, NewSlotsHoldNoGarbage)
{
    qdl::Array<float> f(100);
    for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ(f[i], 0.0f);
    qdl::Array<qdl::Vector3<double>> v(4);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_TRUE(v[i].isZero());
    qdl::Array<qdl::Vector2<float>> t;
    // reserve() raises the capacity and leaves the size at 0, so the slot is read through data()
    // instead of the checked index operator.
    t.reserve(3);
    EXPECT_EQ(t.data()[2].x(), 0.0f);
    qdl::Array<qdl::Color4ub> c(2);
    // Fresh colour slots hold the default colour, opaque black with alpha 255, not four zero
    // bytes.
    EXPECT_EQ(c[0], qdl::Color4ub(0, 0, 0, 255));
    EXPECT_EQ(c[1], qdl::Color4ub(0, 0, 0, 255));
    qdl::Array<qdl::Color3f> c3(1);
    EXPECT_EQ(c3[0], qdl::Color3f(0, 0, 0));
}

TEST(Array, ReserveAddAndSqueeze)
{
    qdl::Array<int> a = make({1, 2, 3, 4});
    a.reserve(10);
    EXPECT_EQ(a.capacity(), 10u);
    EXPECT_EQ(a[3], 4);
    // Four elements plus six adds fill the ten reserved slots exactly. add() does not grow the
    // buffer, so the next one is reported and dropped.
    for (int i = 0; i < 6; ++i) a.add(10 + i);
    EXPECT_EQ(a.size(), 10u);
    {
        qdltest::ExpectAsserts expect;
        a.add(99);
        EXPECT_TRUE(expect.saw("m_size < m_capacity"));
        EXPECT_EQ(a.size(), 10u);
    }
    // An unchanged pointer shows that reserving less than, or as much as, the current capacity
    // does not reallocate.
    const int* before = a.data();
    a.reserve(5);
    a.reserve(10);
    EXPECT_EQ(a.data(), before);
    EXPECT_EQ(a.capacity(), 10u);

    qdl::Array<int> empty;
    empty.reserve(0);
    EXPECT_EQ(empty.capacity(), 0u);

    qdl::Array<int> s = make({1, 2, 3, 4});
    s.reserve(10);
    s.squeeze();
    EXPECT_EQ(s.capacity(), 4u);
    EXPECT_EQ(s[3], 4);
    // setSizeZero() keeps the buffer, so the following add() finds room without a reserve(). A
    // squeeze() at size 0 then frees it.
    s.setSizeZero();
    EXPECT_EQ(s.capacity(), 4u);
    s.add(7);
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], 7);
    s.setSizeZero();
    s.squeeze();
    EXPECT_EQ(s.capacity(), 0u);
    EXPECT_EQ(s.data(), nullptr);
}

TEST(Array, AssignAndConstructors)
{
    qdl::Array<int> a;
    a.assign(std::vector<int>());
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(qdl::Array<int>(std::vector<int>()).size(), 0u);
    const int raw[] = {5, 6, 7};
    qdl::Array<int> b(raw, 3);
    EXPECT_EQ(b[1], 6);
    b.assign(raw, 2);
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(b.capacity(), 2u);

    // The cast to the base type selects the constructor taking a ValueArray view instead of the
    // copy constructor.
    qdl::Array<int> fromView(static_cast<const qdl::ValueArray<int>&>(b));
    EXPECT_EQ(fromView.size(), 2u);
    EXPECT_EQ(fromView.val(1), 6);

    // A zero size or a null pointer is reported, and the object is still constructed as an empty
    // array.
    qdltest::ExpectAsserts expect;
    qdl::Array<int> zero(static_cast<size_t>(0));
    EXPECT_TRUE(expect.saw("size > 0"));
    EXPECT_EQ(zero.size(), 0u);
    qdl::Array<int> none(nullptr, 3);
    EXPECT_TRUE(expect.saw("data"));
    EXPECT_EQ(none.size(), 0u);
}

TEST(Array, CopiesOwnTheirBuffers)
{
    qdl::Array<int> a = make({1, 2, 3});
    qdl::Array<int> copy(a);
    copy.set(0, 100);
    EXPECT_EQ(a[0], 1);
    qdl::Array<int> target;
    target = a;
    target[1] = 200;
    EXPECT_EQ(a[1], 2);
    EXPECT_NE(target.data(), a.data());
    // Self-assignment must not lose the elements by freeing the buffer before it is copied.
    a = a;
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(copy.refCount(), 0);

    qdl::ref<qdl::Array<int>> counted = new qdl::Array<int>(a);
    EXPECT_EQ(counted->refCount(), 1);
    qdl::Array<int> other = make({9});
    // swap() exchanges the elements, but the reference counts stay with the objects: counted goes
    // from three elements to one and keeps its count of 1.
    counted->swap(other);
    EXPECT_EQ(counted->size(), 1u);
    EXPECT_EQ(other.size(), 3u);
    EXPECT_EQ(counted->refCount(), 1);
    EXPECT_EQ(other.refCount(), 0);
}

TEST(Array, IndexChecks)
{
    qdl::Array<int> a = make({1, 2, 3});
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(a.val(3), 0);
    EXPECT_TRUE(expect.saw("index < m_size"));
    EXPECT_EQ(a.get(3), 0);
    a.set(3, 5);
    EXPECT_EQ(a.size(), 3u);
    a[3] = 42;  // lands in a spare element, not behind the buffer
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a.data(3), nullptr);
    // One report per bad access: val, get, set, the write through a[3], the read of a[3] and
    // data(3) make six.
    EXPECT_EQ(expect.count(), 6u);

    // Without a buffer a different check fires, the one on m_data.
    qdl::Array<int> empty;
    (void)empty[0];
    EXPECT_TRUE(expect.saw("(this != 0) && m_data"));
}

TEST(Array, CopyData)
{
    qdl::Array<int> a = make({0, 0, 0, 0, 0});
    const int src[] = {7, 8};
    // The arguments are source, count and destination index. Two elements from index 3 end at 3 +
    // 2 = 5, which equals the size and is still allowed.
    a.copyData(src, 2, 3);
    EXPECT_EQ(a[3], 7);
    EXPECT_EQ(a[4], 8);
    {
        qdltest::ExpectAsserts expect;
        // Here 4 + 2 = 6 exceeds the size 5, so nothing is copied, not even the one element that
        // would fit.
        a.copyData(src, 2, 4);
        EXPECT_TRUE(expect.saw("destIndex + numElementsToCopy <= m_size"));
        EXPECT_EQ(a[4], 8);
    }
    const qdl::Array<int> source = make({1, 2, 3});
    // The last argument is the start index in the source: two elements from index 1 are 2 and 3.
    a.copyData(source, 2, 0, 1);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 3);
    {
        qdltest::ExpectAsserts expect;
        a.copyData(source, 3, 0, 1);  // the source holds only two from index 1
        EXPECT_EQ(expect.count(), 1u);
        EXPECT_EQ(a[0], 2);
        a.copyData(source, 1, 5, 0);
        EXPECT_TRUE(expect.saw("destIndex < m_size"));
    }
}

TEST(Array, Fill)
{
    qdl::Array<unsigned int> a(3);
    a.setConsecutive(10);
    EXPECT_EQ(a[0], 10u);
    EXPECT_EQ(a[2], 12u);
    a.setAll(4);
    EXPECT_EQ(a[1], 4u);
    // Unlike setSizeZero(), clear() drops the capacity as well.
    a.clear();
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
}

} // namespace

} // namespace test_qdlArray
