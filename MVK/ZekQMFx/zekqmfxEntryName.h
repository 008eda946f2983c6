#pragma once
// Checks of names that the application gives for one component of an entry
// name (user text files, texture images).

#include "zekStr.h"

namespace zek {
namespace qmfx {

// True when the name holds no folder separator ('\\' or '/'), no "..", no
// drive prefix ("C:") and no control character (C0, DEL or C1), so that the
// entry built from it stays in its folder.
bool isSafeEntryNamePart(const zek::Str& name);

} // namespace qmfx
} // namespace zek
