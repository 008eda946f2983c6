#pragma once
// Copies of a block's arrays handed to the caller. Room the caller's vector
// already has is reused; fresh room for a large array is advised huge pages
// before it is filled, so that the copy does not pay a page fault per 4 KiB.

#include "qdlHugePages.h"

#include <cstddef>
#include <vector>

namespace zek {
namespace qmfx {

// Makes *out room for n items without filling it (its items are dropped).
template <class T>
void reserveCopyOut(std::vector<T>* out, size_t n)
{
    out->clear();
    if (out->capacity() >= n) return;
    std::vector<T> fresh;
    fresh.reserve(n);
    qdl::adviseHugePages(fresh.data(), n * sizeof(T));
    out->swap(fresh);
}

// *out becomes the n items at data (empty for none).
template <class T>
void copyOut(const T* data, size_t n, std::vector<T>* out)
{
    if (!data || n == 0) {
        out->clear();
        return;
    }
    reserveCopyOut(out, n);
    out->assign(data, data + n);
}

template <class T>
std::vector<T> copiedOut(const T* data, size_t n)
{
    std::vector<T> result;
    copyOut(data, n, &result);
    return result;
}

} // namespace qmfx
} // namespace zek
