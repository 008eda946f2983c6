// The extraction path: the CRC-32 the kit computes and decoding into a buffer
// of exactly the declared size.

#include "ZipTestSupport.h"
#include "detail/ZipZlib.h"

#include <zlib.h>

#include <vector>

namespace test_ZipExtractPath {

using namespace zipkit;
using namespace zktest;

class ZipKitCrc32 : public ::testing::TestWithParam<int> {};

// Every fold width the processor offers (wider ones fall back to narrower).
TEST_P(ZipKitCrc32, IsZlibsForEveryLengthAlignmentAndSplit)
{
    const int fold = GetParam();
    auto crc32 = [fold](std::uint32_t crc, const void* p, std::size_t n) {
        return detail::Crc32Folding(crc, p, n, fold);
    };
    EXPECT_EQ(crc32(0, "123456789", 9), 0xcbf43926u);
    const std::string data = Random(1 << 20, 7);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    auto zlib = [](std::uint32_t crc, const unsigned char* p, std::size_t n) {
        return static_cast<std::uint32_t>(crc32_z(crc, p, n));
    };
    for (std::size_t n = 0; n <= 300; ++n)
        for (std::size_t offset = 0; offset < 16; ++offset) {
            const std::uint32_t seed = static_cast<std::uint32_t>(n * 2654435761u + offset);
            ASSERT_EQ(crc32(seed, bytes + offset, n), zlib(seed, bytes + offset, n))
                << n << " bytes at " << offset;
        }
    // The whole buffer at once and in uneven pieces carried from one to the next.
    const std::uint32_t whole = zlib(0, bytes, data.size());
    EXPECT_EQ(crc32(0, bytes, data.size()), whole);
    std::uint32_t crc = 0;
    for (std::size_t at = 0, piece = 1; at < data.size(); piece = piece * 3 + 1) {
        const std::size_t n = std::min(piece % 70000 + 1, data.size() - at);
        crc = crc32(crc, bytes + at, n);
        at += n;
    }
    EXPECT_EQ(crc, whole);
}

INSTANTIATE_TEST_SUITE_P(Widths, ZipKitCrc32, ::testing::Values(0, 16, 32));

TEST(ZipKitExtractPath, EntryDecodesIntoExactlyItsDeclaredRoom)
{
    const std::string deflated = Compressible(300000, 3), stored = Random(5000, 4);
    ZipMemFile archive;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(archive, ZipArchive::zipCreate));
    ASSERT_TRUE(Add(zip, "d.txt", deflated, 6));
    ASSERT_TRUE(Add(zip, "s.bin", stored, 0));
    zip.Close();
    ASSERT_TRUE(zip.Open(archive, ZipArchive::zipOpenReadOnly));
    for (const std::string* content : {&deflated, &stored}) {
        const ZipIndex i = zip.FindFile(content == &deflated ? "d.txt" : "s.bin");
        // A lent buffer with room for the entry and not a byte more: the
        // decoder never asks for room beyond the declared size.
        std::vector<unsigned char> room(content->size());
        ZipMemFile target(room.data(), room.size(), 0);
        target.SetLength(0);
        ASSERT_TRUE(zip.ExtractFile(i, target));
        EXPECT_EQ(target.GetData(), room.data());
        EXPECT_EQ(Bytes(target), *content);
        target.Detach();
    }
    zip.Close();
}

} // namespace test_ZipExtractPath
