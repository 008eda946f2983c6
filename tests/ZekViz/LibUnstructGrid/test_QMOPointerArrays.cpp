/*
 * Exercises the owning pointer arrays through small element types whose destructors log their IDs
 * in the shared vector g_deaths, so a test can check which elements were released and in what
 * order. Plain elements are deleted on release, while counted ones only lose a reference and die
 * with the last one. The arrays report bad input through the assertion mechanism, and tests that
 * provoke this collect the reports with a capture object created before the offending call. Since
 * g_deaths is global, the fixture empties it before each test, and most checks on it run before
 * the local array dies and adds its own entries.
 */
#include "QMOTemplateIDNameArray.h"  // first: the header stands alone

#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_QMOPointerArrays {

namespace {

// Switches the process-wide reaction to failed assertions for one block. The destructor sets
// FAILED_ASSERT_CONTINUE rather than the earlier value, so an inner scope would end the effect of
// an outer one. Restoring in a destructor also covers a block left by an exception, which would
// otherwise leave later tests throwing.
struct ActionScope {
    explicit ActionScope(int a) { qdl::Assert::setFailedAssertAction(a); }
    ~ActionScope() { qdl::Assert::setFailedAssertAction(qdl::FAILED_ASSERT_CONTINUE); }
};

// The order in which elements died, by ID.
std::vector<int> g_deaths;

// A plain record without counting, as the meta-data records are.
struct Record {
    // The default ID -1 is the one that CheckID rejects, so a Record meant to be stored without a
    // report needs an ID of its own.
    explicit Record(int id = -1, const wchar_t* name = L"") : m_iID(id), m_sName(name) {}
    ~Record() { g_deaths.push_back(m_iID); }
    bool HasID(int iID) { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
    int m_iID;
    QMString m_sName;
};

// Empty because only its address matters: tests compare the pointer an element was given with the
// one set on the array.
struct Owner {};

// A counted element with a parent, as the database's states are.
struct State : QMRefCountClass {
    explicit State(int id = -1, const wchar_t* name = L"") : m_iID(id), m_sName(name), m_pParent(nullptr) {}
    // Runs when the last reference is released, so an ID in g_deaths proves that the count reached
    // zero and not merely that an array let go.
    ~State() override { g_deaths.push_back(m_iID); }
    bool HasID(int iID) { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
    // Counting the calls separates an element that was never told a parent from one that was told
    // a null parent; m_pParent is null in both cases.
    void SetParent(Owner* pParent)
    {
        m_pParent = pParent;
        ++m_nSetParent;
    }
    int m_iID;
    QMString m_sName;
    Owner* m_pParent;
    int m_nSetParent = 0;
};

// Geometry infos answer HasID by a list of IDs: true when it is empty or holds the ID.
struct GeometryInfo {
    std::vector<int> ids;
    // An empty list matches -1 as well, so an info without IDs fails CheckID just like one that
    // lists -1.
    bool HasID(int iID) { return ids.empty() || std::find(ids.begin(), ids.end(), iID) != ids.end(); }
};

// The index list the searches take (the grid library's QMIntArray offers these).
struct IndexList {
    std::vector<int> v;
    IndexList(std::initializer_list<int> l) : v(l) {}
    int GetNumItems() const { return static_cast<int>(v.size()); }
    // There is no range check here, so the index must lie in 0 to GetNumItems() - 1.
    int Get(int i) const { return v[static_cast<size_t>(i)]; }
    // Equal neighbours count as sorted, so {1, 1, 3, 3} passes while {2, 1} does not.
    bool IsSorted() const { return std::is_sorted(v.begin(), v.end()); }
};

typedef QMTemplateINPArray_NRP<Record*> RecordArray;

// An element that checks, while it dies, that the array no longer holds it.
struct Watcher;
// The forward declaration breaks a cycle: the array type needs only the name Watcher, and Watcher
// needs the array type for its back pointer.
typedef QMTemplateINPArray_NRP<Watcher*> WatcherArray;
struct Watcher {
    Watcher(WatcherArray* p, int id) : arr(p), m_iID(id) {}
    ~Watcher()
    {
        // The search asks the elements still stored, so an array that released an element before
        // taking it out of its slot would find the dying one here. This needs IDs that are unique
        // within the array, as a second element with the same ID would be found instead.
        EXPECT_LT(arr->FindIndexByID(m_iID), 0);
        g_deaths.push_back(m_iID);
    }
    bool HasID(int iID) { return m_iID == iID; }
    QMString GetName() const { return QMString(L"w"); }
    WatcherArray* arr;
    int m_iID;
};
// Elements are reference counted and are told an Owner as their parent when added.
typedef QMAIP<State*, QMARC<State*>, Owner*, QMAP<State*, Owner*> > StateArray;
typedef QMTemplateIPArray_NP<State*, QMARC<State*> > CountedNoParentArray;
typedef QMTemplateIPArray_NRP<GeometryInfo*> GeometryArray;
// Names a lower layer of RecordArray, which lets a test delete a RecordArray through a base
// pointer.
typedef QMAEX<Record*, QMANRC<Record*>, QMADP*, QMANP<Record*, QMADP*> > PlainOwningArray;

class PointerArrays : public ::testing::Test {
protected:
    // Elements from an earlier test may have died after its last check, when its arrays went out
    // of scope, and their IDs would still be in the vector.
    void SetUp() override { g_deaths.clear(); }
};

// The assertions reported in a scope, with their file.
struct Report {
    std::string expr;
    int line;
    std::string file;
};

// Turns the captured events into expression, line and file. The expression is cut from the message
// between the first " (" and the last ')'. Searching from the back matters because expressions
// contain parentheses themselves: in "failed (CheckID(pObj))" b is 6 and en is 21, so 13
// characters from position 8 give "CheckID(pObj)". Both marks must be present in the message.
std::vector<Report> Reports(qdltest::CaptureLogger& cap)
{
    std::vector<Report> out;
    for (const qdl::LogEvent& e : cap.take()) {
        std::string m = e.message().toStdString();
        const size_t b = m.find(" (");
        const size_t en = m.rfind(')');
        out.push_back({m.substr(b + 2, en - b - 2), e.location().lineNumber(), e.location().shortFileName()});
    }
    return out;
}

TEST_F(PointerArrays, NullElements)
{
    RecordArray arr;
    // A null element passes the ID check, so the Add of null below stores it at index 0 like any
    // other element.
    EXPECT_TRUE(arr.CheckID(nullptr));
    EXPECT_EQ(arr.Add(nullptr), 0);
    EXPECT_EQ(arr.Add(new Record(4, L"four")), 1);
    EXPECT_EQ(arr.GetSize(), 2);
    EXPECT_EQ(arr[0], nullptr);
    EXPECT_EQ(arr.FindIndexByID(4), 1);
    EXPECT_EQ(arr.FindIndexByName(QMString(L"four")), 1);
    // The searches step over null elements, so an empty slot does not match the empty name.
    EXPECT_EQ(arr.FindIndexByName(QMString(L"")), -1);
    arr.RemoveAt(0, 1, true);  // releasing null does nothing
    EXPECT_EQ(arr.GetSize(), 1);
    EXPECT_TRUE(g_deaths.empty());
}

TEST_F(PointerArrays, CountedAddAndRemove)
{
    Owner owner;
    StateArray arr;
    arr.SetParent(&owner);
    // A new State starts with a count of zero: the test's addRef makes it 1 and Add makes it 2.
    State* s = new State(1);
    s->addRef();  // the test's own reference
    EXPECT_EQ(arr.Add(s), 0);
    EXPECT_EQ(s->refCount(), 2);
    arr.RemoveAt(0, 1, false);  // handed back: count unchanged
    EXPECT_EQ(s->refCount(), 2);
    EXPECT_EQ(arr.GetSize(), 0);
    QMRefCountClass::Release(s);  // the reference the array handed back
    // The count goes from 1 to 2 with Add and back to 1 with the releasing removal, so the element
    // survives on the test's reference.
    arr.Add(s);
    arr.RemoveAt(0, 1, true);
    EXPECT_EQ(s->refCount(), 1);
    EXPECT_TRUE(g_deaths.empty());
    arr.Add(s);
    QMRefCountClass::Release(s);  // the array holds the last reference
    arr.RemoveAt(0, 1, true);
    EXPECT_EQ(g_deaths, std::vector<int>{1});
}

// With a count of 1, releasing the old element before taking the new one would destroy the very
// object being stored. Both setters therefore have to leave an unchanged slot alone.
TEST_F(PointerArrays, SetAtSameElementChangesNothing)
{
    Owner owner;
    StateArray arr;
    arr.SetParent(&owner);
    State* s = new State(1);
    arr.Add(s);
    arr.SetAt(0, s, true);
    EXPECT_EQ(s->refCount(), 1);
    EXPECT_TRUE(arr.SetAtGrow(0, s, true));
    EXPECT_EQ(s->refCount(), 1);
    EXPECT_TRUE(g_deaths.empty());
}

TEST_F(PointerArrays, SetAtReplaces)
{
    Owner owner;
    StateArray arr;
    arr.SetParent(&owner);
    State* s1 = new State(1);
    State* s2 = new State(2);
    State* s3 = new State(3);
    arr.Add(s1);
    arr.SetAt(0, s2, true);  // s1 released (deleted); s2 taken; no parent handed on
    EXPECT_EQ(g_deaths, std::vector<int>{1});
    EXPECT_EQ(s2->refCount(), 1);
    EXPECT_EQ(s2->m_pParent, nullptr);
    arr.SetAt(0, s3, false);  // s2 handed back with its reference
    EXPECT_EQ(s2->refCount(), 1);
    EXPECT_EQ(arr[0], s3);
    // The handed-back reference was the last one, so s2 dies here. s3 is still in the array and
    // dies only after the check below.
    QMRefCountClass::Release(s2);
    EXPECT_EQ(g_deaths, (std::vector<int>{1, 2}));
}

TEST_F(PointerArrays, SetAtGrowBeyondTheEnd)
{
    RecordArray arr;
    arr.Add(new Record(1));
    // Index 3 in an array of one element grows it to four; the gap at 1 and 2 is filled with null,
    // so later searches and releases can pass over it.
    EXPECT_TRUE(arr.SetAtGrow(3, new Record(4), true));
    EXPECT_EQ(arr.GetSize(), 4);
    EXPECT_EQ(arr[1], nullptr);
    EXPECT_EQ(arr[2], nullptr);
    EXPECT_EQ(arr[3]->m_iID, 4);
    EXPECT_TRUE(g_deaths.empty());
}

TEST_F(PointerArrays, SetSizeReleasesExactlyTheTail)
{
    RecordArray arr;
    for (int i = 0; i < 5; ++i) arr.Add(new Record(i));
    // Shrinking from 5 to 2 releases indices 2, 3 and 4 and keeps 0 and 1.
    EXPECT_TRUE(arr.SetSize(2));
    EXPECT_EQ(g_deaths, (std::vector<int>{2, 3, 4}));
    // Growing again must give null slots, not the stale pointers to the deleted records, which
    // would be released a second time by RemoveAll.
    EXPECT_TRUE(arr.SetSize(4));
    EXPECT_EQ(arr[2], nullptr);
    EXPECT_EQ(arr[3], nullptr);
    EXPECT_EQ(g_deaths.size(), 3u);
    // Releases records 0 and 1; the two null slots add no deaths. The storage goes too, hence the
    // allocated size of 0 below.
    EXPECT_TRUE(arr.RemoveAll());
    EXPECT_EQ(g_deaths, (std::vector<int>{2, 3, 4, 0, 1}));
    EXPECT_EQ(arr.GetAllocatedSize(), 0);
}

TEST_F(PointerArrays, DestructorReleasesInAscendingOrder)
{
    {
        RecordArray arr;
        for (int i = 0; i < 4; ++i) arr.Add(new Record(10 + i));
    }
    EXPECT_EQ(g_deaths, (std::vector<int>{10, 11, 12, 13}));
    g_deaths.clear();
    // Deleted through a pointer to a lower layer: the destructors are virtual.
    PlainOwningArray* p = new RecordArray;
    p->Add(new Record(7));
    delete p;
    EXPECT_EQ(g_deaths, std::vector<int>{7});
}

TEST_F(PointerArrays, RemoveAtReleasesInAscendingOrder)
{
    RecordArray arr;
    for (int i = 0; i < 6; ++i) arr.Add(new Record(i));
    // The arguments are start and count: indices 1 to 3 go, and 0, 4 and 5 remain, so record 4
    // moves down to index 1.
    arr.RemoveAt(1, 3, true);
    EXPECT_EQ(g_deaths, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr[1]->m_iID, 4);
    Record* kept = arr[0];
    // Without release the ownership passes to the caller, which is why the test deletes this
    // record itself.
    arr.RemoveAt(0, 1, false);
    EXPECT_EQ(g_deaths.size(), 3u);
    delete kept;
}

TEST_F(PointerArrays, ParentIsHandedOnByAddOnly)
{
    Owner owner;
    StateArray arr;
    arr.SetParent(&owner);
    EXPECT_EQ(arr.GetParent(), &owner);
    State* s = new State(1);
    arr.Add(s);
    EXPECT_EQ(s->m_pParent, &owner);
    State* t = new State(2);
    // Index 1 equals the size, so this appends just as Add would, yet the element is not told the
    // parent. Code that relies on the parent has to use Add.
    arr.SetAtGrow(1, t, true);
    EXPECT_EQ(t->m_pParent, nullptr);
    EXPECT_EQ(t->m_nSetParent, 0);
}

TEST_F(PointerArrays, ParentPolicyAssertions)
{
    qdltest::CaptureLogger cap("zek.qdl");
    {
        StateArray arr;  // parent not set
        State* s = new State(1);
        // A made-up address that is not null, so that finding null after Add proves that SetParent
        // was really called.
        s->m_pParent = reinterpret_cast<Owner*>(&arr);
        arr.Add(s);
        EXPECT_EQ(s->m_pParent, nullptr);  // told the null parent
        EXPECT_EQ(arr.GetSize(), 1);
    }
    {
        RecordArray arr;
        Owner owner;
        // This array type expects no parent, so a non-null one is reported when an element is
        // added; the element is stored all the same.
        arr.SetParent(reinterpret_cast<QMADP*>(&owner));
        arr.Add(new Record(1));
        EXPECT_EQ(arr.GetSize(), 1);
    }
    const std::vector<Report> r = Reports(cap);
    // Fatal on failure, because the lines below index r directly.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].expr, "pParent");
    EXPECT_EQ(r[0].file, "QMOTemplateArrayEx.h");
    EXPECT_EQ(r[1].expr, "!pParent");
    EXPECT_EQ(r[1].file, "QMOTemplateArrayEx.h");
}

// Add, SetAt and SetAtGrow each report the bad ID once and still store the element, which makes
// three reports. The single death is the first record, replaced by SetAt; the other two are still
// in the array.
TEST_F(PointerArrays, CheckIDAssertions)
{
    qdltest::CaptureLogger cap("zek.qdl");
    RecordArray arr;
    EXPECT_EQ(arr.Add(new Record(-1)), 0);  // stored all the same
    arr.SetAt(0, new Record(-1), true);
    EXPECT_TRUE(arr.SetAtGrow(1, new Record(-1), true));
    EXPECT_EQ(arr.GetSize(), 2);
    EXPECT_EQ(g_deaths, std::vector<int>{-1});
    const std::vector<Report> r = Reports(cap);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].expr, "CheckID(pObj)");
    EXPECT_EQ(r[2].file, "QMOTemplateIDArray.h");
}

TEST_F(PointerArrays, GeometryInfosNeedAnIDOtherThanMinusOne)
{
    GeometryArray arr;
    GeometryInfo* good = new GeometryInfo;
    // Neither ID is -1 and the list is not empty, so this one is added without a report.
    good->ids = {3, 5};
    arr.Add(good);
    EXPECT_EQ(arr.FindIndexByID(5), 0);
    qdltest::ExpectAsserts expect;
    arr.Add(new GeometryInfo);  // no IDs: answers HasID (-1) with true
    GeometryInfo* bad = new GeometryInfo;
    bad->ids = {2, -1};
    arr.Add(bad);
    EXPECT_EQ(expect.exprs(), (std::vector<std::string>{"CheckID(pObj)", "CheckID(pObj)"}));
}

TEST_F(PointerArrays, FindByID)
{
    // The array becomes 7 "a", null, 7 "b", 9 "c"; the duplicate ID and the gap are there to tell
    // the search orders apart.
    RecordArray arr;
    arr.Add(new Record(7, L"a"));
    arr.Add(nullptr);
    arr.Add(new Record(7, L"b"));
    arr.Add(new Record(9, L"c"));
    EXPECT_EQ(arr.FindIndexByID(7), 0);
    EXPECT_EQ(arr.FindIndexByID(7, nullptr), 0);
    // A null pointer of the list's own type means no restriction, as the bare nullptr does above.
    const IndexList* pNoList = nullptr;
    EXPECT_EQ(arr.FindIndexByID(9, pNoList), 3);
    IndexList list{3, 2, 0};
    // Index 3 holds ID 9 and index 2 holds ID 7, so the search ends at 2 before it reaches index
    // 0.
    EXPECT_EQ(arr.FindIndexByID(7, &list), 2);  // the first listed match, not the lowest index
    IndexList repeated{1, 1, 3, 3};
    EXPECT_EQ(arr.FindIndexByID(9, &repeated), 3);
    IndexList empty{};
    // An empty list is not the same as no list: it allows no index at all, so nothing is found.
    EXPECT_EQ(arr.FindIndexByID(7, &empty), -1);
    EXPECT_EQ(arr.GetByID(9)->m_sName, QMString(L"c"));
    EXPECT_EQ(arr.GetByID(7, &list)->m_sName, QMString(L"b"));
    EXPECT_EQ(arr.GetByID(8), nullptr);
    EXPECT_FALSE(arr.RemoveByID(8));
    EXPECT_EQ(arr.GetSize(), 4);
    // Removes the first match only. Null, 7 "b" and 9 "c" remain, so ID 7 is then found at index
    // 1.
    EXPECT_TRUE(arr.RemoveByID(7));
    EXPECT_EQ(g_deaths, std::vector<int>{7});
    EXPECT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr.FindIndexByID(7), 1);
}

// The six reports come in call order. The ID search reports -3 and 5 and then finds index 1. The
// name search with the same list reports the order first, then -3 and 5 again. The last search
// reports only the 7 in the sorted list.
TEST_F(PointerArrays, IndexListEntriesOutsideTheArrayAreSkipped)
{
    qdltest::CaptureLogger cap("zek.qdl");
    RecordArray arr;
    arr.Add(new Record(1, L"x"));
    arr.Add(new Record(2, L"y"));
    IndexList list{-3, 5, 1};
    EXPECT_EQ(arr.FindIndexByID(2, &list), 1);
    EXPECT_EQ(arr.FindIndexByName(QMString(L"y"), 0, &list), 1);  // unsorted: reported, searched all the same
    IndexList sorted{0, 1, 7};
    EXPECT_EQ(arr.FindIndexByName(QMString(L"z"), 0, &sorted), -1);
    const std::vector<Report> r = Reports(cap);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].expr, "iIdx >= 0 && iIdx < this->GetSize()");
    EXPECT_EQ(r[0].file, "QMOTemplateIDArray.h");
    EXPECT_EQ(r[2].expr, "paiInclIdx->IsSorted()");
    EXPECT_EQ(r[2].file, "QMOTemplateIDNameArray.h");
    EXPECT_EQ(r[3].expr, "iIdx >= 0 && iIdx < this->GetSize()");
}

TEST_F(PointerArrays, IndexListFoundAfterUnsortedReport)
{
    RecordArray arr;
    arr.Add(new Record(1, L"x"));
    arr.Add(new Record(2, L"y"));
    arr.Add(new Record(3, L"y"));
    qdltest::ExpectAsserts expect;
    IndexList unsorted{2, 1};
    // Both listed records are named "y", so the result 2 shows that the list order decides even
    // when the list is not ascending.
    EXPECT_EQ(arr.FindIndexByName(QMString(L"y"), 0, &unsorted), 2);
    EXPECT_EQ(expect.exprs(), std::vector<std::string>{"paiInclIdx->IsSorted()"});
}

TEST_F(PointerArrays, FindByName)
{
    RecordArray arr;
    arr.Add(new Record(1, L"Alpha"));
    arr.Add(new Record(2, L"beta"));
    arr.Add(nullptr);
    arr.Add(new Record(4, L"Alpha"));
    EXPECT_EQ(arr.FindIndexByName(QMString(L"Alpha")), 0);
    EXPECT_EQ(arr.FindIndexByName(QMString(L"Alpha"), 1), 3);
    EXPECT_EQ(arr.FindIndexByName(QMString(L"alpha")), -1);  // case-sensitive
    // A start index at or beyond the size finds nothing, as the search from 100 below confirms.
    EXPECT_EQ(arr.FindIndexByName(QMString(L"Alpha"), 4), -1);
    EXPECT_EQ(arr.FindIndexByName(QMString(L"Alpha"), 100), -1);
    EXPECT_EQ(arr.FindIndexByName(QMString(L"Alpha"), 1, nullptr), 3);
    IndexList list{0, 1, 3};
    // Index 0 also holds "Alpha" but lies below the start index 1, index 1 holds "beta", and so 3
    // is the first match.
    EXPECT_EQ(arr.FindIndexByName(QMString(L"Alpha"), 1, &list), 3);  // entries below the start ignored
    EXPECT_EQ(arr.FindIndexByName(QMString(L"Alpha"), 0, &list), 0);
    IndexList none{};
    EXPECT_EQ(arr.FindIndexByName(QMString(L"Alpha"), 0, &none), -1);
    QMString sNull;
    EXPECT_EQ(arr.FindIndexByName(sNull), -1);  // the null name equals only a null name
    qdltest::ExpectAsserts expect;
    // A negative start is reported, and the search still finds "beta" at index 1.
    EXPECT_EQ(arr.FindIndexByName(QMString(L"beta"), -2), 1);
    EXPECT_EQ(expect.exprs(), std::vector<std::string>{"iStartIdx >= 0"});
}

// Six calls, each with a bad index, count or size, give six reports. None of them takes r, so the
// test still owns it and deletes it at the end.
TEST_F(PointerArrays, BadIndicesTouchNothing)
{
    RecordArray arr;
    arr.Add(new Record(1));
    qdltest::ExpectAsserts expect;
    Record* r = new Record(2);
    arr.SetAt(3, r, true);  // reported; r not taken
    arr.RemoveAt(0, 4, true);
    arr.RemoveAt(-1, 1, true);
    EXPECT_FALSE(arr.SetSize(-1));
    EXPECT_FALSE(arr.SetAtGrow(-1, r, true));
    // Reading outside the array is reported as well and yields null instead of touching memory
    // beyond it.
    EXPECT_EQ(arr[5], nullptr);
    EXPECT_EQ(arr.GetSize(), 1);
    EXPECT_TRUE(g_deaths.empty());
    EXPECT_EQ(expect.count(), 6u);
    delete r;
}

// When a failed check throws, Add must not have stored the element or taken a reference yet;
// otherwise both the array and the caller would release it.
TEST_F(PointerArrays, ThrowingChecksTakeNothing)
{
    ActionScope scope(qdl::FAILED_ASSERT_THROW);
    qdltest::ExpectAsserts expect;
    {
        StateArray arr;  // no parent: the parent policy throws
        State* s = new State(1);
        // With the test holding one reference, a count of 1 after the throw proves that Add took
        // none. The Release below then deletes the state.
        s->addRef();
        EXPECT_THROW(arr.Add(s), std::logic_error);
        EXPECT_EQ(arr.GetSize(), 0);
        EXPECT_EQ(s->refCount(), 1);
        QMRefCountClass::Release(s);
    }
    {
        RecordArray arr;
        Record* r = new Record(-1);
        EXPECT_THROW(arr.Add(r), std::logic_error);
        EXPECT_EQ(arr.GetSize(), 0);
        delete r;
    }
    EXPECT_EQ(g_deaths, (std::vector<int>{1, -1}));
    EXPECT_EQ(expect.count(), 2u);
}

// The destructor of the array gives back only its own reference, taking the count from 2 to 1, so
// s outlives the inner block. SetParent is never called for this array type.
TEST_F(PointerArrays, CountedArrayWithoutParent)
{
    State* s = new State(5, L"five");
    {
        CountedNoParentArray arr;
        s->addRef();
        arr.Add(s);
        EXPECT_EQ(s->refCount(), 2);
        EXPECT_EQ(arr.GetByID(5), s);
    }
    EXPECT_EQ(s->refCount(), 1);
    EXPECT_EQ(s->m_nSetParent, 0);
    QMRefCountClass::Release(s);
    EXPECT_EQ(g_deaths, std::vector<int>{5});
}

// Takes the four ways an element can be released in turn. SetAt kills 0 and leaves 10, 1, 2;
// RemoveAt kills 1 and leaves 10, 2; SetSize kills 2; RemoveAll kills 10. At each death the
// Watcher destructor searches the array for itself.
TEST_F(PointerArrays, ReleasedElementsHaveLeftTheArray)
{
    WatcherArray arr;
    for (int i = 0; i < 3; ++i) arr.Add(new Watcher(&arr, i));
    arr.SetAt(0, new Watcher(&arr, 10), true);
    arr.RemoveAt(1, 1, true);
    arr.SetSize(1);
    arr.RemoveAll();
    EXPECT_EQ(g_deaths, (std::vector<int>{0, 1, 2, 10}));
}

} // namespace

} // namespace test_QMOPointerArrays
