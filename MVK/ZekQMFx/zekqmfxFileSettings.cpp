/*
 * Defines how the settings are created, copied and destroyed; both moves cast the source to a
 * const reference, which picks the copying overload instead of the move calling itself.
 */
#include "zekqmfxFileSettings.h"

namespace zek {
namespace qmfx {

FileSettings::FileSettings() : binary(true), createDigitalSignature(false), compressionLevel(5) {}

FileSettings::FileSettings(const FileSettings& other) = default;

FileSettings::FileSettings(FileSettings&& other) : FileSettings(static_cast<const FileSettings&>(other)) {}

FileSettings& FileSettings::operator=(const FileSettings& other) = default;

FileSettings& FileSettings::operator=(FileSettings&& other)
{
    return *this = static_cast<const FileSettings&>(other);
}

FileSettings::~FileSettings() {}

} // namespace qmfx
} // namespace zek
