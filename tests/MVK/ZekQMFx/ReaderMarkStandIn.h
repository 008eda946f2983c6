#pragma once
// The API test program stands in for fcntl: while a test asks, the shared
// lock by which a reader marks itself for writers fails, as on a file system
// whose record locks do not reach the writer (another NFS client, another
// FUSE view). Every other call goes to the kernel.

namespace qmfxapitest {

// While true, a read lock taken with F_OFD_SETLK fails with ENOLCK.
extern bool g_readerMarksFail;

} // namespace qmfxapitest
