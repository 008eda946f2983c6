/*
 * Checks how the core's image takes in, stores and hands out pixels, and how it answers bad
 * arguments. Pixels go in as RGB or RGBA, are held with four bytes each, and come back in either
 * layout. A refused call is reported through the core's assertions, which the fixture captures,
 * and must leave the image or the caller's buffer as it was. A report has to be taken right after
 * the call that caused it, since the check expects exactly one.
 */
#include "CoreTestSupport.h"
#include "zekImage.h"
#include "zekPtrRef.h"

#include <gtest/gtest.h>
#include <vector>

namespace test_zekImage {

using coretest::CoreTest;

namespace {

class CoreImageTest : public CoreTest {};

// 3 by 2 pixels, red, green, blue per pixel.
std::vector<unsigned char> rgbPixels()
{
    // The 18 values run from 0 to 170 in steps of 10, so none wraps and no two are equal; a
    // swapped channel or pixel is noticed.
    std::vector<unsigned char> rgb(18);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(10 * i);
    return rgb;
}

TEST_F(CoreImageTest, RgbInAndOut)
{
    zek::PtrRef<zek::Image> image(new zek::Image);
    EXPECT_EQ(image->width(), 0u);
    EXPECT_EQ(image->byteCount(), 0u);
    const unsigned int v0 = image->version();

    const std::vector<unsigned char> rgb = rgbPixels();
    image->setFromRgb(rgb.data(), 3, 2);
    EXPECT_EQ(image->width(), 3u);
    EXPECT_EQ(image->height(), 2u);
    EXPECT_EQ(image->byteCount(), 24u);
    EXPECT_NE(image->version(), v0);
    EXPECT_FALSE(image->hasTransparentPixels());

    std::vector<unsigned char> out(18, 0);
    image->getAsRgb(out.data(), out.size());
    EXPECT_EQ(out, rgb);
    std::vector<unsigned char> rgba(24, 0);
    image->getAsRgba(rgba.data(), rgba.size());
    // Byte 4 is the red of the second pixel, byte 3 in the RGB data; byte 7 is its alpha, filled
    // in as 255.
    EXPECT_EQ(rgba[4], rgb[3]);
    EXPECT_EQ(rgba[7], 255);

    rgba[7] = 10;
    // The same 24 bytes now read as 2 by 3; one alpha below 255 is enough for transparency.
    image->setFromRgba(rgba.data(), 2, 3);
    EXPECT_EQ(image->width(), 2u);
    EXPECT_TRUE(image->hasTransparentPixels());

    // A copy is a new, uncounted image with its own pixels.
    zek::PtrRef<zek::Image> copy(new zek::Image(*image));
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_EQ(image->refCount(), 1);
    image->clear();
    EXPECT_EQ(image->width(), 0u);
    EXPECT_EQ(image->byteCount(), 0u);
    EXPECT_EQ(copy->byteCount(), 24u);
    EXPECT_TRUE(copy->hasTransparentPixels());
}

TEST_F(CoreImageTest, BadBuffersAndSizesAreReported)
{
    zek::Image image;
    const std::vector<unsigned char> rgb = rgbPixels();
    image.setFromRgb(rgb.data(), 3, 2);
    const unsigned int version = image.version();

    // One byte less than the 3 * 2 * 3 = 18 needed; the 7s show that nothing was written.
    std::vector<unsigned char> small(17, 7);
    image.getAsRgb(small.data(), small.size());
    EXPECT_TRUE(oneCoreAssert("byteCount >= needed"));
    EXPECT_EQ(small, std::vector<unsigned char>(17, 7));
    image.getAsRgba(small.data(), small.size());
    EXPECT_TRUE(oneCoreAssert("byteCount >= needed"));
    image.getAsRgb(nullptr, 100);
    EXPECT_TRUE(oneCoreAssert("buffer"));

    image.setFromRgb(nullptr, 3, 2);
    EXPECT_TRUE(oneCoreAssert("data || pixels == 0"));
    // Bytes beyond what memory can address.
    image.setFromRgba(rgb.data(), 4294967295u, 4294967295u);
    // About 2^64 pixels of four bytes need some 2^66 bytes, more than a 64-bit size holds, so this
    // is refused before the short source is read.
    EXPECT_TRUE(oneCoreAssert("fits"));
    EXPECT_EQ(image.width(), 3u);
    EXPECT_EQ(image.byteCount(), 24u);
    EXPECT_EQ(image.version(), version);

    // An empty size needs no data.
    image.setFromRgb(nullptr, 0, 5);
    EXPECT_EQ(image.byteCount(), 0u);
    image.getAsRgb(small.data(), 0);
}

} // namespace

} // namespace test_zekImage
