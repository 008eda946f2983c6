#pragma once
// Counted image of 8-bit RGBA pixels, row by row. RGB data reads and writes the colour
// samples; an RGB pixel set is opaque.

#include "zekRefCountedObject.h"

#include <cstddef>
#include <vector>

namespace zek {

// The core's own access to the members (hidden: not exported).
namespace internal __attribute__((visibility("hidden"))) {
struct ImageAccess;
}

class Image : public RefCountedObject {
public:
    // An empty image: 0 by 0 pixels.
    Image();
    // A new image (count 0) with the same pixels.
    Image(const Image& other);
    Image& operator=(const Image& other);
    ~Image() override;

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    // The bytes of pixel data held: width * height * 4.
    size_t byteCount() const { return m_rgba.size(); }
    // Changes with every change of the pixels.
    unsigned int version() const { return m_version; }
    bool hasTransparentPixels() const;

    // Fill width * height * 3 (or * 4) bytes. A null buffer or a byte count below that is
    // reported and nothing is written.
    void getAsRgb(unsigned char* const buffer, size_t byteCount) const;
    void getAsRgba(unsigned char* const buffer, size_t byteCount) const;
    // Copy width * height pixels. A null buffer for a non-empty size, or a size whose bytes
    // do not fit in memory, is reported and the image stays as it was.
    void setFromRgb(const unsigned char* const data, unsigned int width, unsigned int height);
    void setFromRgba(const unsigned char* const data, unsigned int width, unsigned int height);
    // Back to 0 by 0 pixels.
    void clear();

private:
    friend struct internal::ImageAccess;
    bool checkedBytes(const void* data, unsigned int width, unsigned int height, size_t& bytes) const;
    bool checkedBuffer(const void* buffer, size_t byteCount, size_t samplesPerPixel) const;
    void changed(unsigned int width, unsigned int height);

    unsigned int m_width;
    unsigned int m_height;
    unsigned int m_version;
    std::vector<unsigned char> m_rgba;
};

} // namespace zek
