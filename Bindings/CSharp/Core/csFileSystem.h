#pragma once
// Exports of zek::FileSystem (static members; new_FileSystem makes an object with
// nothing in it). Paths go to the core as given. A 64-bit size crosses as a pointer to a
// native uint64_t: FileSystem_fileSize gives a new one, which the caller frees with
// delete_uint64_t (null does nothing); FileSystem_fileContentsCrc reads its byte count
// through one.

#include "csCore.h"

#include "zekFileSystem.h"

#include <cstdint>
#include <vector>

namespace cs {
CS_TYPE_NAME("zek::FileSystem", zek::FileSystem);
CS_TYPE_NAME("uint64_t", uint64_t);
} // namespace cs

// One path in, a new Str out.
#define CS_FILE_SYSTEM_PATH_TO_TEXT(form)                        \
    form(fromNativeSeparators) form(toNativeSeparators) form(addTrailingSeparator) \
    form(removeTrailingSeparator) form(fileName) form(extension) form(parentPath) form(makeAbsolute)
// One path in, 1 or 0 out.
#define CS_FILE_SYSTEM_PATH_TO_FLAG(form)                                                             \
    form(pathExists) form(fileExists) form(directoryExists) form(createDirectory) form(createDirectoryTree) \
    form(deleteFile) form(deleteDirectory) form(deleteAllFilesInDirectory) form(deleteDirectoryRecursive)

#define CS_FILE_SYSTEM_DECLARE_TEXT(member) CS_EXPORT zek::Str* CS_CORE(FileSystem_##member)(const zek::Str* path);
#define CS_FILE_SYSTEM_DECLARE_FLAG(member) \
    CS_EXPORT unsigned int CS_CORE(FileSystem_##member)(const zek::Str* path);
CS_FILE_SYSTEM_PATH_TO_TEXT(CS_FILE_SYSTEM_DECLARE_TEXT)
CS_FILE_SYSTEM_PATH_TO_FLAG(CS_FILE_SYSTEM_DECLARE_FLAG)
#undef CS_FILE_SYSTEM_DECLARE_TEXT
#undef CS_FILE_SYSTEM_DECLARE_FLAG

CS_EXPORT zek::Str* CS_CORE(FileSystem_currentPath)();
CS_EXPORT unsigned int CS_CORE(FileSystem_copyFile)(const zek::Str* sourcePath, const zek::Str* targetPath);
// The two lists are the caller's, passed on as they are (a null one is skipped).
CS_EXPORT unsigned int CS_CORE(FileSystem_getDirectoryContents)(const zek::Str* path, std::vector<zek::Str>* files,
                                                                std::vector<zek::Str>* directories);
CS_EXPORT std::vector<zek::Str>* CS_CORE(FileSystem_getAllFilesInDirectory)(const zek::Str* path);
CS_EXPORT std::vector<zek::Str>* CS_CORE(FileSystem_findFilesInDirectory)(const zek::Str* path,
                                                                          const zek::Str* filter);
CS_EXPORT uint64_t* CS_CORE(FileSystem_fileSize)(const zek::Str* path);
CS_EXPORT unsigned int CS_CORE(FileSystem_fileContentsCrc)(const zek::Str* path, const uint64_t* byteCount);
CS_EXPORT zek::FileSystem* CS_CORE(new_FileSystem)();
CS_EXPORT void CS_CORE(delete_FileSystem)(zek::FileSystem* self);
CS_EXPORT void CS_CORE(delete_uint64_t)(uint64_t* self);
