#pragma once
// Exports of zek::qmfx::FileSettings, a plain value object (not counted): new_ makes it
// with new, delete_ deletes it (null does nothing). The fields are properties read and
// written directly; their exports skip a null settings pointer without a report (the
// getters then give 0 or null). The string getters give the address of the field inside
// the settings, valid while the settings live; nothing copies, logs or prints the
// password. A string setter given a null string reports "zek::Str const & type is null"
// and leaves the field as it was.

#include "csQmfx.h"

#include "zekqmfxFileSettings.h"

CS_EXPORT zek::qmfx::FileSettings* CS_QMFX(new_FileSettings)();
CS_EXPORT void CS_QMFX(delete_FileSettings)(zek::qmfx::FileSettings* self);
CS_EXPORT void CS_QMFX(FileSettings_Binary_set)(zek::qmfx::FileSettings* self, unsigned int value);
CS_EXPORT unsigned int CS_QMFX(FileSettings_Binary_get)(const zek::qmfx::FileSettings* self);
CS_EXPORT void CS_QMFX(FileSettings_CreateDigitalSignature_set)(zek::qmfx::FileSettings* self, unsigned int value);
CS_EXPORT unsigned int CS_QMFX(FileSettings_CreateDigitalSignature_get)(const zek::qmfx::FileSettings* self);
// Stored as given; the file clamps it to 0..9 when it is created.
CS_EXPORT void CS_QMFX(FileSettings_CompressionLevel_set)(zek::qmfx::FileSettings* self, int value);
CS_EXPORT int CS_QMFX(FileSettings_CompressionLevel_get)(const zek::qmfx::FileSettings* self);
CS_EXPORT void CS_QMFX(FileSettings_VendorName_set)(zek::qmfx::FileSettings* self, const zek::Str* value);
CS_EXPORT zek::Str* CS_QMFX(FileSettings_VendorName_get)(zek::qmfx::FileSettings* self);
CS_EXPORT void CS_QMFX(FileSettings_ApplicationName_set)(zek::qmfx::FileSettings* self, const zek::Str* value);
CS_EXPORT zek::Str* CS_QMFX(FileSettings_ApplicationName_get)(zek::qmfx::FileSettings* self);
CS_EXPORT void CS_QMFX(FileSettings_Password_set)(zek::qmfx::FileSettings* self, const zek::Str* value);
CS_EXPORT zek::Str* CS_QMFX(FileSettings_Password_get)(zek::qmfx::FileSettings* self);
