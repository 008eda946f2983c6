#pragma once
// Functions the binding adds to core classes, called by their classes' exports. Core
// exceptions pass through to the calling export's guard.

#include "zekCoreComponent.h"
#include "zekImage.h"
#include "zekLogDestinationConsole.h"
#include "zekLogDestinationFile.h"
#include "zekInitializationOptions.h"
#include "zekInstance.h"
#include "zekMat4d.h"
#include "zekStr.h"

#include <string>

namespace cscore {

// The object becomes the core's sum of itself and the other; unchanged when that throws.
void zek_Str_add(zek::Str& self, const zek::Str& other);
bool zek_Str_lessThan(const zek::Str& self, const zek::Str& other);
// Neither less nor equal; equality is tested only when less-than is false.
bool zek_Str_moreThan(const zek::Str& self, const zek::Str& other);
// The text as UTF-8: a surrogate pair as one 4-byte character, each unpaired surrogate
// as U+FFFD (EF BF BD), as the file writer stores it; UTF-8 cannot hold a lone one.
std::string zek_Str_toUtf8(const zek::Str& self);

// The managed default of the start-up options: failed assertions throw (action 1), so
// that they reach the running export as exceptions. Owned by the caller.
zek::InitializationOptions* new_zek_InitializationOptions();

// Starts the core; the instance is handed over with the count 0 (csCore.h), or null.
zek::Instance* zek_CoreComponent_initialize(const zek::InitializationOptions& options);

// The matrix becomes the core's product of itself (left) and the other (right), formed
// in a temporary first: a matrix times itself is its square. Unchanged when that throws.
void zek_Mat4d_multiply(zek::Mat4d* self, const zek::Mat4d& other);

// The image of a JPEG or PNG file, handed over with the count 0 (csCore.h), or null.
zek::Image* zek_ImageIoJpeg_loadImage(const zek::Str& path);
zek::Image* zek_ImageIoPng_loadImage(const zek::Str& path);

// The same object when it is of that class, else null (also for null); no reference.
zek::LogDestinationConsole* zek_LogDestinationConsole_castFromBaseClass(zek::LogDestination* base);
zek::LogDestinationFile* zek_LogDestinationFile_castFromBaseClass(zek::LogDestination* base);

} // namespace cscore
