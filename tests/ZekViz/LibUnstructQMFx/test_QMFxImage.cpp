// QMFxAccess: case images as raw and JPEG entries; JPEG checked against djpeg
// and cjpeg as peers.

#include "QMFxImageJpeg.h"
#include "test_QMFxImageSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMFxImage {

using namespace qmfxtest;

namespace {

// The tests write images through QMFxAccess and compare the stored bytes, or store chosen bytes
// and check what ReadImage makes of them. The entry name selects the form: a .raw extension means
// two 32-bit sizes followed by pixels, and the other names used here mean JPEG. Refusals are
// checked by the exact list of log messages, so cap.take() empties the log just before the call
// under test. The fixture keeps one archive open for writing and reading; the last test closes it
// and opens it read only.
const char* const kLogger = "zek.qdl.unstruct.qmfx";

class QMFxImage : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on an archive
    // that did not open.
    void SetUp() override { ASSERT_TRUE(m_access.Open(m_dir.Q("a.qmfx"), QM_ZIP_CREATE)); }

    std::string Entry(const wchar_t* name) { return Get(m_access, QMString(name)); }

    // Members are destroyed in reverse order, so m_access goes before the directory its archive
    // lies in.
    TempDir m_dir;
    QMFxAccess m_access;
};

// Gives the four bytes of a raw header field, lowest first: 4 becomes 04 00 00 00. Going through
// unsigned turns -1 into FF FF FF FF, and the brace list keeps zero bytes that would end a C
// string.
std::string Int32(int v)
{
    const unsigned u = static_cast<unsigned>(v);
    return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
}

} // namespace

TEST_F(QMFxImage, RawEntriesHoldSizeAndRowsAsTheImageHoldsThem)
{
    QMRGBImage image;
    const std::uint8_t pixels[] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(image.SetData(pixels, 2, 1));
    // The first image takes 8 + 27 = 35 bytes, the one replacing it 14, so leftovers of the longer
    // entry would show in the comparison.
    ASSERT_TRUE(m_access.WriteImage(QMString(L"Case1\\Textures\\PartTexture_a.raw"), Gradient(3, 3)));
    ASSERT_TRUE(m_access.WriteImage(QMString(L"Case1\\Textures\\PartTexture_a.raw"), image));  // replaces
    // The length, 8 header bytes plus 2 x 1 x 3 for the pixels, is passed because the literal
    // contains zero bytes.
    EXPECT_EQ(Entry(L"Case1\\Textures\\PartTexture_a.raw"),
              std::string("\x02\0\0\0\x01\0\0\0\x01\x02\x03\x04\x05\x06", 14));

    // Rows stay in the image's order; the extension is compared ignoring case.
    const QMRGBImage gradient = Gradient(4, 3);
    ASSERT_TRUE(m_access.WriteImage(QMString(L"image.RAW"), gradient));
    EXPECT_EQ(Entry(L"image.RAW"), Int32(4) + Int32(3) + Pixels(gradient));
    QMRGBImage back;
    ASSERT_TRUE(m_access.ReadImage(QMString(L"image.RAW"), &back));
    EXPECT_EQ(back.GetSize().x, 4);
    EXPECT_EQ(back.GetSize().y, 3);
    EXPECT_EQ(Pixels(back), Pixels(gradient));

    // A 4-component image is stored as its three colour bytes a pixel.
    QMRGBAImage rgba(image);
    ASSERT_TRUE(m_access.WriteImage(QMString(L"rgba.raw"), rgba));
    EXPECT_EQ(Entry(L"rgba.raw"), Entry(L"Case1\\Textures\\PartTexture_a.raw"));
}

TEST_F(QMFxImage, RawEntriesThatDoNotFitTheirHeaderAreRefused)
{
    // A 2 x 2 image needs 12 bytes after the header, hence the rows with 11 and 13. For 0x10000 x
    // 0x10000 the product is 2^32, which is 0 in 32 bits; a check done in that width would let the
    // entry through.
    const struct {
        std::string bytes;
        bool accepted;
    } cases[] = {
        {Int32(2) + Int32(2), false},                                  // header only
        {Int32(2) + Int32(2) + std::string(11, 'x'), false},          // one byte short
        {Int32(2) + Int32(2) + std::string(13, 'x'), true},           // trailing bytes are ignored
        {Int32(2), false},                                             // not even a header
        {Int32(0) + Int32(1), false},                                  // no width
        {Int32(1) + Int32(-1) + std::string(3, 'x'), false},          // negative height
        {Int32(0x7fffffff) + Int32(0x7fffffff) + "abc", false},       // the product overflows 32 bits
        {Int32(0x10000) + Int32(0x10000) + std::string(64, 'x'), false},
    };
    qdltest::CaptureLogger cap(kLogger);
    for (const auto& c : cases) {
        ASSERT_TRUE(Put(m_access, QMString(L"t.raw"), c.bytes));
        // The target starts with a known picture so that a refused read can be shown to leave it
        // alone.
        QMRGBImage image = Gradient(2, 2);
        cap.take();
        EXPECT_EQ(m_access.ReadImage(QMString(L"t.raw"), &image), c.accepted) << c.bytes.size();
        if (c.accepted) {
            EXPECT_EQ(Pixels(image), std::string(12, 'x'));
            continue;
        }
        EXPECT_EQ(cap.messages(),
                  std::vector<std::string>{"Invalid raw image 't.raw': its size does not fit the entry."});
        EXPECT_EQ(Pixels(image), Pixels(Gradient(2, 2)));  // untouched
    }

    // An empty entry, of either kind.
    for (const wchar_t* name : {L"empty.raw", L"Snapshot.jpeg"}) {
        // Both kinds give the same message, so an empty raw entry is also reported as a JPEG
        // error.
        ASSERT_TRUE(Put(m_access, QMString(name), ""));
        QMRGBImage image;
        cap.take();
        EXPECT_FALSE(m_access.ReadImage(QMString(name), &image));
        EXPECT_EQ(cap.messages(), std::vector<std::string>{"Error reading JPEG image from archive"});
    }
}

TEST_F(QMFxImage, EntriesHoldingMoreThanTheirHeaderDeclaresAreRefusedUnread)
{
    // A raw entry may hold its pixels and 4 KiB more; a JPEG one 8 bytes a
    // sample of its 16 x 16 blocks (48 x 32 x 3 x 8: 36,864) and 1 MiB more.
    const std::string raw = Int32(2) + Int32(2) + std::string(12, 'x');
    std::vector<unsigned char> encoded;
    ASSERT_TRUE(QMJpegEncodeBuffer(Gradient(40, 24), &encoded));
    const std::string jpeg(encoded.begin(), encoded.end());
    // The raw entry is 8 + 12 = 20 bytes, so its limit is 20 + 4096 = 4116. For the JPEG, 40 x 24
    // rounds up to 48 x 32, and 36,864 + 1,048,576 gives 1,085,440. The zeros added to the JPEG
    // follow its end marker, so they do not disturb decoding.
    const std::size_t kRawTrailing = 4096, kJpegBound = 36864 + (1 << 20);
    // 17 APP segments of 64 KiB put the frame header past the first 1 MiB.
    std::string late = "\xFF\xD8";
    // The length field FF FF counts its own two bytes, leaving 0xFFFD of payload. Each segment
    // takes 65,537 bytes with its marker, 17 of them 1,114,129.
    for (int i = 0; i < 17; ++i)
        late += "\xFF\xE5\xFF\xFF" + std::string(0xFFFD, 'a');
    // The start marker is already in place, so the two bytes of the original one are skipped.
    late += jpeg.substr(2);
    const struct {
        const char* name;
        const wchar_t* entry;
        std::string bytes;
        const char* refusal;  // null: read
    } cases[] = {
        {"raw at its bound", L"t.raw", raw + std::string(kRawTrailing, '\0'), nullptr},
        {"raw past its bound", L"t.raw", raw + std::string(kRawTrailing + 1, '\0'),
         "Entry 't.raw' holds 4117 bytes, more than the 4116 expected of it."},
        {"JPEG at its bound", L"s.jpeg", jpeg + std::string(kJpegBound - jpeg.size(), '\0'), nullptr},
        {"JPEG past its bound", L"s.jpeg", jpeg + std::string(kJpegBound - jpeg.size() + 1, '\0'),
         "Entry 's.jpeg' holds 1085441 bytes, more than the 1085440 expected of it."},
        {"JPEG frame past the head", L"s.jpeg", late, "Error decoding JPEG image 's.jpeg'"},
    };
    qdltest::CaptureLogger cap(kLogger);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Put(m_access, QMString(c.entry), c.bytes));
        QMRGBImage image;
        cap.take();
        EXPECT_EQ(m_access.ReadImage(QMString(c.entry), &image), c.refusal == nullptr);
        if (c.refusal)
            EXPECT_EQ(cap.messages(), std::vector<std::string>{c.refusal});
        else
            EXPECT_EQ(image.GetSize().x, QMString(c.entry) == QMString(L"t.raw") ? 2 : 40);
    }
}

TEST_F(QMFxImage, JpegEntriesDecodeAsDjpegDecodesThem)
{
    const QMRGBImage image = Gradient(40, 24);
    // The second name has no extension and is stored as JPEG too.
    for (const wchar_t* name : {L"Case1\\Snapshot.jpeg", L"Case1\\Textures\\PartTexture_b"}) {
        ASSERT_TRUE(m_access.WriteImage(QMString(name), image));
        const std::string jpeg = Entry(name);
        // The size is asserted first because the marker check and djpeg need data to work on.
        ASSERT_GE(jpeg.size(), 4u);
        EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
        const Pnm peer = Djpeg(m_dir, jpeg);
        EXPECT_EQ(peer.magic, "P6");  // three components
        EXPECT_EQ(peer.width, 40);
        EXPECT_EQ(peer.height, 24);
        // The JPEG's first scanline is the image's last row.
        EXPECT_LE(MaxDifference(peer.pixels, FlippedPixels(image)), 6);

        // JPEG is lossy, so the original is compared with a tolerance. Two decodings of the same
        // bytes must agree exactly, once the rows are turned to the JPEG's order.
        QMRGBImage back;
        ASSERT_TRUE(m_access.ReadImage(QMString(name), &back));
        EXPECT_EQ(back.GetSize().x, 40);
        EXPECT_EQ(back.GetSize().y, 24);
        EXPECT_EQ(FlippedPixels(back), peer.pixels);
    }

    // A file of the peer's encoder reads as the peer reads it.
    const QMRGBImage other = Gradient(17, 9);
    const std::string peerJpeg = Cjpeg(m_dir, other, "-quality 100");
    ASSERT_TRUE(Put(m_access, QMString(L"Case2\\Snapshot.jpeg"), peerJpeg));
    QMRGBImage back;
    ASSERT_TRUE(m_access.ReadImage(QMString(L"Case2\\Snapshot.jpeg"), &back));
    EXPECT_EQ(FlippedPixels(back), Djpeg(m_dir, peerJpeg).pixels);
    // Chroma subsampling blurs the steep colour steps; swapped rows would differ by 32 and more.
    EXPECT_LE(MaxDifference(Pixels(back), Pixels(other)), 20);
}

TEST_F(QMFxImage, JpegDataThatIsNotAColourJpegIsRefused)
{
    const std::string good = Cjpeg(m_dir, Gradient(64, 64));
    // Size fields of the frame header (SOF0: FF C0, length, precision, height, width).
    const std::size_t sof = good.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    const std::size_t sos = good.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    // Patches a copy of the good file. Counting from FF, marker and length take bytes 0 to 3 and
    // precision byte 4, so the height is at 5 and 6 and the width at 7 and 8, high byte first:
    // 60000 is EA 60.
    auto withSize = [&](unsigned h, unsigned w) {
        std::string s = good;
        s[sof + 5] = static_cast<char>(h >> 8);
        s[sof + 6] = static_cast<char>(h);
        s[sof + 7] = static_cast<char>(w >> 8);
        s[sof + 8] = static_cast<char>(w);
        return s;
    };
    // The cut falls halfway between the scan header and the end, so the frame header is intact and
    // only pixel data is missing. At three bytes a pixel, 20000 x 20000 needs 1.2 billion bytes,
    // which still fits a signed 32-bit size; 60000 x 60000 needs 10.8 billion.
    const struct {
        const char* what;
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"whole", good, true},
        {"grey", Cjpeg(m_dir, Gradient(16, 16), "-grayscale"), false},
        {"garbage", "this is no JPEG at all, just text", false},
        {"only the start", good.substr(0, 20), false},
        {"cut short", good.substr(0, (sos + good.size()) / 2), false},  // libjpeg warns of the premature end
        {"absurd size", withSize(60000, 60000), false},             // more pixels than an image may hold
        {"too many pixels", withSize(20000, 20000), false},         // within an image, beyond the cap
    };
    qdltest::CaptureLogger cap(kLogger);
    for (const auto& c : cases) {
        ASSERT_TRUE(Put(m_access, QMString(L"Case1\\Snapshot.jpeg"), c.bytes));
        QMRGBImage image;
        cap.take();
        EXPECT_EQ(m_access.ReadImage(QMString(L"Case1\\Snapshot.jpeg"), &image), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_EQ(image.GetSize().x, 64) << c.what;
            EXPECT_EQ(image.GetSize().y, 64) << c.what;
            EXPECT_TRUE(cap.messages().empty()) << c.what;
        } else {
            // Each kind of failure yields this one message and no more, and the entry is named
            // with a forward slash although it was asked for with a backslash.
            EXPECT_EQ(cap.messages(), std::vector<std::string>{"Error decoding JPEG image 'Case1/Snapshot.jpeg'"})
                << c.what;
        }
    }
}

TEST_F(QMFxImage, ImagesThatCannotBeStoredAreReported)
{
    qdltest::CaptureLogger cap(kLogger);
    // An image without pixels fails in the encoder, before anything is stored, so no entry may
    // exist afterwards.
    EXPECT_FALSE(m_access.WriteImage(QMString(L"Case1\\Snapshot.jpeg"), QMRGBImage()));
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"Error encoding JPEG image"});
    EXPECT_FALSE(m_access.FileExists(QMString(L"Case1\\Snapshot.jpeg")));
    // The archive is closed before the same path is opened again in read-only mode.
    ASSERT_TRUE(m_access.Close());

    ASSERT_TRUE(m_access.Open(m_dir.Q("a.qmfx"), QM_ZIP_READ_ONLY));
    cap.take();
    EXPECT_FALSE(m_access.WriteImage(QMString(L"Case1\\Snapshot.jpeg"), Gradient(4, 4)));
    // Two messages are expected in this order: the reason first, then the image that could not be
    // written.
    EXPECT_EQ(cap.messages(),
              (std::vector<std::string>{"The file is read only.", "Error writing snapshot image to QMFx"}));
    {
        // This archive holds no such entry, so a false result alone would prove little; the assert
        // on pImage shows that the pointer itself was checked.
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(m_access.ReadImage(QMString(L"Case1\\Snapshot.jpeg"), nullptr));
        EXPECT_TRUE(expect.saw("pImage"));
    }
}

} // namespace test_QMFxImage
