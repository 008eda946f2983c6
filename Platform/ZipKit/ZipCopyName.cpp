/*
 * Builds and parses the names of a file's copies, so that a name alone tells whether its maker ran
 * on this host and in this boot, and under which process id. A name is CopyNamePrefix, then
 * ThisCopyMaker, a dash and six letters or digits; ParseCopyNameRest takes what follows the
 * prefix. Host and boot are compared as 32-bit hashes, computed once and kept.
 */
#include "detail/ZipCopyName.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace zipkit::detail {

namespace {

const char kMarker[] = ".zipkit-copy-";
// The longest NAME kept whole: the rest of a copy's name takes at most
// 1 + 13 + 16 + 1 + 10 + 1 + 6 bytes.
constexpr std::size_t kStemMax = NAME_MAX - 48;

std::uint64_t Fnv1a64(const std::string& s)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex(std::uint64_t v, int digits)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return std::string(buf);
}

const std::string& HostToken()
{
    static const std::string token = [] {
        char name[256] = {0};
        if (::gethostname(name, sizeof name - 1) != 0)
            name[0] = 0;
        return Hex(Fnv1a64(name) & 0xffffffffu, 8);
    }();
    return token;
}

const std::string& BootToken()
{
    static const std::string token = [] {
        std::string id;
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::getline(in, id);
        return Hex(Fnv1a64(id) & 0xffffffffu, 8);
    }();
    return token;
}

// Both made when the library loads: a fork never finds another thread making them.
[[maybe_unused]] const bool g_tokensAtLoad = (HostToken(), BootToken(), true);

bool IsHex(const std::string& s)
{
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

// With a NAME_MAX of 255 a stem may have 207 bytes. A longer one is cut to at most 190, then gets
// a tilde and 16 hex digits, 207 again; the hash covers the whole name, so that long names with
// the same beginning get different prefixes.
std::string CopyNamePrefix(const std::string& fileName)
{
    std::string stem = fileName;
    if (stem.size() > kStemMax) {
        std::size_t keep = kStemMax - 17;
        // Not inside a UTF-8 sequence.
        while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xc0) == 0x80)
            --keep;
        stem = stem.substr(0, keep) + "~" + Hex(Fnv1a64(fileName), 16);
    }
    return "." + stem + kMarker;
}

// The process id is asked for on each call, not kept like the tokens, so a forked child names its
// copies with its own.
std::string ThisCopyMaker() { return HostToken() + BootToken() + "-" + std::to_string(::getpid()); }

bool ParseCopyNameRest(const std::string& rest, CopyMaker* maker)
{
    // HHHHHHHHBBBBBBBB-PID-XXXXXX
    const std::size_t dash1 = 16, dash2 = rest.size() >= 7 ? rest.size() - 7 : 0;
    // The shortest rest has 25 characters, with a one-digit pid; the limit of ten pid digits keeps
    // std::stoull below from overflowing.
    if (rest.size() < 16 + 1 + 1 + 1 + 6 || rest[dash1] != '-' || rest[dash2] != '-' || dash2 - dash1 - 1 > 10)
        return false;
    const std::string host = rest.substr(0, 8), boot = rest.substr(8, 8);
    const std::string pid = rest.substr(dash1 + 1, dash2 - dash1 - 1);
    if (!IsHex(host) || !IsHex(boot))
        return false;
    for (char c : pid)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    for (std::size_t i = dash2 + 1; i < rest.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(rest[i])))
            return false;
    const unsigned long long p = std::stoull(pid);
    if (p == 0 || p > static_cast<unsigned long long>(INT_MAX))
        return false;
    // An equal boot token counts only together with an equal host token. A failed parse returns
    // before this and leaves maker untouched.
    maker->thisHost = host == HostToken();
    maker->thisBoot = maker->thisHost && boot == BootToken();
    maker->pid = static_cast<pid_t>(p);
    return true;
}

} // namespace zipkit::detail
