// More than 65,535 entries (always run) and more than 4 GiB (QMFX_BIG_TESTS=1).

#include "ZipTestSupport.h"
#include "qdlTestSupport.h"

#include <zip.h>

#include <chrono>
#include <vector>

namespace test_ZipLarge {

using namespace zipkit;
using namespace zktest;

// The classic end record counts entries in 16 bits, so 70000 entries need the Zip64 one. The
// archive is written, reopened and changed by the kit, then read by libzip and Python as
// independent judges of the result.
TEST(ZipKitLarge, MoreThan65535EntriesUseZip64Counts)
{
    constexpr int kCount = 70000;
    TempDir dir;
    const std::string path = dir.File("many.zip");
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        for (int i = 0; i < kCount; ++i) {
            // Entry 12345 is added as "d5\12345.txt"; libzip finds it below as "d5/12345.txt", so
            // the separator is converted on writing.
            const std::string name = "d" + std::to_string(i % 10) + "\\" + std::to_string(i) + ".txt";
            ASSERT_EQ(zip.FindFile(name), -1);  // the archive layer looks up before each write
            ASSERT_TRUE(Add(zip, name, std::to_string(i), 0));
        }
        zip.Close();
    }
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        ASSERT_EQ(zip.GetCount(), static_cast<std::size_t>(kCount));
        // The last entry, asked for in other letter case, shows that the directory was read past
        // 65535 entries and that lookup ignores case.
        EXPECT_EQ(Read(zip, "D9\\69999.TXT"), "69999");
        // One entry goes and one comes, so the total stays at kCount for the checks below.
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("d0\\0.txt")));
        ASSERT_TRUE(Add(zip, "appended.txt", "appended"));
        zip.Close();
    }
    int err = 0;
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks and refuse the archive if they
    // fail.
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr) << err;
    EXPECT_EQ(zip_get_num_entries(za, 0), kCount);
    EXPECT_EQ(zip_name_locate(za, "d0/0.txt", 0), -1);
    EXPECT_GE(zip_name_locate(za, "d5/12345.txt", 0), 0);
    zip_close(za);
    const RunResult py = Python(dir, "import zipfile\n"
                                     "z = zipfile.ZipFile('" + path + "')\n"
                                     "print(len(z.namelist()), z.read('appended.txt').decode(), z.read('d7/777.txt').decode())\n");
    EXPECT_EQ(py.out, std::to_string(kCount) + " appended 777\n");
}

TEST(ZipKitLarge, Over4GiBStreamedEntries)
{
    if (!qdltest::bigTestsWanted())
        GTEST_SKIP() << "set QMFX_BIG_TESTS=1 to write an archive over 4 GiB";
    TempDir dir;
    const std::string path = dir.File("big.zip");
    // Stored data is as long as its input, so both sizes of this entry exceed 32 bits, as do the
    // offsets of everything after it.
    const std::uint64_t storedSize = (4ull << 30) + 12345;  // stored: the file passes 4 GiB
    // Zeros deflate to a few MiB, so here only the uncompressed size passes the 32-bit limit.
    const std::uint64_t zeroSize = (9ull << 29);            // 4.5 GiB of zeros at level 1
    {
        std::vector<char> block(8 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "head.txt", "head"));
        ZipFileHeader stored("stored.bin");
        // The header carries just a name: the size is not announced, and the writer knows it only
        // at CloseNewFile.
        ASSERT_TRUE(zip.OpenNewFile(stored, 0));
        for (std::uint64_t left = storedSize; left;) {
            // The minimum is taken in 64 bits before narrowing. 512 full blocks of 8 MiB go out,
            // then a last piece of 12345 bytes.
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
            ASSERT_TRUE(zip.WriteNewFile(block.data(), k));
            left -= k;
        }
        ASSERT_TRUE(zip.CloseNewFile());
        std::vector<char> zeros(8 << 20, 0);
        ZipFileHeader zero("zeros.bin");
        ASSERT_TRUE(zip.OpenNewFile(zero, 1));
        for (std::uint64_t left = zeroSize; left;) {
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
            ASSERT_TRUE(zip.WriteNewFile(zeros.data(), k));
            left -= k;
        }
        ASSERT_TRUE(zip.CloseNewFile());
        // This entry starts beyond 4 GiB, so its directory record needs a 64-bit offset.
        ASSERT_TRUE(Add(zip, "tail.txt", "tail past 4 GiB"));
        zip.Close();
    }
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    EXPECT_EQ(zip.GetFileInfo(zip.FindFile("stored.bin"))->GetUncomprSize(), storedSize);
    EXPECT_EQ(zip.GetFileInfo(zip.FindFile("zeros.bin"))->GetUncomprSize(), zeroSize);
    // The tail is reached through a 64-bit offset and the head through a small one, so both forms
    // are read.
    EXPECT_EQ(Read(zip, "tail.txt"), "tail past 4 GiB");
    EXPECT_EQ(Read(zip, "head.txt"), "head");
    zip.Close();
    const RunResult unzip = Shell("unzip -tq '" + path + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
    const RunResult py = Python(dir, "import zipfile\n"
                                     "z = zipfile.ZipFile('" + path + "')\n"
                                     "print(z.testzip(), z.read('tail.txt').decode())\n");
    // testzip gives None when each entry's CRC is right, so Python has decoded both large entries
    // in full.
    EXPECT_EQ(py.out, "None tail past 4 GiB\n");
}

} // namespace test_ZipLarge
