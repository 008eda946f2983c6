/*
 * Opens real files through qdl::File to check missing paths, names outside ASCII and shared
 * opening. The functions hand out plain FILE pointers, which the test closes itself.
 */
#include "qdlFile.h"
#include "qdlTestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace test_qdlFile {

namespace {

std::string tempDir()
{
    // mkdtemp() replaces the X characters in place, so the template has to be a writable array.
    // The returned pointer refers to it and is copied into the string before the array goes away.
    char tmpl[] = "/tmp/qdlfileXXXXXX";
    return mkdtemp(tmpl);
}

TEST(File, OpenMissingGivesNull)
{
    const qdl::String missing("/nonexistent/dir/none.txt");
    EXPECT_EQ(qdl::File::fopen(missing, qdl::String("rb")), nullptr);
    EXPECT_EQ(qdl::File::fopenShared(missing, qdl::String("rb"), 3), nullptr);
}

TEST(File, NonAsciiNameRoundTrip)
{
    const std::string dir = tempDir();
    // "Größe-€.txt" with a character above U+FFFF as well.
    const qdl::String name = qdl::String::fromUtf8(dir + "/Gr\xC3\xB6\xC3\x9F" "e-\xE2\x82\xAC-\xF0\x9F\x98\x80.txt");
    FILE* f = qdl::File::fopen(name, qdl::String("wb"));
    ASSERT_NE(f, nullptr);
    std::fputs("data", f);
    std::fclose(f);
    // The name reached the file system as UTF-8.
    FILE* g = std::fopen((dir + "/Gr\xC3\xB6\xC3\x9F" "e-\xE2\x82\xAC-\xF0\x9F\x98\x80.txt").c_str(), "rb");
    ASSERT_NE(g, nullptr);
    char buf[8] = {0};
    EXPECT_EQ(std::fread(buf, 1, 4, g), 4u);
    std::fclose(g);
    EXPECT_STREQ(buf, "data");

    FILE* s = qdl::File::fopenShared(name, qdl::String("rb"), 3);
    ASSERT_NE(s, nullptr);
    // Opening for append must work while the shared handle s is still open.
    FILE* w = qdl::File::fopen(name, qdl::String("ab"));
    EXPECT_NE(w, nullptr);
    if (w) std::fclose(w);
    std::fclose(s);

    qdltest::ExpectAsserts expect;
    // A share argument of 0 is reported, but the file is opened all the same.
    FILE* x = qdl::File::fopenShared(name, qdl::String("rb"), 0);
    EXPECT_NE(x, nullptr);
    if (x) std::fclose(x);
    EXPECT_TRUE(expect.saw("0"));
    std::remove(name.toStdUtf8().c_str());
    // rmdir() removes only an empty directory, so the file has to go first.
    rmdir(dir.c_str());
}

} // namespace

} // namespace test_qdlFile
