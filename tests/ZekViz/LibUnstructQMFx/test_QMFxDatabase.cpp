// QMFxDatabase: creating a database, its documents and table of contents,
// parsing it back from the table or from its folder, and the failures of
// parsing on broken containers.

#include "test_QMFxDatabaseSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_QMFxDatabase {

using namespace qmfxtest;

namespace {

// Tests of the path a database takes through a container. Create writes Database.xml and registers
// it in QMF.xml, blocks add their entries, and WriteTOC stores the table that a later Parse reads
// to rebuild the block lists. Without a table, Parse scans the database's folder instead.
// TestBlock stands in as block class, so its counters show when data is read and whether blocks
// are freed. Texts of documents and log messages are compared literally, so a change of wording,
// attribute order or whitespace in the library shows up here.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
const std::string kXmlns = "xmlns=\"" QDL_XML_NAMESPACE_URI "\"";

// Writes a test block of the type with the values into the database.
template <int TYPE>
bool WriteTestBlock(QMFxDatabase& db, int iID, std::initializer_list<int> values)
{
    // The block lives on the stack and is gone on return. What stays behind is its entries in the
    // archive and its line in the table that WriteTOC writes later.
    TestBlock block(&db, iID, TYPE);
    block.aiValues = Ints(values);
    const bool bWritten = block.WriteToDatabase(&db);
    return bWritten;
}

// Parses database iID of the container, found through the registry.
bool ParseDatabase(QMFxAccess& access, QMFxDatabase* pDb, int iID)
{
    // The lookup goes through QMF.xml, so this also checks that the database was registered with
    // the path of its document. Parse is not reached when the ID is unknown.
    QMFxInfoDatabase info;
    return access.GetDatabaseByID(iID, &info) && info.iID == iID && pDb->Parse(info.sFilename, nullptr);
}

} // namespace

TEST(QMFxDatabase, CreateWritesTheDatabaseDocumentAndRegistersIt)
{
    Container c;
    QMFxDatabase db(&c.access);
    // The two numbers are the simulation and the solution type; 1 and 4 come out below as Thermal
    // and Transient.
    ASSERT_TRUE(db.Create(QMString(L"Model"), 7, QMString(L""), 1, 4, QMString(L"First <run>")));
    // The ID is padded to three digits in the folder name: 7 gives 007, and 1234 further down
    // keeps its four digits.
    EXPECT_EQ(Utf8(db.GetFolder()), "Database007");
    EXPECT_EQ(db.GetNumBlocks(QMFX_NODES), 0);  // the lists are built by Parse only
    const std::string text = Entry(c.access, L"Database007\\Database.xml");
    // The whole document is compared, including the tab, the attribute order and the escaping of
    // the angle brackets in the description.
    EXPECT_EQ(text, kDeclaration + "<Database " + kXmlns +
                        " ID=\"7\" Name=\"Model\" Folder=\"Database007\" SourceName=\"\" SimulationType=\"Thermal\" "
                        "SolutionType=\"Transient\">\n\t<Description>First &lt;run&gt;</Description>\n</Database>\n");
    EXPECT_EQ(XmllintProblems(c.dir, text), "");
    QMFxInfoDatabase info;
    ASSERT_TRUE(c.access.GetDatabaseByID(7, &info));
    EXPECT_EQ(Utf8(info.sFilename), "Database007\\Database.xml");

    // ID 0 is valid and padded like the others. The types 99 and -1 lie outside the known ranges
    // and are written as Unknown instead of failing the call.
    for (const auto& idFolder : {std::make_pair(0, "Database000"), std::make_pair(1234, "Database1234")}) {
        QMFxDatabase other(&c.access);
        ASSERT_TRUE(other.Create(QMString(L"M"), idFolder.first, QMString(L"src"), 99, -1, QMString(L"")));
        EXPECT_EQ(Utf8(other.GetFolder()), idFolder.second);
    }
    // An empty description still writes its element, in the self-closing form.
    EXPECT_NE(Entry(c.access, L"Database1234\\Database.xml")
                  .find("SourceName=\"src\" SimulationType=\"Unknown\" SolutionType=\"Unknown\">\n\t<Description />"),
              std::string::npos);

    // An ID registered already changes nothing.
    const std::string mainBefore = Entry(c.access, L"QMF.xml");
    QMFxDatabase again(&c.access);
    {
        // The capture is confined to this block, so the list holds just the messages of the
        // refused Create.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(again.Create(QMString(L"Again"), 7, QMString(L""), 0, 0, QMString(L"")));
        EXPECT_EQ(cap.messages(), std::vector<std::string>({"Database with ID=7 already exists"}));
    }
    // A refused Create leaves the object as constructed: the ID stays -1 and the name empty.
    EXPECT_EQ(again.GetID(), -1);
    EXPECT_EQ(Utf8(again.GetName()), "");
    // The main document must be byte for byte the same, so the refusal comes before anything is
    // registered.
    EXPECT_EQ(Entry(c.access, L"QMF.xml"), mainBefore);

    // Without a main document the lookup fails.
    TempDir dir;
    QMFxAccess bare;
    // This archive is opened directly, not through Container, so it has no QMF.xml to look the ID
    // up in.
    ASSERT_TRUE(bare.Open(dir.Q("bare.qmfx"), QM_ZIP_CREATE));
    QMFxDatabase orphan(&bare);
    qdltest::CaptureLogger cap(kQmfxLogger);
    EXPECT_FALSE(orphan.Create(QMString(L"M"), 1, QMString(L""), 0, 0, QMString(L"")));
    // Just the last message is compared, as lower layers may log their own before it.
    EXPECT_EQ(cap.messages().back(), "File structure error.");
}

TEST(QMFxDatabase, BlocksRoundTripThroughTheTableOfContents)
{
    // Parse creates blocks through the class registered for their type. These registrations have
    // to be in place for both types before the second database is parsed, or it would stop with an
    // error creating the block.
    ScopedTestBlockClass<QMFX_NODES> nodes;
    ScopedTestBlockClass<QMFX_ELEMENTS> elements;
    Container c;
    {
        QMFxDatabase db(&c.access);
        ASSERT_TRUE(db.Create(QMString(L"Model"), 3, QMString(L"solver.out"), 0, 1, QMString(L"")));
        // The IDs are written out of order, 5, 1, 2, with an element block in between. The table
        // keeps this order of writing, while the lists built by Parse are sorted by ID.
        ASSERT_TRUE(WriteTestBlock<QMFX_NODES>(db, 5, {50}));
        ASSERT_TRUE(WriteTestBlock<QMFX_NODES>(db, 1, {1, 2}));
        ASSERT_TRUE(WriteTestBlock<QMFX_ELEMENTS>(db, 1, {7}));
        ASSERT_TRUE(WriteTestBlock<QMFX_NODES>(db, 2, {20}));
        // The second write keeps the first one's place in the table but replaces its values, so
        // reading block 1 later gives three values, not two.
        ASSERT_TRUE(WriteTestBlock<QMFX_NODES>(db, 1, {1, 2, 3}));  // the same block again: listed once
        // The table is written by this explicit call; the folder scan test leaves the call out to
        // get a database without one.
        ASSERT_TRUE(db.WriteTOC());
    }
    const std::string toc = Entry(c.access, L"Database003\\Database-TOC.xml");
    // File names are relative to the database's folder and keep backslashes, although the archive
    // lists its entries with forward slashes.
    EXPECT_EQ(toc, kDeclaration + "<DatabaseTOC " + kXmlns +
                       " DatabaseID=\"3\">\n"
                       "\t<Nodes ID=\"5\" File=\"Nodes\\Nodes0005.xml\" />\n"
                       "\t<Nodes ID=\"1\" File=\"Nodes\\Nodes0001.xml\" />\n"
                       "\t<Elements ID=\"1\" File=\"Elements\\Elements0001.xml\" />\n"
                       "\t<Nodes ID=\"2\" File=\"Nodes\\Nodes0002.xml\" />\n"
                       "</DatabaseTOC>\n");
    EXPECT_EQ(XmllintProblems(c.dir, toc), "");
    EXPECT_EQ(XmllintProblems(c.dir, Entry(c.access, L"Database003\\Nodes\\Nodes0001.xml")), "");

    // Append mode keeps the existing entries and still allows the second table to be written
    // below.
    ASSERT_TRUE(c.Reopen(QM_ZIP_APPEND));
    {
        QMFxDatabase db(&c.access);
        ASSERT_TRUE(ParseDatabase(c.access, &db, 3));
        EXPECT_EQ(Utf8(db.GetName()), "Model");
        EXPECT_EQ(Utf8(db.GetSourceName()), "solver.out");
        EXPECT_EQ(db.GetSimulationType(), 0);
        EXPECT_EQ(db.GetSolutionType(), 1);
        EXPECT_EQ(Utf8(db.GetDescription()), "");
        EXPECT_EQ(db.GetNumBlocks(QMFX_NODES), 3);
        EXPECT_EQ(db.GetNumBlocks(QMFX_ELEMENTS), 1);
        EXPECT_EQ(db.GetNumBlocks(QMFX_GEOMETRY), 0);
        // Three node blocks and one element block: one object per line of the table.
        EXPECT_EQ(TestBlock::s_iLive, 4);

        // The cast holds because the scoped registration makes TestBlock the class of this type.
        TestBlock* pBlock = static_cast<TestBlock*>(db.GetBlockByID(QMFX_NODES, 1));
        ASSERT_TRUE(pBlock);
        EXPECT_EQ(Utf8(pBlock->GetFileName()), "Nodes\\Nodes0001.xml");
        // Parse has read the meta data once, but not the values: those wait for ReadBlock.
        EXPECT_EQ(pBlock->iMetaDataReads, 1);
        EXPECT_TRUE(pBlock->IsMetaDataRead());
        EXPECT_FALSE(pBlock->IsRead());
        ASSERT_TRUE(pBlock->ReadBlock());
        ASSERT_TRUE(pBlock->ReadBlock());
        EXPECT_EQ(pBlock->iReads, 1);  // read once
        EXPECT_EQ(Values(pBlock->aiValues), std::vector<int>({1, 2, 3}));
        // Releasing clears the read flag along with the values, so the next ReadBlock goes to the
        // archive again and the count rises to 2.
        pBlock->ReleaseData();
        ASSERT_TRUE(pBlock->ReadBlock());
        EXPECT_EQ(pBlock->iReads, 2);

        // The sorted IDs are 1, 2, 5, so index 0 holds ID 1, index 2 holds ID 5, and index 3 is
        // past the end and gives null.
        EXPECT_EQ(db.GetBlock(QMFX_NODES, 0)->GetID(), 1);  // ID order
        EXPECT_EQ(db.GetBlock(QMFX_NODES, 2)->GetID(), 5);
        EXPECT_EQ(db.GetBlock(QMFX_NODES, 3), nullptr);
        EXPECT_EQ(db.FindBlockIndex(QMFX_NODES, 2), 1);
        // The next free ID is the highest plus one, here 5 + 1 = 6; the gap at 3 and 4 is not
        // filled.
        EXPECT_EQ(db.GetNextFreeBlockID(QMFX_NODES), 6);
        // For a type without blocks the database starts at 1, whereas a bare QMFxBlockList answers
        // 0, as the block list test shows.
        EXPECT_EQ(db.GetNextFreeBlockID(QMFX_SET), 1);

        // A block appended after parsing joins the rebuilt table.
        ASSERT_TRUE(WriteTestBlock<QMFX_ELEMENTS>(db, 9, {9}));
        ASSERT_TRUE(db.WriteTOC());
    }
    // The database has gone out of scope and must have released its four parsed blocks with it.
    EXPECT_EQ(TestBlock::s_iLive, 0);
    const std::string rebuilt = Entry(c.access, L"Database003\\Database-TOC.xml");
    // The expected text is the old table with one line put in before the closing tag. The old
    // lines keep their order 5, 1, 1, 2 even though the parsed lists are sorted by ID.
    EXPECT_EQ(rebuilt, toc.substr(0, toc.size() - std::string("</DatabaseTOC>\n").size()) +
                           "\t<Elements ID=\"9\" File=\"Elements\\Elements0009.xml\" />\n</DatabaseTOC>\n");
    // The archive has to be closed before Python lists it, as a ZIP file gets its directory of
    // entries at the end.
    ASSERT_TRUE(c.access.Close());
    // In archive order, a block's data entry comes before its document, and
    // the table of contents after both.
    const std::vector<std::string> names = EntryNames(c.dir, c.path);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Database003/Database-TOC.xml");
    // Gives the position of a name, or the number of names when it is absent, so a missing data
    // entry fails the comparisons below.
    const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("Database003/Elements/Elements0009_Values.dat"), at("Database003/Elements/Elements0009.xml"));
    EXPECT_LT(at("Database003/Nodes/Nodes0001_Values.dat"), at("Database003/Nodes/Nodes0001.xml"));
}

TEST(QMFxDatabase, ParseWithoutTableScansTheFolder)
{
    ScopedTestBlockClass<QMFX_NODES> nodes;
    Container c;
    QMFxDatabase created(&c.access);
    // WriteTOC is not called after this, so there is no table and Parse has to look through the
    // folder.
    ASSERT_TRUE(created.Create(QMString(L"M"), 100, QMString(L""), 0, 0, QMString(L"d")));
    // The length is given because the text contains zero bytes that would otherwise end it. The
    // eight bytes are the little-endian integers 5 and 6, matching NumItems of 2 below.
    const std::string ints = std::string("\x05\0\0\0\x06\0\0\0", 8);
    ASSERT_TRUE(Put(c.access, QMString(L"Database100\\Nodes\\Nodes0001.xml"),
                    "<Nodes ID=\"1\"><File Filename=\"Nodes\\Nodes0001_Values.dat\" NumItems=\"2\"/></Nodes>"));
    ASSERT_TRUE(Put(c.access, QMString(L"Database100\\Nodes\\Nodes0001_Values.dat"), ints));
    // A scan passes over a root element that names no block type. In a table the same thing stops
    // the parse, as the case "no such type" shows.
    ASSERT_TRUE(Put(c.access, QMString(L"Database100\\Notes.XML"), "<Notes ID=\"1\"/>"));      // no block type
    ASSERT_TRUE(Put(c.access, QMString(L"Database100\\Sub\\database.xml"), "<Nodes ID=\"8\"/>"));  // never a block
    // The root would do for a node block, but the entry is no .xml document, so it must not be
    // counted.
    ASSERT_TRUE(Put(c.access, QMString(L"Database100\\Nodes\\Nodes0002.txt"), "<Nodes ID=\"2\"/>"));
    ASSERT_TRUE(Put(c.access, QMString(L"Database100\\Empty.xml"), ""));                          // no root
    // Another database whose folder name begins with this one's.
    ASSERT_TRUE(Put(c.access, QMString(L"Database1000\\Nodes\\Nodes0003.xml"), "<Nodes ID=\"3\"/>"));
    ASSERT_TRUE(c.Reopen(QM_ZIP_APPEND));
    {
        QMFxDatabase db(&c.access);
        ASSERT_TRUE(ParseDatabase(c.access, &db, 100));
        EXPECT_EQ(Utf8(db.GetDescription()), "d");
        // Of the entries put above, just Nodes0001.xml may become a block.
        ASSERT_EQ(db.GetNumBlocks(QMFX_NODES), 1);
        TestBlock* pBlock = static_cast<TestBlock*>(db.GetBlock(QMFX_NODES, 0));
        ASSERT_TRUE(pBlock->ReadBlock());
        EXPECT_EQ(Values(pBlock->aiValues), std::vector<int>({5, 6}));
        ASSERT_TRUE(db.WriteTOC());
    }
    // After a scan the new table lists the blocks that were found, so the next Parse can do
    // without scanning.
    EXPECT_EQ(Entry(c.access, L"Database100\\Database-TOC.xml"),
              kDeclaration + "<DatabaseTOC " + kXmlns +
                  " DatabaseID=\"100\">\n\t<Nodes ID=\"1\" File=\"Nodes\\Nodes0001.xml\" />\n</DatabaseTOC>\n");

    // Scanned documents that stop the parse.
    const struct {
        const char* what;
        const wchar_t* entry;
        std::string text;
        // The full list of messages is expected to be this one.
        std::string message;
    } failures[] = {
        {"negative ID", L"Database100\\Nodes\\Nodes0004.xml", "<Nodes ID=\"-4\"/>",
         "Invalid ID specified for block (type 'Nodes', ID -4)"},
        {"type without class", L"Database100\\Texture\\Texture0001.xml", "<Texture ID=\"1\"/>",
         "Error create block (type 'Texture', ID 1)"},
    };
    // Each case gets its own container, so one bad document cannot influence the next case.
    for (const auto& k : failures) {
        SCOPED_TRACE(k.what);
        Container broken;
        QMFxDatabase db(&broken.access);
        ASSERT_TRUE(db.Create(QMString(L"M"), 100, QMString(L""), 0, 0, QMString(L"")));
        // The entry is read back through the same open archive; no reopening is needed between
        // writing and scanning.
        ASSERT_TRUE(Put(broken.access, QMString(k.entry), k.text));
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(ParseDatabase(broken.access, &db, 100));
        // A block with a bad ID or without a class ends the scan with an error, unlike the
        // documents with foreign roots above, which are skipped.
        EXPECT_EQ(cap.messages(), std::vector<std::string>({k.message}));
    }
    EXPECT_EQ(TestBlock::s_iLive, 0);
}

TEST(QMFxDatabase, BrokenDatabasesFailToParseWithTheirMessages)
{
    ScopedTestBlockClass<QMFX_NODES> nodes;
    // The smallest document whose header Parse accepts, so the cases using it fail later, at the
    // table or at a block.
    const std::string kDb = "<Database ID=\"1\" Folder=\"Database001\"/>";
    const std::string kEntry = "<Nodes ID=\"1\" File=\"Nodes\\Nodes0001.xml\"/>";
    // The default ID matches kDb; the case of another database's table passes 2 to break that
    // match.
    const auto toc = [](const std::string& children, const char* id = "1") {
        return std::string("<DatabaseTOC DatabaseID=\"") + id + "\">" + children + "</DatabaseTOC>";
    };
    struct Case {
        const char* what;
        std::string database;  // "" for no entry
        std::string toc;       // "" for no entry (the folder is scanned)
        // All messages in the order they are logged, compared as a whole.
        std::vector<std::string> messages;
        // Makes the blocks created during this case report failure from ReadMetaData.
        bool bFailMetaData = false;
    };
    // A missing ID is reported as -1, and paths appear in messages with forward slashes although
    // the documents use backslashes. A table that exists but cannot be parsed is an error; an
    // absent one just leads to the scan. The last two cases refuse the same block on both routes,
    // whose messages differ.
    const std::vector<Case> cases = {
        {"no database document", "", "",
         {"Unable to read raw data from 'Database001/Database.xml', file not found.", "Database Xml file not found."}, false},
        {"other root", "<DB ID=\"1\" Folder=\"Database001\"/>", "", {"Illegal root element in database.xml file."}, false},
        {"no ID", "<Database Folder=\"Database001\"/>", "", {"Invalid Database ID -1 specified"}, false},
        {"blank folder", "<Database ID=\"1\" Folder=\" \t \"/>", "", {"Invalid Database Folder, is blank."}, false},
        {"folder leaving the root", "<Database ID=\"1\" Folder=\"..\\Database001\"/>", "",
         {"Invalid Database Folder '../Database001'."}, false},
        {"table not XML", kDb, "<DatabaseTOC", {"Error parsing Xml contents", "Cannot find database TOC file."}, false},
        {"table with other root", kDb, "<TOC DatabaseID=\"1\"/>", {"Illegal root element in database TOC file."}, false},
        {"table of another database", kDb, toc(kEntry, "2"), {"Illegal database ID in TOC file."}, false},
        {"entry without File", kDb, toc("<Nodes ID=\"1\"/>"), {"No filename specified for block."}, false},
        {"File leaving the folder", kDb, toc("<Nodes ID=\"1\" File=\"..\\Database002\\Nodes\\Nodes0001.xml\"/>"),
         {"Entry name '../Database002/Nodes/Nodes0001.xml' leaves its folder."}, false},
        {"negative ID", kDb, toc("<Nodes ID=\"-3\" File=\"Nodes\\Nodes-003.xml\"/>"),
         {"Invalid ID -3 specified for block"}, false},
        {"no such type", kDb, toc("<nodes ID=\"1\" File=\"nodes\\nodes0001.xml\"/>"),
         {"Invalid block type 'nodes' specified"}, false},
        {"type without class", kDb, toc("<Texture ID=\"1\" File=\"Texture\\Texture0001.xml\"/>"),
         {"Error create block (type 'Texture', ID 1)"}, false},
        {"type whose class is not linked", kDb, toc("<Set ID=\"2\" File=\"Set\\Set0002.xml\"/>"),
         {"Error create block (type 'Set', ID 2)"}, false},
        {"meta data not read", kDb, toc(kEntry), {"Error reading block meta data."}, true},
        {"meta data not read in a scan", kDb, "", {"Error reading block meta data (type 'Nodes', ID 1)"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A Set class registered by another source file is taken away for the scope.
        const QMFxBlockCreator pSet = QMFxRegisterBlockClass(QMFX_SET, nullptr);
        {
            TempDir dir;
            QMFxAccess access;
            ASSERT_TRUE(access.Open(dir.Q("p.qmfx"), QM_ZIP_CREATE));
            if (!k.database.empty()) {
                ASSERT_TRUE(Put(access, QMString(L"Database001\\Database.xml"), k.database));
            }
            if (!k.toc.empty()) {
                ASSERT_TRUE(Put(access, QMString(L"Database001\\Database-TOC.xml"), k.toc));
            }
            // Present in every case, so that kEntry points to an existing document and the scan
            // has one block to find.
            ASSERT_TRUE(Put(access, QMString(L"Database001\\Nodes\\Nodes0001.xml"), "<Nodes ID=\"1\"/>"));
            // NewTestBlock copies this flag into a block when creating it, so it must be set
            // before Parse and cleared before the next case.
            TestBlock::s_bFailMetaData = k.bFailMetaData;
            QMFxDatabase db(&access);
            qdltest::CaptureLogger cap(kQmfxLogger);
            EXPECT_FALSE(db.Parse(QMString(L"Database001\\Database.xml"), nullptr));
            EXPECT_EQ(cap.messages(), k.messages);
            TestBlock::s_bFailMetaData = false;
            // The database is still alive here, so the failed Parse itself must have let go of its
            // blocks, not the destructor.
            EXPECT_EQ(TestBlock::s_iLive, 0);  // a refused block is not kept alive
        }
        QMFxRegisterBlockClass(QMFX_SET, pSet);
    }

    // What Parse reads before it fails stays; the description only when present.
    TempDir dir;
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("f.qmfx"), QM_ZIP_CREATE));
    ASSERT_TRUE(Put(access, QMString(L"D\\Database.xml"),
                    "<Database ID=\"-2\" Name=\"N\" Folder=\"D\" SimulationType=\"structural\" "
                    "SolutionType=\"Buckling\"/>"));
    QMFxDatabase db(&access);
    EXPECT_FALSE(db.Parse(QMString(L"D\\Database.xml"), nullptr));
    // The negative ID is stored even though Parse refuses the database, so a caller must go by the
    // return value and not by the members.
    EXPECT_EQ(db.GetID(), -2);
    EXPECT_EQ(Utf8(db.GetName()), "N");
    EXPECT_EQ(db.GetSimulationType(), 7);  // compared case-sensitively
    EXPECT_EQ(db.GetSolutionType(), 3);
}

TEST(QMFxDatabase, BlockListsStaySortedAndCountReferences)
{
    QMFxBlockList list;
    std::vector<TestBlock*> blocks;
    // Added as 5, 2, 9 but kept as 2, 5, 9. The vector remembers the order of creation, so
    // blocks[0] is the one with ID 5.
    for (int id : {5, 2, 9}) {
        blocks.push_back(new TestBlock(nullptr, id, QMFX_NODES));
        bool bReplaced = false;
        ASSERT_TRUE(list.AddBlock(blocks.back(), &bReplaced));
        EXPECT_FALSE(bReplaced);
    }
    EXPECT_EQ(list.FindBlockIndex(QMFX_NODES, 5), 1);
    EXPECT_EQ(list.FindBlockIndex(QMFX_NODES, 4), -1);
    EXPECT_EQ(list.FindBlockIndex(QMFX_NODES, -1), -1);
    // The index at which a new ID would keep the order: 3 goes between 2 and 5, 10 to the end, 1
    // to the front. An ID already present, like 9, gives -1.
    EXPECT_EQ(list.GetInsertIndex(QMFX_NODES, 3), 1);
    EXPECT_EQ(list.GetInsertIndex(QMFX_NODES, 10), 3);
    EXPECT_EQ(list.GetInsertIndex(QMFX_NODES, 1), 0);
    EXPECT_EQ(list.GetInsertIndex(QMFX_NODES, 9), -1);
    EXPECT_EQ(list.GetNextFreeBlockID(QMFX_NODES), 10);
    EXPECT_EQ(list.GetNextFreeBlockID(QMFX_ELEMENTS), 0);
    // The list holds the single reference and thus owns the block; the raw pointers in the vector
    // do not count.
    EXPECT_EQ(blocks[0]->refCount(), 1);

    // The same block again keeps it; another of the same ID replaces and frees it.
    bool bReplaced = false;
    // The list has the last reference, so it must not drop the old entry before taking the new
    // one, or it would free the block it is adding.
    ASSERT_TRUE(list.AddBlock(blocks[0], &bReplaced));
    EXPECT_TRUE(bReplaced);
    EXPECT_EQ(blocks[0]->refCount(), 1);
    ASSERT_TRUE(list.AddBlock(new TestBlock(nullptr, 5, QMFX_NODES), nullptr));
    // The new block came in and the old one with ID 5 was freed, so the count stays at three.
    EXPECT_EQ(TestBlock::s_iLive, 3);
    // Just the addresses are compared. The old block no longer exists, so blocks[0] must not be
    // dereferenced from here on.
    EXPECT_NE(list.GetBlockByID(QMFX_NODES, 5), blocks[0]);
    EXPECT_FALSE(list.AddBlock(nullptr, nullptr));

    // Numberings from 0 and from 1, and the global index over the types in order.
    QMFxBlockList numbered;
    // With IDs from 0 the index equals the ID; with IDs from 1 it is one less. ID 4 therefore has
    // to be found at index 4 in the sets and at 3 in the nodes.
    for (int id = 0; id < 10; ++id)
        numbered.AddBlock(new TestBlock(nullptr, id, QMFX_SET), nullptr);
    for (int id = 1; id <= 10; ++id)
        numbered.AddBlock(new TestBlock(nullptr, id, QMFX_NODES), nullptr);
    EXPECT_EQ(numbered.FindBlockIndex(QMFX_SET, 4), 4);
    EXPECT_EQ(numbered.FindBlockIndex(QMFX_NODES, 4), 3);
    EXPECT_EQ(numbered.GetTotalNumBlocks(), 20);
    // Nodes come first although they were added last: global indices 0 to 9 are nodes and 10 to 19
    // are sets, so index 10 is the set with ID 0 and 20 is past the end.
    EXPECT_EQ(numbered.GetBlockByGlobalIndex(0)->GetBlockType(), QMFX_NODES);
    EXPECT_EQ(numbered.GetBlockByGlobalIndex(10)->GetID(), 0);
    EXPECT_EQ(numbered.GetBlockByGlobalIndex(19)->GetID(), 9);
    EXPECT_EQ(numbered.GetBlockByGlobalIndex(20), nullptr);
    numbered.RemoveAll();
    EXPECT_EQ(numbered.GetTotalNumBlocks(), 0);
    // The twenty numbered blocks are freed; the three left belong to the first list.
    EXPECT_EQ(TestBlock::s_iLive, 3);

    // Callers' faults are reported and answered empty.
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(list.GetBlockByGlobalIndex(-1), nullptr);
    EXPECT_EQ(list.GetNumBlocks(QMFX_NUM_BLOCK_TYPES), 0);
    EXPECT_EQ(list.GetBlock(-1, 0), nullptr);
    // This block is on the stack, so the list must refuse it without keeping a reference that
    // could later free it.
    TestBlock invalid(nullptr, 1, QMFX_INVALID_BLOCK_TYPE);
    EXPECT_FALSE(list.AddBlock(&invalid, nullptr));
    EXPECT_TRUE(asserts.saw("(iIndex - iNumAccumBlocks) >= 0"));
    EXPECT_TRUE(asserts.saw("iBlockType >= 0 && iBlockType < QMFX_NUM_BLOCK_TYPES"));
}

TEST(QMFxDatabase, BlockTypeNames)
{
    // Names and numbers must map back onto each other for the full range of types.
    for (int i = 0; i < QMFX_NUM_BLOCK_TYPES; ++i)
        EXPECT_EQ(QMFxDatabase::GetBlockTypeFromName(QMString(QMFxDatabase::GetBlockTypeName(i))), i);
    EXPECT_STREQ(QMFxDatabase::GetBlockTypeName(0), "Nodes");
    EXPECT_STREQ(QMFxDatabase::GetBlockTypeName(21), "PrecomputedParticleTraceGroup");
    // Numbers outside the range, on either side, get a name for printing rather than null.
    EXPECT_STREQ(QMFxDatabase::GetBlockTypeName(23), "INVALID_BLOCK");
    EXPECT_STREQ(QMFxDatabase::GetBlockTypeName(-1), "INVALID_BLOCK");
    // Names are matched exactly: neither another case nor a trailing blank is accepted.
    EXPECT_EQ(QMFxDatabase::GetBlockTypeFromName(QMString(L"nodes")), QMFX_INVALID_BLOCK_TYPE);
    EXPECT_EQ(QMFxDatabase::GetBlockTypeFromName(QMString(L"Nodes ")), QMFX_INVALID_BLOCK_TYPE);
}

} // namespace test_QMFxDatabase
