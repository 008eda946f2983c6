#pragma once
// The API test program stands in for rename, renameat and renameat2, the
// calls that give a file its final name: each calls the hook first, when one
// is set, then the kernel. A test sets the hook to kill or hold a process at
// the rename of a close that writes a file anew, and clears it again.

namespace qmfxapitest {

// Called before every rename of the process (from any of the three calls);
// none when null.
extern void (*g_beforeRename)();

} // namespace qmfxapitest
