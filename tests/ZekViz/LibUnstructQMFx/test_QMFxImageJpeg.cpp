// The JPEG layer: the memory file, files through the stdio table, and images
// with other than three components.

#include "QMFxImageJpeg.h"
#include "test_QMFxImageSupport.h"

#include "qdlString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMFxImageJpeg {

using namespace qmfxtest;

namespace {

// Closes the memory file at the end of a test.
struct MemoryFile {
    explicit MemoryFile(QMJpegMemoryFile f) : p(f) {}
    ~MemoryFile() { QMJpegMemoryFileClose(p); }
    QMJpegMemoryFile p;
};

qdl::String Path(const TempDir& dir, const char* name) { return qdl::String::fromUtf8(dir.File(name).c_str()); }

} // namespace

TEST(QMFxImageJpeg, MemoryFileGrowsSeeksAndReads)
{
    const std::string bytes(5000, 'b');
    for (const std::size_t n : {std::size_t(5000), std::size_t(4096), std::size_t(4095)}) {
        MemoryFile f(QMJpegMemoryFileOpen(nullptr, 0));
        ASSERT_NE(f.p, nullptr);
        EXPECT_EQ(f.p->iCapacity, 0);
        EXPECT_EQ(QMJpegMemoryFileWrite(bytes.data(), 1, n, f.p), n);
        // 0, 4096, then doubling, while the data would reach the capacity.
        EXPECT_EQ(f.p->iCapacity, n < 4096 ? 4096 : 8192) << n;
        EXPECT_EQ(f.p->iLength, static_cast<int>(n));
        EXPECT_EQ(QMJpegMemoryFileTell(f.p), static_cast<long>(n));
    }

    MemoryFile f(QMJpegMemoryFileOpen(nullptr, 0));
    ASSERT_EQ(QMJpegMemoryFileWrite("abcdefg", 1, 7, f.p), 7u);
    EXPECT_EQ(QMJpegMemoryFileSeek(f.p, -1, 0), -1);  // before the start: refused, position kept
    EXPECT_EQ(QMJpegMemoryFileTell(f.p), 7);
    ASSERT_EQ(QMJpegMemoryFileSeek(f.p, -5, 2), 0);
    char items[8] = {};
    // Whole items only; what is left over moves the position to the end.
    EXPECT_EQ(QMJpegMemoryFileRead(items, 2, 3, f.p), 2u);
    EXPECT_EQ(std::string(items, 4), "cdef");
    EXPECT_EQ(QMJpegMemoryFileTell(f.p), 7);
    // A write beyond the end leaves zeros in the gap.
    ASSERT_EQ(QMJpegMemoryFileSeek(f.p, 3, 1), 0);
    ASSERT_EQ(QMJpegMemoryFileWrite("Z", 1, 1, f.p), 1u);
    const unsigned char* pBuffer = nullptr;
    std::size_t length = 0;
    ASSERT_TRUE(QMJpegMemoryFileGetBuffer(f.p, &pBuffer, &length));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pBuffer), length), std::string("abcdefg\0\0\0Z", 11));
    EXPECT_FALSE(QMJpegMemoryFileGetBuffer(nullptr, &pBuffer, &length));

    // A file that wraps the caller's bytes reads them and refuses writes.
    MemoryFile wrap(QMJpegMemoryFileOpen(bytes.data(), 3));
    EXPECT_EQ(wrap.p->iOwnsBuffer, 0);
    EXPECT_EQ(QMJpegMemoryFileWrite("x", 1, 1, wrap.p), 0u);
    EXPECT_EQ(QMJpegMemoryFileSafeWrite("x", 1, 1, wrap.p), 0u);
    EXPECT_EQ(QMJpegMemoryFileSafeRead(items, 1, 8, wrap.p), 3u);
    EXPECT_EQ(QMJpegMemoryFileSafeRead(items, 1, 8, nullptr), 0u);
    EXPECT_EQ(QMJpegMemoryFileSafeWrite("x", 1, 1, nullptr), 0u);
}

TEST(QMFxImageJpeg, FilesAndBuffersAgreeWithThePeer)
{
    TempDir dir;
    const QMRGBImage image = Gradient(33, 20);
    ASSERT_TRUE(QMJpegWriteFile(image, Path(dir, "a.jpg")));
    const std::string file = ReadFile(dir.File("a.jpg"));
    std::vector<unsigned char> buffer;
    ASSERT_TRUE(QMJpegEncodeBuffer(image, &buffer));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), file);  // the same coder behind both tables

    QMRGBImage back;
    ASSERT_TRUE(QMJpegReadFile(&back, Path(dir, "a.jpg")));
    EXPECT_EQ(FlippedPixels(back), Djpeg(dir, file).pixels);
    EXPECT_FALSE(QMJpegReadFile(&back, Path(dir, "missing.jpg")));

    // An image that cannot be encoded keeps the file there, and the vector.
    EXPECT_FALSE(QMJpegWriteFile(QMRGBImage(), Path(dir, "a.jpg")));
    EXPECT_EQ(ReadFile(dir.File("a.jpg")), file);
    std::vector<unsigned char> kept = {1, 2, 3};
    EXPECT_FALSE(QMJpegEncodeBuffer(QMRGBImage(), &kept));
    EXPECT_EQ(kept, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_FALSE(QMJpegDecodeBuffer(&back, std::vector<unsigned char>()));
    {
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(QMJpegEncodeBuffer(image, nullptr));
        EXPECT_TRUE(expect.saw("buffer"));
    }
}

TEST(QMFxImageJpeg, FilesCutShortAreNoImageAsForThePeers)
{
    // Ours (baseline) and cjpeg's progressive form of a 64 x 48 picture, cut at
    // half, at nine tenths and just before the end marker: djpeg warns of the
    // premature end and Python's PIL refuses each; whole, all three read it.
    TempDir dir;
    const QMRGBImage image = Gradient(64, 48);
    std::vector<unsigned char> ours;
    ASSERT_TRUE(QMJpegEncodeBuffer(image, &ours));
    const std::string forms[] = {std::string(ours.begin(), ours.end()), Cjpeg(dir, image, "-progressive")};
    for (const std::string& form : forms) {
        for (const std::size_t cut : {form.size() / 2, form.size() * 9 / 10, form.size() - 2, form.size()}) {
            SCOPED_TRACE(std::to_string(cut) + " of " + std::to_string(form.size()));
            const std::string bytes = form.substr(0, cut);
            const bool whole = cut == form.size();
            WriteFile(dir.File("cut.jpg"), bytes);
            const RunResult djpeg = Shell("djpeg -outfile /dev/null '" + dir.File("cut.jpg") + "'");
            EXPECT_EQ(djpeg.out.find("Premature end of JPEG file") == std::string::npos, whole) << djpeg.out;
            const RunResult pil = Shell("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                        "Image.open(sys.argv[1]).load()\" '" + dir.File("cut.jpg") + "'");
            EXPECT_EQ(pil.rc == 0, whole) << pil.out;
            QMRGBImage decoded;
            EXPECT_EQ(QMJpegDecodeBuffer(&decoded, std::vector<unsigned char>(bytes.begin(), bytes.end())), whole);
            EXPECT_EQ(QMJpegReadFile(&decoded, Path(dir, "cut.jpg")), whole);
            if (whole) {
                EXPECT_EQ(decoded.GetSize().x, 64);
                EXPECT_EQ(FlippedPixels(decoded), Djpeg(dir, bytes).pixels);
            }
        }
    }
}

TEST(QMFxImageJpeg, FrameSizeComesFromTheFirstBytes)
{
    TempDir dir;
    const QMRGBImage image = Gradient(70, 33);
    std::vector<unsigned char> ours;
    ASSERT_TRUE(QMJpegEncodeBuffer(image, &ours));
    // A comment segment and fill bytes before the frame header, as other writers put them.
    std::vector<unsigned char> commented = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x05, 'a', 'b', 'c', 0xFF};
    commented.insert(commented.end(), ours.begin() + 2, ours.end());
    const std::string grey = Cjpeg(dir, image, "-grayscale -progressive");
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        std::size_t head;
        bool found;
        int components;
    } cases[] = {
        {"ours", ours, ours.size(), true, 3},
        {"ours, first 200 bytes", ours, 200, true, 3},
        {"commented", commented, commented.size(), true, 3},
        {"grey progressive", std::vector<unsigned char>(grey.begin(), grey.end()), grey.size(), true, 1},
        {"cut before the frame", ours, 20, false, 0},
        {"no start marker", std::vector<unsigned char>(ours.begin() + 2, ours.end()), ours.size() - 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0, height = 0, components = 0;
        EXPECT_EQ(QMJpegFrameSize(c.bytes.data(), c.head, &width, &height, &components), c.found);
        if (c.found) {
            EXPECT_EQ(width, 70);
            EXPECT_EQ(height, 33);
            EXPECT_EQ(components, c.components);
        }
    }
    QMRGBImage decoded;
    EXPECT_TRUE(QMJpegDecodeBytes(&decoded, commented.data(), commented.size()));
}

TEST(QMFxImageJpeg, FourComponentImagesEncodeTheirColours)
{
    TempDir dir;
    const QMRGBImage rgb = Gradient(16, 8);
    QMRGBAImage rgba(rgb);
    for (int y = 0; y < 8; ++y)
        rgba.SetAlpha(3, y, 7);
    std::vector<unsigned char> fromRgb, fromRgba;
    ASSERT_TRUE(QMJpegEncodeBuffer(rgb, &fromRgb));
    ASSERT_TRUE(QMJpegEncodeBuffer(rgba, &fromRgba));
    EXPECT_EQ(fromRgba, fromRgb);
    // Decoding fills 3-component images only.
    EXPECT_FALSE(QMJpegDecodeBuffer(&rgba, fromRgb));
}

} // namespace test_QMFxImageJpeg
