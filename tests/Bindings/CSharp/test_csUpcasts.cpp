/*
 * Checks that the exported upcast functions hand back the address they were given, typed as the
 * base, and that null stays null. One test builds an object of each block class, keeps it in a
 * PtrRef until the test ends, and passes the raw pointer to a shared template that makes both
 * comparisons. Classes that would need an open file are tried on null alone. The core's upcasts
 * come last, since they need an instance built from its own options.
 */
#include "CsTestSupport.h"

#include "csInstance.h"
#include "csLogManager.h"
#include "csUpcasts.h"

#include "zekPtrRef.h"

namespace {

class CsUpcastsTest : public cstest::CsTest {};

// The upcast gives back the address it was given, as its base; null stays null.
template <typename T, typename Base>
void expectUpcast(Base* (*upcast)(T*), T* object, const char* name)
{
    // Both sides go through void pointers so that plain addresses are compared. Comparing Base*
    // with T* directly would convert the T* to its base first and so hide a shifted address.
    EXPECT_EQ(static_cast<const void*>(upcast(object)), static_cast<const void*>(object)) << name;
    EXPECT_EQ(upcast(nullptr), nullptr) << name;
}

TEST_F(CsUpcastsTest, EveryUpcastReturnsItsArgument)
{
    using namespace zek::qmfx;
    const zek::PtrRef<File> file(new File());
    const zek::PtrRef<NodeBlock> node(new NodeBlock(1, false));
    const zek::PtrRef<ElementBlock> elements(new ElementBlock(2, false, false));
    const zek::PtrRef<GeometryBlock> geometry(new GeometryBlock(1));
    const zek::PtrRef<GeometryInfoBlock> geometryInfo(new GeometryInfoBlock(1));
    const zek::PtrRef<ResultBlock> result(new ResultBlock(3, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    const zek::PtrRef<ResultValuesBlock> values(new ResultValuesBlock(4, ResultValuesBlock::SCALAR1D, false));
    const zek::PtrRef<StateInfoBlock> states(new StateInfoBlock());
    const zek::PtrRef<TransformationResultBlock> transformation(new TransformationResultBlock(5));
    const zek::PtrRef<TransformationResultValuesBlock> matrices(new TransformationResultValuesBlock(6));

    // Block is reached through a NodeBlock. The cast is needed because T is deduced from both the
    // function and the object, and the two must agree.
    expectUpcast(CS_QMFX(Block_SWIGUpcast), static_cast<Block*>(node.get()), "Block");
    expectUpcast(CS_QMFX(File_SWIGUpcast), file.get(), "File");
    expectUpcast(CS_QMFX(ElementBlock_SWIGUpcast), elements.get(), "ElementBlock");
    expectUpcast(CS_QMFX(GeometryBlock_SWIGUpcast), geometry.get(), "GeometryBlock");
    expectUpcast(CS_QMFX(GeometryInfoBlock_SWIGUpcast), geometryInfo.get(), "GeometryInfoBlock");
    expectUpcast(CS_QMFX(NodeBlock_SWIGUpcast), node.get(), "NodeBlock");
    expectUpcast(CS_QMFX(ResultBlock_SWIGUpcast), result.get(), "ResultBlock");
    expectUpcast(CS_QMFX(ResultValuesBlock_SWIGUpcast), values.get(), "ResultValuesBlock");
    expectUpcast(CS_QMFX(StateInfoBlock_SWIGUpcast), states.get(), "StateInfoBlock");
    expectUpcast(CS_QMFX(TransformationResultBlock_SWIGUpcast), transformation.get(), "TransformationResultBlock");
    expectUpcast(CS_QMFX(TransformationResultValuesBlock_SWIGUpcast), matrices.get(),
                 "TransformationResultValuesBlock");
    // A database or case needs an open file; the conversion is the same, seen on null.
    EXPECT_EQ(CS_QMFX(Database_SWIGUpcast)(nullptr), nullptr);
    EXPECT_EQ(CS_QMFX(Case_SWIGUpcast)(nullptr), nullptr);

    // The core's upcasts.
    zek::InitializationOptions options;
    // Set before the instance is built, because the constructor is handed the options.
    options.setFailedAssertAction(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
    const zek::PtrRef<zek::Instance> instance(new zek::Instance(options));
    expectUpcast(CS_CORE(Instance_SWIGUpcast), instance.get(), "Instance");
    // Fetched while the instance above is alive; it is released only when the test ends.
    expectUpcast(CS_CORE(LogManager_SWIGUpcast), zek::CoreComponent::logManager().get(), "LogManager");
}

} // namespace
