#pragma once
// Helpers of the image tests: test pictures, PPM files, and djpeg and cjpeg
// from libjpeg-turbo as peers.

#include "QMOImage.h"
#include "test_QMFxAccessSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace qmfxtest {

// A smooth picture (JPEG keeps it closely): red grows along x, green along the
// rows, blue is constant.
inline QMRGBImage Gradient(int w, int h)
{
    QMRGBImage image;
    EXPECT_TRUE(image.Allocate(w, h, true));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, QMByteColor(static_cast<std::uint8_t>(x * 255 / (w - 1)),
                                             static_cast<std::uint8_t>(y * 255 / (h - 1)), 90));
    return image;
}

inline std::string Pixels(const QMRGBImage& image)
{
    return std::string(reinterpret_cast<const char*>(image.GetData()), static_cast<std::size_t>(image.GetDataSize()));
}

// The image's rows in reverse order: what a top-down peer format holds.
inline std::string FlippedPixels(const QMRGBImage& image)
{
    QMRGBImage copy(image);
    copy.FlipVertical();
    return Pixels(copy);
}

// Largest difference of one byte between two pixel strings of equal length; 256 when they differ in length.
inline int MaxDifference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return 256;
    int d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])));
    return d;
}

// A decoded PNM file: its magic ("P6" colour, "P5" grey), size and pixels top-down.
struct Pnm {
    std::string magic;
    int width = 0;
    int height = 0;
    std::string pixels;
};

inline Pnm ParsePnm(const std::string& bytes)
{
    Pnm p;
    std::istringstream in(bytes);
    int maxValue = 0;
    in >> p.magic >> p.width >> p.height >> maxValue;
    in.get();
    const std::size_t offset = static_cast<std::size_t>(in.tellg());
    if (in && offset <= bytes.size())
        p.pixels = bytes.substr(offset);
    return p;
}

inline std::string PpmOf(const QMRGBImage& image)
{
    return "P6\n" + std::to_string(image.GetSize().x) + " " + std::to_string(image.GetSize().y) + "\n255\n" +
           FlippedPixels(image);
}

// djpeg's decoding of the JPEG bytes.
inline Pnm Djpeg(const TempDir& dir, const std::string& jpeg)
{
    WriteFile(dir.File("peer.jpg"), jpeg);
    const RunResult r = Shell("djpeg -pnm -outfile '" + dir.File("peer.pnm") + "' '" + dir.File("peer.jpg") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    return ParsePnm(ReadFile(dir.File("peer.pnm")));
}

// cjpeg's encoding of the image (options such as "-grayscale").
inline std::string Cjpeg(const TempDir& dir, const QMRGBImage& image, const std::string& options = "")
{
    WriteFile(dir.File("peer.ppm"), PpmOf(image));
    const RunResult r = Shell("cjpeg " + options + " -outfile '" + dir.File("peer.jpg") + "' '" +
                              dir.File("peer.ppm") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    return ReadFile(dir.File("peer.jpg"));
}

} // namespace qmfxtest
