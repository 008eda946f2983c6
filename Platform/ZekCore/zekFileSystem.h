#pragma once
// File-system helpers over std::filesystem. Paths are used as given: no shell, no
// expansion of "~", variables or wildcards (but findFilesInDirectory's filter). Texts
// cross as UTF-8 file names; the separator is '/'. Nothing throws: a failure gives
// false, an empty text or list, or 0.

#include "zekStr.h"

#include <cstdint>
#include <vector>

namespace zek {

class FileSystem {
public:
    // The native separator is '/': both give the path unchanged.
    static Str fromNativeSeparators(const Str& path);
    static Str toNativeSeparators(const Str& path);
    // One '/' at the end (none added to an empty path, none twice).
    static Str addTrailingSeparator(const Str& path);
    // Without the '/' at the end, but the root "/" stays.
    static Str removeTrailingSeparator(const Str& path);
    // The last element ("c.txt" of "a/b/c.txt"), empty after a final '/'.
    static Str fileName(const Str& path);
    // The file name's text after its last '.', without the dot ("txt"); empty when there
    // is none (also for ".profile").
    static Str extension(const Str& path);
    // The path without its last element ("a/b" of "a/b/c.txt").
    static Str parentPath(const Str& path);
    // Against the current directory; the path itself when that fails.
    static Str makeAbsolute(const Str& path);
    static Str currentPath();

    static bool pathExists(const Str& path);
    // A regular file (a link to one counts).
    static bool fileExists(const Str& path);
    static bool directoryExists(const Str& path);

    // True when the directory exists afterwards. createDirectory needs the parent.
    static bool createDirectory(const Str& path);
    static bool createDirectoryTree(const Str& path);
    // Replaces an existing target file.
    static bool copyFile(const Str& sourcePath, const Str& targetPath);
    // A file or a link, never a directory.
    static bool deleteFile(const Str& path);
    // An empty directory only.
    static bool deleteDirectory(const Str& path);
    // The files and links directly in the directory (sub-directories stay); false when
    // one could not be removed.
    static bool deleteAllFilesInDirectory(const Str& path);
    // The directory with everything below it. A symbolic link is removed as a link and
    // never followed, so nothing outside the tree is touched; false for a path that is
    // itself no directory (a link to one included).
    static bool deleteDirectoryRecursive(const Str& path);

    // The names of the files and of the sub-directories directly in the directory, each
    // list sorted, replacing the lists' contents; a null list is skipped. False when the
    // path is no directory (the lists then stay as they were).
    static bool getDirectoryContents(const Str& path, std::vector<Str>* files, std::vector<Str>* directories);
    // The sorted names of the files directly in the directory.
    static std::vector<Str> getAllFilesInDirectory(const Str& path);
    // Those whose name matches the filter ('*' any text, '?' one character).
    static std::vector<Str> findFilesInDirectory(const Str& path, const Str& filter);

    // The size in bytes of a file; 0 for no file.
    static uint64_t fileSize(const Str& path);
    // CRC-32 (zlib's) of the first byteCount bytes of the file (all of a shorter one);
    // 0 when the file cannot be read.
    static unsigned int fileContentsCrc(const Str& path, uint64_t byteCount);
};

} // namespace zek
