// The memory file: growth, lending and handing out its buffer.

#include "ZipTestSupport.h"

#include <cstring>

namespace test_ZipMemFile {

using namespace zipkit;
using namespace zktest;

TEST(ZipKitMemFile, GrowsReadsWritesAndCuts)
{
    ZipMemFile mem(16);
    mem.Write("hello", 5);
    mem.WriteAt(100, "x", 1);  // a gap reads as zeros
    EXPECT_EQ(mem.GetLength(), 101u);
    EXPECT_EQ(mem.GetData()[50], 0);
    mem.SeekToBegin();
    char buf[8] = {};
    EXPECT_EQ(mem.Read(buf, 5), 5u);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(mem.ReadAt(200, buf, 4), 0u);
    EXPECT_EQ(mem.ReadAt(99, buf, 4), 2u);
    mem.SetLength(3);
    EXPECT_EQ(Bytes(mem), "hel");
}

TEST(ZipKitMemFile, LentBufferIsNeitherCopiedNorFreed)
{
    char data[] = "lent bytes";
    {
        ZipMemFile fixed(data, 10, 0);
        EXPECT_EQ(fixed.GetData(), reinterpret_cast<unsigned char*>(data));
        fixed.WriteAt(0, "L", 1);
        EXPECT_EQ(data[0], 'L');  // written in place
        EXPECT_EQ(CauseOf([&] { fixed.WriteAt(10, "!", 1); }), ZipException::memoryError);
        EXPECT_EQ(fixed.Detach(), data);
    }
    {
        ZipMemFile growing(data, 10, 64);
        growing.WriteAt(10, "!", 1);  // moves to a buffer of its own
        EXPECT_NE(growing.GetData(), reinterpret_cast<unsigned char*>(data));
        EXPECT_EQ(Bytes(growing), "Lent bytes!");
        EXPECT_EQ(std::strcmp(data, "Lent bytes"), 0);
        void* own = growing.Detach();
        EXPECT_EQ(growing.GetLength(), 0u);
        std::free(own);  // C heap, as documented
    }
}

} // namespace test_ZipMemFile
