/*
 * Turns each text path into a std::filesystem path through UTF-8, runs the operation in its
 * error-code form and maps a failure to a plain result. The listing methods share one directory
 * reader that filters by entry type and sorts the names, and the CRC reads the file through C
 * stdio and zlib. No state is kept between calls, so an answer about a path can be outdated as
 * soon as another process changes the file system.
 */
#include "zekFileSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zek {

namespace {

namespace fs = std::filesystem;

// Names the encoding explicitly, so the bytes are read as UTF-8 whatever the locale.
fs::path fileSystemPath(const Str& path)
{
    return fs::u8path(path.toUtf8());
}

Str fileSystemText(const fs::path& path)
{
    return Str(path.u8string().c_str());
}

// The names of the directory's entries that the test accepts (given the entry's status,
// links not followed), sorted; false when the path is no directory.
template <typename Accept>
bool fileSystemList(const Str& path, std::vector<Str>& names, Accept accept)
{
    std::error_code error;
    fs::directory_iterator it(fileSystemPath(path), error);
    if (error) return false;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return false;
        const fs::file_status status = it->status(error);
        if (error) continue;
        if (accept(status)) names.push_back(fileSystemText(it->path().filename()));
    }
    // A failed increment makes the iterator equal to the end, so the loop stops and this check
    // reports the broken listing. The names gathered until then stay in the list.
    if (error) return false;
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return true;
}

bool fileSystemIsFile(const fs::file_status& status)
{
    return fs::is_regular_file(status);
}

bool fileSystemIsDirectory(const fs::file_status& status)
{
    return fs::is_directory(status);
}

} // namespace

Str FileSystem::fromNativeSeparators(const Str& path)
{
    return path;
}

Str FileSystem::toNativeSeparators(const Str& path)
{
    return path;
}

Str FileSystem::addTrailingSeparator(const Str& path)
{
    // An empty path stays empty because adding '/' would turn it into the root.
    if (path.isEmpty() || path.utf16()[path.size() - 1] == u'/') return path;
    return path + Str("/");
}

Str FileSystem::removeTrailingSeparator(const Str& path)
{
    // Strips every final '/', so "a/b//" gives "a/b"; the size test keeps the last unit, so "/"
    // and "//" both give "/".
    std::u16string units(path.utf16(), path.size());
    while (units.size() > 1 && units.back() == u'/') units.pop_back();
    return Str(units.c_str());
}

Str FileSystem::fileName(const Str& path)
{
    return fileSystemText(fileSystemPath(path).filename());
}

Str FileSystem::extension(const Str& path)
{
    const std::string name = fileName(path).toUtf8();
    const size_t dot = name.find_last_of('.');
    // A dot at index 0 starts a hidden file's name, not an extension. "a.tar.gz" gives "gz", and
    // "name." gives an empty text because nothing follows the dot.
    if (dot == std::string::npos || dot == 0) return Str();
    return Str(name.substr(dot + 1).c_str());
}

Str FileSystem::parentPath(const Str& path)
{
    // A final '/' counts as an empty last element, so "a/b/" gives "a/b", not "a"; a bare "c.txt"
    // gives an empty text.
    return fileSystemText(fileSystemPath(path).parent_path());
}

Str FileSystem::makeAbsolute(const Str& path)
{
    std::error_code error;
    // Works on the text and the current directory only: the path need not exist, and links are not
    // resolved.
    const fs::path absolute = fs::absolute(fileSystemPath(path), error);
    return error ? path : fileSystemText(absolute);
}

Str FileSystem::currentPath()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? Str() : fileSystemText(current);
}

bool FileSystem::pathExists(const Str& path)
{
    std::error_code error;
    // Follows links, so a link whose target is gone counts as missing.
    return fs::exists(fileSystemPath(path), error);
}

bool FileSystem::fileExists(const Str& path)
{
    std::error_code error;
    return fs::is_regular_file(fileSystemPath(path), error);
}

bool FileSystem::directoryExists(const Str& path)
{
    std::error_code error;
    return fs::is_directory(fileSystemPath(path), error);
}

bool FileSystem::createDirectory(const Str& path)
{
    std::error_code error;
    const fs::path p = fileSystemPath(path);
    // The return value is ignored because it is false for a directory that was already there. The
    // check below decides instead, and gives false when a file occupies the path.
    fs::create_directory(p, error);
    return fs::is_directory(p, error);
}

bool FileSystem::createDirectoryTree(const Str& path)
{
    std::error_code error;
    const fs::path p = fileSystemPath(path);
    // Makes the missing parents as well; as in createDirectory, only the state afterwards counts.
    fs::create_directories(p, error);
    return fs::is_directory(p, error);
}

bool FileSystem::copyFile(const Str& sourcePath, const Str& targetPath)
{
    std::error_code error;
    return fs::copy_file(fileSystemPath(sourcePath), fileSystemPath(targetPath), fs::copy_options::overwrite_existing,
                         error) &&
           !error;
}

bool FileSystem::deleteFile(const Str& path)
{
    std::error_code error;
    const fs::path p = fileSystemPath(path);
    // Looks at the link itself, so a link to a directory can be deleted here. A real directory
    // must be turned away first, since remove would also delete an empty one.
    const fs::file_status status = fs::symlink_status(p, error);
    if (error || fs::is_directory(status) || !fs::exists(status)) return false;
    return fs::remove(p, error) && !error;
}

bool FileSystem::deleteDirectory(const Str& path)
{
    std::error_code error;
    const fs::path p = fileSystemPath(path);
    // Without this test remove would delete a plain file or a link too. A directory with entries
    // passes it, but then makes remove fail.
    if (!fs::is_directory(fs::symlink_status(p, error))) return false;
    return fs::remove(p, error) && !error;
}

bool FileSystem::deleteAllFilesInDirectory(const Str& path)
{
    std::error_code error;
    const fs::path dir = fileSystemPath(path);
    std::vector<Str> names;
    if (!fileSystemList(path, names, [](const fs::file_status&) { return true; })) return false;
    bool ok = true;
    for (const Str& name : names) {
        const fs::path entry = dir / fileSystemPath(name);
        // Judged without following links: a link to a directory is removed, while a real
        // sub-directory is left alone.
        if (fs::is_directory(fs::symlink_status(entry, error))) continue;
        // A failure is remembered and the remaining entries are still tried. An entry that
        // vanished since the listing counts as a failure too, as remove then returns false.
        if (!fs::remove(entry, error) || error) ok = false;
    }
    return ok;
}

bool FileSystem::deleteDirectoryRecursive(const Str& path)
{
    std::error_code error;
    const fs::path p = fileSystemPath(path);
    if (!fs::is_directory(fs::symlink_status(p, error))) return false;
    // remove_all takes links as they are: it never descends through one.
    const std::uintmax_t removed = fs::remove_all(p, error);
    // The largest uintmax_t is how remove_all reports an error; part of the tree may be gone by
    // then.
    return removed != static_cast<std::uintmax_t>(-1) && !error;
}

bool FileSystem::getDirectoryContents(const Str& path, std::vector<Str>* files, std::vector<Str>* directories)
{
    // Both lists are read into locals first, so a failure in either pass leaves the caller's lists
    // untouched. The directory is read twice, and a change in between may show in only one of
    // them.
    std::vector<Str> fileNames;
    std::vector<Str> directoryNames;
    if (!fileSystemList(path, fileNames, fileSystemIsFile)) return false;
    if (!fileSystemList(path, directoryNames, fileSystemIsDirectory)) return false;
    if (files) files->swap(fileNames);
    if (directories) directories->swap(directoryNames);
    return true;
}

std::vector<Str> FileSystem::getAllFilesInDirectory(const Str& path)
{
    std::vector<Str> names;
    // A listing that fails midway leaves a partial list, which must not pass for a full one.
    if (!fileSystemList(path, names, fileSystemIsFile)) names.clear();
    return names;
}

std::vector<Str> FileSystem::findFilesInDirectory(const Str& path, const Str& filter)
{
    std::vector<Str> names = getAllFilesInDirectory(path);
    // remove_if keeps the order of the names that stay, so the result is still sorted.
    names.erase(std::remove_if(names.begin(), names.end(), [&](const Str& name) { return !name.matches(filter); }),
                names.end());
    return names;
}

uint64_t FileSystem::fileSize(const Str& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fileSystemPath(path), error);
    // On an error file_size returns the largest value, so it has to be replaced. An empty file
    // gives 0 as well.
    return error ? 0 : uint64_t(size);
}

unsigned int FileSystem::fileContentsCrc(const Str& path, uint64_t byteCount)
{
    const std::string name = path.toUtf8();
    std::FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
    if (!file) return 0;
    std::vector<unsigned char> buffer(size_t(1) << 20);
    // The CRC of no bytes is 0, so an empty file or a byteCount of 0 gives the same result as an
    // unreadable file.
    uLong crc = crc32(0L, Z_NULL, 0);
    while (byteCount > 0) {
        // Reads at most 1 MiB at a time, which also keeps each length within zlib's uInt. A
        // byteCount of 2500000 takes reads of 1048576, 1048576 and 402848 bytes.
        const size_t want = size_t(std::min<uint64_t>(byteCount, buffer.size()));
        const size_t got = std::fread(buffer.data(), 1, want, file);
        if (got == 0) break;
        crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
        byteCount -= got;
    }
    std::fclose(file);
    return static_cast<unsigned int>(crc);
}

} // namespace zek
