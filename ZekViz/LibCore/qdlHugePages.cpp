// Huge-page advice for large fresh buffers.

#include "qdlHugePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qdl {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
namespace {

// Read when the library loads (0 before, for a static constructor's buffer: no advice).
const long g_lPageSize = ::sysconf(_SC_PAGESIZE);

} // namespace
#endif

void adviseHugePages(void* pBuffer, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!pBuffer || bytes < kHugePagesMinBytes)
        return;
    // The whole pages inside the buffer; the kernel uses huge pages where a
    // 2 MiB-aligned run of them lies within the range.
    const long lPageSize = g_lPageSize;
    if (lPageSize <= 0)
        return;
    const std::uintptr_t kPage = static_cast<std::uintptr_t>(lPageSize);
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(pBuffer) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(pBuffer) + bytes) & ~(kPage - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // advice only: failure is harmless
#else
    (void)pBuffer;
    (void)bytes;
#endif
}

} // namespace qdl
