// The symmetric tensor exports, the shared-memory tensor through its upcast.
#include "CsTestSupport.h"

#include "csSharedMemorySymmetricTensor.h"
#include "csSymmetricTensor.h"
#include "csVec3d.h"

#include <cmath>

namespace test_csTensor {

using namespace cstest;

namespace {

class CsTensorTest : public CsTest {};

using Tensor = Owned<zek::SymmetricTensor, CS_CORE(delete_SymmetricTensor)>;

// Pairs a component's setter and getter, so a test can go through the components by index.
struct TensorComponent {
    const char* name;
    void (*set)(zek::SymmetricTensor*, double);
    double (*get)(zek::SymmetricTensor*);
};
// In the order of the constructor's arguments.
const TensorComponent tensorComponents[] = {
    {"XX", CS_CORE(SymmetricTensor_XX_set), CS_CORE(SymmetricTensor_XX_get)},
    {"YY", CS_CORE(SymmetricTensor_YY_set), CS_CORE(SymmetricTensor_YY_get)},
    {"ZZ", CS_CORE(SymmetricTensor_ZZ_set), CS_CORE(SymmetricTensor_ZZ_get)},
    {"XY", CS_CORE(SymmetricTensor_XY_set), CS_CORE(SymmetricTensor_XY_get)},
    {"YZ", CS_CORE(SymmetricTensor_YZ_set), CS_CORE(SymmetricTensor_YZ_get)},
    {"ZX", CS_CORE(SymmetricTensor_ZX_set), CS_CORE(SymmetricTensor_ZX_get)},
};

// Reads the whole tensor through the single getters in table order, so the result compares
// directly with a list of constructor arguments.
std::vector<double> components(zek::SymmetricTensor* t)
{
    std::vector<double> out;
    for (const TensorComponent& c : tensorComponents) out.push_back(c.get(t));
    return out;
}

TEST_F(CsTensorTest, ComponentsInOrderAndCopiesIndependent)
{
    const Tensor t(CS_CORE(new_SymmetricTensor__SWIG_2)(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(components(t.get()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // Each setter may change its own component and no other. The expected list starts from the
    // current values, so the changes add up: XX becomes -1, YY -2 and so on to -6 for ZX.
    for (size_t k = 0; k < 6; ++k) {
        std::vector<double> expected = components(t.get());
        expected[k] = -1.0 - double(k);
        tensorComponents[k].set(t.get(), expected[k]);
        EXPECT_EQ(components(t.get()), expected) << tensorComponents[k].name;
    }
    const Tensor copy(CS_CORE(new_SymmetricTensor__SWIG_1)(t.get()));
    CS_CORE(SymmetricTensor_set)(copy.get(), 1, 1, 1, 0, 0, 0);
    // Still the -1 set in the loop, although the copy's XX is now 1.
    EXPECT_EQ(CS_CORE(SymmetricTensor_XX_get)(t.get()), -1.0);
    EXPECT_EQ(CS_CORE(SymmetricTensor_trace)(copy.get()), 3.0);
    EXPECT_EQ(CS_CORE(new_SymmetricTensor__SWIG_1)(nullptr), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::SymmetricTensor const & type is null")});
}

TEST_F(CsTensorTest, InvariantsAndPrincipalAxesAsNewObjects)
{
    // Without shear the principal values are the diagonal entries themselves, sorted from the
    // largest: 5 from YY, 2 from ZZ and -1 from XX. The matching axes are therefore Y, Z and X.
    const Tensor t(CS_CORE(new_SymmetricTensor__SWIG_2)(-1, 5, 2, 0, 0, 0));
    EXPECT_EQ(CS_CORE(SymmetricTensor_firstPrincipalValue)(t.get()), 5.0);
    EXPECT_EQ(CS_CORE(SymmetricTensor_secondPrincipalValue)(t.get()), 2.0);
    EXPECT_EQ(CS_CORE(SymmetricTensor_thirdPrincipalValue)(t.get()), -1.0);
    // Each vector is a new object, so it gets an owner of its own beside the tensor's.
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> v1(CS_CORE(SymmetricTensor_firstPrincipalVector)(t.get()));
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> v3(CS_CORE(SymmetricTensor_thirdPrincipalVector)(t.get()));
    EXPECT_EQ(CS_CORE(Vec3d_Y_get)(v1.get()), 1.0);
    EXPECT_EQ(CS_CORE(Vec3d_X_get)(v3.get()), 1.0);
    const Owned<zek::Vec3d, CS_CORE(delete_Vec3d)> v2(CS_CORE(SymmetricTensor_secondPrincipalVector)(t.get()));
    EXPECT_EQ(CS_CORE(Vec3d_Z_get)(v2.get()), 1.0);

    const Tensor dev(CS_CORE(SymmetricTensor_deviator)(t.get()));
    EXPECT_EQ(CS_CORE(SymmetricTensor_trace)(dev.get()), 0.0);
    // The mean of the diagonal is (-1 + 5 + 2) / 3 = 2. The deviator takes it off each entry,
    // which leaves -3, 3 and 0 with a trace of 0.
    EXPECT_EQ(CS_CORE(SymmetricTensor_XX_get)(dev.get()), -3.0);
    const Tensor id(CS_CORE(SymmetricTensor_identity)());
    EXPECT_EQ(components(id.get()), (std::vector<double>{1, 1, 1, 0, 0, 0}));
    // Half the sum of the squared differences is (36 + 9 + 9) / 2 = 27. The root is not exact in
    // binary, hence the comparison with tolerance.
    EXPECT_DOUBLE_EQ(CS_CORE(SymmetricTensor_vonMises)(t.get()), std::sqrt(27.0));
}

TEST_F(CsTensorTest, SharedMemoryThroughTheUpcast)
{
    // The caller's array is the tensor's storage, in the constructor's order: index 3 is XY and
    // index 5 is ZX. It has to outlive its use by the tensor.
    double storage[6] = {1, 2, 3, 4, 5, 6};
    zek::SharedMemorySymmetricTensor* shared = CS_CORE(new_SharedMemorySymmetricTensor)(storage);
    zek::SymmetricTensor* base = CS_CORE(SharedMemorySymmetricTensor_SWIGUpcast)(shared);
    // Base and derived object share one address, so the upcast changes the type but not the
    // pointer.
    EXPECT_EQ(static_cast<void*>(base), static_cast<void*>(shared));
    EXPECT_EQ(CS_CORE(SymmetricTensor_ZX_get)(base), 6.0);
    // A write through the base goes straight into the caller's array, with no copy in between.
    CS_CORE(SymmetricTensor_XY_set)(base, 40.0);
    EXPECT_EQ(storage[3], 40.0);

    double other[6] = {9, 8, 7, 6, 5, 4};
    CS_CORE(SharedMemorySymmetricTensor_setSharedData)(shared, other);
    // The diagonal is now read from the second array: 9 + 8 + 7 = 24.
    EXPECT_EQ(CS_CORE(SymmetricTensor_trace)(base), 24.0);
    // Without storage: zeros read, nothing written.
    CS_CORE(SharedMemorySymmetricTensor_setSharedData)(shared, nullptr);
    CS_CORE(SymmetricTensor_XX_set)(base, 1.0);
    CS_CORE(SymmetricTensor_set)(base, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(components(base), std::vector<double>(6, 0.0));
    // Deletes the tensor only; both arrays live on the stack and are read again below.
    CS_CORE(delete_SharedMemorySymmetricTensor)(shared);
    EXPECT_EQ(storage[0], 1.0);
    // The array was let go before the later writes, so the 1 given for XX did not reach it.
    EXPECT_EQ(other[0], 9.0);

    // Made with null, deleted through the base.
    zek::SharedMemorySymmetricTensor* none = CS_CORE(new_SharedMemorySymmetricTensor)(nullptr);
    EXPECT_EQ(CS_CORE(SymmetricTensor_vonMises)(CS_CORE(SharedMemorySymmetricTensor_SWIGUpcast)(none)), 0.0);
    // Deleting a derived object through its base pointer is valid in C++ only with a virtual
    // destructor, so the base class has to keep one.
    CS_CORE(delete_SymmetricTensor)(CS_CORE(SharedMemorySymmetricTensor_SWIGUpcast)(none));
    CS_CORE(delete_SharedMemorySymmetricTensor)(nullptr);
    // The upcast passes null on without a report, so callers need no check of their own.
    EXPECT_EQ(CS_CORE(SharedMemorySymmetricTensor_SWIGUpcast)(nullptr), nullptr);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csTensor
