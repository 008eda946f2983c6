/*
 * Carries tensor calls from C# to the core, with no arithmetic of its own. Each export passes its
 * object to cs::run as a guard and does the work in a lambda, so core exceptions arise inside that
 * call. Construction, copying and component access come from shared macros, and the rest is
 * written out by hand.
 */
#include "csSymmetricTensor.h"

// The argument list must match the CS_FORM_DECLARE use in the header, or declarations and
// definitions part ways.
CS_VALUE_CLASS_EXPORTS(SymmetricTensor, CS_FORM_DEFINE)

CS_EXPORT zek::SymmetricTensor* CS_CORE(new_SymmetricTensor__SWIG_2)(double xx, double yy, double zz, double xy,
                                                                    double yz, double zx)
{
    // The six doubles are told apart by position alone, so swapping yz and zx would still compile
    // and silently build another tensor. SymmetricTensor_set relies on the same order.
    return cs::run({}, [&] { return new zek::SymmetricTensor(xx, yy, zz, xy, yz, zx); });
}

CS_EXPORT void CS_CORE(SymmetricTensor_set)(zek::SymmetricTensor* self, double xx, double yy, double zz, double xy,
                                            double yz, double zx)
{
    cs::run({cs::self(self)}, [&] { self->set(xx, yy, zz, xy, yz, zx); });
}

CS_EXPORT double CS_CORE(SymmetricTensor_trace)(const zek::SymmetricTensor* self)
{
    return cs::run({cs::self(self)}, [&] { return self->trace(); });
}

CS_EXPORT zek::SymmetricTensor* CS_CORE(SymmetricTensor_deviator)(const zek::SymmetricTensor* self)
{
    // Self is const and stays as it was; the deviator reaches the caller as a separate tensor.
    return cs::run({cs::self(self)}, [&] { return self->deviator(); });
}

CS_EXPORT zek::SymmetricTensor* CS_CORE(SymmetricTensor_identity)()
{
    // A static core function with no object to check, hence the empty guard list.
    return cs::run({}, [] { return zek::SymmetricTensor::identity(); });
}

CS_EXPORT double CS_CORE(SymmetricTensor_vonMises)(const zek::SymmetricTensor* self)
{
    return cs::run({cs::self(self)}, [&] { return self->vonMises(); });
}

CS_EXPORT double CS_CORE(SymmetricTensor_firstPrincipalValue)(const zek::SymmetricTensor* self)
{
    // Each principal value or vector is a separate request to the core; nothing is kept here
    // between calls.
    return cs::run({cs::self(self)}, [&] { return self->firstPrincipalValue(); });
}

CS_EXPORT double CS_CORE(SymmetricTensor_secondPrincipalValue)(const zek::SymmetricTensor* self)
{
    return cs::run({cs::self(self)}, [&] { return self->secondPrincipalValue(); });
}

CS_EXPORT double CS_CORE(SymmetricTensor_thirdPrincipalValue)(const zek::SymmetricTensor* self)
{
    return cs::run({cs::self(self)}, [&] { return self->thirdPrincipalValue(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(SymmetricTensor_firstPrincipalVector)(const zek::SymmetricTensor* self)
{
    return cs::run({cs::self(self)}, [&] { return self->firstPrincipalVector(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(SymmetricTensor_secondPrincipalVector)(const zek::SymmetricTensor* self)
{
    return cs::run({cs::self(self)}, [&] { return self->secondPrincipalVector(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(SymmetricTensor_thirdPrincipalVector)(const zek::SymmetricTensor* self)
{
    return cs::run({cs::self(self)}, [&] { return self->thirdPrincipalVector(); });
}

// Each line ties an exported upper-case name to its lower-case component; a mismatched pair would
// compile and read the wrong one.
CS_COMPONENT_EXPORTS(SymmetricTensor, XX, double, xx, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(SymmetricTensor, YY, double, yy, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(SymmetricTensor, ZZ, double, zz, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(SymmetricTensor, XY, double, xy, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(SymmetricTensor, YZ, double, yz, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(SymmetricTensor, ZX, double, zx, CS_FORM_DEFINE)
