/*
 * Defines the double-precision two-component vector exports through the shared CS_VEC2_EXPORTS
 * form.
 */
#include "csVec2d.h"

CS_VEC2_EXPORTS(Vec2d, double, CS_FORM_DEFINE)
