/*
 * Drives the life cycle of a File on real archives in a temporary directory: create, register
 * Database objects, write blocks, close, and in some tests open again. Results are checked twice,
 * through the API and from outside with Python's zipfile, plus 7z and xmllint where installed. A
 * close succeeds once each registered database holds a state info and a geometry block, so most
 * tests call fill before it. The tests share an error log that takeErrors returns and empties; a
 * test comparing exact messages must first drain those left by earlier steps. The later tests
 * cover ownership, with databases and files destroyed in either order.
 */
#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "QMFxAccess.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace test_zekqmfxFile {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// Scratch files go under m_dir, and the helpers here either complete a database for close or
// inspect the finished archive by its entry names and flags.
class FileTest : public ApiTest {
protected:
    // A database with a state info and a geometry block, ready to close.
    void fill(Database& database)
    {
        // Both blocks are needed, as close refuses a database lacking either one. A failing ASSERT
        // leaves only fill and not the calling test, which then goes on to its own check of close.
        const TestStateInfoBlock states(1);
        const TestGeometryBlock geometry(1);
        ASSERT_TRUE(database.writeBlock(&states));
        ASSERT_TRUE(database.writeBlock(&geometry));
    }

    bool has(const std::vector<std::string>& names, const std::string& name)
    {
        // Compares whole entry names, folder included: "Geometry0001.xml" alone does not match
        // "Database000/Geometry/Geometry0001.xml".
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Python's zipfile: "name|compress_type|encrypted" per entry.
    std::vector<std::string> entryModes(const std::string& archive)
    {
        // Bit 0 of the ZIP flags marks an encrypted entry, so a deflated plain one prints as
        // "QMF.xml|8|0". The listing comes from the zip directory, which can be read without a
        // password.
        return PythonLines(m_dir,
                           "import sys, zipfile\n"
                           "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                           "    print('%s|%d|%d' % (i.filename, i.compress_type, i.flag_bits & 1))\n",
                           {archive});
    }
};

TEST_F(FileTest, CreateWritesMainDocumentDatabaseAndTableOfContents)
{
    const std::string path = m_dir.file("model.qmfx");
    File file;
    FileSettings settings;
    settings.vendorName = "Varnok";
    settings.applicationName = "Solver 9";
    ASSERT_TRUE(file.create(zek::Str(path.c_str()), settings));
    // A non-null internal_access is how these tests see that a container is held; a successful
    // close sets it back to null.
    EXPECT_NE(file.internal_access(), nullptr);
    // Constructing the database registers it with the file. Its id, padded to three digits, names
    // its folder: 0 gives Database000.
    Database database(&file, "Model", 0, Database::SIMULATION_TYPE_THERMAL, Database::SOLUTION_TYPE_TRANSIENT,
                      "first run");
    EXPECT_EQ(database.id(), 0);
    EXPECT_EQ(database.name(), zek::Str("Model"));
    ASSERT_EQ(file.databaseCount(), 1u);
    // The argument is a position in the list, not a database id, and the result is the caller's
    // own object. A position past the end gives null.
    EXPECT_EQ(file.database(0), &database);
    EXPECT_EQ(file.database(1), nullptr);
    fill(database);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(file.internal_access(), nullptr);
    EXPECT_TRUE(takeErrors().empty());

    EXPECT_TRUE(File::isQMFxFile(zek::Str(path.c_str())));
    EXPECT_FALSE(File::isQMFxFile(m_dir.str("missing.qmfx")));
    { std::ofstream(m_dir.file("model.zip"), std::ios::binary) << std::ifstream(path, std::ios::binary).rdbuf(); }
    // The copy has the same bytes and differs in name alone, so the extension counts as well as
    // the content.
    EXPECT_FALSE(File::isQMFxFile(m_dir.str("model.zip")));
    const std::vector<std::string> names = ZipEntryNames(m_dir, path);
    for (const char* name : {"QMF.xml", "Database000/Database.xml", "Database000/Database-TOC.xml",
                             "Database000/StateInfo/StateInfo0001.xml", "Database000/Geometry/Geometry0001.xml"})
        EXPECT_TRUE(has(names, name)) << name << " in " << ::testing::PrintToString(names);
    // Searching for substrings leaves the XML layout free to change; only the given texts must
    // appear.
    const std::string main = ZipEntry(m_dir, path, "QMF.xml");
    EXPECT_NE(main.find("Varnok"), std::string::npos) << main;
    EXPECT_NE(main.find("Solver 9"), std::string::npos) << main;
    const std::string document = ZipEntry(m_dir, path, "Database000/Database.xml");
    EXPECT_NE(document.find("first run"), std::string::npos) << document;
    // The solution type is stored as a word, not as the number of the enumerator.
    EXPECT_NE(document.find("Transient"), std::string::npos) << document;
    const std::string toc = ZipEntry(m_dir, path, "Database000/Database-TOC.xml");
    EXPECT_NE(toc.find("Geometry0001.xml"), std::string::npos) << toc;
    EXPECT_NE(toc.find("StateInfo0001.xml"), std::string::npos) << toc;
}

TEST_F(FileTest, CreateRefusesAnEmptyNameAndCloseWithNothingOpen)
{
    File file;
    // Nothing was ever opened, so close is false but silent, unlike a second close after a
    // successful one, which logs a message.
    EXPECT_FALSE(file.close());
    EXPECT_TRUE(takeErrors().empty());
    {
        // The empty name trips an assertion as well as logging an error. This object collects the
        // text of each failed expression while it is in scope, so the test can go on and compare
        // it.
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(file.create(zek::Str(), FileSettings()));
        EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"!filename.isEmpty()"});
    }
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"File name string is NULL."});
    EXPECT_EQ(file.internal_access(), nullptr);
    // Below a regular file: no archive can be made there.
    { std::ofstream(m_dir.file("plain")) << "x"; }
    EXPECT_FALSE(file.create(m_dir.str("plain/x.qmfx"), FileSettings()));
    EXPECT_TRUE(logged("Error creating file."));
    // The storage object of the failed create goes with the next close.
    EXPECT_NE(file.internal_access(), nullptr);
    // The two failed creates differ: the empty name is refused before a storage object exists,
    // while a failure on disk leaves one behind. Here close therefore has something to release and
    // returns true.
    EXPECT_TRUE(file.close());
    EXPECT_EQ(file.internal_access(), nullptr);
}

// A close after a close that was true is false and says that the file is
// already closed; the next create or open starts afresh, without a word.
TEST_F(FileTest, ACloseAfterAClosedFileSaysItIsAlreadyClosed)
{
    const std::string path = m_dir.file("closed.qmfx");
    const std::vector<std::string> alreadyClosed = {"The file '" + path + "' is already closed."};
    File file;
    ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
    Database database(&file, "D", 0);
    fill(database);
    ASSERT_TRUE(file.close());
    EXPECT_FALSE(file.close());
    EXPECT_EQ(takeErrors(), alreadyClosed);
    // The message is repeated for each further close; the first report does not reset the closed
    // state.
    EXPECT_FALSE(file.close());
    EXPECT_EQ(takeErrors(), alreadyClosed);
    for (const bool forAppend : {false, true}) {
        // Both ways of opening must clear the closed state. The empty error list shows that they
        // do it silently, and the close after them has a container to work on again.
        ASSERT_TRUE(forAppend ? file.openForAppend(zek::Str(path.c_str())) : file.open(zek::Str(path.c_str())));
        EXPECT_EQ(takeErrors(), std::vector<std::string>());
        ASSERT_TRUE(file.close());
        EXPECT_FALSE(file.close());
        EXPECT_EQ(takeErrors(), alreadyClosed);
    }
    // An open that failed left nothing to close, and nothing closed.
    EXPECT_FALSE(file.open(m_dir.str("missing.qmfx")));
    // Drops whatever the failed open logged, so that the empty list below speaks for close alone.
    takeErrors();
    EXPECT_FALSE(file.close());
    EXPECT_EQ(takeErrors(), std::vector<std::string>());
}

// The level is clamped to 0..9 when applied; settings() keeps what was given.
TEST_F(FileTest, CompressionLevelIsClampedWhenApplied)
{
    // Level -3 is applied as 0 and stores the entries; 12 is applied as 9 and deflates them. The
    // values 0 and 5 lie inside the range and show both outcomes without clamping.
    const struct {
        int level;
        int compressType;  // 0 stored, 8 deflated
    } cases[] = {{-3, 0}, {0, 0}, {5, 8}, {12, 8}};
    for (const auto& c : cases) {
        const std::string path = m_dir.file("level" + std::to_string(c.level) + ".qmfx");
        File file;
        FileSettings settings;
        settings.compressionLevel = c.level;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), settings));
        // For the last case this is still 12, not 9: the clamping does not write back into the
        // settings.
        EXPECT_EQ(file.settings()->compressionLevel, c.level);
        Database database(&file, "D", 0);
        fill(database);
        ASSERT_TRUE(file.close());
        // For level 12 the text looked for is "|8|0", so each entry must be deflated and also not
        // encrypted.
        for (const std::string& mode : entryModes(path))
            EXPECT_NE(mode.find("|" + std::to_string(c.compressType) + "|0"), std::string::npos)
                << c.level << ": " << mode;
    }
}

TEST_F(FileTest, PasswordEncryptsEveryEntry)
{
    const std::string path = m_dir.file("secret.qmfx");
    {
        File file;
        FileSettings settings;
        settings.password = "s3cret";
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), settings));
        EXPECT_EQ(file.settings()->password, zek::Str("s3cret"));
        Database database(&file, "D", 0);
        fill(database);
        ASSERT_TRUE(file.close());
        // The file forgets the password with its container.
        EXPECT_TRUE(file.settings()->password.isEmpty());
    }
    const std::vector<std::string> modes = entryModes(path);
    ASSERT_FALSE(modes.empty());
    // The last character of a mode line is the encryption flag, so this covers the XML documents
    // as well as the blocks.
    for (const std::string& mode : modes) EXPECT_EQ(mode.back(), '1') << mode;
    // The flag only says that an entry is encrypted. 7z also proves that the given password opens
    // the archive and that a wrong one does not; without the tool this part is skipped.
    if (HaveTool("7z")) {
        EXPECT_EQ(Shell("7z t -ps3cret " + path).rc, 0);
        EXPECT_NE(Shell("7z t -pwrong " + path).rc, 0);
    }
}

// Data entries of new databases follow FileSettings::binary.
TEST_F(FileTest, BinaryOrTextDataEntries)
{
    for (bool binary : {true, false}) {
        const std::string path = m_dir.file(binary ? "bin.qmfx" : "txt.qmfx");
        File file;
        FileSettings settings;
        settings.binary = binary;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), settings));
        Database database(&file, "D", 0);
        // The node block is what makes the difference visible: state info and geometry are stored
        // as XML whatever the setting.
        const TestNodeBlock nodes(1);
        ASSERT_TRUE(database.writeBlock(&nodes));
        fill(database);
        ASSERT_TRUE(file.close());
        const std::vector<std::string> names = ZipEntryNames(m_dir, path);
        EXPECT_TRUE(has(names, binary ? "Database000/Nodes/Nodes0001.dat" : "Database000/Nodes/Nodes0001.txt"))
            << binary;
        // This setting survives the close, whereas the password is cleared by it.
        EXPECT_EQ(file.settings()->binary, binary);
    }
}

// close fails on a database without a state info block and leaves the
// container open; it closes once the blocks are there.
TEST_F(FileTest, FailedCloseKeepsTheContainerOpen)
{
    const std::string path = m_dir.file("late.qmfx");
    File file;
    ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
    // Id 3 rather than 0 shows that the messages and the folder name Database003 follow the id and
    // not the position in the list.
    Database database(&file, "D", 3);
    const TestNodeBlock nodes(1);
    ASSERT_TRUE(database.writeBlock(&nodes));
    EXPECT_FALSE(file.close());
    // Both blocks are missing, but only the state info is reported: the checks run in this order
    // and stop at the first failure. The second message names the database that made close fail.
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"No state info block had been written to database (database id 3).",
                                                      "Could not write database (id 3) to file."}));
    // The container and the registration outlive the failed close, which is what lets the caller
    // add the missing block and try again.
    ASSERT_NE(file.internal_access(), nullptr);
    EXPECT_EQ(file.databaseCount(), 1u);
    const TestStateInfoBlock states(1);
    ASSERT_TRUE(database.writeBlock(&states));
    EXPECT_FALSE(file.close());
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"No geometry block had been written to database (database id 3).",
                                                      "Could not write database (id 3) to file."}));
    const TestGeometryBlock geometry(1);
    ASSERT_TRUE(database.writeBlock(&geometry));
    EXPECT_TRUE(file.close());
    // The node block written before the two failed closes is still in the finished archive.
    EXPECT_TRUE(has(ZipEntryNames(m_dir, path), "Database003/Nodes/Nodes0001.dat"));
}

// create on a file holding a written container finishes that one first.
TEST_F(FileTest, CreateClosesTheOpenContainerFirst)
{
    const std::string first = m_dir.file("first.qmfx");
    const std::string second = m_dir.file("second.qmfx");
    File file;
    ASSERT_TRUE(file.create(zek::Str(first.c_str()), FileSettings()));
    Database database(&file, "D", 0);
    fill(database);
    // No explicit close comes before this. The first database is complete, so the close made
    // inside create succeeds and logs nothing.
    ASSERT_TRUE(file.create(zek::Str(second.c_str()), FileSettings()));
    // The table of contents is one of the final writes, so finding it proves the first archive was
    // finished and not just dropped.
    EXPECT_TRUE(has(ZipEntryNames(m_dir, first), "Database000/Database-TOC.xml"));
    // The first container's database took part in its close only.
    EXPECT_EQ(file.databaseCount(), 0u);
    // Id 0 is free again although the first database object still exists, because registrations
    // belong to a container.
    Database other(&file, "E", 0);
    fill(other);
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(FileTest, UnusedIdsAndRegistrations)
{
    File file;
    {
        qdltest::ExpectAsserts asserts;
        // Without a container the two calls differ: the database id comes back as -1, the file
        // case id as 0. Each trips the same assertion, but together they log a single error.
        EXPECT_EQ(file.unusedDatabaseId(), -1);
        EXPECT_EQ(file.unusedFileCaseId(), 0);
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"m_qmfxAccess", "m_qmfxAccess"}));
    }
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Error writing file."});
    ASSERT_TRUE(file.create(m_dir.str("ids.qmfx"), FileSettings()));
    EXPECT_EQ(file.unusedDatabaseId(), 0);
    EXPECT_EQ(file.unusedFileCaseId(), 0);
    Database d4(&file, "D", 4);
    Database d2(&file, "E", 2);
    // The next id is one above the highest in use, 4 + 1 = 5. It is neither the lowest gap, 0, nor
    // the number of databases, 2.
    EXPECT_EQ(file.unusedDatabaseId(), 5);
    EXPECT_EQ(file.databaseCount(), 2u);
    EXPECT_EQ(file.database(file.databaseCount()), nullptr);
    EXPECT_EQ(file.fileCase(0), nullptr);
    // The cast selects the const overload, which must give the same answer.
    EXPECT_EQ(static_cast<const File&>(file).fileCase(0), nullptr);
    fill(d4);
    fill(d2);
    EXPECT_TRUE(file.close());
}

TEST_F(FileTest, SettingsCopyAndMoveKeepTheSource)
{
    FileSettings defaults;
    EXPECT_TRUE(defaults.binary);
    EXPECT_FALSE(defaults.createDigitalSignature);
    EXPECT_EQ(defaults.compressionLevel, 5);
    EXPECT_TRUE(defaults.vendorName.isEmpty() && defaults.applicationName.isEmpty() && defaults.password.isEmpty());

    // Each value differs from its default, so a member left out of a copy would show up in the
    // loop below.
    FileSettings a;
    a.binary = false;
    a.createDigitalSignature = true;
    a.compressionLevel = 12;
    a.vendorName = "v";
    a.applicationName = "app";
    a.password = "pw";
    // The source is used again after both moves and must still hold its values, so moving has to
    // act as copying here. A move that emptied the strings would fail the loop for a.
    FileSettings moved(std::move(a));
    FileSettings assigned;
    assigned = std::move(a);
    for (const FileSettings* s : {&a, &moved, &assigned}) {
        EXPECT_FALSE(s->binary);
        EXPECT_TRUE(s->createDigitalSignature);
        EXPECT_EQ(s->compressionLevel, 12);
        EXPECT_EQ(s->vendorName, zek::Str("v"));
        EXPECT_EQ(s->applicationName, zek::Str("app"));
        EXPECT_EQ(s->password, zek::Str("pw"));
    }
}

TEST_F(FileTest, SignatureIsStoredWhenAskedFor)
{
    for (bool sign : {false, true}) {
        const std::string path = m_dir.file(sign ? "signed.qmfx" : "plain.qmfx");
        File file;
        FileSettings settings;
        settings.createDigitalSignature = sign;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), settings));
        Database database(&file, "D", 0);
        fill(database);
        ASSERT_TRUE(file.close());
        // Reads through the storage layer directly, as the signature is not looked at through File
        // here.
        QMFxAccess access;
        ASSERT_TRUE(access.Open(QMString(path.c_str()), QM_ZIP_READ_ONLY));
        QMString signature;
        ASSERT_TRUE(access.ReadDigitalSignature(&signature));
        // Reading succeeds with or without a signature, so its return value tells nothing; a blank
        // string is the sign that none was stored.
        EXPECT_EQ(signature.IsBlank(), !sign);
        access.Close();
    }
}

// ---------------------------------------------------------------------------
// Ownership: run these under AddressSanitizer.

// A database destroyed before close leaves the file's list of live objects,
// but the file keeps it for the final write: its id stays taken, and close
// fails, naming it, when its checks fail.
TEST_F(FileTest, DatabaseDestroyedBeforeCloseIsStillFinished)
{
    File file;
    ASSERT_TRUE(file.create(m_dir.str("gone.qmfx"), FileSettings()));
    // Held by pointer so that it can be destroyed while the file is still open.
    std::unique_ptr<Database> early(new Database(&file, "Early", 0));
    Database kept(&file, "Kept", 1);
    fill(kept);
    early.reset();
    // The destroyed database keeps its place: position 0 yields null, and the other one stays at
    // position 1 instead of moving up.
    ASSERT_EQ(file.databaseCount(), 2u);
    EXPECT_EQ(file.database(0), nullptr);
    EXPECT_EQ(file.database(1), &kept);
    EXPECT_EQ(file.unusedDatabaseId(), 2);
    Database again(&file, "Again", 0);
    EXPECT_TRUE(logged("Database with id 0 already registered."));
    EXPECT_EQ(file.databaseCount(), 2u);
    // Clears the messages of the refused registration, which would otherwise spoil the exact
    // comparison after close.
    takeErrors();
    EXPECT_FALSE(file.close());
    // The messages give the cause, then the fact that the object is gone and can no longer be
    // completed, then the result. The database with id 1 is complete and adds none.
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{
                                "No state info block had been written to database (database id 0).",
                                "Database (id 0) was destroyed before the file was closed.",
                                "Could not write database (id 0) to file."}));
}

// The model written by a helper function whose database ends with it.
void writeModelInHelper(File& file, bool withGeometry)
{
    // The database is local and is destroyed on return, before the caller closes the file.
    Database database(&file, "Model", 0, Database::SIMULATION_TYPE_THERMAL, Database::SOLUTION_TYPE_STATIC, "");
    if (withGeometry) {
        writeModel(database);
        return;
    }
    // State info is present and geometry is not, so close can fail only on the geometry check.
    const TestNodeBlock nodes(5);
    const TestStateInfoBlock states(1);
    ASSERT_TRUE(database.writeBlock(&nodes));
    ASSERT_TRUE(database.writeBlock(&states));
}

TEST_F(FileTest, DatabaseOfAHelperFunctionIsFinishedByClose)
{
    const std::string path = m_dir.file("helper.qmfx");
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        writeModelInHelper(file, true);
        // The writer's object is gone, yet close succeeds: destruction alone is no failure if the
        // needed blocks had been written.
        EXPECT_EQ(file.database(0), nullptr);
        ASSERT_TRUE(file.close());
    }
    EXPECT_TRUE(takeErrors().empty());
    // The table of contents, as Python's zipfile and xmllint see it: one
    // entry per written block.
    EXPECT_TRUE(has(ZipEntryNames(m_dir, path), "Database000/Database-TOC.xml"));
    if (HaveTool("xmllint")) {
        const std::vector<std::string> toc =
            PythonLines(m_dir,
                        "import sys, zipfile, subprocess\n"
                        "data = zipfile.ZipFile(sys.argv[1]).read('Database000/Database-TOC.xml')\n"
                        "p = subprocess.run(['xmllint', '--xpath', 'count(/*/*)', '-'], input=data,\n"
                        "                   capture_output=True, check=True)\n"
                        "print(p.stdout.decode().strip())\n",
                        {path});
        EXPECT_EQ(toc, std::vector<std::string>{"10"});
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(path.c_str())));
    // On reading, the file supplies the database itself, so position 0 is filled although the
    // writer's object no longer exists.
    ASSERT_EQ(file.databaseCount(), 1u);
    checkModel(*file.database(0));
}

TEST_F(FileTest, DatabaseOfAHelperFunctionWithoutGeometryFailsClose)
{
    const std::string path = m_dir.file("helper-no-geometry.qmfx");
    {
        // The inner scope matters: a failed close keeps the container open, and it is the
        // destructor at the closing brace that gives it up. The checks after it rely on that.
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        writeModelInHelper(file, false);
        EXPECT_FALSE(file.close());
        EXPECT_EQ(takeErrors(), (std::vector<std::string>{
                                    "No geometry block had been written to database (database id 0).",
                                    "Database (id 0) was destroyed before the file was closed.",
                                    "Could not write database (id 0) to file."}));
    }
    // Given up: no zip directory, which no reader takes for a file.
    EXPECT_TRUE(logged(givenUpCreate(path)));
    expectZipToolsRefuse(m_dir, path);
}

// A database whose creation failed is not registered and cannot block close.
TEST_F(FileTest, FailedDatabasesAreNotRegistered)
{
    File file;
    ASSERT_TRUE(file.create(m_dir.str("failed.qmfx"), FileSettings()));
    Database good(&file, "Good", 0);
    // This one and the next two fail for different reasons: an empty name, a negative id and an id
    // already taken. The count of 1 below shows that none of them was registered.
    Database emptyName(&file, "", 1);
    Database negative(&file, "Negative", -2);
    Database duplicate(&file, "Duplicate", 0);
    // A failed database reports -1 and not the id asked for, and the same -1 appears in the error
    // when a block is written to it.
    EXPECT_EQ(duplicate.id(), -1);
    EXPECT_TRUE(logged("Database with id 0 already registered."));
    EXPECT_TRUE(logged("Could not register database instance. (Database id 0)."));
    EXPECT_EQ(file.databaseCount(), 1u);
    const TestStateInfoBlock states(1);
    EXPECT_FALSE(duplicate.writeBlock(&states));
    EXPECT_TRUE(logged("Error writing block to database. (block id 1, database id -1)."));
    fill(good);
    EXPECT_TRUE(file.close());
}

// The destructor closes an open container, with its final writes.
TEST_F(FileTest, DestroyingAnOpenFileClosesIt)
{
    const std::string path = m_dir.file("dropped.qmfx");
    // Declared outside the inner scope so that it outlives the file, whose last reference goes at
    // the closing brace.
    std::unique_ptr<Database> database;
    {
        zek::PtrRef<File> file(new File);
        ASSERT_TRUE(file->create(zek::Str(path.c_str()), FileSettings()));
        database.reset(new Database(file.get(), "D", 0));
        fill(*database);
    }
    EXPECT_TRUE(has(ZipEntryNames(m_dir, path), "Database000/Database-TOC.xml"));
    // The database outlived its file: it writes nothing and reports why.
    const TestNodeBlock nodes(5);
    EXPECT_FALSE(database->writeBlock(&nodes));
    // The id is still 0 here, unlike the -1 of a database that was never registered: losing the
    // file does not change it.
    EXPECT_TRUE(logged("Error writing block to database. (block id 5, database id 0)."));
}

// When the destructor's close fails, the archive is closed as it stands:
// what was written stays readable.
TEST_F(FileTest, DestroyingACreatedFileWhoseCloseFailsLeavesNoZipDirectory)
{
    const std::string path = m_dir.file("unfinished.qmfx");
    std::unique_ptr<Database> database;
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        // The database is still alive when the file is destroyed, so the failure comes from the
        // missing state info block and not from a lost object.
        database.reset(new Database(&file, "D", 0));
        const TestNodeBlock nodes(1);
        ASSERT_TRUE(database->writeBlock(&nodes));
    }
    // The destructor tries a normal close first, with its usual message, and gives the archive up
    // only when that fails.
    EXPECT_TRUE(logged("Could not write database (id 0) to file."));
    EXPECT_TRUE(logged(givenUpCreate(path)));
    expectZipToolsRefuse(m_dir, path);
}

// create after a failed close gives the open container up instead of
// losing its storage object: a created one is left without its directory.
TEST_F(FileTest, CreateAfterAFailedCloseGivesTheOldContainerUp)
{
    const std::string old = m_dir.file("old.qmfx");
    File file;
    ASSERT_TRUE(file.create(zek::Str(old.c_str()), FileSettings()));
    Database unfinished(&file, "D", 0);
    const TestNodeBlock nodes(1);
    ASSERT_TRUE(unfinished.writeBlock(&nodes));
    // Create returns true although closing the old container failed; that failure shows in the log
    // only, and the old archive is lost.
    ASSERT_TRUE(file.create(m_dir.str("new.qmfx"), FileSettings()));
    EXPECT_TRUE(logged("Could not write database (id 0) to file."));
    EXPECT_TRUE(logged(givenUpCreate(old)));
    expectZipToolsRefuse(m_dir, old);
    EXPECT_EQ(file.databaseCount(), 0u);
    // The old database is cut off from the file, so its blocks cannot end up in the new container,
    // where id 0 is free for another one.
    EXPECT_FALSE(unfinished.writeBlock(&nodes));
    Database fresh(&file, "D", 0);
    fill(fresh);
    EXPECT_TRUE(file.close());
}

// A database of an earlier container neither takes part in a later close nor
// reaches the closed container.
TEST_F(FileTest, ReusedFileForgetsEarlierDatabases)
{
    File file;
    ASSERT_TRUE(file.create(m_dir.str("a.qmfx"), FileSettings()));
    Database old(&file, "Old", 0);
    fill(old);
    ASSERT_TRUE(file.close());
    // After close the list keeps its length but no longer hands out the object, even though old
    // still exists. The next create empties the list.
    ASSERT_EQ(file.databaseCount(), 1u);
    EXPECT_EQ(file.database(0), nullptr);
    ASSERT_TRUE(file.create(m_dir.str("b.qmfx"), FileSettings()));
    EXPECT_EQ(file.databaseCount(), 0u);
    // Block id 2 was not used by fill, so the refusal cannot be put down to a repeated id; the
    // closed container is the reason.
    const TestStateInfoBlock states(2);
    EXPECT_FALSE(old.writeBlock(&states));
    Database fresh(&file, "New", 0);
    fill(fresh);
    EXPECT_TRUE(file.close());
}

} // namespace

} // namespace test_zekqmfxFile
