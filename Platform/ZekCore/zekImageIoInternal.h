#pragma once
// Inside the core only: what the image file classes share.

#include "zekImage.h"
#include "zekPtrRef.h"
#include "zekStr.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace zek {
// Hidden: not part of what libZekCore exports.
namespace internal __attribute__((visibility("hidden"))) {

// The largest image a file may give: 2^26 pixels (256 MiB of RGBA, 8192 x 8192), checked on the 64-bit
// product of the width and height a file states, before anything is allocated.
constexpr uint64_t IMAGE_IO_MAX_PIXELS = uint64_t(1) << 26;

inline bool imageIoSizeAllowed(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= IMAGE_IO_MAX_PIXELS && height <= IMAGE_IO_MAX_PIXELS &&
           width * height <= IMAGE_IO_MAX_PIXELS;
}

struct ImageAccess {
    static const unsigned char* rgba(const Image& image) { return image.m_rgba.data(); }
    // Takes the RGBA pixels over without a copy.
    static void adopt(Image& image, std::vector<unsigned char>&& rgba, unsigned int width, unsigned int height)
    {
        image.m_rgba = std::move(rgba);
        image.changed(width, height);
    }
};

// The file at the path (UTF-8 on this platform), or null.
inline std::FILE* imageIoOpen(const Str& path, const char* mode)
{
    const std::string name = path.toUtf8();
    return name.empty() ? nullptr : std::fopen(name.c_str(), mode);
}

} // namespace internal
} // namespace zek
