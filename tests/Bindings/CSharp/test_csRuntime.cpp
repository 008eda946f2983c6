// The conventions runtime on its own: the test program's copy of it, with the recorders
// in its tables.
#include "CsTestSupport.h"

#include "csEntry.h"
#include "zekStr.h"

#include <cstdint>
#include <functional>
#include <stdexcept>

using cstest::Report;
using cstest::takeReports;

namespace {

// Each test has to take every report it causes. TearDown turns a leftover into a failure, so an
// unexpected extra report can't go unnoticed.
class CsRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered again for each test, because one of the tests empties the callback tables and
        // they outlive the fixture.
        cstest::registerRuntimeRecorders();
        takeReports();
    }
    void TearDown() override
    {
        for (const Report& r : takeReports()) ADD_FAILURE() << "report not taken: " << r;
    }
};

// A scoped enum doesn't convert to an integer by itself, so the runtime has to do it. The value 7
// can't be mistaken for the neutral 0.
enum class RuntimeColour { Red = 7 };

TEST_F(CsRuntimeTest, KindsReachTheirSlotsAndKindsOutsideTheTableSlotZero)
{
    // Kinds 0 to 10 have a slot of their own. Anything outside falls back to slot 0, on both
    // sides: 11 is the first too large, and -1 would otherwise index before the table.
    const struct {
        int kind;
        int slot;
    } exceptionKinds[] = {{0, 0}, {3, 3}, {7, 7}, {10, 10}, {11, 0}, {-1, 0}, {1000, 0}};
    for (const auto& k : exceptionKinds) {
        cs::SetPendingException(k.kind, "text");
        // The two flags of a Report say whether the text and the name were null. An exception
        // carries no name, so its second flag is true.
        EXPECT_EQ(takeReports(), (std::vector<Report>{{Report::Exception, k.slot, "text", false, "", true}}))
            << "kind " << k.kind;
    }
    // The argument table is shorter, with slots 0 to 2, so 3 falls back here although it is a
    // valid exception kind.
    const struct {
        int kind;
        int slot;
    } argumentKinds[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& k : argumentKinds) {
        cs::SetPendingArgumentException(k.kind, "text", "name");
        EXPECT_EQ(takeReports(), (std::vector<Report>{{Report::Argument, k.slot, "text", false, "name", false}}))
            << "kind " << k.kind;
    }
    // Null texts are passed on as null.
    cs::SetPendingArgumentException(2, nullptr, nullptr);
    EXPECT_EQ(takeReports(), (std::vector<Report>{{Report::Argument, 2, "", true, "", true}}));
}

TEST_F(CsRuntimeTest, AnEmptySlotIsNeverCalledAndTheReportGoesToStandardError)
{
    // Leaves all three registrations empty. The recorders are no longer reachable, so from here on
    // standard error is the only place where a report can be seen.
    cs::registerExceptionCallbacks({});
    cs::registerArgumentCallbacks({});
    cs::registerStringCallback(nullptr);
    ::testing::internal::CaptureStderr();
    // The kind selects the name printed on standard error: 7 gives NullReferenceException and 1
    // gives ArgumentNullException. The null parameter name is printed as "(null)".
    cs::SetPendingException(7, "lost text");
    cs::SetPendingArgumentException(1, "lost argument", nullptr);
    EXPECT_EQ(cs::managedString("text"), nullptr);
    // Read once after the three calls, so each expectation below searches the same text for its
    // own message.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("NullReferenceException with no managed callback registered: lost text"), std::string::npos) << err;
    EXPECT_NE(err.find("ArgumentNullException with no managed callback registered: lost argument (parameter (null))"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("ApplicationException with no managed callback registered: No managed string callback registered"),
              std::string::npos)
        << err;
    EXPECT_TRUE(takeReports().empty());

    // With the exception table filled but no string callback the failure is reported.
    cstest::registerRuntimeRecorders();
    // Has to follow the registration above, which would put the string callback back.
    cs::registerStringCallback(nullptr);
    EXPECT_EQ(cs::run({}, [] { return std::string("text"); }), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{cstest::applicationError("No managed string callback registered")});
}

TEST_F(CsRuntimeTest, TheGuardMapsExceptionsAndReturnsTheNeutralValue)
{
    // Each exception is raised under both error policies. They differ for out_of_range and
    // invalid_argument: the plain policy makes them application errors, while the container policy
    // gives an out-of-range report and an argument report in slot 0 whose name is empty but not
    // null.
    const struct {
        const char* what;
        std::function<void()> raise;
        Report plain;
        Report container;
    } cases[] = {
        {"std::exception", [] { throw std::runtime_error("boom"); }, cstest::applicationError("boom"),
         cstest::applicationError("boom")},
        {"non-standard", [] { throw 42; }, cstest::applicationError("UNKNOWN"), cstest::applicationError("UNKNOWN")},
        {"out_of_range", [] { throw std::out_of_range("index"); }, cstest::applicationError("index"),
         cstest::outOfRange("index")},
        {"invalid_argument", [] { throw std::invalid_argument("invalid range"); },
         cstest::applicationError("invalid range"), {Report::Argument, 0, "invalid range", false, "", false}},
    };
    for (const auto& c : cases) {
        // The return after the raise is never reached; it gives the lambda a result type. The
        // neutral value follows that type, an integer 0 here and 0.0 in the container call.
        EXPECT_EQ(cs::run({}, [&] {
                      c.raise();
                      return 5;
                  }),
                  0)
            << c.what;
        EXPECT_EQ(takeReports(), std::vector<Report>{c.plain}) << c.what;
        EXPECT_EQ(cs::run<cs::Errors::Container>({}, [&] {
                      c.raise();
                      return 2.5;
                  }),
                  0.0)
            << c.what;
        EXPECT_EQ(takeReports(), std::vector<Report>{c.container}) << c.what;
    }
    // A class result whose call throws makes no object.
    EXPECT_EQ(cs::run({}, []() -> zek::Str { throw std::runtime_error("no text"); }), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{cstest::applicationError("no text")});
    cs::run({}, [] { throw std::runtime_error("void"); });
    EXPECT_EQ(takeReports(), std::vector<Report>{cstest::applicationError("void")});
}

TEST_F(CsRuntimeTest, OnlyTheFirstNullArgumentIsReportedAndNothingRuns)
{
    const zek::Str present;
    zek::Str mutablePresent;
    const zek::Str* none = nullptr;
    zek::Str* noneMutable = nullptr;
    // In the first, third and fourth cases both pointers are null and the message must belong to
    // the first check. In the second and fifth the first one is valid, which shows that checking
    // goes on to the next. The last case names its type by hand, as a bare nullptr has none to
    // derive a text from.
    const struct {
        cs::Check first;
        cs::Check second;
        const char* message;
    } cases[] = {
        {cs::self(none), cs::cref(none), "zek::Str object is null"},
        {cs::self(&present), cs::cref(none), "zek::Str const & type is null"},
        {cs::cref(none), cs::ref(noneMutable), "zek::Str const & type is null"},
        {cs::ref(noneMutable), cs::cref(none), "zek::Str & type is null"},
        {cs::ref(&mutablePresent), cs::val(none), "Attempt to dereference null zek::Str"},
        {cs::cref(nullptr, "std::map< zek::Str,zek::Str >::key_type"), cs::cref(none),
         "std::map< zek::Str,zek::Str >::key_type const & type is null"},
    };
    for (const auto& c : cases) {
        // The body returns 1, so a 0 already shows that its value wasn't used; the flag shows that
        // the body didn't run at all.
        bool ran = false;
        EXPECT_EQ(cs::run({c.first, c.second}, [&] {
                      ran = true;
                      return 1u;
                  }),
                  0u);
        EXPECT_FALSE(ran);
        EXPECT_EQ(takeReports(), std::vector<Report>{cstest::argumentNull(c.message)});
    }
    // The same for a body without a result and for one that returns a pointer. In the second, a
    // null result means that no string was allocated.
    bool ran = false;
    cs::run({cs::cref(none)}, [&] { ran = true; });
    EXPECT_EQ(cs::run({cs::cref(none)}, [] { return new zek::Str(); }), nullptr);
    EXPECT_FALSE(ran);
    EXPECT_EQ(takeReports().size(), 2u);
    EXPECT_EQ(cs::run({cs::self(&present), cs::cref(&present)}, [] { return 3; }), 3);
}

TEST_F(CsRuntimeTest, ResultsCrossInTheirBoundaryForms)
{
    EXPECT_EQ(cs::run({}, [] { return true; }), 1u);
    EXPECT_EQ(cs::run({}, [] { return false; }), 0u);
    // Only the low 32 bits of a size_t cross: 0x100000005 arrives as 5, and the largest size_t as
    // 4294967295.
    EXPECT_EQ(cs::run({}, [] { return static_cast<size_t>(0x100000005ULL); }), 5u);
    EXPECT_EQ(cs::run({}, [] { return static_cast<size_t>(-1); }), 4294967295u);
    EXPECT_EQ(cs::run({}, [] { return -7; }), -7);
    EXPECT_EQ(cs::run({}, [] { return RuntimeColour::Red; }), 7);
    EXPECT_EQ(cs::run({}, [] { return 0.25f; }), 0.25f);
    EXPECT_EQ(cstest::managedText(cs::run({}, [] { return std::string("h\xc3\xa9"); })), "h\xc3\xa9");
    EXPECT_EQ(cstest::managedText(cs::run({}, [] { return "narrow"; })), "narrow");

    // A class by value is a new heap copy; a pointer is passed on as it is.
    zek::Str source("abc");
    // The caller owns the copy and has to delete it. The pointer result further down is the
    // address of source itself and must not be deleted.
    zek::Str* copy = cs::run({}, [&] { return source; });
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &source);
    EXPECT_TRUE(*copy == source);
    delete copy;
    EXPECT_EQ(cs::run({}, [&] { return &source; }), &source);

    // Every bit counts. With only the top bit set the value is still true, which a comparison with
    // 1 or a test of the low byte would miss.
    EXPECT_TRUE(cs::flag(2));
    EXPECT_TRUE(cs::flag(0x80000000u));
    EXPECT_FALSE(cs::flag(0));
}

} // namespace
