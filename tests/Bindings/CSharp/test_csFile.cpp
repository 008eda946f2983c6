// The exports of QMFxComponent, FileSettings and File: the component's start and
// version, the settings' fields read and written in place, and a file created, filled
// with user text, closed and opened again.
#include "CsQmfxSupport.h"

#include "csFile.h"
#include "csFileSettings.h"
#include "csQmfxComponent.h"
#include "csRefCountedObject.h"
#include "csUpcasts.h"

namespace test_csFile {

using namespace cstest;

namespace {

// Adds nothing to the shared fixture. A single File object can go through several rounds of
// create, close and open, which the last test uses.
class CsFileTest : public CsQmfxTest {};

TEST_F(CsFileTest, TheComponentIsStartedOnceAndGivesItsVersion)
{
    // Already 1 although nothing in this test starts the component, so it was started before the
    // test body runs.
    EXPECT_EQ(CS_QMFX(QMFxComponent_isInitialized)(), 1u);
    // The version is packed with 8 bits for each lower part: 3 * 65536 + 11 * 256 + 0 = 199424,
    // the same 3.11.0 as in the string.
    EXPECT_EQ(CS_QMFX(QMFxComponent_version)(), 199424u);
    zek::Str* first = CS_QMFX(QMFxComponent_versionString)();
    // Both strings are alive when they are compared. Had the first been freed already, the second
    // could have been given the same address.
    zek::Str* second = CS_QMFX(QMFxComponent_versionString)();
    EXPECT_NE(first, second);  // a new string each call
    EXPECT_EQ(takeText(first), "3.11.0");
    EXPECT_EQ(takeText(second), "3.11.0");

    // A null instance reaches the component, which refuses it.
    EXPECT_EQ(CS_QMFX(QMFxComponent_initialize)(nullptr), 0u);
    EXPECT_TRUE(oneCoreAssert("instance"));
    CS_QMFX(delete_QMFxComponent)(nullptr);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsFileTest, SettingsFieldsAreReadAndWrittenInPlace)
{
    // The settings are a plain object of the caller, made and deleted through exports; the getters
    // below show the defaults of a new one.
    zek::qmfx::FileSettings* settings = CS_QMFX(new_FileSettings)();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(CS_QMFX(FileSettings_Binary_get)(settings), 1u);
    EXPECT_EQ(CS_QMFX(FileSettings_CreateDigitalSignature_get)(settings), 0u);
    EXPECT_EQ(CS_QMFX(FileSettings_CompressionLevel_get)(settings), 5);
    // Read with utf8, which leaves the string alone. takeText is used for strings made new for the
    // caller, and these are fields inside the settings.
    for (zek::Str* field : {CS_QMFX(FileSettings_VendorName_get)(settings),
                            CS_QMFX(FileSettings_ApplicationName_get)(settings),
                            CS_QMFX(FileSettings_Password_get)(settings)})
        EXPECT_EQ(utf8(field), "");

    CS_QMFX(FileSettings_Binary_set)(settings, 0);
    CS_QMFX(FileSettings_CreateDigitalSignature_set)(settings, 7);  // non-zero is true
    CS_QMFX(FileSettings_CompressionLevel_set)(settings, 12);      // clamped only at create
    EXPECT_EQ(CS_QMFX(FileSettings_Binary_get)(settings), 0u);
    EXPECT_EQ(CS_QMFX(FileSettings_CreateDigitalSignature_get)(settings), 1u);
    EXPECT_EQ(CS_QMFX(FileSettings_CompressionLevel_get)(settings), 12);

    // The string getters give the fields themselves, not copies.
    const OwnedStr secret = makeStr(u"s\u00e9cret");
    // The setter copies the text into the field, so secret remains the test's own string and is
    // used again below.
    CS_QMFX(FileSettings_Password_set)(settings, secret.get());
    EXPECT_EQ(CS_QMFX(FileSettings_Password_get)(settings), &settings->password);
    EXPECT_EQ(CS_QMFX(FileSettings_VendorName_get)(settings), &settings->vendorName);
    EXPECT_EQ(CS_QMFX(FileSettings_ApplicationName_get)(settings), &settings->applicationName);
    EXPECT_EQ(utf8(&settings->password), "s\u00e9cret");

    // A null settings pointer is skipped without a report.
    CS_QMFX(FileSettings_Binary_set)(nullptr, 1);
    CS_QMFX(FileSettings_CompressionLevel_set)(nullptr, 3);
    // The string must be a real one here. A null string would raise a report even though the
    // settings are null, as the last call of this test shows.
    CS_QMFX(FileSettings_VendorName_set)(nullptr, secret.get());
    EXPECT_EQ(CS_QMFX(FileSettings_Binary_get)(nullptr), 0u);
    EXPECT_EQ(CS_QMFX(FileSettings_CreateDigitalSignature_get)(nullptr), 0u);
    EXPECT_EQ(CS_QMFX(FileSettings_CompressionLevel_get)(nullptr), 0);
    EXPECT_EQ(CS_QMFX(FileSettings_Password_get)(nullptr), nullptr);
    EXPECT_TRUE(takeReports().empty());
    // A null string is refused before the null settings are skipped.
    CS_QMFX(FileSettings_ApplicationName_set)(nullptr, nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::Str const & type is null")});

    CS_QMFX(delete_FileSettings)(settings);
    CS_QMFX(delete_FileSettings)(nullptr);
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(CsFileTest, AFileIsCreatedClosedAndOpenedAgain)
{
    const OwnedStr name = asciiStr(path("plain.qmfx"));
    zek::qmfx::FileSettings* settings = CS_QMFX(new_FileSettings)();
    // Out of range on purpose, to see below what the file keeps of it.
    CS_QMFX(FileSettings_CompressionLevel_set)(settings, 12);
    const OwnedStr vendor = makeStr(u"Varnok");
    CS_QMFX(FileSettings_VendorName_set)(settings, vendor.get());

    zek::qmfx::File* file = CS_QMFX(new_File)();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(CS_QMFX(File_SWIGUpcast)(file)), 1);
    ASSERT_EQ(CS_QMFX(File_create)(file, name.get(), settings), 1u);
    CS_QMFX(delete_FileSettings)(settings);  // the file keeps a copy
    // Points to the file's own settings, so it is not deleted. The level still reads 12 after
    // create: the clamped value is not written back.
    zek::qmfx::FileSettings* kept = CS_QMFX(File_settings)(file);
    EXPECT_EQ(CS_QMFX(FileSettings_CompressionLevel_get)(kept), 12);
    EXPECT_EQ(utf8(CS_QMFX(FileSettings_VendorName_get)(kept)), "Varnok");

    const OwnedStr notes = makeStr(u"notes");
    const OwnedStr content = makeStr(u"line one\nline two\n");
    EXPECT_EQ(CS_QMFX(File_addUserTextFile)(file, notes.get(), content.get()), 1u);
    const OwnedStr empty = makeStr(u"");
    // A text file without a name is refused and adds nothing; the reopened file counts only
    // \"notes\".
    EXPECT_EQ(CS_QMFX(File_addUserTextFile)(file, empty.get(), content.get()), 0u);
    EXPECT_TRUE(oneError("Given file name string was empty."));
    EXPECT_EQ(CS_QMFX(File_unusedDatabaseId)(file), 0);
    EXPECT_EQ(CS_QMFX(File_unusedFileCaseId)(file), 0);
    EXPECT_EQ(CS_QMFX(File_DatabaseCount_get)(file), 0u);
    EXPECT_EQ(CS_QMFX(File_database)(file, 0), nullptr);
    EXPECT_EQ(CS_QMFX(File_fileCase)(file, 0), nullptr);
    EXPECT_EQ(CS_QMFX(File_close)(file), 1u);
    // A failed second close does no harm to the object, which is opened again further down.
    EXPECT_EQ(CS_QMFX(File_close)(file), 0u);  // nothing open any more
    EXPECT_TRUE(oneError("The file '" + path("plain.qmfx") + "' is already closed."));

    EXPECT_EQ(CS_QMFX(File_isQMFxFile)(name.get()), 1u);
    const OwnedStr missing = asciiStr(path("missing.qmfx"));
    EXPECT_EQ(CS_QMFX(File_isQMFxFile)(missing.get()), 0u);
    // The failed open leaves the object usable: the next open, on the same File, succeeds.
    EXPECT_EQ(CS_QMFX(File_open)(file, missing.get()), 0u);
    EXPECT_TRUE(oneError("Error opening file."));

    ASSERT_EQ(CS_QMFX(File_open)(file, name.get()), 1u);
    // The count and the lookups below come from the archive, so they show that name, text and line
    // breaks survived close.
    EXPECT_EQ(CS_QMFX(File_UserTextFileCount_get)(file), 1u);
    EXPECT_EQ(CS_QMFX(File_FileCaseCount_get)(file), 0u);
    EXPECT_EQ(takeText(CS_QMFX(File_userTextFileName)(file, 0)), "notes");
    EXPECT_EQ(takeText(CS_QMFX(File_userTextFileContent)(file, 0)), "line one\nline two\n");
    // Past the end: a new empty string and the API's message.
    EXPECT_EQ(takeText(CS_QMFX(File_userTextFileName)(file, 1)), "");
    EXPECT_TRUE(oneError("No user text file was found at index 1"));
    EXPECT_EQ(CS_QMFX(File_close)(file), 1u);

    // openForAppend closes nothing open and adds to the file.
    ASSERT_EQ(CS_QMFX(File_openForAppend)(file, name.get()), 1u);
    const OwnedStr more = makeStr(u"more");
    EXPECT_EQ(CS_QMFX(File_addUserTextFile)(file, more.get(), content.get()), 1u);
    EXPECT_EQ(CS_QMFX(File_close)(file), 1u);
    ASSERT_EQ(CS_QMFX(File_open)(file, name.get()), 1u);
    // \"notes\" from the first round and \"more\" from the append make 2, so appending kept the
    // earlier content.
    EXPECT_EQ(CS_QMFX(File_UserTextFileCount_get)(file), 2u);
    EXPECT_EQ(CS_QMFX(File_close)(file), 1u);

    CS_QMFX(delete_File)(file);
    CS_QMFX(delete_File)(nullptr);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csFile
