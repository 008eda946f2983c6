/*
 * Defines the core library's registration exports, which csCore.h declares.
 */
#include "csCore.h"

CS_DEFINE_REGISTRATION(core)
