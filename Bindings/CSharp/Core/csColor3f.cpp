/*
 * Defines the colour exports, mostly from the shared groups of csCore.h; the groups expanded here
 * must stay in step with those the header declares with CS_FORM_DECLARE.
 */
#include "csColor3f.h"

CS_VALUE_CLASS_EXPORTS(Color3f, CS_FORM_DEFINE)

CS_EXPORT zek::Color3f* CS_CORE(new_Color3f__SWIG_2)(float r, float g, float b)
{
    return cs::run({}, [&] { return new zek::Color3f(r, g, b); });
}

CS_COMPONENT_EXPORTS(Color3f, R, float, r, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(Color3f, G, float, g, CS_FORM_DEFINE)
CS_COMPONENT_EXPORTS(Color3f, B, float, b, CS_FORM_DEFINE)

CS_EXPORT unsigned int CS_CORE(Color3f_IsValid_get)(const zek::Color3f* self)
{
    return cs::run({cs::self(self)}, [&] { return self->isValid(); });
}
