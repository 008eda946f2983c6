// PNG and JPEG files of the core, against their peers: PIL decodes and writes PNGs,
// pngcheck checks ours, djpeg decodes our JPEGs. Damaged and oversized files give null.
#include "CoreTestSupport.h"

#include "zekImageIoJpeg.h"
#include "zekImageIoPng.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace test_zekImageFiles {

namespace {

// Gives an empty string when the file cannot be opened, so a missing file shows up in the caller's
// comparison.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces an existing file. The stream closes on return, so the bytes are on hand for the loader
// or tool that opens the path next.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// True when the shell reports exit status 0. The redirection is appended to the text, so in a
// pipeline it covers the last command, whose status is also the one returned.
bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The buffer is sized from byteCount(), four bytes per pixel, which is just what getAsRgba() asks
// for.
std::string rgbaOf(const zek::Image& image)
{
    std::string bytes(image.byteCount(), '\0');
    image.getAsRgba(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    return bytes;
}

// A 7 x 5 image whose pixels all differ, alpha included.
zek::PtrRef<zek::Image> pattern()
{
    // Red steps by 36 with x and green by 60 with y, both below 256, so each pixel is told apart
    // by its position. The last two channels may wrap: 6 * 40 + 4 * 9 = 276 is stored as 20.
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int v : {x * 36, y * 60, x * y * 11 + 5, x * 40 + y * 9}) rgba.push_back(static_cast<unsigned char>(v));
    zek::PtrRef<zek::Image> image(new zek::Image());
    image->setFromRgba(rgba.data(), 7, 5);
    return image;
}

// Gives each test its own new folder for the files that it and the outside tools exchange, and
// removes it afterwards. The core is started before the folder is made and stopped after it is
// gone.
class ZekImageFilesTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // mkdtemp writes the chosen name over the six X's, so it needs a string it can change.
        std::string dir = testing::TempDir() + "zek-image-files.XXXXXX";
        ASSERT_NE(mkdtemp(&dir[0]), nullptr);
        m_dir = dir + "/";
    }
    void TearDown() override
    {
        run("rm -rf '" + m_dir + "'");
        CoreTest::TearDown();
    }
    // Builds the shell command for the Python helper. The macros are string literals joined at
    // compile time; the caller quotes the paths in args.
    std::string peer(const std::string& args) const
    {
        return std::string("'" QMFX_PEER_PYTHON "' '" QMFX_TEST_SOURCE_DIR "/image_peer.py' ") + args;
    }

    // Ends with a slash, so file names are appended directly.
    std::string m_dir;
};

TEST_F(ZekImageFilesTest, OurPngPassesPngcheckAndDecodesToTheSamePixelsWithPil)
{
    const zek::PtrRef<zek::Image> image = pattern();
    const std::string path = m_dir + "ours.png";
    ASSERT_TRUE(zek::ImageIoPng::saveImage(*image, zek::Str(path.c_str())));
    EXPECT_TRUE(run("pngcheck -q '" + path + "'"));
    ASSERT_TRUE(run(peer("dump '" + path + "' '" + m_dir + "ours.rgba'")));
    // PIL's pixels are compared with the source image and not with our loader's, because a mistake
    // made alike in saving and loading would cancel out in the round trip below.
    EXPECT_EQ(readBytes(m_dir + "ours.rgba"), rgbaOf(*image));

    const zek::PtrRef<zek::Image> back = zek::ImageIoPng::loadImage(zek::Str(path.c_str()));
    ASSERT_TRUE(back.notNull());
    EXPECT_EQ(back->width(), 7u);
    EXPECT_EQ(rgbaOf(*back), rgbaOf(*image));
}

TEST_F(ZekImageFilesTest, PngsPilWritesLoadToPilsPixels)
{
    ASSERT_TRUE(run(peer("write '" + m_dir + "'")));
    // The helper leaves a .png and the expected .rgba for each kind. Whatever the file stores,
    // gray, palette indices or 16-bit samples, the loader has to widen or narrow it to 8-bit RGBA.
    for (const char* kind : {"gray", "palette", "rgb", "rgba", "gray16"}) {
        SCOPED_TRACE(kind);
        const std::string base = m_dir + kind;
        const zek::PtrRef<zek::Image> image = zek::ImageIoPng::loadImage(zek::Str((base + ".png").c_str()));
        ASSERT_TRUE(image.notNull());
        EXPECT_EQ(image->width(), 7u);
        EXPECT_EQ(image->height(), 5u);
        EXPECT_EQ(rgbaOf(*image), readBytes(base + ".rgba"));
    }
}

// The PNG chunk of the type and data, with its length and CRC.
std::string pngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    const uint32_t length = static_cast<uint32_t>(data.size());
    // Most significant byte first, as PNG stores its integers: 13 becomes 00 00 00 0D. The length
    // counts the data alone, without type or CRC.
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((length >> shift) & 0xFF);
    const std::string body = type + data;
    chunk += body;
    // The CRC covers type and data but not the length, hence the joined body.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((crc >> shift) & 0xFF);
    return chunk;
}

// A PNG with valid signature, chunk lengths and CRCs but no pixel data, so that the stated size is
// reached and judged instead of a broken checksum.
std::string pngHeaderOnly(uint32_t width, uint32_t height)
{
    std::string ihdr;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>((v >> shift) & 0xFF);
    // The explicit length keeps the zero bytes, at the first of which a plain C string would end.
    // With width and height this makes the 13 bytes of an IHDR.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IEND", "");
}

TEST_F(ZekImageFilesTest, DamagedOrOversizedFilesGiveNull)
{
    const std::string good = m_dir + "good.png";
    ASSERT_TRUE(zek::ImageIoPng::saveImage(*pattern(), zek::Str(good.c_str())));
    const std::string bytes = readBytes(good);
    std::string flipped = bytes;
    // Exclusive-or with a nonzero value is certain to change the byte, while the file keeps its
    // length.
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x55);

    struct Damage {
        const char* name;
        std::string bytes;
    };
    const Damage damages[] = {
        {"empty", ""},
        {"signature only", bytes.substr(0, 8)},
        {"cut in the pixel data", bytes.substr(0, bytes.size() / 2)},
        {"a flipped byte", flipped},
        // 65536 x 65536 (16 GiB of RGBA) and one row more than 8192 x 8192 (the limit):
        // refused before allocating.
        {"huge", pngHeaderOnly(65536, 65536)},
        {"just above the limit", pngHeaderOnly(8192, 8193)},
        {"zero width", pngHeaderOnly(0, 5)},
    };
    // 65536 x 65536 is 2^32 pixels, which wraps to 0 in 32 bits, so a size check done in that
    // width would let the huge file through. The JPEG loader gets the same bytes and must refuse
    // them too, as none of them is a JPEG.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const std::string path = m_dir + "damaged.png";
        writeBytes(path, d.bytes);
        EXPECT_TRUE(zek::ImageIoPng::loadImage(zek::Str(path.c_str())).isNull());
        EXPECT_TRUE(zek::ImageIoJpeg::loadImage(zek::Str(path.c_str())).isNull());
    }
    // A missing file and an empty path give null without a failed assertion; the fixture would
    // fail the test for a report left behind.
    EXPECT_TRUE(zek::ImageIoPng::loadImage(zek::Str((m_dir + "missing.png").c_str())).isNull());
    EXPECT_TRUE(zek::ImageIoPng::loadImage(zek::Str()).isNull());

    // A JPEG cut short or with a header stating too many pixels.
    const std::string jpeg = m_dir + "good.jpg";
    ASSERT_TRUE(zek::ImageIoJpeg::saveImage(*pattern(), zek::Str(jpeg.c_str())));
    const std::string jpegBytes = readBytes(jpeg);
    writeBytes(m_dir + "cut.jpg", jpegBytes.substr(0, jpegBytes.size() / 2));
    EXPECT_TRUE(zek::ImageIoJpeg::loadImage(zek::Str((m_dir + "cut.jpg").c_str())).isNull());
    std::string huge = jpegBytes;
    // FF C0 is the marker that starts a baseline JPEG frame header.
    const size_t sof = huge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // After the marker's two bytes come two of length and one of precision, so height and width,
    // two bytes each, start at offset 5.
    huge.replace(sof + 5, 4, "\xFF\xF0\xFF\xF0");  // 65520 x 65520
    writeBytes(m_dir + "huge.jpg", huge);
    EXPECT_TRUE(zek::ImageIoJpeg::loadImage(zek::Str((m_dir + "huge.jpg").c_str())).isNull());
}

TEST_F(ZekImageFilesTest, JpegsCutShortGiveNullWhereDjpegWarnsAndPilRefuses)
{
    // A 64 x 48 JPEG of ours cut within its coded data (at half, at nine tenths)
    // and just before its end marker; whole, it loads.
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int v : {x * 4, y * 5, (x * y) % 256, 255}) rgba.push_back(static_cast<unsigned char>(v));
    zek::Image image;
    image.setFromRgba(rgba.data(), 64, 48);
    const std::string whole = m_dir + "whole.jpg";
    ASSERT_TRUE(zek::ImageIoJpeg::saveImage(image, zek::Str(whole.c_str())));
    const std::string bytes = readBytes(whole);
    // The end marker is the last two bytes, so size - 2 keeps the coded data whole and drops just
    // the marker. The last entry is the uncut file, the control that has to load.
    for (const size_t cut : {bytes.size() / 2, bytes.size() * 9 / 10, bytes.size() - 2, bytes.size()}) {
        SCOPED_TRACE(cut);
        const std::string path = m_dir + "cut" + std::to_string(cut) + ".jpg";
        writeBytes(path, bytes.substr(0, cut));
        const bool complete = cut == bytes.size();
        // djpeg's warnings go through the pipe to grep, whose status run() returns, so true means
        // the warning was printed.
        EXPECT_EQ(run("djpeg -outfile /dev/null '" + path + "' 2>&1 | grep -q 'Premature end of JPEG file'"), !complete);
        // Image.open reads little more than the header; load() decodes the pixels and raises an
        // error on a cut file.
        EXPECT_EQ(run("'" QMFX_PEER_PYTHON "' -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).load()' '" +
                      path + "'"),
                  complete);
        const zek::PtrRef<zek::Image> loaded = zek::ImageIoJpeg::loadImage(zek::Str(path.c_str()));
        EXPECT_EQ(loaded.notNull(), complete);
        if (loaded.notNull()) {
            EXPECT_EQ(loaded->width(), 64u);
            EXPECT_EQ(loaded->height(), 48u);
        }
    }
}

TEST_F(ZekImageFilesTest, OurJpegDecodesWithDjpeg)
{
    // A smooth opaque image, so that the lossy round trip stays close.
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            for (int v : {x * 10, y * 15, 128, 255}) rgba.push_back(static_cast<unsigned char>(v));
    const zek::PtrRef<zek::Image> image(new zek::Image());
    image->setFromRgba(rgba.data(), 24, 16);
    const std::string path = m_dir + "ours.jpg";
    ASSERT_TRUE(zek::ImageIoJpeg::saveImage(*image, zek::Str(path.c_str())));
    ASSERT_TRUE(run("djpeg -pnm -outfile '" + m_dir + "ours.ppm' '" + path + "'"));
    const std::string ppm = readBytes(m_dir + "ours.ppm");
    // The header of a binary color PNM: width, height and largest value, then three bytes per
    // pixel.
    const std::string header = "P6\n24 16\n255\n";
    ASSERT_EQ(ppm.compare(0, header.size(), header), 0);
    // Stops the test on a wrong size, so the indexing below stays inside the data.
    ASSERT_EQ(ppm.size(), header.size() + 24 * 16 * 3);

    const zek::PtrRef<zek::Image> back = zek::ImageIoJpeg::loadImage(zek::Str(path.c_str()));
    ASSERT_TRUE(back.notNull());
    const std::string ours = rgbaOf(*back);
    // Our loader has to match djpeg exactly, while djpeg may differ from the source by 12 levels
    // for the lossy coding. Blue of pixel 1 is byte 5 after the PNM header and byte 6 in our RGBA.
    for (size_t p = 0; p < 24 * 16; ++p) {
        for (size_t c = 0; c < 3; ++c) {
            const int peer = static_cast<unsigned char>(ppm[header.size() + 3 * p + c]);
            EXPECT_EQ(static_cast<unsigned char>(ours[4 * p + c]), peer) << "pixel " << p;
            EXPECT_NEAR(peer, rgba[4 * p + c], 12) << "pixel " << p;
        }
        // JPEG carries no alpha, so the loader fills in opaque.
        EXPECT_EQ(static_cast<unsigned char>(ours[4 * p + 3]), 255);
    }
    // An image without pixels is refused in both formats, and a path into a folder that does not
    // exist gives false as well.
    EXPECT_FALSE(zek::ImageIoJpeg::saveImage(zek::Image(), zek::Str((m_dir + "empty.jpg").c_str())));
    EXPECT_FALSE(zek::ImageIoPng::saveImage(zek::Image(), zek::Str((m_dir + "empty.png").c_str())));
    EXPECT_FALSE(zek::ImageIoPng::saveImage(*image, zek::Str((m_dir + "no/such/dir.png").c_str())));
}

} // namespace

} // namespace test_zekImageFiles
