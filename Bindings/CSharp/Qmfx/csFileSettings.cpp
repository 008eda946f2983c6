/*
 * Lets managed code make, fill and delete a FileSettings value by reading and writing its public
 * fields directly. Numeric and flag exports test the settings pointer themselves and need no
 * guard, while the three string setters share one guarded helper because their copy can throw.
 * String getters hand out the address of the live field, so what they return changes with the next
 * set and dies with the settings.
 */
#include "csFileSettings.h"

namespace {

// A string field's setter: the string checked first, then a null settings pointer
// skipped. The copy allocates, so it runs under the guard.
void fileSettingsSetText(zek::qmfx::FileSettings* self, zek::Str zek::qmfx::FileSettings::*field,
                         const zek::Str* value)
{
    // Only the string is listed. Adding cs::self(self) would turn the silent skip of null settings
    // into a report; as it stands, a null string is reported even when the settings are null too.
    cs::run({cs::cref(value)}, [&] {
        // The member pointer selects the field, so one body serves vendorName, applicationName and
        // password.
        if (self) self->*field = *value;
    });
}

} // namespace

CS_EXPORT zek::qmfx::FileSettings* CS_QMFX(new_FileSettings)()
{
    // Plain new without cs::counted, since the settings carry no reference count; the match is
    // cs::destroy, not cs::release.
    return cs::run({}, [] { return new zek::qmfx::FileSettings(); });
}

CS_EXPORT void CS_QMFX(delete_FileSettings)(zek::qmfx::FileSettings* self)
{
    // Only for settings made by new_FileSettings; the pointer from File_settings belongs to its
    // File and must not come here.
    cs::destroy(self);
}

CS_EXPORT void CS_QMFX(FileSettings_Binary_set)(zek::qmfx::FileSettings* self, unsigned int value)
{
    if (self) self->binary = cs::flag(value);
}

CS_EXPORT unsigned int CS_QMFX(FileSettings_Binary_get)(const zek::qmfx::FileSettings* self)
{
    // && binds tighter than ?:, so null settings and a false flag both give 0.
    return self && self->binary ? 1u : 0u;
}

CS_EXPORT void CS_QMFX(FileSettings_CreateDigitalSignature_set)(zek::qmfx::FileSettings* self, unsigned int value)
{
    if (self) self->createDigitalSignature = cs::flag(value);
}

CS_EXPORT unsigned int CS_QMFX(FileSettings_CreateDigitalSignature_get)(const zek::qmfx::FileSettings* self)
{
    return self && self->createDigitalSignature ? 1u : 0u;
}

CS_EXPORT void CS_QMFX(FileSettings_CompressionLevel_set)(zek::qmfx::FileSettings* self, int value)
{
    if (self) self->compressionLevel = value;
}

CS_EXPORT int CS_QMFX(FileSettings_CompressionLevel_get)(const zek::qmfx::FileSettings* self)
{
    // The stored number comes back unclamped: after setting 12 this gives 12. A result of 0 can
    // also mean null settings.
    return self ? self->compressionLevel : 0;
}

CS_EXPORT void CS_QMFX(FileSettings_VendorName_set)(zek::qmfx::FileSettings* self, const zek::Str* value)
{
    fileSettingsSetText(self, &zek::qmfx::FileSettings::vendorName, value);
}

CS_EXPORT zek::Str* CS_QMFX(FileSettings_VendorName_get)(zek::qmfx::FileSettings* self)
{
    return self ? &self->vendorName : nullptr;
}

CS_EXPORT void CS_QMFX(FileSettings_ApplicationName_set)(zek::qmfx::FileSettings* self, const zek::Str* value)
{
    fileSettingsSetText(self, &zek::qmfx::FileSettings::applicationName, value);
}

CS_EXPORT zek::Str* CS_QMFX(FileSettings_ApplicationName_get)(zek::qmfx::FileSettings* self)
{
    return self ? &self->applicationName : nullptr;
}

CS_EXPORT void CS_QMFX(FileSettings_Password_set)(zek::qmfx::FileSettings* self, const zek::Str* value)
{
    fileSettingsSetText(self, &zek::qmfx::FileSettings::password, value);
}

CS_EXPORT zek::Str* CS_QMFX(FileSettings_Password_get)(zek::qmfx::FileSettings* self)
{
    return self ? &self->password : nullptr;
}
