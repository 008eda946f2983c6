#pragma once
// Image of 8-bit RGBA pixels in memory: four bytes per pixel (red, green,
// blue, alpha), rows one after the other from y = 0, no padding. Which row is
// the top is the user's choice; flipVertical() reverses the row order.
//
// Byte counts and offsets are computed in 64 bits; a size whose byte count
// does not fit the address space is refused with a failed assertion.

#include "qdlArray.h"
#include "qdlColor4.h"
#include "qdlObject.h"

namespace qdl {

class TextureImage : public Object {
public:
    // 0 x 0, no bytes.
    TextureImage();
    TextureImage(const TextureImage& other);
    TextureImage& operator=(TextureImage other);
    void swap(TextureImage& other);

    // Equal sizes and equal bytes.
    bool operator==(const TextureImage& other) const;

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    // Room for width x height pixels (bytes already there stay); asserts a
    // non-zero byte count. A zero size empties the image.
    void allocate(unsigned int width, unsigned int height);
    // A copy of width x height x 4 bytes; asserts "width > 0 && height > 0"
    // and a non-null pointer, and then leaves the image unchanged.
    void setData(const unsigned char* rgbaData, unsigned int width, unsigned int height);
    // RGB bytes with an alpha of 255; asserts the sizes (and that the array
    // holds width*height*3 bytes), and then leaves the image unchanged.
    void setFromRgb(const Array<unsigned char>& rgbData, unsigned int width, unsigned int height);
    void setFromRgb(const unsigned char* rgbData, unsigned int width, unsigned int height);
    // Red, green and blue of every pixel; empty for an empty image.
    ref<Array<unsigned char> > toRgb() const;
    // The first byte; null for an empty image.
    const unsigned char* data() const;

    // Assert "x < m_width" and "y < m_height"; outside the image nothing is
    // written and pixel() gives the default colour.
    void setPixel(unsigned int x, unsigned int y, const Color4ub& clr);
    Color4ub pixel(unsigned int x, unsigned int y) const;
    void fill(const Color4ub& clr);
    void setAllAlpha(unsigned char alpha);
    // Swaps row y with row height - 1 - y; a middle row stays.
    void flipVertical();

private:
    // width x height x 4, or 0 (asserted) when that does not fit a size_t.
    static size_t byteCount(unsigned int width, unsigned int height);
    size_t pixelOffset(unsigned int x, unsigned int y) const;

    Array<unsigned char> m_dataRgba;
    unsigned int m_width;
    unsigned int m_height;
};

} // namespace qdl
