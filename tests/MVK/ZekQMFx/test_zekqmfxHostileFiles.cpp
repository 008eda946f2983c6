// Hostile and damaged containers, each with its expected outcome: the table of
// hostile_files.py, written at test time from two containers of the library
// and read through the public API with the throwing assertion action, so that
// an assertion reached from file data fails the test.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekImage.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test_zekqmfxHostileFiles {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

const char* const kStorageLogger = "zek.qdl.unstruct.qmfx";

// The bytes a bomb inflates to: past the 64 MiB of an XML entry.
const char* const kBombBytes = "69206016";

class HostileFilesTest : public ApiTest {
protected:
    // Writes the cases of the table into the test's folder (each test runs in
    // a process of its own: only the cases it reads).
    void makeCases(const std::vector<std::string>& cases, const char* bombBytes = kBombBytes)
    {
        writeBase(m_dir.file("base.qmfx"), true);
        writeBase(m_dir.file("base_text.qmfx"), false);
        std::string command = "/usr/bin/python3 " + std::string(QMFX_HOSTILE_FILES_SCRIPT) + " " +
                              m_dir.file("base.qmfx") + " " + m_dir.file("base_text.qmfx") + " " + m_dir.path() +
                              " " + bombBytes;
        for (const std::string& c : cases) command += " " + c;
        const RunResult r = Shell(command);
        ASSERT_EQ(r.rc, 0) << r.out;
        forgetMessages();
    }

    // Database 0 with the model, a case (description, a 64 x 48 snapshot and
    // the texture "Steel" of that size) and the user text file "notes"; the
    // binary one is signed.
    static void writeBase(const std::string& path, bool binary)
    {
        FileSettings settings;
        settings.binary = binary;
        settings.createDigitalSignature = binary;
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), settings));
        Database database(&file, "Model", 0);
        writeModel(database);
        Case view(&file, "View", 1, 0);
        view.setDescription("a view");
        std::vector<unsigned char> rgb(64 * 48 * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7 / 3);
        zek::PtrRef<zek::Image> picture(new zek::Image);
        picture->setFromRgb(rgb.data(), 64, 48);
        view.setSnapshot(picture.get());
        ASSERT_TRUE(view.addImage("Steel", picture.get()));
        ASSERT_TRUE(file.addUserTextFile("notes", "the notes"));
        ASSERT_TRUE(file.close());
    }

    void SetUp() override
    {
        ApiTest::SetUp();
        setFailedAssertAction(3);  // an assertion throws: found as a failure
        m_storage.reset(new qdltest::CaptureLogger(kStorageLogger));
        m_framework.reset(new qdltest::CaptureLogger("zek.qdl"));
    }
    void TearDown() override
    {
        m_storage.reset();
        m_framework.reset();
        ApiTest::TearDown();
    }

    zek::Str path(const std::string& name) const { return m_dir.str(name + ".qmfx"); }

    // The messages of the storage (or, framework, of "zek.qdl") so far, UTF-8.
    const std::vector<std::string>& storageMessages(bool framework = false)
    {
        std::vector<std::string>& texts = framework ? m_frameworkTexts : m_storageTexts;
        for (const qdl::LogEvent& e : (framework ? m_framework : m_storage)->take())
            texts.push_back(e.message().toStdUtf8());
        return texts;
    }
    // Whether one of them holds the text.
    bool storageSaid(const std::string& text, bool framework = false)
    {
        for (const std::string& m : storageMessages(framework))
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    void forgetMessages()
    {
        storageMessages(false);
        storageMessages(true);
        m_storageTexts.clear();
        m_frameworkTexts.clear();
        takeErrors();
    }

    // Reads every block of every type of the first database; the types read
    // fine go to the result (by type number).
    std::vector<int> readableBlockTypes(File& file)
    {
        std::vector<int> types;
        if (file.databaseCount() == 0 || !file.database(0)) return types;
        Database& database = *file.database(0);
        for (int type = Block::NODES; type <= Block::SET; ++type) {
            const Block::BlockType t = static_cast<Block::BlockType>(type);
            bool all = database.blockCount(t) > 0;
            for (size_t i = 0; i < database.blockCount(t); ++i) all = database.blockByIndex(t, i).notNull() && all;
            if (all) types.push_back(type);
        }
        return types;
    }

    std::unique_ptr<qdltest::CaptureLogger> m_storage;
    std::unique_ptr<qdltest::CaptureLogger> m_framework;
    std::vector<std::string> m_storageTexts;
    std::vector<std::string> m_frameworkTexts;
};

const std::vector<int> kAllTypes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

std::vector<int> allTypesBut(int type)
{
    std::vector<int> types;
    for (int t : kAllTypes)
        if (t != type) types.push_back(t);
    return types;
}

TEST_F(HostileFilesTest, EntriesThatInflateBeyondTheirLimitAreRefusedUnread)
{
    const struct {
        const char* name;
        bool opens;
        const char* storageMessage;
        const char* apiMessage;
        std::vector<int> readable;
    } cases[] = {
        {"main_bomb", false, "Entry 'QMF.xml' holds 69206016 bytes, more than the 67108864 expected of it.",
         "Could not read the main document of the QMFx file.", {}},
        {"database_bomb", false, "Entry 'Database000/Database.xml' holds 69206016 bytes",
         "Error reading database (index 0) from file.", {}},
        {"toc_bomb", false, "Entry 'Database000/Database-TOC.xml' holds 69206016 bytes",
         "Error reading database (index 0) from file.", {}},
        {"block_bomb", true, "Entry 'Database000/Nodes/Nodes0010.xml' holds 69206016 bytes",
         "Error reading block of type 0 with index 0 from file", allTypesBut(Block::NODES)},
        {"case_bomb", true, "Entry 'Case1/Case.xml' holds 69206016 bytes", nullptr, kAllTypes},
        // The node block expects 4 nodes: 48 bytes and fewer than 12 more.
        {"data_bomb", true, "Entry 'Database000/Nodes/Nodes0010.dat' holds 69206016 bytes, more than the 59",
         "Error reading block of type 0 with index 0 from file", allTypesBut(Block::NODES)},
        {"text_data_bomb", true, "Entry 'Database000/Nodes/Nodes0010.txt' holds 69206016 bytes",
         "Error reading block of type 0 with index 0 from file", allTypesBut(Block::NODES)},
        // Declared small, inflating far longer: decoding stops one byte past the declared size.
        {"main_longer_than_declared", false, "Entry data are longer than the declared size.",
         "Could not read the main document of the QMFx file.", {}},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) names.push_back(c.name);
    makeCases(names);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        bool opened = false;
        EXPECT_NO_THROW(opened = file.open(path(c.name)));
        EXPECT_EQ(opened, c.opens);
        std::vector<int> readable;
        EXPECT_NO_THROW(readable = readableBlockTypes(file));
        EXPECT_EQ(readable, c.readable);
        if (c.opens) {
            EXPECT_EQ(file.userTextFileContent(0), zek::Str("the notes"));
        }
        EXPECT_TRUE(storageSaid(c.storageMessage)) << testing::PrintToString(storageMessages());
        if (c.apiMessage) {
            EXPECT_TRUE(logged(c.apiMessage));
        }
        file.close();
        forgetMessages();
    }
}

using qdltest::Measured;

TEST_F(HostileFilesTest, BombsOfEveryEntryKindAreRefusedInLittleMemoryAndTime)
{
    // Each entry inflates to 1 GiB; each is refused before it is decoded, by
    // the bound of its kind: texts 64 MiB, images what their header declares
    // (64 x 48 pixels: a raw entry 9,224 bytes and 4 KiB, a JPEG one 73,728
    // and 1 MiB).
    // The read, in a child, grows the peak memory by less than 32 MiB and takes
    // less than a second of processor time.
    const long kMaxGrowthKiB = 32 << 10;
    const struct {
        const char* name;
        const char* storageMessage;
        std::function<bool(File&)> readFails;  // the read gives its failure value
    } cases[] = {
        {"user_text_bomb", "Entry 'UserData/notes.txt' holds 1073741824 bytes, more than the 67108865 expected of it.",
         [](File& f) { return f.userTextFileCount() == 1 && f.userTextFileContent(0).isEmpty(); }},
        {"description_bomb",
         "Entry 'Case1/Description.html' holds 1073741824 bytes, more than the 67108865 expected of it.",
         [](File& f) { return f.fileCaseCount() == 1 && f.fileCase(0)->description().isEmpty(); }},
        {"snapshot_bomb", "Entry 'Case1/Snapshot.jpeg' holds 1073741824 bytes, more than the 1122304 expected of it.",
         [](File& f) {
             if (f.fileCaseCount() != 1) return false;
             std::unique_ptr<const zek::Image> image(f.fileCase(0)->snapshot());
             return image == nullptr;
         }},
        {"texture_bomb",
         "Entry 'Case1/Textures/PartTexture_Steel.raw' holds 1073741824 bytes, more than the 13320 expected of it.",
         [](File& f) {
             if (f.fileCaseCount() != 1 || f.fileCase(0)->imageCount() != 1) return false;
             std::unique_ptr<const zek::Image> image(f.fileCase(0)->image(0));
             return image == nullptr;
         }},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) names.push_back(c.name);
    makeCases(names, "1073741824");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Measured m = qdltest::measureInChild([&] {
            File file;
            const bool read = file.open(path(c.name)) && c.readFails(file) && storageSaid(c.storageMessage) &&
                              readableBlockTypes(file) == kAllTypes;
            file.close();
            return read;
        });
        EXPECT_TRUE(m.asExpected);
        EXPECT_GE(m.peakGrowthKiB, 0);
        EXPECT_LT(m.peakGrowthKiB, kMaxGrowthKiB);
        EXPECT_GE(m.seconds, 0);
        EXPECT_LT(m.seconds, 1.0);
        std::printf("%s: peak memory grew by %ld KiB, %.3f s of processor time, %.3f s\n", c.name,
                    m.peakGrowthKiB, m.seconds, m.wallSeconds);
    }
    // The same files whole: every other entry still reads.
    File file;
    ASSERT_TRUE(file.open(path("texture_bomb")));
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("the notes"));
    EXPECT_EQ(file.fileCase(0)->description(), zek::Str("a view"));
    std::unique_ptr<const zek::Image> snapshot(file.fileCase(0)->snapshot());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->width(), 64u);
}

TEST_F(HostileFilesTest, ReadsThatRunOutOfMemoryGiveTheirFailureValue)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory beyond any address-space limit";
#else
    // A texture and a snapshot of 4096 x 4096 (48 MiB of pixels) read with 100 MiB
    // of address space to spare: the reads need more, an allocation fails.
    const std::string name = m_dir.file("large.qmfx");
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(name.c_str()), FileSettings()));
        Case view(&file, "View", 1, 0);
        std::vector<unsigned char> rgb(size_t(4096) * 4096 * 3, 40);
        zek::PtrRef<zek::Image> picture(new zek::Image);
        picture->setFromRgb(rgb.data(), 4096, 4096);
        view.setSnapshot(picture.get());
        ASSERT_TRUE(view.addImage("Large", picture.get()));
        ASSERT_TRUE(file.close());
    }
    // With 40 MiB to spare the raw entry cannot be held, with 100 MiB the caller's
    // copy; the small JPEG entry decodes into memory left free by the open, or not.
    const struct {
        bool snapshot;
        int spareMiB;
        const char* message;
    } cases[] = {
        {false, 40, "Not able to read image: Case1/Textures/PartTexture_Large.raw"},
        {true, 40, nullptr},
        {false, 100, "Not enough memory to read the image."},
        {true, 100, "Not enough memory to read the snapshot image."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.spareMiB) + (c.snapshot ? " MiB, snapshot" : " MiB, texture"));
        const Measured m = qdltest::measureInChild([&] {
            File file;
            if (!file.open(zek::Str(name.c_str())) || file.fileCaseCount() != 1) return false;
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                                 (static_cast<rlim_t>(c.spareMiB) << 20);
            const rlimit address{limit, limit};
            if (pages == 0 || setrlimit(RLIMIT_AS, &address) != 0) return false;
            try {
                std::unique_ptr<const zek::Image> image(c.snapshot ? file.fileCase(0)->snapshot()
                                                                   : file.fileCase(0)->image(0));
                return image == nullptr &&
                       (c.message ? logged(c.message)
                                  : logged("Not able to read snapshot image") ||
                                        logged("Not enough memory to read the snapshot image."));
            } catch (...) {
                return false;  // nothing may escape
            }
        });
        EXPECT_TRUE(m.asExpected);
    }
#endif
}

TEST_F(HostileFilesTest, TextsUpToTheLimitReadBackInAFewTimesTheirSize)
{
    if (!qdltest::bigTestsWanted()) GTEST_SKIP() << "QMFX_BIG_TESTS=1 writes and reads a 64 MiB text";
    // User texts of 64 MiB less a byte and of 64 MiB, each stored with its
    // terminator, are written and read back; one of a byte more is refused on
    // write, as its entry would be on read. Without the terminator (Python's
    // zipfile), 64 MiB read whole and a byte more is refused.
    const size_t kLimit = size_t(64) << 20;
    const std::string name = m_dir.file("texts.qmfx");
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(name.c_str()), FileSettings()));
        ASSERT_TRUE(file.addUserTextFile("big", zek::Str(std::string(kLimit, 'a').c_str())));
        ASSERT_TRUE(file.addUserTextFile("less", zek::Str(std::string(kLimit - 1, 'b').c_str())));
        EXPECT_FALSE(file.addUserTextFile("bigger", zek::Str(std::string(kLimit + 1, 'a').c_str())));
        EXPECT_TRUE(logged("Error writing the user file to the QMFx file."));
        EXPECT_TRUE(storageSaid("The text of 'UserData/bigger.txt' holds 67108865 bytes, more than the 67108864 a "
                                "text may hold."));
        ASSERT_TRUE(file.close());
    }
    const RunResult sizes = Shell("/usr/bin/python3 -c \"import sys, zipfile; print([(i.filename, i.file_size) for i "
                                  "in zipfile.ZipFile(sys.argv[1]).infolist() if 'UserData' in i.filename])\" " + name);
    EXPECT_EQ(sizes.out, "[('UserData/big.txt', 67108865), ('UserData/less.txt', 67108864)]\n");
    const RunResult added = Shell("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'a', "
                                  "zipfile.ZIP_DEFLATED); z.writestr('UserData/plain.txt', b'c' * (64 << 20)); "
                                  "z.writestr('UserData/over.txt', b'd' * ((64 << 20) + 1)); z.close()\" " + name);
    ASSERT_EQ(added.rc, 0) << added.out;
    {
        File file;
        ASSERT_TRUE(file.open(zek::Str(name.c_str())));
        ASSERT_EQ(file.userTextFileCount(), 4u);
        EXPECT_EQ(file.userTextFileContent(1).size(), kLimit - 1);
        EXPECT_EQ(file.userTextFileContent(2).size(), kLimit);
        EXPECT_TRUE(file.userTextFileContent(3).isEmpty());
        EXPECT_TRUE(storageSaid("The text of 'UserData/over.txt' holds 67108865 bytes, more than the 67108864 a "
                                "text may hold."));
        EXPECT_TRUE(logged("Not able to read user text file : UserData/over.txt"));
    }
    // The caller's text holds six bytes a character (UTF-16 and wide): the read
    // needs less than twice that.
    const Measured m = qdltest::measureInChild([&] {
        File file;
        return file.open(zek::Str(name.c_str())) && file.userTextFileContent(0).size() == kLimit;
    });
    EXPECT_TRUE(m.asExpected);
    EXPECT_LT(m.peakGrowthKiB, long(12 * kLimit / 1024));
    std::printf("a text of 64 MiB: peak memory grew by %ld KiB, %.3f s of processor time\n", m.peakGrowthKiB, m.seconds);
}

TEST_F(HostileFilesTest, OneDamagedEntryFailsOnlyItsOwnRead)
{
    makeCases({"bad_crc_block"});
    File file;
    ASSERT_TRUE(file.open(path("bad_crc_block")));
    EXPECT_EQ(readableBlockTypes(file), allTypesBut(Block::ELEMENTS));
    EXPECT_TRUE(storageSaid("Error returned from file access library : CRC of 'Database000/Elements/Elements0020-"));
    // The archive stays open: the user text file is still there.
    EXPECT_EQ(file.userTextFileCount(), 1u);
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("the notes"));
    EXPECT_EQ(file.fileCaseCount(), 1u);
}

TEST_F(HostileFilesTest, NamesThatAreNotUtf8ReachNoAssertion)
{
    // In a damaged directory record: the archive cannot be opened, and the
    // kit's message shows the name with U+FFFD for the bad bytes.
    makeCases({"bad_utf8_name_in_directory", "bad_utf8_name_with_bad_crc"});
    File file;
    bool opened = true;
    EXPECT_NO_THROW(opened = file.open(path("bad_utf8_name_in_directory")));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(storageSaid("Extra field of 'UserData/\xEF\xBF\xBD\xEF\xBF\xBD.txt' runs past its record."))
        << testing::PrintToString(storageMessages());
    EXPECT_TRUE(logged("Error opening file."));

    // Of an entry whose CRC fails: the signature check of an append reads it.
    // The append goes on, without signing the file again.
    EXPECT_NO_THROW(opened = file.openForAppend(path("bad_utf8_name_with_bad_crc")));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(storageSaid("CRC of 'Database000/\xEF\xBF\xBD(.dat' differs."))
        << testing::PrintToString(storageMessages());
    EXPECT_TRUE(logged("The digital signature of the file does not match its data. The file will not be signed again."));
    EXPECT_EQ(readableBlockTypes(file), kAllTypes);
    EXPECT_NO_THROW(file.close());
}

TEST_F(HostileFilesTest, MainDocumentWithoutItsRootMakesOpenFail)
{
    makeCases({"main_empty", "main_declaration_only", "main_other_root"});
    for (const char* name : {"main_empty", "main_declaration_only", "main_other_root"}) {
        SCOPED_TRACE(name);
        File file;
        EXPECT_FALSE(file.open(path(name)));
        EXPECT_EQ(file.databaseCount(), 0u);
        EXPECT_TRUE(logged("Could not read the main document of the QMFx file."));
        EXPECT_FALSE(file.openForAppend(path(name)));
        EXPECT_TRUE(logged("Could not read the main document of the QMFx file."));
        takeErrors();
    }
}

TEST_F(HostileFilesTest, DatabaseEntryWithoutItsIdMakesOpenFail)
{
    makeCases({"database_without_id"});
    File file;
    bool opened = true;
    EXPECT_NO_THROW(opened = file.open(path("database_without_id")));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(logged("Error reading database (index 0) from file."));
}

TEST_F(HostileFilesTest, CaseDocumentWithAnotherRootRefusesImagesWithAnError)
{
    makeCases({"case_other_root"});
    File file;
    ASSERT_TRUE(file.openForAppend(path("case_other_root")));
    ASSERT_EQ(file.fileCaseCount(), 1u);
    EXPECT_TRUE(logged("Invalid Case.xml file."));
    zek::PtrRef<zek::Image> image(new zek::Image);
    const unsigned char rgb[3] = {1, 2, 3};
    image->setFromRgb(rgb, 1, 1);
    bool added = true;
    EXPECT_NO_THROW(added = file.fileCase(0)->addImage("Steel", image.get()));
    EXPECT_FALSE(added);
    EXPECT_TRUE(logged("Case document is invalid. Case folder not found."));
    EXPECT_TRUE(file.close());
}

TEST_F(HostileFilesTest, ElementWithTooManyAttributesIsRefused)
{
    makeCases({"many_attributes"});
    File file;
    EXPECT_FALSE(file.open(path("many_attributes")));
    EXPECT_TRUE(storageSaid("The XML element 'QMF' has more than 256 attributes: the text is refused.", true));
    EXPECT_TRUE(logged("Could not read the main document of the QMFx file."));
}

TEST_F(HostileFilesTest, SeventyThousandUserTextFilesAreListedOnce)
{
    makeCases({"user_texts_70000"});
    File file;
    ASSERT_TRUE(file.open(path("user_texts_70000")));
    ASSERT_EQ(file.userTextFileCount(), 70001u);
    EXPECT_EQ(file.userTextFileName(0), zek::Str("notes"));
    for (size_t i = 1; i <= 70000; ++i) {
        const std::string n = std::to_string(i - 1);
        const std::string name = "t" + std::string(5 - n.size(), '0') + n;
        ASSERT_EQ(file.userTextFileName(i), zek::Str(name.c_str())) << i;
        ASSERT_EQ(file.userTextFileContent(i), zek::Str(("text " + n).c_str())) << i;
    }
    EXPECT_EQ(readableBlockTypes(file), kAllTypes);
}

TEST_F(HostileFilesTest, DuplicatedNamesReadTheLastEntryOfTheName)
{
    makeCases({"duplicate_names"});
    File file;
    ASSERT_TRUE(file.open(path("duplicate_names")));
    EXPECT_EQ(readableBlockTypes(file), kAllTypes);
    // "UserData/notes.txt" twice and "userdata/NOTES.txt": one text, the last
    // record of the name (letter case ignored), as the other zip tools read it.
    ASSERT_EQ(file.userTextFileCount(), 1u);
    EXPECT_EQ(file.userTextFileName(0), zek::Str("NOTES"));
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("third notes"));
    ASSERT_TRUE(file.close());
    // A write of that name replaces it, and the name reads what was written.
    ASSERT_TRUE(file.openForAppend(path("duplicate_names")));
    ASSERT_TRUE(file.addUserTextFile("notes", "replaced"));
    ASSERT_EQ(file.userTextFileCount(), 1u);
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("replaced"));
    ASSERT_TRUE(file.close());
}

} // namespace

} // namespace test_zekqmfxHostileFiles
