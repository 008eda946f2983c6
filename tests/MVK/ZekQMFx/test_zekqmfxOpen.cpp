/*
 * Opens QMFx files for reading and for append, and checks what the File then holds, what it logs
 * and whether it can be used again after a failure. The fixture writes a good file at m_path;
 * tests open it as it is or first change an entry with Python's zipfile. After failed opens,
 * expectUsable opens another file with the same File object, so state left behind would show. The
 * remaining tests cover passwords, the digital signature, which append checks and plain open does
 * not, and how open time grows with the number of cases.
 */
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "QMFxAccess.h"
#include "qdlTestSupport.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_zekqmfxOpen {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// Binary mode keeps line ends as they are, so a comparison covers the exact bytes. A file that
// cannot be opened gives an empty string and no error.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class OpenTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // Only the name is set here. The file does not exist until a test calls writeFile, and the
        // test of missing files relies on that.
        m_path = m_dir.file("model.qmfx");
    }

    zek::Str name() const { return zek::Str(m_path.c_str()); }

    // Two databases with the model (ids 0 and 4) and two cases.
    void writeFile(const FileSettings& settings = FileSettings())
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        File file;
        ASSERT_TRUE(file.create(name(), settings));
        Database first(&file, "First", 0);
        writeModel(first);
        // Id 4 differs from the index 1 this database gets, so a mix-up of id and index shows in
        // the tests. Its folder in the archive is Database004.
        Database second(&file, "Second", 4);
        writeModel(second);
        Case a(&file, "A", 0, 0);
        a.setDescription("a");
        Case b(&file, "B", 1, 4);
        ASSERT_TRUE(file.close());
        // Clears what writing may have logged, so that tests comparing the whole list of errors
        // start from an empty one.
        takeErrors();
    }

    // Rewrites the archive with Python's zipfile; the entry gets new bytes.
    void replaceEntry(const std::string& entry, const std::string& pythonBytes)
    {
        // The entries are all read before the same path is opened with 'w', which empties it.
        // pythonBytes is pasted in as a Python expression, so it can be a bytes literal or can use
        // data, the entry's old bytes. If no entry has the given name, the archive is rewritten
        // with its contents unchanged and no error is raised.
        const RunResult r = Python(m_dir,
                                   "import sys, zipfile\n"
                                   "src = zipfile.ZipFile(sys.argv[1])\n"
                                   "items = [(i, src.read(i.filename)) for i in src.infolist()]\n"
                                   "src.close()\n"
                                   "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as dst:\n"
                                   "    for i, data in items:\n"
                                   "        if i.filename == sys.argv[2]:\n"
                                   "            data = " +
                                       pythonBytes +
                                       "\n"
                                       "        dst.writestr(i.filename, data)\n",
                                   {m_path, entry});
        ASSERT_EQ(r.rc, 0) << r.out;
    }

    // Whether the archive holds the signature its data gives.
    bool signatureVerifies(const zek::Str& password = zek::Str())
    {
        // Asks the archive layer directly, because File::open does not check signatures. False
        // also stands for an archive that does not open or a password that is not taken, not just
        // for a signature that does not match.
        QMFxAccess access;
        if (!access.Open(QMString(m_path.c_str()), QM_ZIP_READ_ONLY)) return false;
        if (!password.isEmpty() && !access.SetPassword(QMString(password.c_str()))) return false;
        return access.VerifyDigitalSignature();
    }

    // A file made elsewhere that this one can then open: the File is usable.
    void expectUsable(File& file)
    {
        // A failed open must have let go of its container before the File is used again.
        EXPECT_EQ(file.internal_access(), nullptr);
        const std::string other = m_dir.file("other.qmfx");
        {
            File writer;
            // The other file is created anew on each call, so a test can call this after every
            // failure. The writer's scope ends before the File under test opens the result.
            ASSERT_TRUE(writer.create(zek::Str(other.c_str()), FileSettings()));
            ASSERT_TRUE(writer.addUserTextFile("x", "y"));
            ASSERT_TRUE(writer.close());
        }
        ASSERT_TRUE(file.open(zek::Str(other.c_str())));
        // These counts belong to the other file alone: one text file and no database. Databases
        // kept from the failed open would make the second count wrong.
        EXPECT_EQ(file.userTextFileCount(), 1u);
        EXPECT_EQ(file.databaseCount(), 0u);
        EXPECT_TRUE(file.close());
    }

    // A copy of the file (Python's zipfile) whose main document lists
    // cases cases of database 0, each with its own folder and Case.xml.
    std::string withCases(int cases)
    {
        // The count is part of the name, so copies of different sizes can stand side by side.
        const std::string out = m_dir.file("cases" + std::to_string(cases) + ".qmfx");
        // The pattern needs re.S because the list of cases may run over several lines. Case 7, for
        // example, is listed with the folder Case00007 and gets the entry Case00007/Case.xml. The
        // old case entries stay in the archive but are no longer listed.
        const RunResult r = Python(
            m_dir,
            "import re, sys, zipfile\n"
            "n = int(sys.argv[3])\n"
            "src = zipfile.ZipFile(sys.argv[1])\n"
            "items = [(i.filename, src.read(i.filename)) for i in src.infolist()]\n"
            "ns = 'xmlns=\"http://www.zek.com/QMFx\"'\n"
            "cases = ''.join('<Case ID=\"%d\" Name=\"C%d\" DatabaseID=\"0\" Folder=\"Case%05d\"/>' % (i, i, i)\n"
            "                for i in range(n))\n"
            "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as dst:\n"
            "    for name, data in items:\n"
            "        if name == 'QMF.xml':\n"
            "            data = re.sub(rb'<Cases>.*</Cases>', b'<Cases>' + cases.encode() + b'</Cases>', data,\n"
            "                          flags=re.S)\n"
            "        dst.writestr(name, data)\n"
            "    for i in range(n):\n"
            "        dst.writestr('Case%05d/Case.xml' % i, '<Case %s ID=\"%d\" Name=\"C%d\" DatabaseID=\"0\" '\n"
            "                     'Folder=\"Case%05d\"/>' % (ns, i, i, i))\n",
            {m_path, out, std::to_string(cases)});
        EXPECT_EQ(r.rc, 0) << r.out;
        return out;
    }

    // Processor seconds that opening the file takes (other work on the cores does not
    // count); *pCases: the cases it then holds.
    double openSeconds(const std::string& path, size_t* pCases)
    {
        File file;
        // The clock runs around open alone; making the File, counting its cases and closing it are
        // left out.
        const double t0 = qdltest::processorSeconds();
        EXPECT_TRUE(file.open(zek::Str(path.c_str())));
        const double seconds = qdltest::processorSeconds() - t0;
        *pCases = file.fileCaseCount();
        EXPECT_TRUE(file.close());
        return seconds;
    }

    std::string m_path;
};

TEST_F(OpenTest, OpenMakesOneDatabaseAndOneCasePerEntryAndReleasesThemAtClose)
{
    writeFile();
    // Taken after writeFile has closed the file, so it is the complete archive that the end of the
    // test compares with.
    const std::string before = fileBytes(m_path);
    File file;
    ASSERT_TRUE(file.open(name()));
    ASSERT_EQ(file.databaseCount(), 2u);
    ASSERT_EQ(file.fileCaseCount(), 2u);
    EXPECT_EQ(file.database(0)->name(), zek::Str("First"));
    EXPECT_EQ(file.database(1)->id(), 4);
    checkModel(*file.database(1));
    EXPECT_EQ(file.fileCase(1)->databaseId(), 4);
    file.fileCase(0)->setDescription("changed");  // a file open for reading writes nothing

    EXPECT_TRUE(file.close());
    // After close, asking by index gives null, and pointers fetched while the file was open must
    // not be used any more.
    EXPECT_EQ(file.database(0), nullptr);
    EXPECT_EQ(file.database(1), nullptr);
    EXPECT_EQ(file.fileCase(0), nullptr);
    EXPECT_EQ(fileBytes(m_path), before);
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(OpenTest, BadNamesAndMissingFilesFailAndLeaveTheFileUsable)
{
    File file;
    EXPECT_FALSE(file.open(""));
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"File name string is empty."});
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(file.openForAppend(""));
        // An empty name in openForAppend raises an assert besides the logged error, so this call
        // needs the collector that open above does without.
        EXPECT_TRUE(asserts.saw("!filename.isEmpty()"));
    }
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"File name string is empty."});

    // Nothing was written at this path, so open finds no file. openForAppend below fails too: it
    // does not create a missing file.
    EXPECT_FALSE(file.open(name()));
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Error opening file."});
    expectUsable(file);
    EXPECT_FALSE(file.openForAppend(name()));
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Error opening file for append."});
    expectUsable(file);
}

TEST_F(OpenTest, UnreadableMainDocumentMakesOpenFail)
{
    writeFile();
    // The archive itself stays a sound zip and only the XML inside is broken, so the failure comes
    // from parsing and not from opening the container.
    replaceEntry("QMF.xml", "b'<QMF><unclosed'");
    File file;
    EXPECT_FALSE(file.open(name()));
    EXPECT_TRUE(logged("Could not read the main document of the QMFx file."));
    expectUsable(file);
    EXPECT_FALSE(file.openForAppend(name()));
    EXPECT_TRUE(logged("Could not read the main document of the QMFx file."));
    expectUsable(file);
}

TEST_F(OpenTest, DatabaseThatCannotBeParsedMakesOpenFailAndIsReleased)
{
    writeFile();
    // The second database is the one broken, so the first has already been made when open fails.
    // The message names index 1, not id 4.
    replaceEntry("Database004/Database.xml", "b'not xml'");
    File file;
    EXPECT_FALSE(file.open(name()));
    EXPECT_TRUE(logged("Error reading database (index 1) from file."));
    // The database made before the failure is released with the container.
    EXPECT_EQ(file.databaseCount(), 0u);
    expectUsable(file);
}

TEST_F(OpenTest, EncryptedFileNeedsItsPassword)
{
    FileSettings settings;
    settings.password = "right";
    writeFile(settings);

    File file;
    // A missing password and a wrong one are told apart in the log, and the text for a missing one
    // also says whether the file was to be opened or appended to.
    EXPECT_FALSE(file.open(name()));
    EXPECT_TRUE(logged("The file is password protected. Give its password to open it."));
    expectUsable(file);
    EXPECT_FALSE(file.open(name(), "wrong"));
    EXPECT_TRUE(logged("The password given for the file is wrong."));
    expectUsable(file);
    EXPECT_FALSE(file.openForAppend(name(), "wrong"));
    EXPECT_TRUE(logged("The password given for the file is wrong."));
    expectUsable(file);
    EXPECT_FALSE(file.openForAppend(name()));
    EXPECT_TRUE(logged("The file is password protected. Give its password to append to it."));
    expectUsable(file);

    // The password is given only here; the text file and the database added below must be
    // encrypted with it without being told.
    ASSERT_TRUE(file.openForAppend(name(), "right"));
    ASSERT_EQ(file.databaseCount(), 2u);
    ASSERT_TRUE(file.addUserTextFile("notes", "appended"));
    Database added(&file, "Added", 9);
    writeModel(added);
    ASSERT_TRUE(file.close());

    // Every entry, the appended ones too, is encrypted.
    const RunResult r = Python(m_dir,
                               "import sys, zipfile\n"
                               "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                               "    if not i.flag_bits & 1: print(i.filename)\n",
                               {m_path});
    // Bit 0 of a zip entry's flags marks it as encrypted. The script prints the names of entries
    // without it, so empty output is the good result; the exit code is checked first because a
    // script that failed could print nothing as well.
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out, "");

    ASSERT_TRUE(file.open(name(), "right"));
    ASSERT_EQ(file.databaseCount(), 3u);
    // The appended database comes after the two that were there, at index 2.
    checkModel(*file.database(2));
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("appended"));
}

TEST_F(OpenTest, AppendKeepsVendorAndApplicationAndSignsVerifiedFilesAgain)
{
    FileSettings settings;
    settings.createDigitalSignature = true;
    settings.vendorName = "Varnok";
    settings.applicationName = "Solver 9";
    writeFile(settings);
    ASSERT_TRUE(signatureVerifies());
    {
        File file;
        ASSERT_TRUE(file.openForAppend(name()));
        // Since the settings do not ask for a signature, signing again at close has to follow from
        // the signature found in the file.
        EXPECT_EQ(file.settings()->createDigitalSignature, false);  // the file's settings stay the defaults
        ASSERT_TRUE(file.addUserTextFile("notes", "more data"));
        Database added(&file, "Added", 9);
        writeModel(added);
        ASSERT_TRUE(file.close());
    }
    EXPECT_TRUE(takeErrors().empty());
    // Data was added since the first signature, so one that verifies now was made again at close.
    EXPECT_TRUE(signatureVerifies());
    const std::string mainDocument = ZipEntry(m_dir, m_path, "QMF.xml");
    // Both names were given only when the file was created; the append passed neither, so they
    // must have been carried over from the file.
    EXPECT_NE(mainDocument.find("<VendorName>Varnok</VendorName>"), std::string::npos) << mainDocument;
    EXPECT_NE(mainDocument.find("<ExportApplication>Solver 9</ExportApplication>"), std::string::npos);

    File file;
    ASSERT_TRUE(file.open(name()));
    ASSERT_EQ(file.databaseCount(), 3u);
    checkModel(*file.database(0));
    checkModel(*file.database(2));
    EXPECT_EQ(file.fileCaseCount(), 2u);
}

TEST_F(OpenTest, AppendDoesNotSignAgainAFileWhoseSignatureFails)
{
    FileSettings settings;
    settings.createDigitalSignature = true;
    writeFile(settings);
    // Changed data under the old signature.
    replaceEntry("Case0/Description.html", "b'tampered\\0'");
    // The signature is stored in QMF.xml, which kept its contents, so it now stands beside data it
    // was not made for.
    ASSERT_FALSE(signatureVerifies());

    File file;
    ASSERT_TRUE(file.openForAppend(name()));
    EXPECT_TRUE(logged("The digital signature of the file does not match its data. The file will not be signed again."));
    ASSERT_TRUE(file.addUserTextFile("notes", "x"));
    EXPECT_TRUE(file.close());
    // Signing again would have covered the changed description with a valid signature and hidden
    // the change.
    EXPECT_FALSE(signatureVerifies());
}

// Data bytes changed under the signature, with the zip's CRCs made to match:
// open does not check the signature and reads the changed values without a
// word; openForAppend checks it, says so, goes on, and leaves the file unsigned.
TEST_F(OpenTest, OnlyAppendChecksTheSignature)
{
    FileSettings settings;
    settings.createDigitalSignature = true;
    writeFile(settings);
    ASSERT_TRUE(signatureVerifies());
    // Coordinates are stored as little-endian 4-byte floats, three to a node, so the second node
    // starts at byte 12. The script asserts that 1.0 is there before it writes 7.0, so a change of
    // the layout stops the test instead of altering some other value.
    const std::string entry = "Database000/Nodes/Nodes0010.dat";
    // The x of the second node (bytes 12 to 15) becomes 7; zipfile writes the
    // entry's new CRC, and zlib checks it.
    EXPECT_EQ(PythonLines(m_dir,
                          "import struct, sys, zipfile, zlib\n"
                          "path, entry = sys.argv[1], sys.argv[2]\n"
                          "with zipfile.ZipFile(path) as src:\n"
                          "    items = [(i, src.read(i.filename)) for i in src.infolist()]\n"
                          "with zipfile.ZipFile(path, 'w') as dst:\n"
                          "    for info, data in items:\n"
                          "        if info.filename == entry:\n"
                          "            assert struct.unpack_from('<f', data, 12) == (1.0,)\n"
                          "            data = data[:12] + struct.pack('<f', 7.0) + data[16:]\n"
                          "        dst.writestr(info, data)\n"
                          "with zipfile.ZipFile(path) as z:\n"
                          "    data = z.read(entry)\n"
                          "    print(z.getinfo(entry).CRC == zlib.crc32(data), struct.unpack_from('<f', data, 12)[0])\n",
                          {m_path, entry}),
              std::vector<std::string>{"True 7.0"});
    ASSERT_FALSE(signatureVerifies());

    // The archive layer too stays silent.
    qdltest::CaptureLogger storage("zek.qdl.unstruct.qmfx");
    {
        File file;
        ASSERT_TRUE(file.open(name()));
        const zek::PtrRef<NodeBlock> nodes = readFirst<NodeBlock>(*file.database(0), Block::NODES);
        ASSERT_TRUE(nodes.notNull());
        ASSERT_EQ(nodes->nodeCount(), 4u);
        // The changed value arrives as it is: with the CRC matching, reading has nothing to object
        // to.
        EXPECT_EQ(nodes->nodes()[1].x(), 7.0f);
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(takeErrors(), std::vector<std::string>{});
    EXPECT_EQ(storage.messages(), std::vector<std::string>{});

    // The signature stored, as Python's zipfile reads it.
    const auto storedSignature = [&] {
        // Reads the archive anew on each call, so the same lambda serves before and after the
        // append. The result is Python's printed list on one line, and a main document without the
        // element gives "[]".
        return PythonLines(m_dir,
                           "import re, sys, zipfile\n"
                           "main = zipfile.ZipFile(sys.argv[1]).read('QMF.xml').decode()\n"
                           "print(re.findall(r'<DigitalSignature>(\\w*)</DigitalSignature>', main))\n",
                           {m_path});
    };
    const std::vector<std::string> signature = storedSignature();
    ASSERT_EQ(signature.size(), 1u);
    // Without this check the comparison after the append could pass with no signature on either
    // side.
    ASSERT_NE(signature[0], "[]");
    {
        File file;
        EXPECT_TRUE(file.openForAppend(name()));
        EXPECT_EQ(takeErrors(), std::vector<std::string>{
                                    "The digital signature of the file does not match its data. "
                                    "The file will not be signed again."});
        // Gives the append something to write, so the file really changes while the signature must
        // stay the same.
        ASSERT_TRUE(file.addUserTextFile("notes", "appended"));
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(takeErrors(), std::vector<std::string>{});
    // The old signature stays, and still does not match.
    EXPECT_EQ(storedSignature(), signature);
    EXPECT_FALSE(signatureVerifies());
    File file;
    ASSERT_TRUE(file.open(name()));
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("appended"));
}

} // namespace

TEST_F(OpenTest, OpenTimeIsLinearInTheCasesListed)
{
    writeFile();
    size_t cases = 0;
    // The copy is made by Python before openSeconds is entered, so that work is not in the time
    // measured.
    const double small = openSeconds(withCases(1000), &cases);
    // Shows that the list of cases was really replaced; otherwise both times would be for the two
    // cases of the base file.
    EXPECT_EQ(cases, 1000u);
    const double large = openSeconds(withCases(10000), &cases);
    EXPECT_EQ(cases, 10000u);
    std::printf("[ open     ] 1000 cases: %.3f s, 10000 cases: %.3f s\n", small, large);
    // Ten times the cases take about ten times as long (a main document
    // parsed per lookup gave a hundred times); the constant covers the clock's ticks.
    EXPECT_LT(large, 25 * small + 0.2);
}

TEST_F(OpenTest, FoldersThatLeaveTheArchiveAreRefused)
{
    // The second database's folder, as a careless tool or an attacker writes it.
    for (const char* folder : {"../Database004", "/Database004", "C:Database004"}) {
        SCOPED_TRACE(folder);
        // Each round starts from a fresh file, because the round before left its changed folder in
        // the main document.
        writeFile();
        // The expression replaces the folder inside the old bytes; for the first value it turns
        // Folder="Database004" into Folder="../Database004". Only the second database matches, as
        // the first one's folder is Database000. The three values are a step to the parent, an
        // absolute path and a drive prefix.
        replaceEntry("QMF.xml", std::string("data.replace(b'Folder=\"Database004\"', b'Folder=\"") + folder + "\"')");
        File file;
        // The database's entries are still in the archive under their old folder, but open must
        // fail rather than leave this database out.
        EXPECT_FALSE(file.open(name()));
        EXPECT_TRUE(logged("Error reading database (index 1) from file."));
        expectUsable(file);
    }
}

} // namespace test_zekqmfxOpen
