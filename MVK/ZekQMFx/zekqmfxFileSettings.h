#pragma once
// FileSettings: the choices File::create applies to a new container.

#include "zekqmfxExport.h"
#include "zekStr.h"

namespace zek {
namespace qmfx {

class ZEKQMFX_EXPORT FileSettings {
public:
    // Binary data entries, no signature, level 5, no names, no password.
    FileSettings();
    FileSettings(const FileSettings& other);
    // Copies every member; the source keeps its values.
    FileSettings(FileSettings&& other);
    FileSettings& operator=(const FileSettings& other);
    FileSettings& operator=(FileSettings&& other);
    ~FileSettings();

    // Data entries of new databases are binary (true) or text (false): every
    // database the File writes until its next create, those of its appends
    // too (a File that created none writes binary ones).
    bool binary;
    // A digital signature (an integrity checksum) is stored at close.
    bool createDigitalSignature;
    // Zip level; below 0 counts as 0, above 9 as 9. Kept as given.
    int compressionLevel;
    zek::Str vendorName;
    zek::Str applicationName;
    // Empty: no encryption; else WinZip AES-256 of every entry.
    zek::Str password;
};

} // namespace qmfx
} // namespace zek
