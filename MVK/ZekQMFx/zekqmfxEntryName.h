#pragma once
// Checks of names that the application gives for one component of an entry
// name (user text files, texture images).

#include "zekStr.h"

namespace zek {
namespace qmfx {

// True when the name holds no folder separator ('\' or '/'), no ".." and no
// control character, so that the entry built from it stays in its folder.
bool isSafeEntryNamePart(const zek::Str& name);

} // namespace qmfx
} // namespace zek
