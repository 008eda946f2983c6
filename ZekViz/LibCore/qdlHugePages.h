#pragma once
// Large fresh buffers: asks the kernel to back them with huge pages, so that
// filling them takes one page fault per 2 MiB instead of one per 4 KiB. Call
// it after allocating and before the first write; the memory stays the
// caller's (freed as it was allocated). Buffers below 4 MiB, and systems
// without transparent huge pages, are left as they are.

#include <cstddef>

namespace qdl {

// The smallest buffer that is advised.
constexpr size_t kHugePagesMinBytes = size_t(4) << 20;

void adviseHugePages(void* pBuffer, size_t bytes);

} // namespace qdl
