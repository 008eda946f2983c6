#pragma once
// Files beside a container, for the tests of what a writer's open removes:
// what a name in a folder is (type, inode, links, owner, bytes), the names in
// a folder, a child process that holds a file (locked, or open and being
// written) until the test lets it go, and the copy that a close killed at its
// rename leaves beside the file.

#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace filesbeside {

// What a name in a folder is. The bytes: a file's contents, a symbolic link's
// target, a folder's names.
struct Seen {
    bool present = false;
    mode_t type = 0;
    ino_t inode = 0;
    nlink_t links = 0;
    uid_t owner = 0;
    std::string bytes;

    bool operator==(const Seen& o) const
    {
        return present == o.present && type == o.type && inode == o.inode && links == o.links &&
               owner == o.owner && bytes == o.bytes;
    }
    bool operator!=(const Seen& o) const { return !(*this == o); }
};

// The name as it stands (not followed when a link).
Seen look(const std::string& path);

// What was seen, in a line.
std::string describe(const Seen& seen);
// How GoogleTest prints it.
void PrintTo(const Seen& seen, std::ostream* out);

// The names in a folder (without "." and "..").
std::set<std::string> namesIn(const std::string& folder);

// The bytes of a file ("" when it cannot be read).
std::string bytesOf(const std::string& path);

// A child process that holds a file until released: with a POSIX record
// lock, an flock or an OFD lock over all of it, or open without a lock,
// written before it is ready (kFirstPart) and after it is released
// (kSecondPart). The file exists before.
class Holder {
public:
    enum How { POSIX_LOCK, FLOCK, OFD_LOCK, WRITING };
    static constexpr const char kFirstPart[] = "written while held\n";
    static constexpr const char kSecondPart[] = "written once released\n";

    Holder(const std::string& path, How how);
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    // Whether the child holds the file.
    bool ready() const { return m_ready; }
    // Lets the child go and waits for it: true when it held the file and
    // ended well (a writer wrote its second part).
    bool release();

private:
    pid_t m_child = -1;
    int m_go = -1;
    bool m_ready = false;
};

// Forks a child that opens the container at the path for append, replaces
// its text "big" with a short one (so that its close writes the file anew)
// and is killed at the rename of its close. Returns the name of the one file
// that the kill left in the folder; empty, with the test failed, when the
// child was not killed there or left no file or more than one.
std::string copyLeftByKilledClose(const std::string& folder, const std::string& name);

} // namespace filesbeside
