#pragma once
// The names of the copies that a close writing a file anew makes beside it:
// ".NAME.zipkit-copy-HHHHHHHHBBBBBBBB-PID-XXXXXX". NAME is the target's file
// name, or, when that is too long to fit, its start and "~" with a hash of
// the whole name, so that two targets never share a pattern; H is a hash of
// the host's name, B one of its boot, PID the process that made the copy,
// X six random letters or digits.

#include <string>
#include <sys/types.h>

namespace zipkit::detail {

// ".NAME.zipkit-copy-" for a target's file name.
std::string CopyNamePrefix(const std::string& fileName);
// "HHHHHHHHBBBBBBBB-PID" of this process.
std::string ThisCopyMaker();

struct CopyMaker {
    bool thisHost = false;
    bool thisBoot = false;
    pid_t pid = 0;
};
// Reads what follows the prefix in a name: the maker and the six random
// characters, and nothing else. False when it is not of that form.
bool ParseCopyNameRest(const std::string& rest, CopyMaker* maker);

} // namespace zipkit::detail
