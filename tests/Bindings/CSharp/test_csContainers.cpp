// The container exports. The list operations and their error table run once over four
// element kinds (a number, bool, a class, an inner list); the map and the forms that
// differ by type follow.
#include "CsTestSupport.h"

#include "csContainers.h"
#include "csStr.h"
#include "csVec3d.h"

#include <climits>
#include <deque>
#include <functional>

namespace test_csContainers {


using namespace cstest;

namespace {

// Exercises the exported list and map functions as a managed caller would use them, checking
// results, errors and ownership. The typed list tests see each element type through a kind struct
// that names its exports, makes elements from int keys and turns elements back into keys, so one
// test body serves four types. Expected contents go through the same conversion, which matters
// where several keys give equal elements. Calls that should fail are followed by takeReports,
// which empties the thread's record, so the next check sees just its own reports. The remaining
// tests cover searching, 32-bit sizes, borrowed elements against copies, and the string map with
// its iterator.
Report invalidRange()
{
    // The parameter name is expected to be present but empty, hence "" together with paramNull
    // false.
    return {Report::Argument, 0, "invalid range", false, "", false};
}

// The exports of one list type, and how its elements are made and told apart.
#define CONTAINERS_LIST_API(Name, T, TypeText, ElementText)                    \
    using V = std::vector<T>;                                                  \
    using In = cs::ListExports<T>::In;                                     \
    static constexpr const char* type = TypeText;                              \
    static constexpr const char* element = ElementText;                        \
    static constexpr auto create = CS_CORE(new_##Name##__SWIG_0);              \
    static constexpr auto copy = CS_CORE(new_##Name##__SWIG_1);                \
    static constexpr auto withCapacity = CS_CORE(new_##Name##__SWIG_2);        \
    static constexpr auto clear = CS_CORE(Name##_Clear);                       \
    static constexpr auto add = CS_CORE(Name##_Add);                           \
    static constexpr auto size = CS_CORE(Name##_size);                         \
    static constexpr auto capacity = CS_CORE(Name##_capacity);                 \
    static constexpr auto reserve = CS_CORE(Name##_reserve);                   \
    static constexpr auto getItemCopy = CS_CORE(Name##_getitemcopy);           \
    static constexpr auto getItem = CS_CORE(Name##_getitem);                   \
    static constexpr auto setItem = CS_CORE(Name##_setitem);                   \
    static constexpr auto addRange = CS_CORE(Name##_AddRange);                 \
    static constexpr auto getRange = CS_CORE(Name##_GetRange);                 \
    static constexpr auto insert = CS_CORE(Name##_Insert);                     \
    static constexpr auto insertRange = CS_CORE(Name##_InsertRange);           \
    static constexpr auto removeAt = CS_CORE(Name##_RemoveAt);                 \
    static constexpr auto removeRange = CS_CORE(Name##_RemoveRange);           \
    static constexpr auto repeat = CS_CORE(Name##_Repeat);                     \
    static constexpr auto reverse = CS_CORE(Name##_Reverse__SWIG_0);           \
    static constexpr auto reverseRange = CS_CORE(Name##_Reverse__SWIG_1);      \
    static constexpr auto setRange = CS_CORE(Name##_SetRange);                 \
    static constexpr auto destroy = CS_CORE(delete_##Name);

// With a null element text, the null-element part of the error test is compiled out: an int has no
// null to pass.
struct IntKind {
    CONTAINERS_LIST_API(IntArr, int, "std::vector< int >", nullptr)
    In make(int key) { return key; }
    // Every kind gives its keys as long, so the tests can compare any list as a std::vector<long>.
    static long key(int v) { return v; }
};

// Two values only: keys are 0 and 1.
struct BoolKind {
    CONTAINERS_LIST_API(BoolArr, bool, "std::vector< bool >", nullptr)
    In make(int key) { return key % 2 ? 2u : 0u; }  // non-zero is true
    // Keys fold by parity: the keys 1, 2, 3 are passed as 2, 0, 2 and read back as 1, 0, 1.
    // Expectations must therefore come from keysOf, not from the raw numbers.
    static long key(bool v) { return v ? 1 : 0; }
};

// Elements of class type cross the exports as pointers, so each made object has to outlive the
// call it is passed to. The kind keeps them in a member for that reason.
struct Vec3dKind {
    CONTAINERS_LIST_API(Vec3dArr, zek::Vec3d, "std::vector< zek::Vec3d >", "zek::Vec3d const & type is null")
    std::deque<zek::Vec3d> made;  // the caller's objects, alive for the test
    In make(int key)
    {
        // Appending to a deque leaves references to its existing elements valid. With a vector, a
        // later make could reallocate and leave pointers handed out earlier dangling.
        made.emplace_back(key, 0.5, 0.25);
        return &made.back();
    }
    // Just x carries the key; y and z are the same in every made vector. Small whole numbers
    // convert to double and back exactly.
    static long key(const zek::Vec3d& v) { return long(v.x()); }
};

// An element that is itself a list checks that contents are copied deeply enough to be read back
// from the outer list.
struct InnerListKind {
    CONTAINERS_LIST_API(ArrUIntArr, std::vector<unsigned int>, "std::vector< std::vector< unsigned int > >",
                        "std::vector< unsigned int > const & type is null")
    std::deque<std::vector<unsigned int>> made;
    In make(int key)
    {
        // Key 3 becomes the inner list {3, 3}; the first entry alone is enough to recover it.
        made.push_back(std::vector<unsigned int>(2, unsigned(key)));
        return &made.back();
    }
    // An empty inner list gives -1, which no key used by these tests produces, so lost contents
    // show up as a mismatch instead of a read out of bounds.
    static long key(const std::vector<unsigned int>& v) { return v.empty() ? -1 : long(v[0]); }
};

// Fixture shared by the typed tests. It builds lists through the exports but reads them directly
// as C++ vectors, so a wrong export cannot hide behind another one that reads the list back.
template <typename Kind>
class CsListTest : public CsTest {
protected:
    using V = typename Kind::V;
    // Lists come from the library's exports and go back through the matching delete_ export, also
    // when an assertion ends the test early.
    struct Deleter {
        void operator()(V* v) const { Kind::destroy(v); }
    };
    using List = std::unique_ptr<V, Deleter>;

    // A list holding the elements of the keys.
    List list(std::initializer_list<int> keys)
    {
        // Elements are made one at a time and added at once; the list must hold its own copies,
        // since it may outlast any single call.
        List l(Kind::create());
        for (int k : keys) Kind::add(l.get(), kind.make(k));
        return l;
    }
    // Reads the vector itself, without getitem or size, so it adds no report and suits checks made
    // right after an error.
    std::vector<long> keys(const V* l)
    {
        std::vector<long> out;
        for (const auto& e : *l) out.push_back(Kind::key(e));
        return out;
    }
    // Sends the expected keys through a temporary list of the same kind, which is freed on return.
    // For bool, {3, 2, 3, 0} becomes {1, 0, 1, 0} on the expected side just as it does on the
    // tested side.
    std::vector<long> keysOf(std::initializer_list<int> k)
    {
        List l = list(k);
        return keys(l.get());
    }
    // The getitem export returns a pointer for class elements and a plain value for numbers, and
    // its return type picks the branch at compile time. The pointer is dereferenced unchecked, so
    // the index must be within the list.
    long itemKey(const V* l, int index)
    {
        if constexpr (std::is_pointer<decltype(Kind::getItem(l, index))>::value) return Kind::key(*Kind::getItem(l, index));
        else return Kind::key(Kind::getItem(l, index));
    }

    // Holds the made elements for the length of one test; each test gets a new fixture and so a
    // fresh store.
    Kind kind;
};

using ListKinds = ::testing::Types<IntKind, BoolKind, Vec3dKind, InnerListKind>;
// Instantiates each typed test below once per kind, so a new list type needs a kind struct and an
// entry in ListKinds.
TYPED_TEST_SUITE(CsListTest, ListKinds);

// One list is changed step by step, and each expectation builds on the state the previous step
// left. Inserting or dropping a step shifts all the later ones.
TYPED_TEST(CsListTest, MainOperations)
{
    using K = TypeParam;
    auto l = this->list({1, 2, 3});
    EXPECT_EQ(K::size(l.get()), 3u);
    EXPECT_GE(K::capacity(l.get()), 3u);
    K::reserve(l.get(), 40);
    EXPECT_GE(K::capacity(l.get()), 40u);
    // Compared with keysOf({2})[0] rather than 2, because a bool list reads key 2 back as 0.
    EXPECT_EQ(this->itemKey(l.get(), 1), this->keysOf({2})[0]);

    // Class elements are copied in; getitemcopy gives a copy of its own.
    const auto copied = K::getItemCopy(l.get(), 2);
    if constexpr (std::is_pointer<decltype(copied)>::value) {
        ASSERT_NE(copied, nullptr);
        // A different address shows that the copy is not the element inside the list, so freeing
        // it below leaves the list whole.
        EXPECT_NE(static_cast<const void*>(copied), static_cast<const void*>(&(*l)[2]));
        EXPECT_EQ(K::key(*copied), this->keysOf({3})[0]);
        delete copied;  // both libraries share the heap; delete_ of the element's class does this
    } else {
        EXPECT_EQ(K::key(copied), this->keysOf({3})[0]);
    }

    // Replacing index 0 turns {1, 2, 3} into {3, 2, 3}; the insert at index 3, the size, then adds
    // 0 at the end.
    K::setItem(l.get(), 0, this->kind.make(3));
    K::insert(l.get(), 3, this->kind.make(0));  // at the size: appends
    EXPECT_EQ(this->keys(l.get()), this->keysOf({3, 2, 3, 0}));
    K::reverse(l.get());
    EXPECT_EQ(this->keys(l.get()), this->keysOf({0, 3, 2, 3}));
    // The arguments are index and count: two elements from index 1 are swapped, so {0, 3, 2, 3}
    // becomes {0, 2, 3, 3}.
    K::reverseRange(l.get(), 1, 2);
    EXPECT_EQ(this->keys(l.get()), this->keysOf({0, 2, 3, 3}));
    // Removing index 0 leaves {2, 3, 3}, and removing one element at index 1 leaves {2, 3}. The
    // second index refers to the already shortened list.
    K::removeAt(l.get(), 0);
    K::removeRange(l.get(), 1, 1);
    EXPECT_EQ(this->keys(l.get()), this->keysOf({2, 3}));

    // Ranges, also of the list with itself.
    K::addRange(l.get(), l.get());
    EXPECT_EQ(this->keys(l.get()), this->keysOf({2, 3, 2, 3}));
    // Source and target are the same vector, so the source has to be taken as it was before the
    // insert: {2, 3, 2, 3} goes in whole after the first 2, giving 2, then 2, 3, 2, 3, then the
    // old rest 3, 2, 3.
    K::insertRange(l.get(), 1, l.get());
    EXPECT_EQ(this->keys(l.get()), this->keysOf({2, 2, 3, 2, 3, 3, 2, 3}));
    auto two = this->list({1, 0});
    // Two elements at index 6 end exactly at the size 8, the last position that fits; SetRange
    // overwrites and does not grow the list. Setting the list onto itself at 0 must then change
    // nothing.
    K::setRange(l.get(), 6, two.get());
    K::setRange(l.get(), 0, l.get());
    EXPECT_EQ(this->keys(l.get()), this->keysOf({2, 2, 3, 2, 3, 3, 1, 0}));
    typename TestFixture::List range(K::getRange(l.get(), 5, 3));
    EXPECT_EQ(this->keys(range.get()), this->keysOf({3, 1, 0}));
    // An index equal to the size is valid with a count of 0 and gives an empty list, not null.
    // With a count of 1 the same position is an invalid range.
    typename TestFixture::List empty(K::getRange(l.get(), 8, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(K::size(empty.get()), 0u);
    typename TestFixture::List repeated(K::repeat(this->kind.make(1), 3));
    EXPECT_EQ(this->keys(repeated.get()), this->keysOf({1, 1, 1}));
    // Clearing the source afterwards shows that the copy has storage of its own.
    typename TestFixture::List copy(K::copy(repeated.get()));
    K::clear(repeated.get());
    EXPECT_EQ(K::size(repeated.get()), 0u);
    EXPECT_EQ(K::size(copy.get()), 3u);
    typename TestFixture::List reserved(K::withCapacity(10));
    EXPECT_GE(K::capacity(reserved.get()), 10u);
    EXPECT_EQ(K::size(reserved.get()), 0u);
    K::destroy(nullptr);
    // One check at the end covers the whole sequence, including the delete of null just above:
    // none of these calls may report.
    EXPECT_TRUE(takeReports().empty());
}

// Every error of the table: its report, the list unchanged, the neutral result.
TYPED_TEST(CsListTest, ErrorsLeaveTheListUnchanged)
{
    using K = TypeParam;
    // The size is 3 throughout, so index 3 is the first one refused by getitem, setitem and
    // RemoveAt, while Insert accepts 3 and refuses 4.
    auto l = this->list({1, 2, 3});
    const std::vector<long> before = this->keys(l.get());
    auto two = this->list({4, 5});
    // Made once and shared by the cases below; for class kinds it is a pointer into the kind's
    // store, which stays valid for the whole test.
    const auto value = this->kind.make(4);
    const std::string containerNull = std::string(K::type) + " const & type is null";
    using Call = std::function<bool()>;  // true when the result is the neutral value
    // A negative index or count is reported under its own name. Where both are non-negative but
    // reach too far, GetRange, RemoveRange and Reverse report an invalid range, as with 3 + 1
    // against size 3, while SetRange reports its index. The INT_MAX rows make index plus count
    // overflow an int, so the bounds check must not rely on that sum.
    const struct {
        const char* name;
        // Exports that return nothing use the comma operator to give true; for them the report and
        // the unchanged list are the real checks.
        Call call;
        Report report;
    } cases[] = {
        {"new capacity -1", [] { return K::withCapacity(-1) == nullptr; }, outOfRange("capacity")},
        {"getitemcopy -1", [&] { return !K::getItemCopy(l.get(), -1); }, outOfRange("index")},
        {"getitem size", [&] { return !K::getItem(l.get(), 3); }, outOfRange("index")},
        {"setitem size", [&] { return K::setItem(l.get(), 3, value), true; }, outOfRange("index")},
        {"GetRange index -1", [&] { return K::getRange(l.get(), -1, 1) == nullptr; }, outOfRange("index")},
        {"GetRange count -1", [&] { return K::getRange(l.get(), 0, -1) == nullptr; }, outOfRange("count")},
        {"GetRange past the end", [&] { return K::getRange(l.get(), 3, 1) == nullptr; }, invalidRange()},
        {"GetRange sum beyond int", [&] { return K::getRange(l.get(), 1, INT_MAX) == nullptr; }, invalidRange()},
        {"GetRange index beyond", [&] { return K::getRange(l.get(), INT_MAX, INT_MAX) == nullptr; }, invalidRange()},
        {"Insert size + 1", [&] { return K::insert(l.get(), 4, value), true; }, outOfRange("index")},
        {"Insert -1", [&] { return K::insert(l.get(), -1, value), true; }, outOfRange("index")},
        {"InsertRange -1", [&] { return K::insertRange(l.get(), -1, two.get()), true; }, outOfRange("index")},
        {"InsertRange null", [&] { return K::insertRange(l.get(), 0, nullptr), true; }, argumentNull(containerNull)},
        {"AddRange null", [&] { return K::addRange(l.get(), nullptr), true; }, argumentNull(containerNull)},
        {"copy null", [] { return K::copy(nullptr) == nullptr; }, argumentNull(containerNull)},
        {"RemoveAt size", [&] { return K::removeAt(l.get(), 3), true; }, outOfRange("index")},
        {"RemoveRange past the end", [&] { return K::removeRange(l.get(), 2, 2), true; }, invalidRange()},
        {"RemoveRange count -1", [&] { return K::removeRange(l.get(), 0, -1), true; }, outOfRange("count")},
        {"Reverse range sum beyond int", [&] { return K::reverseRange(l.get(), 2, INT_MAX), true; }, invalidRange()},
        {"Repeat count -1", [&] { return K::repeat(value, -1) == nullptr; }, outOfRange("count")},
        {"SetRange past the end", [&] { return K::setRange(l.get(), 2, two.get()), true; }, outOfRange("index")},
        {"SetRange -1", [&] { return K::setRange(l.get(), -1, two.get()), true; }, outOfRange("index")},
        {"SetRange null", [&] { return K::setRange(l.get(), 0, nullptr), true; }, argumentNull(containerNull)},
        {"size of null", [] { return K::size(nullptr) == 0; }, argumentNull(std::string(K::type) + " object is null")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call()) << c.name;
        // The whole record is compared with a single report, so a second report or a missing one
        // fails too. Taking it here also clears it for the next case.
        EXPECT_EQ(takeReports(), std::vector<Report>{c.report}) << c.name;
        EXPECT_EQ(this->keys(l.get()), before) << c.name;
    }

    // A null element of class type is refused before the index is looked at.
    if constexpr (K::element != nullptr) {
        // Compiled just for kinds with an element message, since nullptr is no argument for an int
        // or bool element. Index 7, index -1 and count -1 are wrong as well, so a report about
        // them instead of the null element would mean the checks ran in another order.
        const struct {
            const char* name;
            Call call;
        } nulls[] = {
            {"Add", [&] { return K::add(l.get(), nullptr), true; }},
            {"setitem", [&] { return K::setItem(l.get(), 7, nullptr), true; }},
            {"Insert", [&] { return K::insert(l.get(), -1, nullptr), true; }},
            {"Repeat", [] { return K::repeat(nullptr, -1) == nullptr; }},
        };
        for (const auto& c : nulls) {
            EXPECT_TRUE(c.call()) << c.name;
            EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull(K::element)}) << c.name;
            EXPECT_EQ(this->keys(l.get()), before) << c.name;
        }
    }
}

// Fixture for tests bound to particular types, with the recorders of CsTest and nothing more.
class CsContainersTest : public CsTest {};

using IntArr = Owned<std::vector<int>, CS_CORE(delete_IntArr)>;

// Contains, IndexOf, LastIndexOf and Remove are not part of CONTAINERS_LIST_API, so they are
// tested here on numbers, addresses and bools.
TEST_F(CsContainersTest, EqualityOperations)
{
    const IntArr l(CS_CORE(new_IntArr__SWIG_0)());
    // The value 5 stands at indexes 0 and 2, which tells the first match from the last.
    for (int v : {5, 7, 5, 9}) CS_CORE(IntArr_Add)(l.get(), v);
    EXPECT_EQ(CS_CORE(IntArr_Contains)(l.get(), 9), 1u);
    EXPECT_EQ(CS_CORE(IntArr_IndexOf)(l.get(), 5), 0);
    EXPECT_EQ(CS_CORE(IntArr_LastIndexOf)(l.get(), 5), 2);
    EXPECT_EQ(CS_CORE(IntArr_IndexOf)(l.get(), 6), -1);
    EXPECT_EQ(CS_CORE(IntArr_LastIndexOf)(l.get(), 6), -1);
    EXPECT_EQ(CS_CORE(IntArr_Remove)(l.get(), 6), 0u);
    EXPECT_EQ(*l, (std::vector<int>{5, 7, 5, 9}));
    // Just the first match goes: {5, 7, 5, 9} becomes {7, 5, 9}.
    EXPECT_EQ(CS_CORE(IntArr_Remove)(l.get(), 5), 1u);
    EXPECT_EQ(*l, (std::vector<int>{7, 5, 9}));

    // Addresses compare as addresses, not by what they point to.
    const double a = 1.0, b = 1.0;
    const Owned<std::vector<const double*>, CS_CORE(delete_ConstDoubleArr)> p(CS_CORE(new_ConstDoubleArr__SWIG_0)());
    CS_CORE(ConstDoubleArr_Add)(p.get(), &a);
    CS_CORE(ConstDoubleArr_Add)(p.get(), nullptr);  // an address like any other
    // b holds the same 1.0 as a but lives elsewhere, so a search by value would wrongly return 0
    // here.
    EXPECT_EQ(CS_CORE(ConstDoubleArr_IndexOf)(p.get(), &b), -1);
    EXPECT_EQ(CS_CORE(ConstDoubleArr_IndexOf)(p.get(), nullptr), 1);
    EXPECT_EQ(CS_CORE(ConstDoubleArr_getitem)(p.get(), 0), &a);

    // A bool crosses as a 32-bit number, and any non-zero value counts as true. This one has just
    // its top bit set, so narrowing it to a byte first would lose it. Reading back gives 1, not
    // the number passed in.
    const Owned<std::vector<bool>, CS_CORE(delete_BoolArr)> flags(CS_CORE(BoolArr_Repeat)(0x80000000u, 2));
    EXPECT_EQ(CS_CORE(BoolArr_getitemcopy)(flags.get(), 1), 1u);
    EXPECT_EQ(CS_CORE(BoolArr_Contains)(flags.get(), 7), 1u);
    EXPECT_EQ(CS_CORE(BoolArr_IndexOf)(flags.get(), 0), -1);
    EXPECT_TRUE(takeReports().empty());
}

// The list stores size_t, but the exports pass 32-bit unsigned numbers, so large values are
// widened on the way in and cut on the way out.
TEST_F(CsContainersTest, SizesCrossAs32Bits)
{
    const Owned<std::vector<size_t>, CS_CORE(delete_SizeTArr)> s(CS_CORE(new_SizeTArr__SWIG_0)());
    // This value has all 32 bits set; sign extension would turn it into the largest 64-bit number
    // instead.
    CS_CORE(SizeTArr_Add)(s.get(), 4294967295u);
    EXPECT_EQ((*s)[0], size_t(4294967295u));  // widened without sign
    // Pushed directly, because the Add export cannot carry more than 32 bits. The value is
    // 4294967296 + 5, which leaves 5 once the upper half is dropped.
    s->push_back(size_t(0x100000005ULL));
    EXPECT_EQ(CS_CORE(SizeTArr_getitem)(s.get(), 1), 5u);  // the low 32 bits
    EXPECT_EQ(CS_CORE(SizeTArr_getitemcopy)(s.get(), 0), 4294967295u);
}

// Contrasts getitem, which for class elements points into the list, with getitemcopy, whose result
// belongs to the caller and is freed by the element's own delete_ export.
TEST_F(CsContainersTest, BorrowedElementsAndCopies)
{
    const Owned<std::vector<zek::Vec3d>, CS_CORE(delete_Vec3dArr)> l(CS_CORE(new_Vec3dArr__SWIG_0)());
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> v(CS_CORE(new_Vec3d__SWIG_2)(1, 2, 3));
    CS_CORE(Vec3dArr_Add)(l.get(), v.get());
    // Valid only while the element stays where it is: the Clear further down ends its life, so it
    // must not be read after that.
    const zek::Vec3d* borrowed = CS_CORE(Vec3dArr_getitem)(l.get(), 0);
    EXPECT_EQ(borrowed, &(*l)[0]);
    (*l)[0].y() = 20.0;
    EXPECT_EQ(borrowed->y(), 20.0);
    EXPECT_EQ(CS_CORE(Vec3d_Y_get)(v.get()), 2.0);  // the argument was copied in
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> copy(CS_CORE(Vec3dArr_getitemcopy)(l.get(), 0));
    CS_CORE(Vec3dArr_Clear)(l.get());
    // Read after the Clear on purpose: the copy still has the 20.0 written before it was taken.
    EXPECT_EQ(CS_CORE(Vec3d_Y_get)(copy.get()), 20.0);

    // Inner lists are lists of their own type, freed with delete_UIntArr.
    const Owned<std::vector<std::vector<double>>, CS_CORE(delete_ArrDoubleArr)> outer(CS_CORE(new_ArrDoubleArr__SWIG_0)());
    const Owned<std::vector<double>, CS_CORE(delete_DoubleArr)> inner(CS_CORE(new_DoubleArr__SWIG_0)());
    CS_CORE(DoubleArr_Add)(inner.get(), 0.5);
    CS_CORE(ArrDoubleArr_Add)(outer.get(), inner.get());
    // The element copied out is a complete list, so it needs an owner of its own beside inner and
    // outer.
    const Owned<std::vector<double>, CS_CORE(delete_DoubleArr)> innerCopy(CS_CORE(ArrDoubleArr_getitemcopy)(outer.get(), 0));
    EXPECT_EQ(CS_CORE(DoubleArr_getitem)(innerCopy.get(), 0), 0.5);

    // Strings: StrArr's elements and the split list are one type.
    const OwnedStr s = makeStr(u"a b");
    const Owned<std::vector<zek::Str>, CS_CORE(delete_StrArr)> parts(CS_CORE(Str_split__SWIG_1)(s.get()));
    CS_CORE(StrArr_Insert)(parts.get(), 0, s.get());
    EXPECT_EQ(utf8(CS_CORE(StrArr_getitem)(parts.get(), 0)), "a b");
    // Two parts from the split plus the string inserted in front.
    EXPECT_EQ(CS_CORE(StrArr_size)(parts.get()), 3u);
}

using StrStrMap = Owned<std::map<zek::Str, zek::Str>, CS_CORE(delete_StrStrMap)>;

// Add refuses a key that is already there, while setitem inserts or replaces. The steps share one
// map and rely on their order.
TEST_F(CsContainersTest, MapAddReplaceAndErrors)
{
    const StrStrMap m(CS_CORE(new_StrStrMap__SWIG_0)());
    const OwnedStr k = makeStr(u"k"), v1 = makeStr(u"one"), v2 = makeStr(u"two");
    EXPECT_EQ(CS_CORE(StrStrMap_empty)(m.get()), 1u);
    CS_CORE(StrStrMap_Add)(m.get(), k.get(), v1.get());
    // The refused Add must leave the first value in place, as the read after it shows.
    CS_CORE(StrStrMap_Add)(m.get(), k.get(), v2.get());
    EXPECT_EQ(takeReports(), std::vector<Report>{outOfRange("key already exists")});
    EXPECT_EQ(utf8(CS_CORE(StrStrMap_getitem)(m.get(), k.get())), "one");
    CS_CORE(StrStrMap_setitem)(m.get(), k.get(), v2.get());
    EXPECT_EQ(utf8(CS_CORE(StrStrMap_getitem)(m.get(), k.get())), "two");
    EXPECT_EQ(CS_CORE(StrStrMap_size)(m.get()), 1u);
    EXPECT_EQ(CS_CORE(StrStrMap_ContainsKey)(m.get(), k.get()), 1u);

    // Copied while the key is still present, so its size of 1 after the removal shows that the two
    // maps are independent.
    const StrStrMap copy(CS_CORE(new_StrStrMap__SWIG_1)(m.get()));
    EXPECT_EQ(CS_CORE(StrStrMap_Remove)(m.get(), k.get()), 1u);
    // Removing an absent key is no error and just returns 0, whereas reading one gives null and a
    // report.
    EXPECT_EQ(CS_CORE(StrStrMap_Remove)(m.get(), k.get()), 0u);
    EXPECT_EQ(CS_CORE(StrStrMap_getitem)(m.get(), k.get()), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{outOfRange("key not found")});
    EXPECT_EQ(CS_CORE(StrStrMap_size)(copy.get()), 1u);
    CS_CORE(StrStrMap_Clear)(copy.get());
    EXPECT_EQ(CS_CORE(StrStrMap_empty)(copy.get()), 1u);

    // These texts are compared literally. The key and value messages leave out the comparator,
    // while the message for copying a null map spells out std::less, so they cannot be built from
    // one shared type name.
    const char* key = "std::map< zek::Str,zek::Str >::key_type const & type is null";
    const char* mapped = "std::map< zek::Str,zek::Str >::mapped_type const & type is null";
    // In the setitem row with two nulls the key is the one reported, which fixes the order of the
    // checks.
    const struct {
        const char* name;
        std::function<bool()> call;
        const char* message;
    } nulls[] = {
        {"copy", [] { return CS_CORE(new_StrStrMap__SWIG_1)(nullptr) == nullptr; },
         "std::map< zek::Str,zek::Str,std::less< zek::Str > > const & type is null"},
        {"getitem", [&] { return CS_CORE(StrStrMap_getitem)(m.get(), nullptr) == nullptr; }, key},
        {"setitem key first", [&] { return CS_CORE(StrStrMap_setitem)(m.get(), nullptr, nullptr), true; }, key},
        {"setitem value", [&] { return CS_CORE(StrStrMap_setitem)(m.get(), k.get(), nullptr), true; }, mapped},
        {"Add value", [&] { return CS_CORE(StrStrMap_Add)(m.get(), k.get(), nullptr), true; }, mapped},
        {"ContainsKey", [&] { return CS_CORE(StrStrMap_ContainsKey)(m.get(), nullptr) == 0; }, key},
        {"Remove", [&] { return CS_CORE(StrStrMap_Remove)(m.get(), nullptr) == 0; }, key},
    };
    for (const auto& c : nulls) {
        EXPECT_TRUE(c.call()) << c.name;
        EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull(c.message)}) << c.name;
    }
    // The key was removed earlier, so a size of 0 shows that setitem and Add with a null value did
    // not leave a half-made entry behind.
    EXPECT_EQ(CS_CORE(StrStrMap_size)(m.get()), 0u);
}

// The iterator's position must survive changes to the map between steps, so the test removes the
// very key it stands on.
TEST_F(CsContainersTest, MapIteratorStepsByKeyAndNeverPastTheEnd)
{
    const StrStrMap m(CS_CORE(new_StrStrMap__SWIG_0)());
    const OwnedStr v = makeStr(u"v");
    std::vector<OwnedStr> keys;
    // Inserted out of order, so that the sorted result below comes from the map and not from the
    // order of insertion.
    for (const char16_t* k : {u"c", u"a", u"e"}) {
        keys.push_back(makeStr(k));
        CS_CORE(StrStrMap_setitem)(m.get(), keys.back().get(), v.get());
    }
    auto* it = CS_CORE(StrStrMap_create_iterator_begin)(m.get());
    std::vector<std::string> seen;
    // Takes exactly as many steps as there are entries, as no end marker is returned. The keys are
    // read with utf8, not takeText, because they are not the caller's to free.
    for (unsigned i = 0; i < CS_CORE(StrStrMap_size)(m.get()); ++i) seen.push_back(utf8(CS_CORE(StrStrMap_get_next_key)(m.get(), it)));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "e"}));
    // One step too many: out of range, null, and no read past the end.
    EXPECT_EQ(CS_CORE(StrStrMap_get_next_key)(m.get(), it), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{outOfRange("iterator")});
    CS_CORE(StrStrMap_destroy_iterator)(m.get(), it);

    // The map changed between steps: the key returned last removed, others added.
    it = CS_CORE(StrStrMap_create_iterator_begin)(m.get());
    EXPECT_EQ(utf8(CS_CORE(StrStrMap_get_next_key)(m.get(), it)), "a");
    // Removes the key just returned; a plain std::map iterator left on that entry would now be
    // invalid.
    EXPECT_EQ(CS_CORE(StrStrMap_Remove)(m.get(), makeStr(u"a").get()), 1u);
    CS_CORE(StrStrMap_setitem)(m.get(), makeStr(u"b").get(), v.get());
    CS_CORE(StrStrMap_Remove)(m.get(), makeStr(u"c").get());
    // Stepping goes to the next key after "a" in the map as it is now: the added "b" is found, the
    // removed "c" is skipped, and "e" follows.
    EXPECT_EQ(utf8(CS_CORE(StrStrMap_get_next_key)(m.get(), it)), "b");
    EXPECT_EQ(utf8(CS_CORE(StrStrMap_get_next_key)(m.get(), it)), "e");
    CS_CORE(StrStrMap_Clear)(m.get());
    // Clearing the map in mid-iteration ends it in the same way as running out of keys.
    EXPECT_EQ(CS_CORE(StrStrMap_get_next_key)(m.get(), it), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{outOfRange("iterator")});
    CS_CORE(StrStrMap_destroy_iterator)(m.get(), it);

    // An empty map's iterator ends at once; a null iterator is no position either.
    it = CS_CORE(StrStrMap_create_iterator_begin)(m.get());
    EXPECT_EQ(CS_CORE(StrStrMap_get_next_key)(m.get(), it), nullptr);
    EXPECT_EQ(CS_CORE(StrStrMap_get_next_key)(m.get(), nullptr), nullptr);
    // Both calls above are taken together, so there must be one report for each.
    EXPECT_EQ(takeReports(), (std::vector<Report>{outOfRange("iterator"), outOfRange("iterator")}));
    CS_CORE(StrStrMap_destroy_iterator)(m.get(), it);
    // Null is accepted as the iterator to destroy and as the map to delete. No check follows here;
    // the fixture fails a test that leaves a report behind.
    CS_CORE(StrStrMap_destroy_iterator)(m.get(), nullptr);
    CS_CORE(delete_StrStrMap)(nullptr);
}

#undef CONTAINERS_LIST_API

} // namespace

} // namespace test_csContainers
