/*
 * Checks where shader sources come from: built-in snippets out of the repository, and named files
 * out of the search directories. The fixture writes files into a temporary directory, a test adds
 * folders of it to a provider, and fileSource() tries them in order of addition, appending ".glsl"
 * to the name. A missing or refused name gives an empty string, not an assertion. readTextFile()
 * rewrites the line breaks, so the expected texts differ from the bytes written.
 */
#include "qdlOpenGLCapabilities.h"
#include "qdlShaderSourceProvider.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace test_qdlShaderSourceProvider {

namespace {

using qdl::ShaderSourceProvider;
using qdl::ShaderSourceRepository;
using qdltest::ascii;

// Each test gets a new directory, which is removed with all its contents afterwards, so no file of
// one test can be found by another.
class ShaderSourceProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qdlshaders_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A path below the test directory, its folders made.
    std::string path(const std::string& relative)
    {
        const std::string full = m_dir + "/" + relative;
        // An output stream does not create folders, so they have to exist before write() opens the
        // file.
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        return full;
    }
    std::string write(const std::string& relative, const std::string& bytes)
    {
        const std::string full = path(relative);
        // Binary mode keeps "\r\n" as given. The temporary stream is closed at the end of this
        // statement, so the file is complete when it is read back.
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }
    std::string read(const std::string& relative)
    {
        qdl::CharArray text;
        EXPECT_TRUE(ShaderSourceProvider::readTextFile(qdl::String(path(relative)), &text)) << relative;
        return std::string(text.data(), text.size());
    }

    // Held without a trailing slash; the tests add one where they name a search directory.
    std::string m_dir;
};

TEST(ShaderSourceProviderInstance, ConcurrentFirstCallsMakeOne)
{
    // Each test runs in a process of its own, so these are the first calls.
    std::vector<ShaderSourceProvider*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes its own element, so the vector needs no lock. The index is captured by
    // value because the loop changes it while threads may still be starting.
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i]() { seen[i] = ShaderSourceProvider::instance(); });
    // All threads must have ended before the elements are read.
    for (std::thread& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (ShaderSourceProvider* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(ShaderSourceProvider::instance(), seen[0]);
}

TEST_F(ShaderSourceProviderTest, SnippetsComeFromTheRepositoryOnly)
{
    qdl::OpenGLCapabilities capabilities;
    capabilities.configureOpenGLSupport(2, 1, true);
    ShaderSourceRepository repository;
    qdl::ref<ShaderSourceProvider> provider = new ShaderSourceProvider;
    // A file of the snippet's name changes nothing.
    write("fs_Unlit.glsl", "void main() {}\n");
    provider->addSearchDirectory(qdl::String(m_dir + "/"));
    EXPECT_EQ(provider->repositorySource(ShaderSourceRepository::fs_Unlit, capabilities),
              repository.versionedSource(ShaderSourceRepository::fs_Unlit, capabilities));
    EXPECT_FALSE(provider->repositorySource(ShaderSourceRepository::fs_Unlit, capabilities).isEmpty());

    // Without a repository a snippet has no source: the call asserts and returns an empty string,
    // even though a file of that name lies in the search directory.
    provider->setRepository(nullptr);
    qdltest::ExpectAsserts asserts;
    EXPECT_TRUE(provider->repositorySource(ShaderSourceRepository::fs_Unlit, capabilities).isEmpty());
    EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"m_sourceRepository.notNull()"});
}

TEST_F(ShaderSourceProviderTest, TheFirstDirectoryThatHoldsTheFileWins)
{
    qdl::ref<ShaderSourceProvider> provider = new ShaderSourceProvider;
    EXPECT_TRUE(provider->fileSource(qdl::String("mine")).isEmpty());

    write("second/mine.glsl", "second\n");
    // Only the folder is made here; no file is written. The first directory thus exists but lacks
    // the file, and the search has to go on to the second.
    path("first/x");
    provider->addSearchDirectory(qdl::String(m_dir + "/first/"));
    provider->addSearchDirectory(qdl::String(m_dir + "/second/"));
    EXPECT_EQ(ascii(provider->fileSource(qdl::String("mine"))), "second\n\n");
    write("first/mine.glsl", "first");
    // The file was added after an earlier lookup of the same name and is found at once, so a
    // result must not be remembered between calls.
    EXPECT_EQ(ascii(provider->fileSource(qdl::String("mine"))), "first\n");
    EXPECT_TRUE(provider->fileSource(qdl::String("other")).isEmpty());

    // Joined as it is: the directory "shaders" and the name "mine" read "shadersmine.glsl".
    write("shadersmine.glsl", "joined");
    qdl::ref<ShaderSourceProvider> joined = new ShaderSourceProvider;
    joined->addSearchDirectory(qdl::String(m_dir + "/shaders"));
    EXPECT_EQ(ascii(joined->fileSource(qdl::String("mine"))), "joined\n");
}

// Refused as a missing file is, also where a file of that path exists.
TEST_F(ShaderSourceProviderTest, NamesThatCouldLeaveTheDirectoriesAreRefused)
{
    // The files are really there, so an empty result for their paths comes from the refusal and
    // not from a file that is missing.
    write("dir/sub/inner.glsl", "inner");
    write("outside.glsl", "outside");
    write("dir/a..b.glsl", "dots");
    write("dir/tab\tname.glsl", "tab");
    qdl::ref<ShaderSourceProvider> provider = new ShaderSourceProvider;
    provider->addSearchDirectory(qdl::String(m_dir + "/dir/"));
    // A file in a subfolder is reached neither by the folder's name nor by its own bare name: the
    // search does not descend.
    EXPECT_EQ(ascii(provider->fileSource(qdl::String("sub")) + provider->fileSource(qdl::String("inner"))), "");
    // Both kinds of slash, control characters and ".." at any position lead to refusal, even in
    // "a..b", which would stay inside the directory.
    for (const char* name : {"sub/inner", "sub\\inner", "../outside", "..", "a..b", "tab\tname", "/etc/passwd"}) {
        EXPECT_TRUE(provider->fileSource(qdl::String(name)).isEmpty()) << name;
    }
    // The length 9 covers "sub", the zero character and "inner". Without it the string would end
    // at "sub" and the zero would never reach the check.
    EXPECT_TRUE(provider->fileSource(qdl::String(std::string("sub\0inner", 9))).isEmpty());
}

TEST_F(ShaderSourceProviderTest, EveryLineIsFollowedByALineBreak)
{
    // File bytes and expected text. The text is split at "\n" and each piece gets a break, so a
    // file that ends in one gains a further empty line: "a\nb\n" has the pieces "a", "b" and "". A
    // "\r" is dropped only in front of "\n"; alone it stays.
    const std::pair<const char*, const char*> cases[] = {
        {"a\nb", "a\nb\n"},
        {"a\nb\n", "a\nb\n\n"},
        {"", "\n"},
        {"\n", "\n\n"},
        {"a\r\nb\r\n", "a\nb\n\n"},
        {"a\rb\r", "a\rb\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "case" + std::to_string(n++) + ".glsl";
        write(name, c.first);
        EXPECT_EQ(read(name), c.second) << n;
    }

    // Appended to what the output holds.
    qdl::CharArray text("kept:");
    // "a\nb" becomes "a\nb\n" and is added behind "kept:", so a caller who wants only the file
    // must pass an empty array.
    EXPECT_TRUE(ShaderSourceProvider::readTextFile(qdl::String(path("case0.glsl")), &text));
    EXPECT_STREQ(text.data(), "kept:a\nb\n");

    qdl::CharArray untouched("untouched");
    // On failure the result is false and the output is left as it was.
    EXPECT_FALSE(ShaderSourceProvider::readTextFile(qdl::String(path("missing.glsl")), &untouched));
    EXPECT_STREQ(untouched.data(), "untouched");
}

} // namespace

} // namespace test_qdlShaderSourceProvider
