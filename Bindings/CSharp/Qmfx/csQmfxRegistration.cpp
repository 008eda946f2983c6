/*
 * Expands the shared registration macro once for the qmfx binding module.
 */
#include "csQmfx.h"

CS_DEFINE_REGISTRATION(qmfx)
