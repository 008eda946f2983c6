#pragma once
// Where a file is: its folder, held open (O_PATH), and its name there. What
// a writer does to the file's name (looks at it, links, renames and removes
// beside it) goes through the folder held, so that it reaches the file it
// opened whatever the process's working folder becomes.

#include <memory>
#include <string>
#include <sys/stat.h>

namespace zipkit::detail {

inline bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class ZipPlace {
public:
    ZipPlace() = default;
    // The place the path leads to, symbolic links followed to their last
    // target; empty (errno set) when it cannot be found.
    static ZipPlace Of(const std::string& path);
    // Another name in the same folder (which stays open while any place
    // in it is kept).
    ZipPlace Beside(const std::string& name) const;

    bool Empty() const { return !m_folder; }
    int Folder() const { return m_folder ? m_folder->fd : -1; }
    const std::string& Name() const { return m_name; }
    // For messages: the path it was found from, with the links followed as
    // text; and the folder of that.
    const std::string& Path() const { return m_path; }
    std::string FolderPath() const;
    // What the name is now, itself (a link is not followed); false, errno
    // set, when it cannot be looked at.
    bool Stat(struct stat* st) const;

private:
    struct Held {
        explicit Held(int f) : fd(f) {}
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        int fd;
    };
    std::shared_ptr<const Held> m_folder;
    std::string m_name;
    std::string m_path;
};

} // namespace zipkit::detail
