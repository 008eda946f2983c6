/*
 * Defines the float vector exports that the header declares.
 */
#include "csVec3f.h"

CS_VEC3_EXPORTS(Vec3f, float, CS_FORM_DEFINE)
