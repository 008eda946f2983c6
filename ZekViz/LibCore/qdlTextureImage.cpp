/*
 * Holds an RGBA pixel buffer with its width and height, and loads, edits, flips and converts the
 * pixels to and from RGB. The loading methods take their buffer size from byteCount(), where 0
 * means there is nothing to store, and record the new sizes last. Single-pixel access checks its
 * bounds and then goes through pixelOffset(), while fill(), setAllAlpha() and toRgb() count pixels
 * from the buffer's own length. Assertions on arguments are backed by ordinary checks, which
 * decide the result if execution continues past the assertion.
 */
#include "qdlTextureImage.h"

#include "qdlSystem.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace qdl {

TextureImage::TextureImage() : m_width(0), m_height(0) {}

// The Object base is default-constructed, so nothing held there is carried over from the other
// image; swap() leaves it alone as well.
TextureImage::TextureImage(const TextureImage& other)
    : Object(), m_dataRgba(other.m_dataRgba), m_width(other.m_width), m_height(other.m_height)
{
}

TextureImage& TextureImage::operator=(TextureImage other)
{
    // The by-value parameter is already a separate copy, so self-assignment works and the previous
    // pixels leave with it.
    swap(other);
    return *this;
}

void TextureImage::swap(TextureImage& other)
{
    m_dataRgba.swap(other.m_dataRgba);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
}

bool TextureImage::operator==(const TextureImage& other) const
{
    if (m_width != other.m_width || m_height != other.m_height) return false;
    const size_t n = m_dataRgba.size();
    if (n != other.m_dataRgba.size()) return false;
    // Two empty images are equal without calling memcmp, since data() may be null for them.
    return n == 0 || std::memcmp(m_dataRgba.data(), other.m_dataRgba.data(), n) == 0;
}

size_t TextureImage::byteCount(unsigned int width, unsigned int height)
{
    // Widening before the multiplication matters: 65536 x 65536 is 4294967296 pixels, which would
    // wrap to 0 in 32 bits.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    // Dividing the limit by 4 keeps the later pixels * 4 from overflowing. With a 32-bit ptrdiff_t
    // the limit is 536870911 pixels, so 32768 x 16384 is refused by one pixel.
    const bool fits = pixels <= static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / 4;
    QDL_ASSERT_EXPR(fits, "width*height*4 fits the address space");
    return fits ? static_cast<size_t>(pixels * 4) : 0;
}

size_t TextureImage::pixelOffset(unsigned int x, unsigned int y) const
{
    // In an image 10 pixels wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The caller
    // checks x and y.
    return (static_cast<size_t>(y) * m_width + x) * 4;
}

void TextureImage::allocate(unsigned int width, unsigned int height)
{
    const size_t numBytes = byteCount(width, height);
    QDL_ASSERT(numBytes > 0);
    m_dataRgba.resize(numBytes);
    // A refused (oversized) request leaves an empty image; a zero one keeps its sizes.
    const bool refused = numBytes == 0 && width != 0 && height != 0;
    m_width = refused ? 0 : width;
    m_height = refused ? 0 : height;
}

void TextureImage::setData(const unsigned char* rgbaData, unsigned int width, unsigned int height)
{
    QDL_ASSERT(width > 0 && height > 0);
    QDL_ASSERT(rgbaData);
    if (!rgbaData || width == 0 || height == 0) return;
    const size_t numBytes = byteCount(width, height);
    if (numBytes == 0) return;
    m_dataRgba.assign(rgbaData, numBytes);
    m_width = width;
    m_height = height;
}

void TextureImage::setFromRgb(const Array<unsigned char>& rgbData, unsigned int width, unsigned int height)
{
    QDL_ASSERT(width > 0 && height > 0);
    // The division recovers the pixel count from the checked byte count: 2 x 2 gives 16 bytes, 4
    // pixels, and so 12 expected RGB bytes.
    const size_t numPixels = byteCount(width, height) / 4;
    QDL_ASSERT(rgbData.size() == numPixels * 3);
    if (width == 0 || height == 0 || numPixels == 0 || rgbData.size() != numPixels * 3) return;
    setFromRgb(rgbData.data(), width, height);
}

void TextureImage::setFromRgb(const unsigned char* rgbData, unsigned int width, unsigned int height)
{
    QDL_ASSERT(rgbData);
    QDL_ASSERT(width > 0 && height > 0);
    if (!rgbData || width == 0 || height == 0) return;
    const size_t numBytes = byteCount(width, height);
    if (numBytes == 0) return;
    // The old pixels are dropped before the source is read, so rgbData must not point into this
    // image's own buffer.
    m_dataRgba.clear();
    m_dataRgba.resize(numBytes);
    unsigned char* dst = m_dataRgba.data();
    const size_t numPixels = numBytes / 4;
    for (size_t i = 0; i < numPixels; ++i) {
        dst[4 * i + 0] = rgbData[3 * i + 0];
        dst[4 * i + 1] = rgbData[3 * i + 1];
        dst[4 * i + 2] = rgbData[3 * i + 2];
        dst[4 * i + 3] = 255;
    }
    m_width = width;
    m_height = height;
}

ref<Array<unsigned char> > TextureImage::toRgb() const
{
    ref<Array<unsigned char> > rgb = new Array<unsigned char>;
    if (m_width == 0 || m_height == 0) return rgb;
    const size_t numPixels = m_dataRgba.size() / 4;
    if (numPixels == 0) return rgb;
    rgb->resize(numPixels * 3);
    unsigned char* dst = rgb->data();
    const unsigned char* src = m_dataRgba.data();
    for (size_t i = 0; i < numPixels; ++i) {
        dst[3 * i + 0] = src[4 * i + 0];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i + 2];
    }
    return rgb;
}

const unsigned char* TextureImage::data() const
{
    return m_dataRgba.data();
}

void TextureImage::setPixel(unsigned int x, unsigned int y, const Color4ub& clr)
{
    QDL_ASSERT(x < m_width);
    QDL_ASSERT(y < m_height);
    if (x >= m_width || y >= m_height) return;
    const size_t offset = pixelOffset(x, y);
    // The four bytes end just before offset + 4, so that sum may equal the buffer size but not
    // exceed it.
    if (offset + 4 > m_dataRgba.size()) return;
    std::memcpy(m_dataRgba.data() + offset, clr.data(), 4);
}

Color4ub TextureImage::pixel(unsigned int x, unsigned int y) const
{
    QDL_ASSERT(x < m_width);
    QDL_ASSERT(y < m_height);
    if (x >= m_width || y >= m_height) return Color4ub();
    const size_t offset = pixelOffset(x, y);
    if (offset + 4 > m_dataRgba.size()) return Color4ub();
    const unsigned char* p = m_dataRgba.data() + offset;
    return Color4ub(p[0], p[1], p[2], p[3]);
}

void TextureImage::fill(const Color4ub& clr)
{
    const size_t n = m_dataRgba.size() / 4;
    unsigned char* p = m_dataRgba.data();
    for (size_t i = 0; i < n; ++i) std::memcpy(p + 4 * i, clr.data(), 4);
}

void TextureImage::setAllAlpha(unsigned char alpha)
{
    const size_t n = m_dataRgba.size() / 4;
    unsigned char* p = m_dataRgba.data();
    for (size_t i = 0; i < n; ++i) p[4 * i + 3] = alpha;
}

void TextureImage::flipVertical()
{
    if (m_dataRgba.size() == 0) return;
    if (m_dataRgba.size() < byteCount(m_width, m_height)) return;
    unsigned char* p = m_dataRgba.data();
    const size_t rowBytes = static_cast<size_t>(m_width) * 4;
    // Stopping at half the height swaps each pair once; going further would undo the flip. With 5
    // rows, 0 trades with 4 and 1 with 3.
    for (unsigned int y = 0; y < m_height / 2; ++y) {
        unsigned char* a = p + static_cast<size_t>(y) * rowBytes;
        unsigned char* b = p + static_cast<size_t>(m_height - 1 - y) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) std::swap(a[i], b[i]);
    }
}

} // namespace qdl
