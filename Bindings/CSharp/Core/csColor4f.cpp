/*
 * Defines the exports of the four-component colour, with alpha as one more component group.
 */
#include "csColor4f.h"

CS_VALUE_CLASS_EXPORTS(Color4f, CS_FORM_DEFINE)

CS_EXPORT zek::Color4f* CS_CORE(new_Color4f__SWIG_2)(float r, float g, float b, float a)
{
    // The suffix is 2 because CS_VALUE_CLASS_EXPORTS already takes 0 for the default and 1 for the
    // copy.
    return cs::run({}, [&] { return new zek::Color4f(r, g, b, a); });
}

CS_COMPONENT_EXPORTS(Color4f, R, float, r, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(Color4f, G, float, g, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(Color4f, B, float, b, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(Color4f, A, float, a, CS_FORM_DEFINE)

CS_EXPORT unsigned int CS_CORE(Color4f_IsValid_get)(const zek::Color4f* self)
{
    return cs::run({cs::self(self)}, [&] { return self->isValid(); });
}
