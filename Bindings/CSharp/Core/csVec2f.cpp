/*
 * Defines the single-precision two-component vector exports through the shared CS_VEC2_EXPORTS
 * form.
 */
#include "csVec2f.h"

CS_VEC2_EXPORTS(Vec2f, float, CS_FORM_DEFINE)
