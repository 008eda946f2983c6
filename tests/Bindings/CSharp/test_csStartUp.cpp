/*
 * Drives the start-up exports of the C# binding from C++ the way managed code would: it makes an
 * options object, initializes the core with it, and then looks at the instance and log manager
 * that come back. Ownership is the common thread. Options belong to whoever made them, the
 * instance arrives with no reference counted for its receiver, and the log manager stays the
 * core's own. Reference counts go through the upcast exports, because the counting functions take
 * the base class pointer. Refused arguments show up as recorded reports that a test takes and
 * compares.
 */
#include "CsTestSupport.h"

#include "csCoreComponent.h"
#include "csInitializationOptions.h"
#include "csInstance.h"
#include "csLogManager.h"
#include "csRefCountedObject.h"
#include "csStr.h"

#include "zekPtrRef.h"

using cstest::argumentNull;
using cstest::CsTest;
using cstest::Report;
using cstest::takeReports;

namespace {

const auto take = cstest::takeText;

class CsStartUpTest : public CsTest {
protected:
    void TearDown() override
    {
        // Start-up through the exports sets the core's action; the next test starts clean.
        coretest::startCore(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
        CsTest::TearDown();
    }
};

TEST_F(CsStartUpTest, OptionsMadeByTheBindingThrowOnFailedAssertions)
{
    // The form without arguments fills in action 1, while SWIG_0 below is the copy constructor and
    // takes the object to copy.
    zek::InitializationOptions* options = CS_CORE(new_InitializationOptions__SWIG_1)();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(CS_CORE(InitializationOptions_failedAssertAction)(options), 1);

    zek::InitializationOptions* copy = CS_CORE(new_InitializationOptions__SWIG_0)(options);
    EXPECT_EQ(CS_CORE(InitializationOptions_failedAssertAction)(copy), 1);
    // Any integer passes; the copy is an object of its own.
    CS_CORE(InitializationOptions_setFailedAssertAction)(copy, 7);
    EXPECT_EQ(CS_CORE(InitializationOptions_failedAssertAction)(copy), 7);
    EXPECT_EQ(CS_CORE(InitializationOptions_failedAssertAction)(options), 1);

    // A null where C++ wants a reference cannot be copied, so the export returns null and leaves
    // one report naming the declared type.
    EXPECT_EQ(CS_CORE(new_InitializationOptions__SWIG_0)(nullptr), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::InitializationOptions const & type is null")});
    CS_CORE(delete_InitializationOptions)(copy);
    CS_CORE(delete_InitializationOptions)(options);
}

TEST_F(CsStartUpTest, InitializeHandsTheInstanceOverWithCountZero)
{
    zek::InitializationOptions* options = CS_CORE(new_InitializationOptions__SWIG_1)();
    // Action 0 differs from the binding's own default of 1, so finding 0 in the instance later
    // shows that the caller's value went through.
    CS_CORE(InitializationOptions_setFailedAssertAction)(options, 0);
    zek::Instance* instance = CS_CORE(CoreComponent_initialize)(options);
    // The options can go right after the call because the instance holds its own copy; the action
    // read from it further down is still 0.
    CS_CORE(delete_InitializationOptions)(options);
    ASSERT_NE(instance, nullptr);
    zek::RefCountedObject* counted = CS_CORE(Instance_SWIGUpcast)(instance);
    EXPECT_EQ(counted, static_cast<zek::RefCountedObject*>(instance));
    // Zero means that nobody owns the instance yet. The receiver has to add its reference before
    // another holder comes and goes, which the next test plays through.
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(counted), 0);
    CS_CORE(RefCountedObject_addRef)(counted);  // the receiver's reference

    // The number and the text agree: 3 * 65536 + 11 * 256 + 0 is 199424, for 3.11.0.
    EXPECT_EQ(CS_CORE(Instance_Version_get)(instance), 199424u);
    EXPECT_EQ(take(CS_CORE(Instance_VersionString_get)(instance)), "3.11.0");
    const zek::InitializationOptions* held = CS_CORE(Instance_initializationOptions)(instance);
    // The export passes on the address of the instance's own options, so this pointer must not be
    // deleted and ends with the instance.
    EXPECT_EQ(held, &instance->initializationOptions());
    EXPECT_EQ(CS_CORE(InitializationOptions_failedAssertAction)(held), 0);
    EXPECT_EQ(CS_CORE(CoreComponent_isInitialized)(), 1u);
    EXPECT_EQ(CS_CORE(CoreComponent_version)(), 199424u);
    EXPECT_EQ(take(CS_CORE(CoreComponent_versionString)()), "3.11.0");
    CS_CORE(delete_Instance)(instance);

    // A refused start gives no instance, only the report, so a caller must look at the report
    // before using the result.
    EXPECT_EQ(CS_CORE(CoreComponent_initialize)(nullptr), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::InitializationOptions const & type is null")});
}

// The receiver's reference is what keeps a handed-over instance alive while another
// holder takes and drops one (under AddressSanitizer a missing one is a use after free).
TEST_F(CsStartUpTest, AReceiverReferenceHoldsTheInstanceAcrossAnotherHolder)
{
    zek::InitializationOptions options;
    options.setFailedAssertAction(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
    zek::Instance* instance = CS_CORE(CoreComponent_initialize)(&options);
    ASSERT_NE(instance, nullptr);
    CS_CORE(RefCountedObject_addRef)(CS_CORE(Instance_SWIGUpcast)(instance));
    {
        // The count goes from 1 to 2 here and back to 1 at the closing brace. Without the earlier
        // addRef it would go from 0 to 1 and back to 0, and the instance would be gone before the
        // lines below read it.
        const zek::PtrRef<zek::Instance> holder(instance);
        EXPECT_EQ(instance->refCount(), 2);
    }
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(CS_CORE(Instance_SWIGUpcast)(instance)), 1);
    EXPECT_EQ(CS_CORE(Instance_Version_get)(instance), 199424u);
    // Drops the last reference, which ends the instance; the pointer is dead from here on.
    CS_CORE(RefCountedObject_release)(CS_CORE(Instance_SWIGUpcast)(instance));
}

TEST_F(CsStartUpTest, TheLogManagerIsBorrowedAndTheVersionLogged)
{
    zek::LogManager* manager = CS_CORE(CoreComponent_logManager)();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, zek::CoreComponent::logManager().get());
    EXPECT_EQ(CS_CORE(LogManager_SWIGUpcast)(manager), static_cast<zek::RefCountedObject*>(manager));
    // The count is compared around a second call: an export that added a reference for its caller
    // would raise it, and nobody would release it again.
    const int count = manager->refCount();
    EXPECT_EQ(CS_CORE(CoreComponent_logManager)(), manager);
    EXPECT_EQ(manager->refCount(), count);

    // Logged whatever the logger's level.
    qdl::Logger* logger = manager->internal_qdlLogManager()->logger(qdl::String("zek.core"));
    const int level = logger->level();
    logger->setLevel(0);
    // Held in a counted reference, since replacing the logger's destination could otherwise drop
    // the last one before it is put back.
    qdl::ref<qdl::LogDestination> old = logger->destination();
    // The test's own reference keeps the capture alive after the logger lets go of it, as its
    // messages are read only afterwards.
    qdl::ref<qdltest::CaptureDestination> capture = new qdltest::CaptureDestination;
    logger->setDestination(capture.p());
    CS_CORE(CoreComponent_logVersionInfo)();
    // The logger belongs to the core, so its destination and level go back before the result is
    // compared.
    logger->setDestination(old.p());
    logger->setLevel(level);
    EXPECT_EQ(capture->messages(), std::vector<std::string>{"ZekCore version 3.11.0"});

    // Made with plain new, because only the delete export is tried here.
    zek::CoreComponent* component = new zek::CoreComponent;
    CS_CORE(delete_CoreComponent)(component);
}

} // namespace
