#pragma once
// In-memory pictures of 8-bit pixels: QMRGBImage (red, green, blue) and
// QMRGBAImage (red, green, blue, alpha), reference counted.
//
// Layout: rows follow one another without padding, row iY = 0 is the bottom
// row of the picture, and the pixel (iX, iY) begins at byte
// (iY * width + iX) * components. The byte count width * height * components
// is checked in 64 bits and must fit an int: larger sizes are refused.
//
// A modification count advances with every change of size or pixels (writing
// through GetData is not counted).

#include "QMOColor.h"
#include "QMOCoord.h"
#include "QMORefCountClass.h"
#include "QMOString.h"

#include "qdlObject.h"
#include "qdlTexture.h"
#include "qdlTexture2D_FF.h"

#include <cstdint>

namespace qdl {
class TextureImage;
}

// The size of an image: x = width, y = height.
typedef QMIntSize2D QMImageSize;

class QMRGBImage : public QMRefCountClass {
public:
    // Identifier -1, empty name, size (0, 0), no pixels, 3 components.
    QMRGBImage();
    // Identifier, name and pixels; a 4-component source is converted (its
    // alpha dropped). The copy's modification count is 0.
    QMRGBImage(const QMRGBImage& other);
    // Identifier, name and pixels; the target keeps its component count and
    // the pixels are converted between kinds (alpha dropped, or set to 255).
    QMRGBImage& operator=(const QMRGBImage& other);
    ~QMRGBImage() override;

    int GetId() const { return m_iId; }
    void SetId(int iId) { m_iId = iId; }
    QMString GetName() const { return m_name; }
    void SetName(const QMString& name) { m_name = name; }
    QMIntSize2D GetSize() const { return m_size; }
    int GetNumComponents() const { return m_iNumComponents; }
    // width * height * components bytes.
    int GetDataSize() const;
    // Null when there are no pixels.
    std::uint8_t* GetData() { return m_pubData; }
    const std::uint8_t* GetData() const { return m_pubData; }
    int GetModifiedCount() const { return m_iModifiedCount; }
    void SetModifiedCount(int iCount) { m_iModifiedCount = iCount; }
    void IncrementModifiedCount() { ++m_iModifiedCount; }

    // Reallocates only when the size changes (no buffer when width or height
    // is 0; the size is kept); zero-fills with bClear. False, and the image
    // empty, for a negative size, a byte count beyond the int range or a
    // failed allocation.
    bool SetSize(int iWidth, int iHeight, bool bClear);
    // No pixels, size (0, 0).
    void Free();
    // The names the container storage uses.
    bool Allocate(int iWidth, int iHeight, bool bClear) { return SetSize(iWidth, iHeight, bClear); }
    void Clear() { Free(); }

    // Asserts "m_iNumComponents == 4 || alpha == 255"; a 3-component image
    // gets red, green and blue only.
    void Fill(const QMByteColor& color, std::uint8_t alpha);
    // Coordinates are asserted; outside the image nothing is read or written.
    void SetPixel(int iX, int iY, const QMByteColor& color);
    QMByteColor GetPixel(int iX, int iY) const;
    // Only with 4 components.
    void SetAlpha(int iX, int iY, std::uint8_t alpha);
    // 255 with 3 components.
    std::uint8_t GetAlpha(int iX, int iY) const;

    // Copies iWidth * iHeight * 3 bytes (rows bottom-up) into a 3-component
    // image. Asserts "m_iNumComponents == 3" and "iDataSize > 0"; false when
    // either fails, for null data or when the size is refused.
    bool SetData(const std::uint8_t* pData, int iWidth, int iHeight);
    // This image becomes the rectangle of pSource from pSourcePos (default
    // (0, 0)) of size pTargetSize (default: the source's), cut to the source.
    // False without change for a null source, this image or another component
    // count; false with the image empty for an empty source or a position
    // outside it.
    bool CopyFrom(const QMRGBImage* pSource, const QMIntCoord2D* pSourcePos, const QMIntSize2D* pTargetSize);
    // Scales the picture: bilinear where it grows in both directions, else the
    // mean of a 2 x 2 neighbourhood. False without change for an empty image,
    // a refused size or a failed allocation.
    bool Resample(int iNewWidth, int iNewHeight);
    // Reverses the row order.
    bool FlipVertical();

    // A framework texture image of the pixels (alpha 255 for 3 components),
    // row 0 = row 0. An empty image gives an empty texture image.
    qdl::ref<qdl::TextureImage> CreateTextureImage() const;
    // The texture image's pixels (alpha only with 4 components); nothing for
    // an empty texture image.
    void SetFromTextureImage(const qdl::TextureImage& textureImage);

    // The image's textures, made from CreateTextureImage on request (no GL call) and kept until
    // the next request after a counted change, or until Free. The image owns them.
    qdl::Texture* GetTexture();
    // Mipmaps as the minification filter says.
    qdl::Texture2D_FF* GetTexture2DFF();

protected:
    explicit QMRGBImage(int iNumComponents);
    // A copy of other with iNumComponents components (converting the pixels).
    QMRGBImage(int iNumComponents, const QMRGBImage& other);

private:
    // Converts or copies the other image's pixels into this one.
    bool CopyPixelsFrom(const QMRGBImage& other);
    bool PixelInside(int iX, int iY) const;
    std::int64_t PixelOffset(int iX, int iY) const;
    // Drops both textures when the image changed since the last request.
    void DropStaleTextures();

    int m_iId;
    QMString m_name;
    QMIntSize2D m_size;
    std::uint8_t* m_pubData;
    int m_iNumComponents;
    int m_iModifiedCount;
    qdl::ref<qdl::Texture> m_texture;
    int m_iTextureModifiedCount;
    qdl::ref<qdl::Texture2D_FF> m_texture2DFF;
};

class QMRGBAImage : public QMRGBImage {
public:
    // As QMRGBImage, with 4 components.
    QMRGBAImage();
    // A 3-component source gets an alpha of 255.
    QMRGBAImage(const QMRGBImage& other);
    QMRGBAImage(const QMRGBAImage& other);
    QMRGBAImage& operator=(const QMRGBAImage& other) = default;
    using QMRGBImage::operator=;
    ~QMRGBAImage() override;
};
