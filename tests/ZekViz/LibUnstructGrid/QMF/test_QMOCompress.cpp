// The bzip2 layer: buffers and byte arrays, the output-full flag, sizes.

#include "QMOArray.h"
#include "QMOCompress.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMOCompress {

// Checks the compression functions on raw buffers first and on byte arrays afterwards. Each part
// makes a round trip and then provokes failures: a destination that is too small, a damaged
// stream, bad arguments or a wrong original size. The buffer tests reuse one flag between calls,
// often preset to the opposite of what is expected, so that a passing check shows the call itself
// set it.
TEST(QMOCompress, ZerosRoundTripThroughBuffers)
{
    std::vector<unsigned char> zeros(10000, 0);
    std::vector<unsigned char> packed(11000);
    // The length goes in as the room in the destination and comes back as the bytes used, so it
    // has to be set again before another call.
    unsigned uiLength = static_cast<unsigned>(packed.size());
    bool bFull = true;
    ASSERT_TRUE(CompressBuffer(packed.data(), &uiLength, zeros.data(), 10000, &bFull));
    EXPECT_FALSE(bFull);
    EXPECT_LT(uiLength, 200u);
    // "BZh" is the bzip2 signature and the digit 9 its block size of 900 kB.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packed.data()), 4), "BZh9");

    std::vector<unsigned char> out(10000, 1);
    unsigned uiOut = 10000;
    ASSERT_TRUE(DecompressBuffer(out.data(), &uiOut, packed.data(), static_cast<int>(uiLength)));
    EXPECT_EQ(uiOut, 10000u);
    EXPECT_EQ(out, zeros);

    // Too small a destination: the flag tells it apart from a damaged stream.
    unsigned uiSmall = 9999;
    bFull = false;
    EXPECT_FALSE(DecompressBuffer(out.data(), &uiSmall, packed.data(), static_cast<int>(uiLength), &bFull));
    EXPECT_TRUE(bFull);
    // After 4 bytes of stream header and 6 of block signature, byte 10 begins the stored block
    // checksum, so the damage shows as an error and not as lack of room.
    packed[10] ^= 0x55;
    uiOut = 10000;
    EXPECT_FALSE(DecompressBuffer(out.data(), &uiOut, packed.data(), static_cast<int>(uiLength), &bFull));
    EXPECT_FALSE(bFull);
}

TEST(QMOCompress, OutputFullFlagOnlyForTooSmallDestination)
{
    std::vector<unsigned char> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7919 % 251);
    // Even an empty bzip2 stream takes 14 bytes, so 10 can never be enough.
    unsigned char small[10];
    unsigned uiLength = sizeof(small);
    bool bFull = false;
    EXPECT_FALSE(CompressBuffer(small, &uiLength, data.data(), 1000, &bFull));
    EXPECT_TRUE(bFull);
    uiLength = sizeof(small);
    bFull = true;
    EXPECT_FALSE(CompressBuffer(nullptr, &uiLength, data.data(), 1000, &bFull));
    EXPECT_FALSE(bFull);
    EXPECT_FALSE(CompressBuffer(small, &uiLength, data.data(), -1, &bFull));
    EXPECT_FALSE(bFull);
}

TEST(QMOCompress, ByteArrays)
{
    QMUbyteArray aubSource;
    for (int i = 0; i < 3000; ++i) aubSource.Append(static_cast<unsigned char>(i % 13));
    QMUbyteArray aubPacked;
    ASSERT_TRUE(CompressByteArray(aubSource, &aubPacked));
    EXPECT_GT(aubPacked.GetNumItems(), 0);
    EXPECT_LT(aubPacked.GetNumItems(), 3000);

    QMUbyteArray aubBack;
    ASSERT_TRUE(DecompressByteArray(aubPacked, &aubBack, 3000));
    EXPECT_TRUE(aubBack == aubSource);
    // Works in place: the packed bytes are replaced by the 3000 original ones.
    ASSERT_TRUE(DecompressByteArrayCopy(&aubPacked, 3000));
    EXPECT_TRUE(aubPacked == aubSource);

    // Size 0 with an empty source empties the destination.
    QMUbyteArray aubEmpty;
    EXPECT_TRUE(DecompressByteArray(QMUbyteArray(), &aubBack, 0));
    EXPECT_EQ(aubBack.GetNumItems(), 0);
    // An empty source compresses to a stream too (room of 64 bytes).
    ASSERT_TRUE(CompressByteArray(aubEmpty, &aubPacked));
    EXPECT_GT(aubPacked.GetNumItems(), 0);

    qdltest::ExpectAsserts expect;
    QMUbyteArray aubShort;
    ASSERT_TRUE(CompressByteArray(aubSource, &aubShort));
    // The stream is intact but yields 3000 bytes, one fewer than announced, which trips the size
    // assertion.
    EXPECT_FALSE(DecompressByteArray(aubShort, &aubBack, 3001));
    EXPECT_TRUE(expect.saw("iUncompressedSize == (QMuint)iOriginalSize"));
    EXPECT_FALSE(DecompressByteArrayCopy(nullptr, 10));
    EXPECT_TRUE(expect.saw("pubData"));
}

} // namespace test_QMOCompress
