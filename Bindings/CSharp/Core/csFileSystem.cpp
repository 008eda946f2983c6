/*
 * Passes file and directory operations to the static members of zek::FileSystem. Exports with one
 * path and a text or flag result come from the member lists in the header, so adding a name there
 * both declares and defines it. The others are written out because their arguments or results
 * differ. Text and list results are new objects that the caller must free.
 */
#include "csFileSystem.h"

// This body equals that of the flag macro; the export's return type makes the difference, a Str by
// value crossing as a new heap object.
#define CS_FILE_SYSTEM_DEFINE_TEXT(member)                                                        \
    CS_EXPORT zek::Str* CS_CORE(FileSystem_##member)(const zek::Str* path)                        \
    {                                                                                             \
        return cs::run({cs::cref(path)}, [&] { return zek::FileSystem::member(*path); });         \
    }
#define CS_FILE_SYSTEM_DEFINE_FLAG(member)                                                        \
    CS_EXPORT unsigned int CS_CORE(FileSystem_##member)(const zek::Str* path)                     \
    {                                                                                             \
        return cs::run({cs::cref(path)}, [&] { return zek::FileSystem::member(*path); });         \
    }
// Each list is expanded once, with its own macro; a member placed in the wrong list would get the
// wrong return type.
CS_FILE_SYSTEM_PATH_TO_TEXT(CS_FILE_SYSTEM_DEFINE_TEXT)
CS_FILE_SYSTEM_PATH_TO_FLAG(CS_FILE_SYSTEM_DEFINE_FLAG)
#undef CS_FILE_SYSTEM_DEFINE_TEXT
#undef CS_FILE_SYSTEM_DEFINE_FLAG

CS_EXPORT zek::Str* CS_CORE(FileSystem_currentPath)()
{
    return cs::run({}, [] { return zek::FileSystem::currentPath(); });
}

CS_EXPORT unsigned int CS_CORE(FileSystem_copyFile)(const zek::Str* sourcePath, const zek::Str* targetPath)
{
    return cs::run({cs::cref(sourcePath), cs::cref(targetPath)},
                   [&] { return zek::FileSystem::copyFile(*sourcePath, *targetPath); });
}

CS_EXPORT unsigned int CS_CORE(FileSystem_getDirectoryContents)(const zek::Str* path, std::vector<zek::Str>* files,
                                                                std::vector<zek::Str>* directories)
{
    // Only the path is checked. The lists stay out of the check because either may be null, for a
    // caller that wants files but not directories.
    return cs::run({cs::cref(path)}, [&] { return zek::FileSystem::getDirectoryContents(*path, files, directories); });
}

CS_EXPORT std::vector<zek::Str>* CS_CORE(FileSystem_getAllFilesInDirectory)(const zek::Str* path)
{
    return cs::run({cs::cref(path)}, [&] { return zek::FileSystem::getAllFilesInDirectory(*path); });
}

CS_EXPORT std::vector<zek::Str>* CS_CORE(FileSystem_findFilesInDirectory)(const zek::Str* path,
                                                                          const zek::Str* filter)
{
    return cs::run({cs::cref(path), cs::cref(filter)},
                   [&] { return zek::FileSystem::findFilesInDirectory(*path, *filter); });
}

CS_EXPORT uint64_t* CS_CORE(FileSystem_fileSize)(const zek::Str* path)
{
    // The size is boxed on the heap to keep all 64 bits: 5000000000 bytes would not fit an
    // unsigned int, whose largest value is 4294967295.
    return cs::run({cs::cref(path)}, [&] { return new uint64_t(zek::FileSystem::fileSize(*path)); });
}

CS_EXPORT unsigned int CS_CORE(FileSystem_fileContentsCrc)(const zek::Str* path, const uint64_t* byteCount)
{
    // The count is listed as well, since the lambda reads it through the pointer.
    return cs::run({cs::cref(path), cs::val(byteCount)},
                   [&] { return zek::FileSystem::fileContentsCrc(*path, *byteCount); });
}

CS_EXPORT zek::FileSystem* CS_CORE(new_FileSystem)()
{
    return cs::run({}, [] { return new zek::FileSystem(); });
}

CS_EXPORT void CS_CORE(delete_FileSystem)(zek::FileSystem* self)
{
    cs::destroy(self);
}

CS_EXPORT void CS_CORE(delete_uint64_t)(uint64_t* self)
{
    // Must be used for the box from FileSystem_fileSize, so that the library that allocated it
    // also frees it.
    cs::destroy(self);
}
