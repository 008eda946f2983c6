#pragma once
// The property model of the older viewer API: typed property values
// (QMPropertyValue) and property groups (QMLegacyPropertyGroupAPI), with
// their pointer arrays and QMResultSectionIDArray.

#include "QMOLegacyPropertyGroupAPI.h"
#include "QMOPropertyValue.h"
#include "QMOResultSectionIDArray.h"
