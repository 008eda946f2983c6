/*
 * Tests for a raster image with three or four bytes per pixel: sizing, pixel access, region
 * copies, conversion between the two kinds, resampling, and the way to textures and back. Paint
 * fills an image with colours worked out from the coordinates, so a later check can tell which
 * source pixel arrived where. Calls meant to fail run while a local ExpectAsserts object exists,
 * and the failed condition is then looked up by its text. The modified count links the parts:
 * pixel changes advance it, and the cached textures are rebuilt after it has moved.
 */
#include "QMOImage.h"
#include "qdlTestSupport.h"
#include "qdlTextureImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMOImage {

namespace {

// A w x h picture whose pixel (x, y) is (x, y, 10 * x + y).
void Paint(QMRGBImage* img, int w, int h)
{
    // A failed ASSERT_TRUE leaves only Paint, and the calling test runs on. Blue is 10 * x + y, so
    // (2, 1) gives 21, which is unique as long as y stays below 10.
    ASSERT_TRUE(img->SetSize(w, h, true));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->SetPixel(x, y, QMByteColor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                            static_cast<std::uint8_t>(10 * x + y)));
}

TEST(QMOImage, SizesAndCounts)
{
    QMRGBImage img;
    EXPECT_EQ(img.GetId(), -1);
    EXPECT_EQ(img.GetNumComponents(), 3);
    EXPECT_EQ(QMRGBAImage().GetNumComponents(), 4);
    // An empty size is valid: the call succeeds and 0 x 5 is remembered, although there is no
    // buffer.
    EXPECT_TRUE(img.SetSize(0, 5, true));
    EXPECT_EQ(img.GetData(), nullptr);
    EXPECT_EQ(img.GetSize(), QMIntSize2D(0, 5));
    EXPECT_EQ(img.GetDataSize(), 0);
    // Filling an image without pixels changes nothing, so it must not advance the count.
    const int count = img.GetModifiedCount();
    img.Fill(QMByteColor(1, 2, 3), 255);
    EXPECT_EQ(img.GetModifiedCount(), count);

    Paint(&img, 3, 2);
    // Kept to show that a SetSize to the same size reuses the buffer instead of allocating a new
    // one.
    const std::uint8_t* before = img.GetData();
    const int c2 = img.GetModifiedCount();
    EXPECT_TRUE(img.SetSize(3, 2, false));  // same size: pixels kept, count advanced
    EXPECT_EQ(img.GetData(), before);
    EXPECT_GT(img.GetModifiedCount(), c2);
    EXPECT_EQ(img.GetPixel(2, 1), QMByteColor(2, 1, 21));
    // Row 0 first, pixel (x, y) at (y * width + x) * 3.
    EXPECT_EQ(img.GetData()[(1 * 3 + 2) * 3 + 2], 21);
    img.Free();
    EXPECT_EQ(img.GetSize(), QMIntSize2D(0, 0));
}

TEST(QMOImage, SizesAreCheckedIn64Bits)
{
    QMRGBImage img;
    Paint(&img, 2, 2);
    qdltest::ExpectAsserts expect;
    // 50000 x 50000 x 3 bytes leaves the int range (and would wrap in 32 bits).
    EXPECT_FALSE(img.SetSize(50000, 50000, true));
    EXPECT_TRUE(expect.saw("iWidth * iHeight * m_iNumComponents <= INT_MAX"));
    // A refused SetSize does not keep the old picture: the 2 x 2 pixels are gone and the size is 0
    // x 0.
    EXPECT_EQ(img.GetSize(), QMIntSize2D(0, 0));
    EXPECT_EQ(img.GetData(), nullptr);
    EXPECT_FALSE(img.SetSize(-1, 4, true));
    EXPECT_TRUE(expect.saw("iWidth >= 0 && iHeight >= 0"));
    Paint(&img, 2, 2);
    // Resample differs from SetSize on failure: 70000 x 70000 x 3 is refused as too large, but the
    // image keeps its old size.
    EXPECT_FALSE(img.Resample(70000, 70000));
    EXPECT_EQ(img.GetSize(), QMIntSize2D(2, 2));
}

TEST(QMOImage, PixelsAndAlpha)
{
    QMRGBImage rgb;
    Paint(&rgb, 2, 2);
    // Without an alpha byte, reading gives 255 and SetAlpha has no effect.
    EXPECT_EQ(rgb.GetAlpha(1, 1), 255);
    rgb.SetAlpha(1, 1, 7);
    EXPECT_EQ(rgb.GetAlpha(1, 1), 255);

    QMRGBAImage rgba;
    ASSERT_TRUE(rgba.SetSize(2, 2, true));
    rgba.Fill(QMByteColor(9, 9, 9), 128);
    // SetPixel writes the colour only, so the alpha of 128 from Fill must survive it.
    rgba.SetPixel(0, 1, QMByteColor(1, 2, 3));
    EXPECT_EQ(rgba.GetPixel(0, 1), QMByteColor(1, 2, 3));
    EXPECT_EQ(rgba.GetAlpha(0, 1), 128);
    rgba.SetAlpha(0, 1, 4);
    EXPECT_EQ(rgba.GetAlpha(0, 1), 4);

    qdltest::ExpectAsserts expect;
    // The alpha of 10 has no place in a three-byte pixel and is reported, yet the colour is still
    // filled in.
    rgb.Fill(QMByteColor(5, 5, 5), 10);
    EXPECT_TRUE(expect.saw("m_iNumComponents == 4 || alpha == 255"));
    EXPECT_EQ(rgb.GetPixel(0, 0), QMByteColor(5, 5, 5));
    // Column 2 is one past the end of a width of 2. Bad coordinates are reported and execution
    // goes on; a read then yields black.
    rgb.SetPixel(2, 0, QMByteColor(1, 1, 1));
    EXPECT_EQ(rgb.GetPixel(0, -1), QMByteColor(0, 0, 0));
    EXPECT_TRUE(expect.saw("iX >= 0 && iX < m_size.x"));
    EXPECT_TRUE(expect.saw("iY >= 0 && iY < m_size.y"));
}

TEST(QMOImage, SetData)
{
    const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    QMRGBImage img;
    ASSERT_TRUE(img.SetData(bytes, 2, 1));
    EXPECT_EQ(img.GetPixel(1, 0), QMByteColor(4, 5, 6));

    qdltest::ExpectAsserts expect;
    QMRGBAImage rgba;
    EXPECT_FALSE(rgba.SetData(bytes, 2, 1));  // would read 8 bytes of 6
    EXPECT_TRUE(expect.saw("m_iNumComponents == 3"));
    // SetData rejects a zero width, which SetSize accepts, because there would be no bytes to
    // copy.
    EXPECT_FALSE(img.SetData(bytes, 0, 1));
    EXPECT_TRUE(expect.saw("iDataSize > 0"));
    EXPECT_FALSE(img.SetData(nullptr, 1, 1));
    EXPECT_TRUE(expect.saw("pData"));
}

TEST(QMOImage, CopyFromRegions)
{
    QMRGBImage src;
    Paint(&src, 4, 4);
    QMRGBImage target;
    Paint(&target, 1, 1);
    const int count = target.GetModifiedCount();

    // A copy from itself or from an image with another pixel size is turned down before the target
    // is touched, so its count and size stay.
    EXPECT_FALSE(target.CopyFrom(&target, nullptr, nullptr));
    QMRGBAImage other;
    ASSERT_TRUE(other.SetSize(2, 2, true));
    EXPECT_FALSE(target.CopyFrom(&other, nullptr, nullptr));
    EXPECT_EQ(target.GetModifiedCount(), count);  // unchanged
    EXPECT_EQ(target.GetSize(), QMIntSize2D(1, 1));

    const QMIntCoord2D pos(2, 2);
    const QMIntSize2D size(10, 10);
    // The region is clipped to the source: from (2, 2) only 4 - 2 = 2 columns and rows remain of
    // the 10 asked for. Target (0, 0) is then source (2, 2), with blue 22.
    ASSERT_TRUE(target.CopyFrom(&src, &pos, &size));
    EXPECT_EQ(target.GetSize(), QMIntSize2D(2, 2));
    EXPECT_EQ(target.GetPixel(0, 0), QMByteColor(2, 2, 22));
    EXPECT_EQ(target.GetPixel(1, 1), QMByteColor(3, 3, 33));

    const QMIntCoord2D outside(4, 0);
    // Column 4 lies just past the width of 4, so nothing overlaps. Unlike the refusals above, this
    // failure empties the target.
    EXPECT_FALSE(target.CopyFrom(&src, &outside, nullptr));
    EXPECT_EQ(target.GetData(), nullptr);
    const QMIntSize2D huge(2147483647, 2147483647);
    const QMIntCoord2D corner(3, 3);
    // 3 + 2147483647 does not fit an int, so clipping must not depend on that sum. What is left is
    // 4 - 3 = 1 pixel each way.
    ASSERT_TRUE(target.CopyFrom(&src, &corner, &huge));
    EXPECT_EQ(target.GetSize(), QMIntSize2D(1, 1));
    QMRGBImage empty;
    EXPECT_FALSE(target.CopyFrom(&empty, nullptr, nullptr));
    EXPECT_EQ(target.GetSize(), QMIntSize2D(0, 0));
}

TEST(QMOImage, CopiesBetweenKindsConvert)
{
    QMRGBAImage rgba;
    rgba.SetId(7);
    rgba.SetName(QMString(L"snapshot"));
    ASSERT_TRUE(rgba.SetSize(2, 1, true));
    rgba.Fill(QMByteColor(10, 20, 30), 40);

    // The pixel sizes differ, so the copy has to drop each alpha byte rather than take over the
    // buffer as it is. Id and name come along, while the modified count starts again at 0.
    const QMRGBImage rgb(rgba);
    EXPECT_EQ(rgb.GetNumComponents(), 3);
    EXPECT_EQ(rgb.GetId(), 7);
    EXPECT_EQ(rgb.GetName(), QMString(L"snapshot"));
    EXPECT_EQ(rgb.GetModifiedCount(), 0);
    ASSERT_EQ(rgb.GetSize(), QMIntSize2D(2, 1));
    EXPECT_EQ(rgb.GetPixel(1, 0), QMByteColor(10, 20, 30));

    // The source has no alpha to offer, so the new alpha bytes are set to opaque.
    QMRGBAImage back(rgb);
    EXPECT_EQ(back.GetNumComponents(), 4);
    EXPECT_EQ(back.GetPixel(0, 0), QMByteColor(10, 20, 30));
    EXPECT_EQ(back.GetAlpha(0, 0), 255);

    QMRGBAImage copy(rgba);
    EXPECT_EQ(copy.GetNumComponents(), 4);
    EXPECT_EQ(copy.GetAlpha(1, 0), 40);

    QMRGBAImage assigned;
    // Assignment keeps the pixel size of the target: four bytes here with alpha 255, and three
    // below when an RGBA image is assigned to a plain one.
    assigned = rgb;
    EXPECT_EQ(assigned.GetNumComponents(), 4);
    EXPECT_EQ(assigned.GetAlpha(1, 0), 255);
    assigned = rgba;
    EXPECT_EQ(assigned.GetAlpha(1, 0), 40);
    QMRGBImage plain;
    plain = rgba;
    EXPECT_EQ(plain.GetNumComponents(), 3);
    EXPECT_EQ(plain.GetPixel(0, 0), QMByteColor(10, 20, 30));
}

TEST(QMOImage, ResampleAndFlip)
{
    QMRGBImage img;
    ASSERT_TRUE(img.SetSize(2, 2, true));
    img.SetPixel(0, 0, QMByteColor(0, 0, 0));
    img.SetPixel(1, 0, QMByteColor(100, 0, 0));
    img.SetPixel(0, 1, QMByteColor(0, 100, 0));
    img.SetPixel(1, 1, QMByteColor(101, 101, 1));
    QMRGBImage same(img);
    ASSERT_TRUE(same.Resample(2, 2));  // not an identity: a 2 x 2 mean
    // Red is (0 + 100 + 0 + 101) / 4 = 50.25, cut to 50, and blue is 1 / 4, cut to 0.
    EXPECT_EQ(same.GetPixel(0, 0), QMByteColor(50, 50, 0));
    // On the right edge column 1 counts twice: red is (100 + 100 + 101 + 101) / 4 = 100.5, cut to
    // 100.
    EXPECT_EQ(same.GetPixel(1, 0), QMByteColor(100, 50, 0));
    EXPECT_EQ(same.GetPixel(1, 1), QMByteColor(101, 101, 1));

    ASSERT_TRUE(img.Resample(3, 3));
    EXPECT_EQ(img.GetSize(), QMIntSize2D(3, 3));
    EXPECT_EQ(img.GetPixel(0, 0), QMByteColor(0, 0, 0));
    EXPECT_EQ(img.GetPixel(2, 0), QMByteColor(100, 0, 0));
    EXPECT_EQ(img.GetPixel(0, 2), QMByteColor(0, 100, 0));
    EXPECT_EQ(img.GetPixel(2, 2), QMByteColor(101, 101, 1));
    EXPECT_EQ(img.GetPixel(1, 1), QMByteColor(50, 50, 0));  // (0+100+0+101)/4 truncated
    QMRGBImage empty;
    EXPECT_FALSE(empty.Resample(3, 3));

    QMRGBImage pic;
    Paint(&pic, 3, 3);
    // With three rows, the outer two change places and the middle one stays, so row 0 now shows
    // blue 12 from row 2. A second flip restores the picture.
    ASSERT_TRUE(pic.FlipVertical());
    EXPECT_EQ(pic.GetPixel(1, 0), QMByteColor(1, 2, 12));
    EXPECT_EQ(pic.GetPixel(1, 1), QMByteColor(1, 1, 11));
    ASSERT_TRUE(pic.FlipVertical());
    EXPECT_EQ(pic.GetPixel(1, 0), QMByteColor(1, 0, 10));
    // Flipping an empty image succeeds with nothing to do, whereas resampling it fails.
    EXPECT_TRUE(empty.FlipVertical());
    EXPECT_EQ(empty.GetData(), nullptr);
}

TEST(QMOImage, TextureImageRoundTrip)
{
    QMRGBImage img;
    Paint(&img, 3, 2);
    const qdl::ref<qdl::TextureImage> tex = img.CreateTextureImage();
    ASSERT_EQ(tex->width(), 3u);
    ASSERT_EQ(tex->height(), 2u);
    EXPECT_EQ(tex->pixel(2, 1), qdl::Color4ub(2, 1, 21, 255));  // same row order, opaque
    QMRGBImage back;
    back.SetFromTextureImage(*tex);
    ASSERT_EQ(back.GetSize(), QMIntSize2D(3, 2));
    EXPECT_EQ(std::vector<std::uint8_t>(back.GetData(), back.GetData() + back.GetDataSize()),
              std::vector<std::uint8_t>(img.GetData(), img.GetData() + img.GetDataSize()));

    QMRGBAImage rgba;
    rgba.SetFromTextureImage(*tex);
    EXPECT_EQ(rgba.GetAlpha(0, 0), 255);
    // An image without pixels still yields a texture image object, with width 0, and not a null
    // reference.
    EXPECT_EQ(QMRGBImage().CreateTextureImage()->width(), 0u);
    // An empty texture image is ignored, and the earlier 3 x 2 picture stays.
    back.SetFromTextureImage(qdl::TextureImage());
    EXPECT_EQ(back.GetSize(), QMIntSize2D(3, 2));
}

TEST(QMOImage, ReferenceCounted)
{
    qdl::ref<QMRGBImage> img = new QMRGBAImage;
    EXPECT_EQ(img->refCount(), 1);
    qdl::ref<QMRGBImage> other = img;
    EXPECT_EQ(img->refCount(), 2);
}

// Both textures are built from the pixels on request and kept while nothing changed; a counted
// change drops both at the next request, Free drops them at once; copies start without.
TEST(QMRGBImageTextures, CachedUntilTheImageChanges)
{
    QMRGBImage img;
    Paint(&img, 3, 2);
    qdl::Texture* texture = img.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3u);
    EXPECT_EQ(texture->height(), 2u);
    EXPECT_EQ(texture->image()->pixel(2, 1), qdl::Color4ub(2, 1, 21, 255));
    // Id 0 means that no OpenGL texture object exists yet; building the texture does not create
    // one.
    EXPECT_EQ(texture->textureOglId(), 0u);
    qdl::Texture2D_FF* ff = img.GetTexture2DFF();
    ASSERT_NE(ff, nullptr);
    EXPECT_EQ(ff->mipmapMode(), qdl::Texture2D_FF::MIPMAP_FROM_MIN_FILTER);
    EXPECT_EQ(img.GetTexture(), texture);
    EXPECT_EQ(img.GetTexture2DFF(), ff);

    // Held apart, so that a rebuilt texture is told by its pointer.
    qdl::ref<qdl::Texture> oldTexture = texture;
    qdl::ref<qdl::Texture2D_FF> oldFF = ff;
    img.SetPixel(0, 0, QMByteColor(200, 0, 0));
    qdl::Texture2D_FF* newFF = img.GetTexture2DFF();
    // The references held above also keep the old addresses in use. Otherwise a new texture could
    // be placed at a freed address and compare equal.
    EXPECT_NE(newFF, oldFF.p());
    EXPECT_EQ(newFF->image()->pixel(0, 0), qdl::Color4ub(200, 0, 0, 255));
    // The other texture has already been rebuilt for this change, and that must not hide the
    // change from this one.
    EXPECT_NE(img.GetTexture(), oldTexture.p());

    QMRGBImage copy(img);
    qdl::ref<qdl::Texture> beforeFree = img.GetTexture();
    img.Free();
    // Only the local reference is left, so Free itself let go of the texture without waiting for a
    // request.
    EXPECT_EQ(beforeFree->refCount(), 1);
    EXPECT_NE(copy.GetTexture(), beforeFree.p());
    EXPECT_EQ(img.GetTexture()->width(), 0u);
}

} // namespace

} // namespace test_QMOImage
