/*
 * Resolves a path to an open folder descriptor plus a name in that folder, following links in the
 * last component until the name is no link. Copies and places made by Beside share the descriptor,
 * which is closed when the last of them goes. Lookups use the descriptor and the name; m_path is
 * the matching text.
 */
#include "detail/ZipPlace.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace zipkit::detail {

namespace {

// Links followed before a path counts as a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;

// A path split at its last '/': the folder ("." when there is none) and the name.
void Split(const std::string& path, std::string* folder, std::string* name)
{
    const std::size_t slash = path.find_last_of('/');
    *folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path of another name in a path's folder, as text.
std::string Sibling(const std::string& path, const std::string& name)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// O_PATH is enough for a base of the *at calls and needs no read permission on the folder.
int OpenFolder(int at, const std::string& folder)
{
    int fd;
    do {
        fd = ::openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

ZipPlace::Held::~Held() { ::close(fd); }

ZipPlace ZipPlace::Of(const std::string& path)
{
    ZipPlace p;
    std::string folder;
    Split(path, &folder, &p.m_name);
    p.m_path = path;
    int fd = OpenFolder(AT_FDCWD, folder);
    if (fd >= 0)
        p.m_folder = std::make_shared<const Held>(fd);
    // fd is borrowed from p.m_folder, which closes it. Forty links are followed; one more fails
    // with ELOOP.
    for (int links = 0; fd >= 0; ++links) {
        struct stat st;
        // An empty name comes from an empty path or one ending in '/'.
        if (p.m_name.empty() || p.m_name == "." || p.m_name == "..") {
            errno = EISDIR;
            break;
        }
        if (!p.Stat(&st))
            break;
        if (!S_ISLNK(st.st_mode))
            return p;
        char buf[PATH_MAX];
        const ssize_t n = links == kMaxLinks ? -1 : ::readlinkat(fd, p.m_name.c_str(), buf, sizeof buf);
        if (links == kMaxLinks)
            errno = ELOOP;
        // A link text that fills the buffer may have been cut short, so it is refused.
        if (n <= 0 || n == static_cast<ssize_t>(sizeof buf)) {
            if (n >= 0)
                errno = n == 0 ? ENOENT : ENAMETOOLONG;
            break;
        }
        // A link's text goes from the folder the link is in.
        const std::string link(buf, static_cast<std::size_t>(n));
        p.m_path = link[0] == '/' ? link : Sibling(p.m_path, link);
        Split(link, &folder, &p.m_name);
        // The old folder must still be open here, as a relative link starts from it; the next line
        // releases it. An absolute link ignores fd.
        fd = OpenFolder(fd, folder);
        p.m_folder = fd >= 0 ? std::make_shared<const Held>(fd) : nullptr;
    }
    // Clearing p can close a descriptor, which may change errno.
    const int e = errno;
    p = ZipPlace();
    errno = e;
    return p;
}

// Does not check that the name exists, so it also serves for files yet to be created.
ZipPlace ZipPlace::Beside(const std::string& name) const
{
    ZipPlace p;
    p.m_folder = m_folder;
    p.m_name = name;
    p.m_path = Sibling(m_path, name);
    return p;
}

std::string ZipPlace::FolderPath() const
{
    std::string folder, name;
    Split(m_path, &folder, &name);
    return folder;
}

// A link is reported as itself, not as its target; Of relies on this to notice links.
bool ZipPlace::Stat(struct stat* st) const
{
    if (!m_folder) {
        errno = EBADF;
        return false;
    }
    return ::fstatat(m_folder->fd, m_name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace zipkit::detail
