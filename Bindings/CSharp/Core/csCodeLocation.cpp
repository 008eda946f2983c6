/*
 * Carries source locations across the binding, for instance to the logging exports, which take one
 * with each message. Locations are made here, read through the getters and released with
 * cs::destroy.
 */
#include "csCodeLocation.h"

CS_EXPORT zek::CodeLocation* CS_CORE(new_CodeLocation__SWIG_0)()
{
    return cs::run({}, [] { return new zek::CodeLocation(); });
}

CS_EXPORT zek::CodeLocation* CS_CORE(new_CodeLocation__SWIG_1)(const char* fileName, const char* functionName,
                                                                 int lineNumber)
{
    // The two texts are left out of the checked arguments on purpose: null is accepted for them,
    // so listing them would turn a valid call into a failure.
    return cs::run({}, [&] { return new zek::CodeLocation(fileName, functionName, lineNumber); });
}

CS_EXPORT zek::CodeLocation* CS_CORE(new_CodeLocation__SWIG_2)(const zek::CodeLocation* other)
{
    return cs::run({cs::cref(other)}, [&] { return new zek::CodeLocation(*other); });
}

CS_EXPORT void* CS_CORE(CodeLocation_fileName)(const zek::CodeLocation* self)
{
    return cs::run({cs::self(self)}, [&] { return self->fileName(); });
}

CS_EXPORT void* CS_CORE(CodeLocation_shortFileName)(const zek::CodeLocation* self)
{
    return cs::run({cs::self(self)}, [&] { return self->shortFileName(); });
}

CS_EXPORT void* CS_CORE(CodeLocation_functionName)(const zek::CodeLocation* self)
{
    return cs::run({cs::self(self)}, [&] { return self->functionName(); });
}

CS_EXPORT int CS_CORE(CodeLocation_lineNumber)(const zek::CodeLocation* self)
{
    return cs::run({cs::self(self)}, [&] { return self->lineNumber(); });
}

CS_EXPORT void CS_CORE(CodeLocation_swap)(zek::CodeLocation* self, zek::CodeLocation* other)
{
    // Unlike the copy constructor's argument, the other location is passed through cs::ref, as the
    // swap modifies both objects.
    cs::run({cs::self(self), cs::ref(other)}, [&] { self->swap(*other); });
}

CS_EXPORT void CS_CORE(delete_CodeLocation)(zek::CodeLocation* self)
{
    cs::destroy(self);
}

CS_EXPORT void* CS_CORE(ZEK_CODELOC_FUNCNAME_get)()
{
    return cs::managedString("");
}
