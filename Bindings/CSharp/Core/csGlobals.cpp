/*
 * Gives the managed side the values that mark a number or vector as undefined, with the thresholds
 * that go with them. Numbers cross by value, while the vector crosses as the address of one object
 * shared by all callers.
 */
#include "csGlobals.h"

namespace {

// A writable object of this library, built at load (the header's constant may sit in
// read-only memory, and the managed side gets a non-constant address).
zek::Vec3d globalsUndefinedVector(zek::Globals::UNDEFINED_DOUBLE, zek::Globals::UNDEFINED_DOUBLE,
                                  zek::Globals::UNDEFINED_DOUBLE);

} // namespace

CS_EXPORT int CS_CORE(UNDEFINED_INT_get)()
{
    return cs::run({}, [] { return zek::UNDEFINED_INT; });
}

CS_EXPORT double CS_CORE(UNDEFINED_FLOAT_THRESHOLD_get)()
{
    // Widening a float to double is exact, so a float value widened in the same way compares with
    // this threshold just as it would in float.
    return cs::run({}, [] { return static_cast<double>(zek::UNDEFINED_FLOAT_THRESHOLD); });
}

CS_EXPORT zek::Vec3d* CS_CORE(UNDEFINED_VECTOR_get)()
{
    // Returns a pointer to the shared object, so nothing is allocated and delete_Vec3d must not be
    // called on it.
    return cs::run({}, [] { return &globalsUndefinedVector; });
}

CS_EXPORT unsigned int CS_CORE(Globals_UNDEFINED_UINT_get)()
{
    return cs::run({}, [] { return zek::Globals::UNDEFINED_UINT; });
}

CS_EXPORT double CS_CORE(Globals_UNDEFINED_DOUBLE_get)()
{
    return cs::run({}, [] { return zek::Globals::UNDEFINED_DOUBLE; });
}

CS_EXPORT double CS_CORE(Globals_UNDEFINED_DOUBLE_THRESHOLD_get)()
{
    return cs::run({}, [] { return zek::Globals::UNDEFINED_DOUBLE_THRESHOLD; });
}

CS_EXPORT float CS_CORE(Globals_UNDEFINED_FLOAT_get)()
{
    return cs::run({}, [] { return zek::Globals::UNDEFINED_FLOAT; });
}

CS_EXPORT zek::Globals* CS_CORE(new_Globals)()
{
    return cs::run({}, [] { return new zek::Globals(); });
}

CS_EXPORT void CS_CORE(delete_Globals)(zek::Globals* self)
{
    cs::destroy(self);
}
