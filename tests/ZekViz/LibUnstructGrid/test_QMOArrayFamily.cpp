// The storage, growth, sharing and copy rules, run over every typed array.

#include "QMOArray.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace test_QMOArrayFamily {

namespace {

// A distinct item per integer, for each item type.
template <class A>
struct Items;
// Make has to give a different value for each index a test uses, or a misplaced item would go
// unnoticed.
template <>
struct Items<QMIntArray> {
    static int Make(int i) { return i * 7 - 3; }
    // True where assignment also takes over the source's grow step; AssignmentCopiesEverySlot then
    // expects 9 instead of the automatic 4.
    static constexpr bool kTakesGrowBy = true;
};
// Takes Make from QMIntArray and hides just the flag.
template <>
struct Items<QMIntIndexArray> : Items<QMIntArray> {
    static constexpr bool kTakesGrowBy = false;  // assignment gives -1
};
template <>
struct Items<QMFloatArray> {
    static float Make(int i) { return static_cast<float>(i) + 0.5f; }
    static constexpr bool kTakesGrowBy = true;
};
template <>
struct Items<QMRealArray> {
    static double Make(int i) { return i * 1.25 - 100.0; }
    static constexpr bool kTakesGrowBy = true;
};
template <>
struct Items<QMUbyteArray> {
    // The cast wraps at 256: i = 85 gives 256, stored as 0. Since 3 and 256 share no factor, any
    // 256 consecutive indices still get distinct bytes.
    static unsigned char Make(int i) { return static_cast<unsigned char>(i * 3 + 1); }
    static constexpr bool kTakesGrowBy = true;
};
template <>
struct Items<QMStringArray> {
    static QMString Make(int i) { return QMString(L"item ") + QMString(i); }
    static constexpr bool kTakesGrowBy = false;
};
template <>
struct Items<QMVectorArray> {
    static QMVector Make(int i) { return QMVector(i, -2.0 * i, 0.5 * i); }
    static constexpr bool kTakesGrowBy = false;
};
template <>
struct Items<QMVectorFloatArray> {
    static QMVectorFloat Make(int i) { return QMVectorFloat(static_cast<float>(i), 1.0f, -static_cast<float>(i)); }
    static constexpr bool kTakesGrowBy = false;
};
template <>
struct Items<QMMatrix4Array> {
    static QMMatrix4 Make(int i) { return QMMatrix4(static_cast<double>(i)); }
    static constexpr bool kTakesGrowBy = false;
};

template <class A>
auto Item(int i)
{
    return Items<A>::Make(i);
}

// Appends behind the items already there, using up allocated slots before the array grows.
template <class A>
void Fill(A& a, int n)
{
    for (int i = 0; i < n; ++i) a.Append(Item<A>(i));
}

// Item i of a holds Item(first + i) for i < n.
template <class A>
::testing::AssertionResult Holds(const A& a, int n, int first = 0)
{
    // The count comes first, so the Get calls below stay in range.
    if (a.GetNumItems() != n) return ::testing::AssertionFailure() << "count " << a.GetNumItems() << ", expected " << n;
    for (int i = 0; i < n; ++i)
        if (!(a.Get(i) == Item<A>(first + i))) return ::testing::AssertionFailure() << "item " << i << " differs";
    return ::testing::AssertionSuccess();
}

template <class A>
class TypedArray : public ::testing::Test {};

typedef ::testing::Types<QMIntArray, QMIntIndexArray, QMFloatArray, QMRealArray, QMUbyteArray, QMStringArray,
                         QMVectorArray, QMVectorFloatArray, QMMatrix4Array>
    AllArrays;
// Runs each TYPED_TEST of this suite once per listed type, so a rule tested here has to hold for
// all nine.
TYPED_TEST_SUITE(TypedArray, AllArrays);

TYPED_TEST(TypedArray, NewArrayIsEmptyWithAutomaticStep)
{
    TypeParam a;
    EXPECT_EQ(a.GetNumItems(), 0);
    EXPECT_EQ(a.GetNumAllocated(), 0);
    EXPECT_EQ(a.GetGrowBy(), 4);
    // Validity goes by the number of items, so an empty array has no valid index.
    EXPECT_FALSE(a.IsValidIndex(0));
}

TYPED_TEST(TypedArray, AppendGrowsByTheAutomaticStep)
{
    TypeParam a;
    std::vector<int> allocations;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.Append(Item<TypeParam>(i)), i);
        if (allocations.empty() || allocations.back() != a.GetNumAllocated())
            allocations.push_back(a.GetNumAllocated());
    }
    // The step is allocation / 8 with a minimum of 4: 36 + 4 = 40, then 40 / 8 = 5 gives 45, and
    // finally 97 / 8 = 12 gives 109.
    const std::vector<int> expected = {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63, 70, 78, 87, 97, 109};
    EXPECT_EQ(allocations, expected);
    EXPECT_TRUE(Holds(a, 100));

    TypeParam b;
    // The last argument decides the item count: false leaves it at 0, true sets it to the
    // allocated size.
    b.Alloc(1, 9, false);
    Fill(b, 20);
    EXPECT_EQ(b.GetNumAllocated(), 28);  // 1, 10, 19, 28
    EXPECT_EQ(b.GetGrowBy(), 9);
}

TYPED_TEST(TypedArray, AllocKeepsAnEqualBufferAndReplacesAnother)
{
    TypeParam a;
    a.Alloc(10, -1, true);
    for (int i = 0; i < 10; ++i) a.Set(i, Item<TypeParam>(i));
    // The same size keeps the buffer and resets only the count. Raising the count again below
    // brings the old items back into view.
    a.Alloc(10, -1, false);
    EXPECT_EQ(a.GetNumItems(), 0);
    EXPECT_EQ(a.GetNumAllocated(), 10);
    a.SetNumItems(10);
    EXPECT_TRUE(Holds(a, 10));
    a.Alloc(12, 5, false);
    EXPECT_EQ(a.GetNumAllocated(), 12);
    EXPECT_EQ(a.GetGrowBy(), 5);
    EXPECT_EQ(a.GetNumItems(), 0);

    qdltest::ExpectAsserts expect;
    // The size 0 is refused, but the call still drops the old buffer and stores the step 7.
    a.Alloc(0, 7, true);
    EXPECT_TRUE(expect.saw("iNumItems > 0"));
    EXPECT_EQ(a.GetNumAllocated(), 0);
    EXPECT_EQ(a.GetGrowBy(), 7);
}

TYPED_TEST(TypedArray, ResizeKeepsItemsAndShrinksToFit)
{
    TypeParam a;
    a.Alloc(8, -1, false);
    Fill(a, 5);
    // A size of -1 trims the allocation to the items in use, from 8 to 5.
    EXPECT_EQ(a.Resize(-1, -1, false), 0);
    EXPECT_EQ(a.GetNumAllocated(), 5);
    EXPECT_TRUE(Holds(a, 5));

    a.Resize(8, -1, false);
    // A size below the item count cuts items off: of five, three remain.
    a.Resize(3, -1, false);
    EXPECT_EQ(a.GetNumAllocated(), 3);
    EXPECT_TRUE(Holds(a, 3));
    // With true as last argument the count follows the new size, so it rises from 3 to 6.
    EXPECT_EQ(a.Resize(6, -1, true), 6);
    EXPECT_EQ(a.GetNumItems(), 6);

    TypeParam empty;
    empty.Alloc(8, -1, false);
    // Trimming an array without items releases the buffer altogether.
    empty.Resize(-1, -1, false);
    EXPECT_EQ(empty.GetNumAllocated(), 0);

    qdltest::ExpectAsserts expect;
    a.Resize(-2, -1, false);
    EXPECT_TRUE(expect.saw("(iNewSize > 0) || (iNewSize == -1)"));
    EXPECT_EQ(a.GetNumAllocated(), 6);
}

TYPED_TEST(TypedArray, AssignmentCopiesEverySlot)
{
    TypeParam src;
    src.Alloc(10, 9, false);
    // SetAll writes all 10 slots although the count is 0. Fill then overwrites the first three and
    // leaves 42's item in the rest.
    src.SetAll(Item<TypeParam>(42));  // the slots behind the items are copied too
    Fill(src, 3);

    TypeParam dst;
    Fill(dst, 20);
    dst = src;
    // The target takes the source's allocation of 10, even though its own buffer was larger.
    EXPECT_EQ(dst.GetNumAllocated(), 10);
    EXPECT_TRUE(Holds(dst, 3));
    EXPECT_EQ(dst.GetGrowBy(), Items<TypeParam>::kTakesGrowBy ? 9 : 4);
    // Raising the count makes slot 9 readable, which shows that the copy went past the three
    // items.
    dst.SetNumItems(10);
    EXPECT_TRUE(dst.Get(9) == Item<TypeParam>(42));

    TypeParam copy(src);
    EXPECT_TRUE(Holds(copy, 3));
    EXPECT_EQ(copy.GetNumAllocated(), 10);

    // A source without allocation empties the target, which keeps its step.
    TypeParam stepped;
    stepped.Alloc(4, 6, true);
    stepped = TypeParam();
    EXPECT_EQ(stepped.GetNumAllocated(), 0);
    EXPECT_EQ(stepped.GetGrowBy(), 6);

    qdltest::ExpectAsserts expect;
    TypeParam& self = dst;
    // Assigning an array to itself is reported and leaves it unchanged.
    dst = self;
    EXPECT_TRUE(expect.saw("this != &other"));
    EXPECT_EQ(dst.GetNumItems(), 10);
}

TYPED_TEST(TypedArray, SetAllAndSetGrowAndSetData)
{
    TypeParam a;
    a.Alloc(4, -1, false);
    Fill(a, 2);
    // Fills the four allocated slots without touching the count, which stays at 2 until
    // SetNumItems raises it.
    a.SetAll(Item<TypeParam>(7));
    EXPECT_EQ(a.GetNumItems(), 2);
    a.SetNumItems(4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(a.Get(i) == Item<TypeParam>(7));

    TypeParam g;
    EXPECT_TRUE(g.SetGrow(10, Item<TypeParam>(5)));
    // The index 10 plus the automatic step 4. The count becomes 11, one past the index.
    EXPECT_EQ(g.GetNumAllocated(), 14);
    EXPECT_EQ(g.GetNumItems(), 11);
    EXPECT_TRUE(g.Get(10) == Item<TypeParam>(5));

    typedef typename TypeParam::Item T;
    const T values[3] = {Item<TypeParam>(0), Item<TypeParam>(1), Item<TypeParam>(2)};
    TypeParam d;
    // Start 5 plus 3 items ends at 8, and the allocation grows to that without an extra step.
    d.SetData(values, 3, 5);
    EXPECT_EQ(d.GetNumAllocated(), 8);  // exactly the end
    EXPECT_EQ(d.GetNumItems(), 8);
    EXPECT_TRUE(d.Get(7) == values[2]);
    d.SetData(values, 3, 0);  // within the allocation: no growth
    EXPECT_EQ(d.GetNumAllocated(), 8);
    EXPECT_TRUE(d.Get(0) == values[0]);
}

TYPED_TEST(TypedArray, BadIndicesAndCountsWriteNothing)
{
    TypeParam a;
    Fill(a, 3);
    typedef typename TypeParam::Item T;
    const T values[2] = {Item<TypeParam>(8), Item<TypeParam>(9)};

    qdltest::ExpectAsserts expect;
    // A bad index gives a default item instead of reading outside the buffer.
    EXPECT_TRUE(a.Get(-1) == T{});
    EXPECT_TRUE(expect.saw("iIndex >= 0"));
    EXPECT_TRUE(a.Get(3) == T{});
    EXPECT_TRUE(expect.saw("iIndex < m_iNumItems"));
    a.Set(3, values[0]);
    a[-5] = values[0];  // lands on a scratch item
    a.SetData(static_cast<const T*>(nullptr), 2, 0);
    EXPECT_TRUE(expect.saw("pData"));
    a.SetData(values, -1, 0);
    EXPECT_TRUE(expect.saw("iNumItems >= 0"));
    a.SetData(values, 2, -1);
    EXPECT_TRUE(expect.saw("iStartDstIndex >= 0"));
    // INT_MAX - 1 + 2 does not fit an int, so the range has to be refused before its end is used.
    a.SetData(values, 2, INT_MAX - 1);
    EXPECT_TRUE(expect.saw("iStartDstIndex + iNumItems <= INT_MAX"));
    EXPECT_FALSE(a.SetGrow(-1, values[0]));
    // Three appended items have 4 slots, so a count of 5 would reach past the allocation.
    a.SetNumItems(5);
    EXPECT_TRUE(expect.saw("iNumItems <= m_iNumAllocated"));
    // Unlike Append, Add does not grow: the first call takes the fourth slot and the second is
    // refused.
    a.Add(values[0]);
    a.Add(values[0]);
    EXPECT_TRUE(expect.saw("m_iNumItems < m_iNumAllocated"));
    EXPECT_EQ(a.GetNumItems(), 4);  // one Add had room
    a.SetNumItems(3);
    EXPECT_TRUE(Holds(a, 3));
}

TYPED_TEST(TypedArray, AssertionsNameTheFamilySource)
{
    TypeParam a;
    qdltest::CaptureLogger capture("zek.qdl");
    qdltest::ExpectAsserts expect;
    a.Get(0);
    const std::vector<qdl::LogEvent> events = capture.take();
    ASSERT_FALSE(events.empty());
    // The location must be in the array's own source, for whichever item type, and not in this
    // test.
    EXPECT_NE(std::string(events.front().location().fileName()).find("QMOArray"), std::string::npos);
}

TYPED_TEST(TypedArray, ItemsOfTheArrayMayBeTheirOwnSource)
{
    TypeParam a;
    Fill(a, 4);  // full: the next append reallocates
    a.Append(a.Get(1));
    EXPECT_TRUE(a.Get(4) == Item<TypeParam>(1));

    // SetData from the array's own items, overlapping, then into growth.
    a.SetData(&a[0], 5, 3);
    EXPECT_EQ(a.GetNumItems(), 8);
    EXPECT_TRUE(a.Get(3) == Item<TypeParam>(0));
    EXPECT_TRUE(a.Get(7) == Item<TypeParam>(1));
    // The end 4 + 8 = 12 is past the 8 slots, so the buffer is replaced while the source pointer
    // still refers to the old one.
    a.SetData(&a[0], 8, 4);
    EXPECT_EQ(a.GetNumAllocated(), 12);
    EXPECT_TRUE(a.Get(4) == Item<TypeParam>(0));
    EXPECT_TRUE(a.Get(11) == Item<TypeParam>(1));

    qdltest::ExpectAsserts expect;
    // Slots 10 to 13 are asked for, but the allocation ends at 12.
    a.SetData(&a[10], 4, 0);  // would read past the allocation
    EXPECT_TRUE(expect.saw("pData + iNumItems <= m_pData + m_iNumAllocated"));
}

// ---------------------------------------------------------------------------
// The members of the classes that insert and remove
// ---------------------------------------------------------------------------

template <class A>
class EditableArray : public ::testing::Test {};
typedef ::testing::Types<QMIntArray, QMFloatArray, QMRealArray, QMUbyteArray, QMStringArray, QMVectorArray>
    EditableArrays;
TYPED_TEST_SUITE(EditableArray, EditableArrays);

TYPED_TEST(EditableArray, RemoveInsertAndShift)
{
    // Shorthand for the item of this type that belongs to an integer.
    const auto v = [](int i) { return Item<TypeParam>(i); };
    TypeParam a;
    Fill(a, 4);
    // A count of -1 removes everything from the index to the end; the allocation stays.
    a.Remove(2, -1);
    EXPECT_TRUE(Holds(a, 2));
    EXPECT_EQ(a.GetNumAllocated(), 4);
    a.Remove(0, 0);
    EXPECT_TRUE(Holds(a, 2));

    a.Insert(0, v(9));
    EXPECT_EQ(a.GetNumItems(), 3);
    EXPECT_TRUE(a.Get(0) == v(9) && a.Get(1) == v(0) && a.Get(2) == v(1));
    a.Insert(3, v(8));  // at the end: an append
    EXPECT_TRUE(a.Get(3) == v(8));
    // Takes out the 9 in front. The 8 has then moved from index 3 to 2, where the next call
    // removes it.
    a.Remove(0, 1);
    a.Remove(2, 1);
    EXPECT_TRUE(Holds(a, 2));

    // 2 + 2 >= 4 slots: inserting grows to 2 + 2 + 4; appending does not.
    TypeParam two;
    Fill(two, 2);
    a.Insert(0, two);
    EXPECT_EQ(a.GetNumAllocated(), 8);
    EXPECT_TRUE(a.Get(0) == v(0) && a.Get(1) == v(1) && a.Get(2) == v(0) && a.Get(3) == v(1));
    TypeParam b;
    Fill(b, 2);
    // 2 + 2 items just fill the 4 slots, so nothing is reallocated.
    b.Append(two);
    EXPECT_EQ(b.GetNumAllocated(), 4);

    TypeParam s;
    Fill(s, 3);
    // Drops the first item and puts the new one at the end, so the count stays 3 and the items are
    // 1, 2, 3.
    s.ShiftAppend(v(3));
    EXPECT_TRUE(Holds(s, 3, 1));

    // The array as its own source.
    TypeParam self;
    Fill(self, 3);
    // Gives 0 1 2 0 1 2. The insert below then puts a copy of these six behind the first item: 0,
    // 0 1 2 0 1 2, 1 2 0 1 2. Both calls must read the source as it was before the change.
    self.Append(self);
    self.Insert(1, self);
    EXPECT_EQ(self.GetNumItems(), 12);
    EXPECT_TRUE(self.Get(1) == v(0) && self.Get(6) == v(2) && self.Get(7) == v(1) && self.Get(11) == v(2));

    qdltest::ExpectAsserts expect;
    s.Remove(2, 5);
    EXPECT_TRUE(expect.saw("iStartIndex + iNumItems <= GetNumItems()"));
    s.Remove(-1, 1);
    EXPECT_TRUE(expect.saw("iStartIndex >= 0"));
    s.Insert(4, v(0));
    EXPECT_TRUE(expect.saw("(iIndex >= 0) && (iIndex <= m_iNumItems)"));
    // Two items do not fit behind three in 4 slots. The call adds neither of them, not even the
    // one that has room.
    s.Add(two);
    EXPECT_EQ(s.GetNumItems(), 3);
    TypeParam none;
    none.ShiftAppend(v(1));
    EXPECT_TRUE(expect.saw("GetNumItems() > 0"));
}

TYPED_TEST(EditableArray, EqualityIgnoresAllocationAndStep)
{
    TypeParam a, b;
    // 16 slots and step 9 against the 4 slots of b: neither may count in the comparison.
    a.Alloc(16, 9, false);
    Fill(a, 3);
    Fill(b, 3);
    EXPECT_TRUE(a == b);
    b.Set(2, Item<TypeParam>(5));
    EXPECT_FALSE(a == b);
    // The remaining items agree, so here the differing count alone makes the arrays unequal.
    b.Remove(2, 1);
    EXPECT_FALSE(a == b);
}

// ---------------------------------------------------------------------------
// Lent and handed-over buffers
// ---------------------------------------------------------------------------

template <class A>
class AttachableArray : public ::testing::Test {};
typedef ::testing::Types<QMIntArray, QMIntIndexArray, QMFloatArray, QMRealArray, QMUbyteArray, QMStringArray,
                         QMVectorArray, QMMatrix4Array>
    AttachableArrays;
// The types that can take over a foreign buffer; of the nine above, only QMVectorFloatArray is not
// in the list.
TYPED_TEST_SUITE(AttachableArray, AttachableArrays);

TYPED_TEST(AttachableArray, SharedBufferIsNeverReleasedNorReallocated)
{
    typedef typename TypeParam::Item T;
    std::vector<T> buffer;
    for (int i = 0; i < 4; ++i) buffer.push_back(Item<TypeParam>(i));

    TypeParam a;
    Fill(a, 9);  // an owned buffer is released when the lent one comes
    // The array just points into the vector, which has to outlive that use and must not reallocate
    // meanwhile.
    a.SetSharedData(buffer.data(), 4);
    EXPECT_TRUE(Holds(a, 4));
    a.Set(0, Item<TypeParam>(50));
    EXPECT_TRUE(buffer[0] == Item<TypeParam>(50));  // writes go to the lent buffer
    {
        qdltest::ExpectAsserts expect;
        // All four lent slots are in use, so appending would need a new buffer. It is refused with
        // -1.
        EXPECT_EQ(a.Append(Item<TypeParam>(1)), -1);
        EXPECT_TRUE(expect.saw("!m_bSharedData"));
        a.Alloc(2, -1, false);
        a.Resize(8, -1, false);
        a = TypeParam();
        // One report each from Append, Alloc, Resize and the assignment. Even the smaller Alloc is
        // refused, because it would replace the lent buffer.
        EXPECT_EQ(expect.count(), 4u);
        EXPECT_EQ(a.GetNumAllocated(), 4);
        EXPECT_EQ(&a[0], buffer.data());
    }
    // Lets go of the lent buffer without deleting it and ends the sharing, so the array can
    // allocate its own again.
    a.Free();
    EXPECT_EQ(a.GetNumAllocated(), 0);
    EXPECT_TRUE(buffer[3] == Item<TypeParam>(3));
    Fill(a, 5);  // no longer shared
    EXPECT_TRUE(Holds(a, 5));

    // DetachData leaves the shared flag until Free.
    TypeParam lent;
    lent.SetSharedData(buffer.data(), 4);
    EXPECT_EQ(lent.DetachData(), buffer.data());
    EXPECT_EQ(lent.GetNumItems(), 0);
    qdltest::ExpectAsserts expect;
    // The array is empty now but still counts as shared, so it may not allocate.
    lent.Append(Item<TypeParam>(0));
    EXPECT_TRUE(expect.saw("!m_bSharedData"));
}

TYPED_TEST(AttachableArray, AttachAndDetachHandOverOwnership)
{
    typedef typename TypeParam::Item T;
    // Allocated with new[], because the array takes ownership and releases its buffer itself.
    T* p = new T[3];
    for (int i = 0; i < 3; ++i) p[i] = Item<TypeParam>(i);
    TypeParam a;
    Fill(a, 2);
    a.AttachData(p, 3);
    EXPECT_TRUE(Holds(a, 3));
    EXPECT_EQ(a.GetNumAllocated(), 3);
    // Three items fill the three slots, so this reallocates; p must not be used from here on.
    a.Append(Item<TypeParam>(3));  // an owned buffer grows (and p is released)
    EXPECT_TRUE(Holds(a, 4));

    // Ownership passes to the caller, who has to release the buffer with delete[]. The array is
    // left empty.
    T* q = a.DetachData();
    EXPECT_EQ(a.GetNumItems(), 0);
    EXPECT_EQ(a.GetNumAllocated(), 0);
    EXPECT_TRUE(q[3] == Item<TypeParam>(3));
    delete[] q;

    qdltest::ExpectAsserts expect;
    a.AttachData(nullptr, 3);
    EXPECT_TRUE(expect.saw("pData"));
    T one[1];
    a.SetSharedData(one, 0);
    EXPECT_TRUE(expect.saw("iNumItems > 0"));
    // Had the refused SetSharedData left the array marked as shared, these appends would fail.
    Fill(a, 2);  // neither call attached anything
    EXPECT_TRUE(Holds(a, 2));
}

} // namespace

} // namespace test_QMOArrayFamily
