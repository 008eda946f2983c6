/*
 * Plays the managed side of the SWIG C# bindings: it registers native callbacks that record each
 * reported exception and keep a copy of each returned string. A test calls an export, then
 * collects what was reported with takeReports and reads string handles with managedText. Both
 * stores are thread-local, so a test sees just what was called back on its own thread.
 * CsTest::SetUp registers the recorders and empties the reports; TearDown fails the test for each
 * report nobody took.
 */
#include "CsTestSupport.h"

#include "csCore.h"
#include "csQmfx.h"
#include "csStr.h"

#include <deque>

namespace cstest {

namespace {

thread_local std::vector<Report> recorded;
// Stable addresses: a handle is the address of its copy.
thread_local std::deque<std::string> managedTexts;

// Building a std::string from null is undefined, so null becomes "" and the callers keep the
// difference in a separate flag.
std::string orEmpty(const char* text)
{
    return text ? text : "";
}

// The callback receives no slot number, so it is built into the function: recordException<1>
// records slot 1.
template <int Slot>
void recordException(const char* message)
{
    recorded.push_back({Report::Exception, Slot, orEmpty(message), message == nullptr, "", true});
}

template <int Slot>
void recordArgument(const char* message, const char* param)
{
    recorded.push_back({Report::Argument, Slot, orEmpty(message), message == nullptr, orEmpty(param), param == nullptr});
}

void* keepText(const char* text)
{
    // A deque's push_back leaves earlier elements where they are; a vector could move them and
    // break handles already given out.
    managedTexts.push_back(orEmpty(text));
    return &managedTexts.back();
}

void* keepWideText(const char16_t*)
{
    ADD_FAILURE() << "the wide-string callback is never called";
    return nullptr;
}

// A macro because the module name is pasted into the function names: core gives
// SWIGRegisterStringCallback_core. The position of each recorder must equal its Slot. It expands
// to several statements, so it cannot be the body of an if without braces.
#define CSTEST_REGISTER(suffix)                                                                                       \
    SWIGRegisterExceptionCallbacks_##suffix(recordException<0>, recordException<1>, recordException<2>,             \
                                            recordException<3>, recordException<4>, recordException<5>,             \
                                            recordException<6>, recordException<7>, recordException<8>,             \
                                            recordException<9>, recordException<10>);                               \
    SWIGRegisterExceptionArgumentCallbacks_##suffix(recordArgument<0>, recordArgument<1>, recordArgument<2>);        \
    SWIGRegisterStringCallback_##suffix(keepText);                                                                    \
    SWIGRegisterWStringCallback_##suffix(keepWideText)

} // namespace

bool operator==(const Report& a, const Report& b)
{
    return a.table == b.table && a.slot == b.slot && a.message == b.message && a.messageNull == b.messageNull &&
           a.param == b.param && a.paramNull == b.paramNull;
}

std::ostream& operator<<(std::ostream& out, const Report& r)
{
    out << (r.table == Report::Exception ? "exception" : "argument") << " slot " << r.slot << " message ";
    // Null is printed without quotes, which keeps it apart from an empty string or the text
    // "null".
    if (r.messageNull) out << "null";
    else out << '"' << r.message << '"';
    out << " parameter ";
    if (r.paramNull) out << "null";
    else out << '"' << r.param << '"';
    return out;
}

Report applicationError(const std::string& message)
{
    return {Report::Exception, 0, message, false, "", true};
}

Report argumentNull(const std::string& message)
{
    // Expects an empty parameter name, not a null one: a callback with param "" matches, one with
    // nullptr does not.
    return {Report::Argument, 1, message, false, "", false};
}

Report outOfRange(const std::string& param)
{
    return {Report::Argument, 2, "", true, param, false};
}

void registerRecorders()
{
    CSTEST_REGISTER(core);
    CSTEST_REGISTER(qmfx);
}

void registerRuntimeRecorders()
{
    // The same order of slots as in CSTEST_REGISTER, so reports compare equal whichever way the
    // recorders were registered.
    cs::registerExceptionCallbacks({recordException<0>, recordException<1>, recordException<2>, recordException<3>,
                                    recordException<4>, recordException<5>, recordException<6>, recordException<7>,
                                    recordException<8>, recordException<9>, recordException<10>});
    cs::registerArgumentCallbacks({recordArgument<0>, recordArgument<1>, recordArgument<2>});
    cs::registerStringCallback(keepText);
    cs::registerWStringCallback(keepWideText);
}

std::vector<Report> takeReports()
{
    std::vector<Report> out;
    out.swap(recorded);
    return out;
}

std::string managedText(void* handle)
{
    // The handle must come from keepText and is valid until TearDown clears the texts; the caller
    // gets a copy.
    return handle ? *static_cast<std::string*>(handle) : std::string("(null handle)");
}

OwnedVec3d makeVec3d(double x, double y, double z)
{
    // The number in the export's name is SWIG's overload index, which depends on the order of the
    // constructors in the wrapped class.
    return OwnedVec3d(CS_CORE(new_Vec3d__SWIG_2)(x, y, z));
}

std::vector<double> takeVec3d(zek::Vec3d* v)
{
    // Owns the vector until the three components have been read.
    const OwnedVec3d owned(v);
    if (!v) return {};
    return {CS_CORE(Vec3d_X_get)(v), CS_CORE(Vec3d_Y_get)(v), CS_CORE(Vec3d_Z_get)(v)};
}

void StrDeleter::operator()(zek::Str* s) const
{
    CS_CORE(delete_Str)(s);
}

OwnedStr makeStr(const char16_t* text)
{
    return OwnedStr(CS_CORE(new_Str__SWIG_2)(text));
}

std::string utf8(const zek::Str* s)
{
    // The export returns its text through the string callback, so the recorders must be registered
    // before this is called.
    return managedText(CS_CORE(Str_toUtf8)(s));
}

std::string takeText(zek::Str* s)
{
    const OwnedStr owned(s);
    return s ? utf8(s) : "(null)";
}

void CsTest::SetUp()
{
    CoreTest::SetUp();
    registerRecorders();
    // Drops reports left on this thread from before, which would otherwise be charged to this
    // test.
    takeReports();
}

void CsTest::TearDown()
{
    // An unexpected exception report thus fails the test even if the test never looked for one.
    for (const Report& r : takeReports()) ADD_FAILURE() << "report not taken: " << r;
    managedTexts.clear();
    CoreTest::TearDown();
}

#undef CSTEST_REGISTER

} // namespace cstest
