/*
 * Checks an image of four-byte pixels: conversion from and to three-byte data, copying, equality,
 * flipping and filling, and the handling of bad sizes. Tests read the buffer through bytesOf() or
 * single pixels through pixel(). Rejected calls are observed through ExpectAsserts, followed by a
 * look at what the image still holds.
 */
#include "qdlTextureImage.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_qdlTextureImage {

namespace {

using qdl::Color4ub;
using qdl::TextureImage;

// The length comes from the image's own width and height at four bytes per pixel. A null buffer
// gives an empty vector.
std::vector<unsigned char> bytesOf(const TextureImage& img)
{
    const unsigned char* p = img.data();
    return p ? std::vector<unsigned char>(p, p + img.width() * img.height() * 4) : std::vector<unsigned char>();
}

TEST(TextureImage, RgbRoundTrip)
{
    TextureImage img;
    EXPECT_EQ(img.width(), 0u);
    EXPECT_EQ(img.data(), nullptr);
    EXPECT_EQ(img.toRgb()->size(), 0u);

    const unsigned char rgb[3] = {10, 20, 30};
    img.setFromRgb(rgb, 1, 1);
    EXPECT_EQ(bytesOf(img), (std::vector<unsigned char>{10, 20, 30, 255}));
    const unsigned char rgb2[3] = {1, 2, 3};
    img.setFromRgb(rgb2, 1, 1);
    EXPECT_EQ(bytesOf(img), (std::vector<unsigned char>{1, 2, 3, 255}));

    const unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    img.setData(rgba, 2, 1);
    // Converting back drops each alpha value, so 4 and 8 vanish and two pixels take six bytes.
    const qdl::ref<qdl::Array<unsigned char> > back = img.toRgb();
    ASSERT_EQ(back->size(), 6u);
    EXPECT_EQ(std::vector<unsigned char>(back->data(), back->data() + 6), (std::vector<unsigned char>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(img.pixel(1, 0), Color4ub(5, 6, 7, 8));

    // Both images hold the same eight bytes but are 2x1 and 1x2, so equality has to look at the
    // dimensions too.
    TextureImage other;
    other.setData(rgba, 1, 2);
    EXPECT_FALSE(img == other);
    TextureImage copy(img);
    EXPECT_TRUE(copy == img);
    // Changing the copy must not reach the source, which requires separate buffers.
    copy.setPixel(0, 0, Color4ub(9, 9, 9, 9));
    EXPECT_FALSE(copy == img);
    copy = other;
    EXPECT_TRUE(copy == other);
}

TEST(TextureImage, FlipFillAndAlpha)
{
    TextureImage img;
    img.allocate(1, 3);
    // Each row stores its own number in red, so flipping turns 0, 1, 2 into 2, 1, 0.
    for (unsigned y = 0; y < 3; ++y) img.setPixel(0, y, Color4ub(static_cast<unsigned char>(y), 0, 0, 0));
    img.flipVertical();
    EXPECT_EQ(img.pixel(0, 0).r(), 2);
    EXPECT_EQ(img.pixel(0, 1).r(), 1);
    EXPECT_EQ(img.pixel(0, 2).r(), 0);
    img.setAllAlpha(77);
    EXPECT_EQ(img.pixel(0, 1).a(), 77);
    img.fill(Color4ub(4, 5, 6, 7));
    EXPECT_EQ(img.pixel(0, 2), Color4ub(4, 5, 6, 7));

    TextureImage empty;
    empty.flipVertical();
    EXPECT_EQ(empty.data(), nullptr);
}

TEST(TextureImage, BadSizesTouchNothing)
{
    TextureImage img;
    img.allocate(2, 2);
    qdltest::ExpectAsserts expect;
    // Each coordinate is checked by itself. In a flat 2x2 buffer, x = 2 in row 0 would land on the
    // first pixel of row 1.
    img.setPixel(2, 0, Color4ub(1, 1, 1, 1));
    EXPECT_EQ(img.pixel(0, 2), Color4ub());
    EXPECT_TRUE(expect.saw("x < m_width"));
    EXPECT_TRUE(expect.saw("y < m_height"));

    qdl::Array<unsigned char> small(3);
    img.setFromRgb(small, 2, 2);  // needs 12 bytes
    EXPECT_TRUE(expect.saw("rgbData.size() == numPixels * 3"));
    EXPECT_EQ(img.width(), 2u);

    // A zero dimension is reported and also drops the earlier 2x2 buffer.
    img.allocate(0, 5);
    EXPECT_TRUE(expect.saw("numBytes > 0"));
    EXPECT_EQ(img.data(), nullptr);
    img.setData(nullptr, 1, 1);
    EXPECT_TRUE(expect.saw("rgbaData"));
}

} // namespace

} // namespace test_qdlTextureImage
