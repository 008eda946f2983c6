/*
 * Flat C entry points through which managed code drives a zek::qmfx::File. A call passes through
 * cs::run, which gets the list of checked pointer arguments and a lambda making the C++ call; only
 * delete_File skips it and goes straight to cs::release. A handle from new_File is then opened,
 * created or opened for append before its contents are used, and the databases, cases and settings
 * handed out belong to that File, so they must not be used after its last reference is gone.
 */
#include "csFile.h"

#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"

CS_EXPORT zek::qmfx::File* CS_QMFX(new_File)()
{
    // The check list is empty because no pointer comes in. Allocation and the taking of the
    // caller's reference both happen inside the lambda, so a throwing constructor is handled by
    // the guard and leaves no half-counted object.
    return cs::run({}, [] { return cs::counted(new zek::qmfx::File()); });
}

CS_EXPORT void CS_QMFX(delete_File)(zek::qmfx::File* self)
{
    // Gives back one reference instead of deleting, so call it once for each new_File and not for
    // a File pointer obtained otherwise.
    cs::release(self);
}

CS_EXPORT unsigned int CS_QMFX(File_open)(zek::qmfx::File* self, const zek::Str* filename)
{
    return cs::run({cs::self(self), cs::cref(filename)}, [&] { return self->open(*filename); });
}

CS_EXPORT unsigned int CS_QMFX(File_create)(zek::qmfx::File* self, const zek::Str* filename,
                                            const zek::qmfx::FileSettings* fileSettings)
{
    // The lambda dereferences all three pointers, so all three stand in the list; a pointer
    // parameter added later needs its own entry before it may be dereferenced.
    return cs::run({cs::self(self), cs::cref(filename), cs::cref(fileSettings)},
                   [&] { return self->create(*filename, *fileSettings); });
}

CS_EXPORT unsigned int CS_QMFX(File_openForAppend)(zek::qmfx::File* self, const zek::Str* filename)
{
    return cs::run({cs::self(self), cs::cref(filename)}, [&] { return self->openForAppend(*filename); });
}

CS_EXPORT unsigned int CS_QMFX(File_close)(zek::qmfx::File* self)
{
    return cs::run({cs::self(self)}, [&] { return self->close(); });
}

CS_EXPORT zek::Str* CS_QMFX(File_userTextFileName)(const zek::qmfx::File* self, unsigned int textFileIndex)
{
    return cs::run({cs::self(self)}, [&] { return self->userTextFileName(textFileIndex); });
}

CS_EXPORT zek::Str* CS_QMFX(File_userTextFileContent)(const zek::qmfx::File* self, unsigned int textFileIndex)
{
    return cs::run({cs::self(self)}, [&] { return self->userTextFileContent(textFileIndex); });
}

CS_EXPORT unsigned int CS_QMFX(File_addUserTextFile)(zek::qmfx::File* self, const zek::Str* filename,
                                                     const zek::Str* content)
{
    return cs::run({cs::self(self), cs::cref(filename), cs::cref(content)},
                   [&] { return self->addUserTextFile(*filename, *content); });
}

CS_EXPORT int CS_QMFX(File_unusedDatabaseId)(const zek::qmfx::File* self)
{
    return cs::run({cs::self(self)}, [&] { return self->unusedDatabaseId(); });
}

CS_EXPORT zek::qmfx::Database* CS_QMFX(File_database)(zek::qmfx::File* self, unsigned int databaseIndex)
{
    // No cs::counted here, unlike new_File: the pointer is borrowed and the managed side has no
    // reference to give back for it.
    return cs::run({cs::self(self)}, [&] { return self->database(databaseIndex); });
}

CS_EXPORT int CS_QMFX(File_unusedFileCaseId)(const zek::qmfx::File* self)
{
    return cs::run({cs::self(self)}, [&] { return self->unusedFileCaseId(); });
}

CS_EXPORT zek::qmfx::Case* CS_QMFX(File_fileCase)(const zek::qmfx::File* self, unsigned int caseIndex)
{
    // A handle of the managed side is not const; the case itself is the file's.
    return cs::run({cs::self(self)}, [&] { return const_cast<zek::qmfx::Case*>(self->fileCase(caseIndex)); });
}

CS_EXPORT zek::qmfx::FileSettings* CS_QMFX(File_settings)(const zek::qmfx::File* self)
{
    // The cast drops const without copying, so a FileSettings setter called on this handle writes
    // into the file's own settings object.
    return cs::run({cs::self(self)}, [&] { return const_cast<zek::qmfx::FileSettings*>(self->settings()); });
}

CS_EXPORT unsigned int CS_QMFX(File_isQMFxFile)(const zek::Str* filename)
{
    // A static query on a name: there is no File to check, and none has to be opened first.
    return cs::run({cs::cref(filename)}, [&] { return zek::qmfx::File::isQMFxFile(*filename); });
}

CS_EXPORT unsigned int CS_QMFX(File_DatabaseCount_get)(const zek::qmfx::File* self)
{
    // Bounds the index for File_database: with a count of 3, indexes 0 to 2 give databases and 3
    // gives null.
    return cs::run({cs::self(self)}, [&] { return self->databaseCount(); });
}

CS_EXPORT unsigned int CS_QMFX(File_FileCaseCount_get)(const zek::qmfx::File* self)
{
    return cs::run({cs::self(self)}, [&] { return self->fileCaseCount(); });
}

CS_EXPORT unsigned int CS_QMFX(File_UserTextFileCount_get)(const zek::qmfx::File* self)
{
    return cs::run({cs::self(self)}, [&] { return self->userTextFileCount(); });
}
