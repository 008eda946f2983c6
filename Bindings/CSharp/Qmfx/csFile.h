#pragma once
// Exports of zek::qmfx::File, the counted container file: new_File takes one reference
// for the caller, delete_File gives it back (the file goes with its last reference,
// without closing an open container). The three counts are properties. The databases,
// cases and settings it returns are its own (borrowed); text results are new strings
// the caller frees.

#include "csQmfx.h"

#include "zekqmfxFile.h"

CS_EXPORT zek::qmfx::File* CS_QMFX(new_File)();
CS_EXPORT void CS_QMFX(delete_File)(zek::qmfx::File* self);
CS_EXPORT unsigned int CS_QMFX(File_open)(zek::qmfx::File* self, const zek::Str* filename);
CS_EXPORT unsigned int CS_QMFX(File_create)(zek::qmfx::File* self, const zek::Str* filename,
                                            const zek::qmfx::FileSettings* fileSettings);
CS_EXPORT unsigned int CS_QMFX(File_openForAppend)(zek::qmfx::File* self, const zek::Str* filename);
CS_EXPORT unsigned int CS_QMFX(File_close)(zek::qmfx::File* self);
CS_EXPORT zek::Str* CS_QMFX(File_userTextFileName)(const zek::qmfx::File* self, unsigned int textFileIndex);
CS_EXPORT zek::Str* CS_QMFX(File_userTextFileContent)(const zek::qmfx::File* self, unsigned int textFileIndex);
CS_EXPORT unsigned int CS_QMFX(File_addUserTextFile)(zek::qmfx::File* self, const zek::Str* filename,
                                                     const zek::Str* content);
CS_EXPORT int CS_QMFX(File_unusedDatabaseId)(const zek::qmfx::File* self);
// Null past the last database.
CS_EXPORT zek::qmfx::Database* CS_QMFX(File_database)(zek::qmfx::File* self, unsigned int databaseIndex);
CS_EXPORT int CS_QMFX(File_unusedFileCaseId)(const zek::qmfx::File* self);
// The const overload's case; null past the last case.
CS_EXPORT zek::qmfx::Case* CS_QMFX(File_fileCase)(const zek::qmfx::File* self, unsigned int caseIndex);
CS_EXPORT zek::qmfx::FileSettings* CS_QMFX(File_settings)(const zek::qmfx::File* self);
CS_EXPORT unsigned int CS_QMFX(File_isQMFxFile)(const zek::Str* filename);
CS_EXPORT unsigned int CS_QMFX(File_DatabaseCount_get)(const zek::qmfx::File* self);
CS_EXPORT unsigned int CS_QMFX(File_FileCaseCount_get)(const zek::qmfx::File* self);
CS_EXPORT unsigned int CS_QMFX(File_UserTextFileCount_get)(const zek::qmfx::File* self);
