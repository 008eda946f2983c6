/*
 * Keeps the pixels in one packed RGBA vector whose size is always width * height * 4. Setters
 * check the size and source before touching the image, then replace the pixels and pass through
 * one method that records the size and steps the version. Readers check the target buffer against
 * the vector's size before writing.
 */
#include "zekImage.h"

#include "qdlAssert.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace zek {

Image::Image() : m_width(0), m_height(0), m_version(0) {}

Image::Image(const Image& other)
    : RefCountedObject(other), m_width(other.m_width), m_height(other.m_height), m_version(0), m_rgba(other.m_rgba)
{
}

Image& Image::operator=(const Image& other)
{
    // Assigning an image to itself leaves its version alone.
    if (this != &other) {
        m_rgba = other.m_rgba;
        changed(other.m_width, other.m_height);
    }
    return *this;
}

Image::~Image() {}

bool Image::hasTransparentPixels() const
{
    // Alpha is the fourth sample of each pixel; an empty image has none and gives false.
    for (size_t i = 3; i < m_rgba.size(); i += 4)
        if (m_rgba[i] != 255) return true;
    return false;
}

// Pixel count times samples, in 64 bits: at most (2^32 - 1)^2 * 4, which may not fit.
bool Image::checkedBytes(const void* data, unsigned int width, unsigned int height, size_t& bytes) const
{
    const uint64_t pixels = uint64_t(width) * height;
    const bool fits = pixels <= std::numeric_limits<size_t>::max() / 4;
    QDL_ASSERT_MSG(fits, "Image size too large");
    // Tested again because a failed assertion may be set to continue.
    if (!fits) return false;
    bytes = size_t(pixels) * 4;
    QDL_ASSERT(data || pixels == 0);
    return data || pixels == 0;
}

bool Image::checkedBuffer(const void* buffer, size_t byteCount, size_t samplesPerPixel) const
{
    QDL_ASSERT(buffer);
    if (!buffer) return false;
    // A 2 by 2 image holds 16 bytes, so 4 pixels: 12 bytes are needed for RGB, 16 for RGBA.
    const size_t needed = m_rgba.size() / 4 * samplesPerPixel;
    QDL_ASSERT(byteCount >= needed);
    return byteCount >= needed;
}

void Image::changed(unsigned int width, unsigned int height)
{
    m_width = width;
    m_height = height;
    // Steps even when the new pixels equal the old ones.
    ++m_version;
}

void Image::getAsRgb(unsigned char* const buffer, size_t byteCount) const
{
    if (!checkedBuffer(buffer, byteCount, 3)) return;
    unsigned char* out = buffer;
    for (size_t i = 0; i < m_rgba.size(); i += 4) {
        *out++ = m_rgba[i];
        *out++ = m_rgba[i + 1];
        *out++ = m_rgba[i + 2];
    }
}

void Image::getAsRgba(unsigned char* const buffer, size_t byteCount) const
{
    if (!checkedBuffer(buffer, byteCount, 4)) return;
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!m_rgba.empty()) std::memcpy(buffer, m_rgba.data(), m_rgba.size());
}

void Image::setFromRgb(const unsigned char* const data, unsigned int width, unsigned int height)
{
    size_t bytes = 0;
    if (!checkedBytes(data, width, height, bytes)) return;
    // Filled aside and swapped in, so a failed allocation leaves the image unchanged.
    std::vector<unsigned char> rgba(bytes);
    const unsigned char* in = data;
    for (size_t i = 0; i < bytes; i += 4) {
        rgba[i] = *in++;
        rgba[i + 1] = *in++;
        rgba[i + 2] = *in++;
        rgba[i + 3] = 255;
    }
    m_rgba.swap(rgba);
    changed(width, height);
}

void Image::setFromRgba(const unsigned char* const data, unsigned int width, unsigned int height)
{
    size_t bytes = 0;
    if (!checkedBytes(data, width, height, bytes)) return;
    m_rgba.assign(data, data + bytes);
    changed(width, height);
}

void Image::clear()
{
    // Swapping with an empty vector releases the memory, which clear() on the vector would keep.
    std::vector<unsigned char>().swap(m_rgba);
    changed(0, 0);
}

} // namespace zek
