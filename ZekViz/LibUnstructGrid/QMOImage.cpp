/*
 * Keeps a pixel buffer, its size and two cached textures in step. SetSize and Free do the shared
 * work: the copying and importing methods go through SetSize for a buffer of the right size, while
 * Resample builds its result aside and swaps it in after Free. The pixel accessors share
 * PixelInside as their guard, and all but Resample and the whole-image loops find bytes through
 * PixelOffset. Changes advance m_iModifiedCount, which the texture getters compare with the count
 * stored at their last request, so code writing through the raw pointer must call
 * IncrementModifiedCount itself for a texture to be rebuilt.
 */
#include "QMOImage.h"

#include "qdlAssert.h"
#include "qdlTextureImage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

// width * height * components when it is a valid byte count (not negative,
// within the int range), else -1.
std::int64_t CheckedByteCount(std::int64_t iWidth, std::int64_t iHeight, int iNumComponents)
{
    // A zero side passes this test and yields 0, so callers can tell a valid empty size (0) from a
    // refused one (-1).
    if (iWidth < 0 || iHeight < 0 || iNumComponents <= 0) return -1;
    const std::int64_t bytes = iWidth * iHeight * iNumComponents;
    return bytes <= INT_MAX ? bytes : -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

QMRGBImage::QMRGBImage() : QMRGBImage(3) {}

QMRGBImage::QMRGBImage(int iNumComponents)
    : m_iId(-1), m_name(L""), m_size(0, 0), m_pubData(nullptr), m_iNumComponents(iNumComponents), m_iModifiedCount(0),
      m_iTextureModifiedCount(-1)
{
}

// The delegated constructor fixes the component count first, because CopyPixelsFrom chooses
// between a plain copy and a conversion by it. Copying advances the count, so it is set back to 0
// at the end.
QMRGBImage::QMRGBImage(int iNumComponents, const QMRGBImage& other) : QMRGBImage(iNumComponents)
{
    m_iId = other.m_iId;
    m_name = other.m_name;
    CopyPixelsFrom(other);
    m_iModifiedCount = 0;
}

QMRGBImage::QMRGBImage(const QMRGBImage& other) : QMRGBImage(3, other) {}

// The component count is not assigned, so assigning a 4-component image to a 3-component one
// converts the pixels. The modification count is not taken over either: it keeps advancing on the
// target.
QMRGBImage& QMRGBImage::operator=(const QMRGBImage& other)
{
    if (this == &other) return *this;
    m_iId = other.m_iId;
    m_name = other.m_name;
    CopyPixelsFrom(other);
    return *this;
}

QMRGBImage::~QMRGBImage()
{
    Free();
    m_texture2DFF = nullptr;
    m_texture = nullptr;
}

QMRGBAImage::QMRGBAImage() : QMRGBImage(4) {}

QMRGBAImage::QMRGBAImage(const QMRGBImage& other) : QMRGBImage(4, other) {}

QMRGBAImage::QMRGBAImage(const QMRGBAImage& other) : QMRGBImage(4, other) {}

QMRGBAImage::~QMRGBAImage() {}

// Equal component counts go to CopyFrom, which copies whole rows; otherwise each pixel is rebuilt.
// On failure the target is left empty, since its old pixels are released first.
bool QMRGBImage::CopyPixelsFrom(const QMRGBImage& other)
{
    if (other.m_iNumComponents == m_iNumComponents) return CopyFrom(&other, nullptr, nullptr);

    // Between kinds: red, green and blue copied; alpha dropped, or 255.
    ++m_iModifiedCount;
    Free();
    if (!other.m_pubData || other.GetDataSize() <= 0) return false;
    if (!SetSize(other.m_size.x, other.m_size.y, false) || !m_pubData) return false;
    const std::int64_t numPixels = static_cast<std::int64_t>(m_size.x) * m_size.y;
    const int nIn = other.m_iNumComponents;
    const int nOut = m_iNumComponents;
    for (std::int64_t i = 0; i < numPixels; ++i) {
        const std::uint8_t* src = other.m_pubData + i * nIn;
        std::uint8_t* dst = m_pubData + i * nOut;
        // Going from 3 to 4 components, (10, 20, 30) becomes (10, 20, 30, 255). Going from 4 to 3
        // the loop ends at k = 2, so the source alpha is never read.
        for (int k = 0; k < nOut; ++k) dst[k] = k < nIn ? src[k] : 255;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Size and pixels
// ---------------------------------------------------------------------------

int QMRGBImage::GetDataSize() const
{
    const std::int64_t bytes = CheckedByteCount(m_size.x, m_size.y, m_iNumComponents);
    // Both a refused count (-1) and an empty size become 0, so callers need only test for a
    // positive size.
    return bytes > 0 ? static_cast<int>(bytes) : 0;
}

bool QMRGBImage::SetSize(int iWidth, int iHeight, bool bClear)
{
    QDL_ASSERT(m_iNumComponents > 0);
    // The count advances even when the size stays the same and nothing is cleared, so the next
    // texture request rebuilds in any case.
    ++m_iModifiedCount;
    QDL_ASSERT(iWidth >= 0 && iHeight >= 0);
    const std::int64_t bytes = CheckedByteCount(iWidth, iHeight, m_iNumComponents);
    // Reports only sizes that are too large; negative ones are already reported by the assertion
    // on the sides.
    QDL_ASSERT_EXPR(bytes >= 0 || iWidth < 0 || iHeight < 0, "iWidth * iHeight * m_iNumComponents <= INT_MAX");
    if (bytes < 0) {
        Free();
        return false;
    }
    // With an unchanged size the buffer and its contents stay. Otherwise the old pixels are lost,
    // not carried over. Free also sets the size to (0, 0), so a failed allocation leaves a
    // consistent empty image.
    if (m_size.x != iWidth || m_size.y != iHeight) {
        Free();
        if (bytes > 0) {
            m_pubData = new (std::nothrow) std::uint8_t[static_cast<size_t>(bytes)];
            if (!m_pubData) return false;
        }
        // Stored only once the buffer exists. A size such as (5, 0) is recorded too, with a null
        // buffer.
        m_size = QMIntSize2D(iWidth, iHeight);
    }
    // Without bClear a new buffer holds indeterminate bytes and a kept one holds the old pixels,
    // so the caller must then write every pixel.
    if (bClear && m_pubData) std::memset(m_pubData, 0, static_cast<size_t>(bytes));
    return true;
}

// Also releases both cached textures at once instead of waiting for the next request, so pointers
// obtained from GetTexture or GetTexture2DFF must not be relied on past this call. Calling it on
// an empty image is harmless, but still advances the count.
void QMRGBImage::Free()
{
    delete[] m_pubData;
    m_pubData = nullptr;
    m_size = QMIntSize2D(0, 0);
    m_texture = nullptr;
    m_texture2DFF = nullptr;
    ++m_iModifiedCount;
}

void QMRGBImage::Fill(const QMByteColor& color, std::uint8_t alpha)
{
    QDL_ASSERT(m_iNumComponents == 4 || alpha == 255);
    const int iDataSize = GetDataSize();
    if (iDataSize <= 0 || !m_pubData) return;
    // The data size is a multiple of the component count, so the last step still has a whole pixel
    // before the end of the buffer.
    for (int i = 0; i < iDataSize; i += m_iNumComponents) {
        m_pubData[i] = color.r;
        m_pubData[i + 1] = color.g;
        m_pubData[i + 2] = color.b;
        if (m_iNumComponents == 4) m_pubData[i + 3] = alpha;
    }
    ++m_iModifiedCount;
}

bool QMRGBImage::PixelInside(int iX, int iY) const
{
    QDL_ASSERT(iX >= 0 && iX < m_size.x);
    QDL_ASSERT(iY >= 0 && iY < m_size.y);
    // Repeats the asserted ranges as the result, so the accessors can turn back instead of
    // touching memory outside the buffer.
    return iX >= 0 && iX < m_size.x && iY >= 0 && iY < m_size.y && m_pubData;
}

std::int64_t QMRGBImage::PixelOffset(int iX, int iY) const
{
    // The row is widened to 64 bits before multiplying. With width 4 and 3 components, pixel (1,
    // 2) begins at (2 * 4 + 1) * 3 = 27.
    return (static_cast<std::int64_t>(iY) * m_size.x + iX) * m_iNumComponents;
}

// Leaves the alpha of a 4-component image as it was; SetAlpha changes it separately.
void QMRGBImage::SetPixel(int iX, int iY, const QMByteColor& color)
{
    if (!PixelInside(iX, iY)) return;
    std::uint8_t* p = m_pubData + PixelOffset(iX, iY);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    ++m_iModifiedCount;
}

QMByteColor QMRGBImage::GetPixel(int iX, int iY) const
{
    if (!PixelInside(iX, iY)) return QMByteColor(0, 0, 0);
    const std::uint8_t* p = m_pubData + PixelOffset(iX, iY);
    return QMByteColor(p[0], p[1], p[2]);
}

void QMRGBImage::SetAlpha(int iX, int iY, std::uint8_t alpha)
{
    if (!PixelInside(iX, iY) || m_iNumComponents != 4) return;
    m_pubData[PixelOffset(iX, iY) + 3] = alpha;
    ++m_iModifiedCount;
}

std::uint8_t QMRGBImage::GetAlpha(int iX, int iY) const
{
    if (!PixelInside(iX, iY)) return 0;
    return m_iNumComponents == 4 ? m_pubData[PixelOffset(iX, iY) + 3] : 255;
}

// The target is resized and zeroed before pData is tested, so null data returns false with a black
// image of the new size. For the same reason pData must not point into this image's own buffer.
bool QMRGBImage::SetData(const std::uint8_t* pData, int iWidth, int iHeight)
{
    QDL_ASSERT(m_iNumComponents == 3);
    if (m_iNumComponents != 3) return false;
    if (!SetSize(iWidth, iHeight, true)) return false;
    // This counts pixels, not bytes; the factor 3 is applied in the copy below.
    const std::int64_t iDataSize = static_cast<std::int64_t>(iWidth) * iHeight;
    QDL_ASSERT(iDataSize > 0);
    QDL_ASSERT(pData);
    if (iDataSize <= 0 || !pData || !m_pubData) return false;
    std::memcpy(m_pubData, pData, static_cast<size_t>(iDataSize) * 3);
    return true;
}

bool QMRGBImage::CopyFrom(const QMRGBImage* pSource, const QMIntCoord2D* pSourcePos, const QMIntSize2D* pTargetSize)
{
    QDL_ASSERT(m_iNumComponents > 0);
    // Tested before anything is released, so these refusals leave the image unchanged. Equal
    // component counts are what allow rows to be copied as raw bytes.
    if (!pSource || pSource == this || pSource->m_iNumComponents != m_iNumComponents) return false;
    ++m_iModifiedCount;
    Free();

    const QMIntSize2D inSize = pSource->m_size;
    if (inSize.x <= 0 || inSize.y <= 0 || !pSource->m_pubData) return false;
    QMIntSize2D targetSize = inSize;
    QMIntCoord2D sourcePos(0, 0);
    if (pTargetSize) targetSize = *pTargetSize;
    if (pSourcePos) sourcePos = *pSourcePos;
    if (pTargetSize || pSourcePos) {
        if (sourcePos.x < 0 || sourcePos.x >= inSize.x || sourcePos.y < 0 || sourcePos.y >= inSize.y) return false;
        if (targetSize.x < 1 || targetSize.y < 1) return false;
        // Cuts the rectangle at the source's far edges. A 10 x 8 source read from (7, 2) with a 5
        // x 5 target gives min(5, 3) by min(5, 6), that is 3 x 5.
        targetSize.x = std::min(targetSize.x, inSize.x - sourcePos.x);
        targetSize.y = std::min(targetSize.y, inSize.y - sourcePos.y);
    }
    if (!SetSize(targetSize.x, targetSize.y, true) || !m_pubData) return false;

    const size_t rowBytes = static_cast<size_t>(targetSize.x) * m_iNumComponents;
    // Copied row by row because a source row can be longer than a target row; each image computes
    // offsets with its own width.
    for (int r = 0; r < targetSize.y; ++r) {
        const std::uint8_t* src = pSource->m_pubData + pSource->PixelOffset(sourcePos.x, sourcePos.y + r);
        std::memcpy(m_pubData + PixelOffset(0, r), src, rowBytes);
    }
    return true;
}

// Works on float copies and writes the finished bytes into a separate buffer, which then replaces
// the old one.
bool QMRGBImage::Resample(int iNewWidth, int iNewHeight)
{
    if ((m_size.x == 0 && m_size.y == 0) || !m_pubData) return false;
    QDL_ASSERT(iNewWidth >= 0 && iNewHeight >= 0);
    const int n = m_iNumComponents;
    const std::int64_t newBytes = CheckedByteCount(iNewWidth, iNewHeight, n);
    if (newBytes < 0) return false;
    // A zero side is a valid request: the result has the new size and no pixels.
    if (newBytes == 0) return SetSize(iNewWidth, iNewHeight, true);

    const int w = m_size.x, h = m_size.y, W = iNewWidth, H = iNewHeight;
    const size_t inCount = static_cast<size_t>(GetDataSize());
    const size_t outCount = static_cast<size_t>(newBytes);
    float* pIn = new (std::nothrow) float[inCount];
    float* pOut = new (std::nothrow) float[outCount];
    std::uint8_t* pNew = new (std::nothrow) std::uint8_t[outCount];
    if (!pIn || !pOut || !pNew) {
        delete[] pIn;
        delete[] pOut;
        delete[] pNew;
        return false;
    }
    for (size_t i = 0; i < inCount; ++i) pIn[i] = m_pubData[i];

    // Maps the first and last target pixels onto the first and last source pixels. Widening 3 to 5
    // gives fx = 2 / 4 = 0.5, so column 3 reads x = 1.5, halfway between columns 1 and 2. With a
    // single target column only x = 0 is read, and fx merely takes part in choosing the method.
    const float fx = W >= 2 ? static_cast<float>(w - 1) / static_cast<float>(W - 1) : static_cast<float>(w - 1);
    const float fy = H >= 2 ? static_cast<float>(h - 1) / static_cast<float>(H - 1) : static_cast<float>(h - 1);
    // Both steps must be below 1. Narrowing 4 to 2 gives fx = 3 and so selects the mean, even if
    // the height grows.
    const bool bBilinear = fx < 1.0f && fy < 1.0f;
    auto at = [&](int x, int y, int k) { return pIn[(static_cast<size_t>(y) * w + x) * n + k]; };
    for (int r = 0; r < H; ++r) {
        const float y = static_cast<float>(r) * fy;
        // The limits keep rounding in r * fy, and the neighbour of the last row, inside the
        // source. On the last row y1 equals y0.
        const int y0 = std::min(static_cast<int>(y), h - 1);
        const int y1 = std::min(y0 + 1, h - 1);
        const float ty = y - static_cast<float>(y0);
        for (int c = 0; c < W; ++c) {
            const float x = static_cast<float>(c) * fx;
            const int x0 = std::min(static_cast<int>(x), w - 1);
            const int x1 = std::min(x0 + 1, w - 1);
            const float tx = x - static_cast<float>(x0);
            float* out = pOut + (static_cast<size_t>(r) * W + c) * n;
            for (int k = 0; k < n; ++k) {
                if (bBilinear) {
                    const float top = at(x0, y0, k) * (1.0f - tx) + at(x1, y0, k) * tx;
                    const float bottom = at(x0, y1, k) * (1.0f - tx) + at(x1, y1, k) * tx;
                    out[k] = top * (1.0f - ty) + bottom * ty;
                } else {
                    float sum = 0.0f;
                    // Counted rather than fixed at 4, because at the last column or row the
                    // neighbourhood shrinks to 2 pixels, or to 1 in the corner.
                    int count = 0;
                    for (int yy = y0; yy <= y1; ++yy)
                        for (int xx = x0; xx <= x1; ++xx) {
                            sum += at(xx, yy, k);
                            ++count;
                        }
                    out[k] = sum / static_cast<float>(count);
                }
            }
        }
    }
    delete[] pIn;
    for (size_t i = 0; i < outCount; ++i) {
        const float v = std::min(std::max(pOut[i], 0.0f), 255.0f);
        // The conversion drops the fraction instead of rounding: 127.5 is stored as 127.
        pNew[i] = static_cast<std::uint8_t>(v);
    }
    delete[] pOut;

    // The new pixels are complete before the old ones go, so a failure above
    // leaves the picture as it was.
    Free();
    // Ownership of pNew passes to the image here; Free or the destructor deletes it later.
    m_pubData = pNew;
    m_size = QMIntSize2D(W, H);
    ++m_iModifiedCount;
    return true;
}

bool QMRGBImage::FlipVertical()
{
    if ((m_size.x == 0 && m_size.y == 0) || !m_pubData) return true;
    const size_t rowBytes = static_cast<size_t>(m_size.x) * m_iNumComponents;
    // Swaps rows in place from both ends. With 5 rows, 0 and 4 then 1 and 3 change places, and the
    // middle row stays.
    for (int r = 0; r < m_size.y / 2; ++r) {
        std::uint8_t* a = m_pubData + PixelOffset(0, r);
        std::uint8_t* b = m_pubData + PixelOffset(0, m_size.y - 1 - r);
        std::swap_ranges(a, a + rowBytes, b);
    }
    ++m_iModifiedCount;
    return true;
}

// ---------------------------------------------------------------------------
// Framework texture images
// ---------------------------------------------------------------------------

qdl::ref<qdl::TextureImage> QMRGBImage::CreateTextureImage() const
{
    qdl::ref<qdl::TextureImage> textureImage = new qdl::TextureImage;
    if (!m_pubData || m_size.x <= 0 || m_size.y <= 0) return textureImage;
    const size_t numPixels = static_cast<size_t>(m_size.x) * m_size.y;
    // The texture image is given four bytes per pixel whatever the component count, so 3-component
    // pixels are widened here.
    std::vector<unsigned char> rgba(numPixels * 4);
    for (size_t i = 0; i < numPixels; ++i) {
        const std::uint8_t* src = m_pubData + i * m_iNumComponents;
        rgba[4 * i + 0] = src[0];
        rgba[4 * i + 1] = src[1];
        rgba[4 * i + 2] = src[2];
        rgba[4 * i + 3] = m_iNumComponents == 4 ? src[3] : 255;
    }
    textureImage->setData(rgba.data(), static_cast<unsigned int>(m_size.x), static_cast<unsigned int>(m_size.y));
    return textureImage;
}

// Expects four bytes per source pixel, the layout CreateTextureImage writes. An empty source
// leaves this image as it was, whereas a size refused by SetSize empties it.
void QMRGBImage::SetFromTextureImage(const qdl::TextureImage& textureImage)
{
    const unsigned int width = textureImage.width();
    const unsigned int height = textureImage.height();
    const unsigned char* src = textureImage.data();
    if (width == 0 || height == 0 || !src) return;
    if (width > INT_MAX || height > INT_MAX) return;
    if (!SetSize(static_cast<int>(width), static_cast<int>(height), true) || !m_pubData) return;
    const size_t numPixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < numPixels; ++i) {
        std::uint8_t* dst = m_pubData + i * m_iNumComponents;
        dst[0] = src[4 * i + 0];
        dst[1] = src[4 * i + 1];
        dst[2] = src[4 * i + 2];
        if (m_iNumComponents == 4) dst[3] = src[4 * i + 3];
    }
}

// One stored count serves both textures, so both must go together. If only the requested one were
// dropped, its getter would store the new count and the other would then pass as current with old
// pixels.
void QMRGBImage::DropStaleTextures()
{
    if (m_iTextureModifiedCount == m_iModifiedCount) return;
    m_texture = nullptr;
    m_texture2DFF = nullptr;
}

// Stale textures are dropped first, so a texture that is still set matches the counted pixels. The
// returned pointer is borrowed; the image holds the reference.
qdl::Texture* QMRGBImage::GetTexture()
{
    DropStaleTextures();
    if (m_texture.isNull()) m_texture = new qdl::Texture(CreateTextureImage().p());
    m_iTextureModifiedCount = m_iModifiedCount;
    return m_texture.p();
}

qdl::Texture2D_FF* QMRGBImage::GetTexture2DFF()
{
    DropStaleTextures();
    if (m_texture2DFF.isNull()) {
        m_texture2DFF = new qdl::Texture2D_FF(CreateTextureImage().p(), qdl::Texture2D_FF::MIPMAP_FROM_MIN_FILTER);
    }
    // Stored on every request, also when the texture was reused, so the next call compares against
    // the pixels both textures show.
    m_iTextureModifiedCount = m_iModifiedCount;
    return m_texture2DFF.p();
}
