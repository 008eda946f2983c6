/*
 * Checks the core exports for reference counting, the constants for undefined values, and the
 * handling of null objects. Each test calls the exports directly and compares both the returned
 * value and the reports recorded on the thread. The undefined vector is shared by the whole
 * process, so the test that writes to it has to put the old value back.
 */
#include "CsTestSupport.h"

#include "csCoreComponent.h"
#include "csGlobals.h"
#include "csInitializationOptions.h"
#include "csInstance.h"
#include "csRefCountedObject.h"
#include "csStr.h"
#include "csContainers.h"

#include <cfloat>
#include <functional>

namespace test_csCoreValues {

using cstest::argumentNull;
using cstest::CsTest;
using cstest::Report;
using cstest::takeReports;

namespace {

class CsCoreValuesTest : public CsTest {};

// The count runs 1, 2, 1, 0, 1 and ends with the release that frees the object; after that the
// pointer must not be used.
TEST_F(CsCoreValuesTest, ReferenceCountsThroughTheExports)
{
    // A new object already carries one reference, which belongs to the caller.
    zek::RefCountedObject* object = CS_CORE(new_RefCountedObject)();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(object), 1);
    CS_CORE(RefCountedObject_addRef)(object);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(object), 2);
    // The proxy's release: the other reference keeps the object.
    CS_CORE(delete_RefCountedObject)(object);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(object), 1);
    // Setting the count to zero does not free the object, so it can still be read on the next
    // line.
    CS_CORE(RefCountedObject_setRefCountZero)(object);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(object), 0);
    // Raises the count from 0 to 1 again, so that the release below is the one that drops the last
    // reference.
    CS_CORE(RefCountedObject_addRef)(object);
    CS_CORE(RefCountedObject_release)(object);  // the last one: the object goes
}

TEST_F(CsCoreValuesTest, UndefinedValueConstants)
{
    EXPECT_EQ(CS_CORE(UNDEFINED_INT_get)(), 2147483647);
    // The constant is a float widened to double: 2.99e38 rounded to float lies slightly lower,
    // which is why the next line expects less than 2.99e38.
    EXPECT_EQ(CS_CORE(UNDEFINED_FLOAT_THRESHOLD_get)(), 2.9899999662667713e38);
    EXPECT_LT(CS_CORE(UNDEFINED_FLOAT_THRESHOLD_get)(), 2.99e38);
    EXPECT_EQ(CS_CORE(Globals_UNDEFINED_UINT_get)(), 4294967295u);
    EXPECT_EQ(CS_CORE(Globals_UNDEFINED_DOUBLE_get)(), 1.7976931348623157e308);
    EXPECT_EQ(CS_CORE(Globals_UNDEFINED_DOUBLE_THRESHOLD_get)(), 1e308);
    EXPECT_EQ(CS_CORE(Globals_UNDEFINED_FLOAT_get)(), 3.4028234663852886e38f);

    // One vector of the library, the same on every call, whose memory can be written.
    zek::Vec3d* v = CS_CORE(UNDEFINED_VECTOR_get)();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(CS_CORE(UNDEFINED_VECTOR_get)(), v);
    for (double c : {v->x(), v->y(), v->z()}) EXPECT_EQ(c, CS_CORE(Globals_UNDEFINED_DOUBLE_get)());
    // Later readers in this process get the same vector, so the value is kept and restored. The
    // check in between is an EXPECT, which does not leave the test early and skip the restore.
    const double kept = v->x();
    v->x() = 1.0;
    EXPECT_EQ(CS_CORE(UNDEFINED_VECTOR_get)()->x(), 1.0);
    v->x() = kept;

    zek::Globals* globals = CS_CORE(new_Globals)();
    EXPECT_NE(globals, nullptr);
    CS_CORE(delete_Globals)(globals);
}

// The object of a member is refused before anything is called; every delete_ takes null.
TEST_F(CsCoreValuesTest, NullObjectsAreRefusedAndNullDeletesDoNothing)
{
    // The neutral value is null for pointers and zero for numbers. Str_toDouble__SWIG_1 shows the
    // difference: with a null object it gives 0.0, not the 5.0 passed as its second argument.
    const struct {
        const char* name;
        std::function<bool()> call;  // true when the result is the neutral value
        const char* message;
    } cases[] = {
        {"Str_toLower", [] { return CS_CORE(Str_toLower)(nullptr) == nullptr; }, "zek::Str object is null"},
        {"Str_Size_get", [] { return CS_CORE(Str_Size_get)(nullptr) == 0; }, "zek::Str object is null"},
        {"Str_toDouble__SWIG_1", [] { return CS_CORE(Str_toDouble__SWIG_1)(nullptr, 5.0) == 0.0; },
         "zek::Str object is null"},
        {"StrArr_size", [] { return CS_CORE(StrArr_size)(nullptr) == 0; }, "std::vector< zek::Str > object is null"},
        {"StrArr_getitem", [] { return CS_CORE(StrArr_getitem)(nullptr, 0) == nullptr; },
         "std::vector< zek::Str > object is null"},
        {"RefCountedObject_addRef", [] { return CS_CORE(RefCountedObject_addRef)(nullptr), true; },
         "zek::RefCountedObject object is null"},
        {"RefCountedObject_release", [] { return CS_CORE(RefCountedObject_release)(nullptr), true; },
         "zek::RefCountedObject object is null"},
        {"RefCountedObject_refCount", [] { return CS_CORE(RefCountedObject_refCount)(nullptr) == 0; },
         "zek::RefCountedObject object is null"},
        {"Instance_Version_get", [] { return CS_CORE(Instance_Version_get)(nullptr) == 0; },
         "zek::Instance object is null"},
        {"Instance_initializationOptions",
         [] { return CS_CORE(Instance_initializationOptions)(nullptr) == nullptr; }, "zek::Instance object is null"},
        {"InitializationOptions_setFailedAssertAction",
         [] { return CS_CORE(InitializationOptions_setFailedAssertAction)(nullptr, 1), true; },
         "zek::InitializationOptions object is null"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call()) << c.name;
        // Exactly one report per call, naming the class of the missing object; taking it clears
        // the record for the next row.
        EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull(c.message)}) << c.name;
    }

    CS_CORE(delete_Str)(nullptr);
    CS_CORE(delete_StrArr)(nullptr);
    CS_CORE(delete_RefCountedObject)(nullptr);
    CS_CORE(delete_Globals)(nullptr);
    CS_CORE(delete_CoreComponent)(nullptr);
    CS_CORE(delete_Instance)(nullptr);
    CS_CORE(delete_InitializationOptions)(nullptr);
    // Covers all the deletes above at once: unlike a member call, a delete_ of null must not
    // report.
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csCoreValues
