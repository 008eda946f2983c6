// The exports of Database, Case and Block: the constructors' defaults, blocks and images
// read back and handed over with the count 0, a case's members, and databases and cases
// deleted before their file closes.
#include "CsQmfxSupport.h"

#include "csBlock.h"
#include "csCase.h"
#include "csDatabase.h"
#include "csElementBlock.h"
#include "csFile.h"
#include "csImage.h"
#include "csNodeBlock.h"
#include "csRefCountedObject.h"
#include "csUpcasts.h"

#include "zekPropertySetCollection.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <cstdio>
#include <cstring>

namespace test_csDatabase {

using namespace cstest;

namespace {

// Fixture for tests that need a file on disk. createFile and openFile hand out a File that the
// test must close and delete itself. writeRequiredBlocks fills a database enough for close to
// accept it, and entry looks into the finished archive where no export shows the stored data.
class CsDatabaseTest : public CsQmfxTest {
protected:
    // Returns the file even when File_create fails, because EXPECT_EQ records the failure without
    // leaving the helper. The caller owns the File and ends it with delete_File, after deleting
    // the databases and cases it made for it.
    zek::qmfx::File* createFile(const std::string& name)
    {
        zek::qmfx::File* file = CS_QMFX(new_File)();
        // The settings die with this function while the file lives on. That works because
        // File_create keeps a copy, which test_csFile shows by deleting its settings right after
        // the call.
        zek::qmfx::FileSettings settings;
        const OwnedStr filename = asciiStr(path(name));
        EXPECT_EQ(CS_QMFX(File_create)(file, filename.get(), &settings), 1u);
        return file;
    }

    // Counterpart of createFile for reading. Databases and cases fetched from a file opened this
    // way are not deleted by the tests, unlike those made with the constructor exports; only the
    // File is.
    zek::qmfx::File* openFile(const std::string& name)
    {
        zek::qmfx::File* file = CS_QMFX(new_File)();
        const OwnedStr filename = asciiStr(path(name));
        EXPECT_EQ(CS_QMFX(File_open)(file, filename.get()), 1u);
        return file;
    }

    // The blocks a database needs to be closed: a geometry and a state info block.
    static void writeRequiredBlocks(zek::qmfx::Database* database)
    {
        // Both blocks are held only for the length of this function: writeBlock is done with them
        // when it returns, so they need not live until File_close. The geometry names element
        // block 1, which the tests on defaults and cases never write, and their close still
        // succeeds.
        const zek::PtrRef<zek::qmfx::GeometryBlock> geometry(new zek::qmfx::GeometryBlock(1));
        geometry->setElementBlocks(0, {1}, {});
        const zek::PtrRef<zek::qmfx::StateInfoBlock> states(new zek::qmfx::StateInfoBlock);
        states->addStateInfo(1, "s", 0.0f, zek::qmfx::StateInfoBlock::TIME);
        EXPECT_EQ(CS_QMFX(Database_writeBlock)(database, geometry.get()), 1u);
        EXPECT_EQ(CS_QMFX(Database_writeBlock)(database, states.get()), 1u);
    }

    // One entry of an archive, through unzip.
    std::string entry(const std::string& name, const std::string& entryName)
    {
        // Stays empty when popen fails, and also when unzip finds no such entry, so a missing
        // entry shows up as a failed comparison in the caller. Both callers close the file first,
        // since the archive is complete only then.
        std::string out;
        // -p sends the bare contents to the pipe, without entry names, so several matching entries
        // arrive joined together. The single quotes keep the shell from expanding a * in entryName
        // and leave the matching to unzip.
        FILE* p = popen(("unzip -p '" + path(name) + "' '" + entryName + "'").c_str(), "r");
        if (!p) return out;
        char buffer[4096];
        // Appending by count, not as a C string, keeps the zero bytes of binary entries and takes
        // only the bytes that a short last read delivered.
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
        return out;
    }
};

// Plain substring search, so the expected texts must match the XML to the letter, including the
// order of the attributes and the space before \"/>\" in an empty element.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Makes four databases in one file, each through a constructor form with fewer arguments than the
// one before. What the omitted arguments became is read from each Database.xml after close.
TEST_F(CsDatabaseTest, TheShorterConstructorsPassTheDefaults)
{
    zek::qmfx::File* file = createFile("defaults.qmfx");
    const OwnedStr name = makeStr(u"D");
    const OwnedStr description = makeStr(u"given");
    // The third argument is the id, 0 to 3, and also the index in this array. The two numbers
    // after it come out in the XML as Thermal (1) and Transient (4); where one is left out, Other
    // is expected.
    zek::qmfx::Database* databases[] = {
        CS_QMFX(new_Database__SWIG_0)(file, name.get(), 0, 1, 4, description.get()),
        CS_QMFX(new_Database__SWIG_1)(file, name.get(), 1, 1, 4),
        CS_QMFX(new_Database__SWIG_2)(file, name.get(), 2, 1),
        CS_QMFX(new_Database__SWIG_3)(file, name.get(), 3),
    };
    // A count of 1 straight after construction means that the file lists the database without
    // taking a reference, so the test's reference is the only one. Each database needs its own
    // required blocks, as close finishes all four.
    for (zek::qmfx::Database* d : databases) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(CS_QMFX(Database_SWIGUpcast)(d)), 1);
        writeRequiredBlocks(d);
    }
    EXPECT_EQ(CS_QMFX(File_DatabaseCount_get)(file), 4u);
    // The lookup goes by position and gives the very object that was constructed, not another one
    // for the same data. With four databases, index 4 is the first past the end and gives null.
    EXPECT_EQ(CS_QMFX(File_database)(file, 2), databases[2]);
    EXPECT_EQ(CS_QMFX(File_database)(file, 4), nullptr);
    EXPECT_EQ(CS_QMFX(Database_Id_get)(databases[3]), 3);
    EXPECT_EQ(takeText(CS_QMFX(Database_Name_get)(databases[3])), "D");
    // Ids 0 to 3 are taken, so 4 is the next one offered.
    EXPECT_EQ(CS_QMFX(File_unusedDatabaseId)(file), 4);
    // ASSERT, not EXPECT: if close fails, the archive entries read below say nothing useful.
    ASSERT_EQ(CS_QMFX(File_close)(file), 1u);

    // One row per database, in id order. \"<Description>given<\" stops at the start of the closing
    // tag, while \"<Description />\" matches only a description element without content.
    const struct {
        const char* entry;
        const char* types;
        const char* description;
    } expected[] = {
        {"Database000/Database.xml", "SimulationType=\"Thermal\" SolutionType=\"Transient\"", "<Description>given<"},
        {"Database001/Database.xml", "SimulationType=\"Thermal\" SolutionType=\"Transient\"", "<Description />"},
        {"Database002/Database.xml", "SimulationType=\"Thermal\" SolutionType=\"Other\"", "<Description />"},
        {"Database003/Database.xml", "SimulationType=\"Other\" SolutionType=\"Other\"", "<Description />"},
    };
    for (const auto& e : expected) {
        const std::string xml = entry("defaults.qmfx", e.entry);
        EXPECT_TRUE(contains(xml, e.types)) << e.entry << ":\n" << xml;
        EXPECT_TRUE(contains(xml, e.description)) << e.entry << ":\n" << xml;
    }
    // The databases go after close but before their file. Deleted before close, they would make it
    // fail, as DatabasesAndCasesDeletedBeforeCloseLeaveTheirFile shows.
    for (zek::qmfx::Database* d : databases) CS_QMFX(delete_Database)(d);
    CS_QMFX(delete_File)(file);
    // This check ends each test here. Reports are what the exports raise for the C# side; the
    // API's own messages are read separately, through oneError and takeErrors.
    EXPECT_TRUE(takeReports().empty());
}

// A constructor cannot return a failure code, so the log is the only sign that the file pointer
// was null. The caller still gets an object and still has to delete it.
TEST_F(CsDatabaseTest, FailedConstructionChecksAreLoggedAndTheObjectIsReturned)
{
    const OwnedStr name = makeStr(u"D");
    zek::qmfx::Database* database = CS_QMFX(new_Database__SWIG_3)(nullptr, name.get(), 0);
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(oneError("Given file pointer name was NULL. (Database id 0)."));
    // The arguments after the name are the case id, 1, and the database id, 0; the message quotes
    // the first of them.
    zek::qmfx::Case* view = CS_QMFX(new_Case)(nullptr, name.get(), 1, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(oneError("Given file pointer was NULL. (case id 1)."));
    // The getter works although the case belongs to no file: the id is stored before or despite
    // the failed check.
    EXPECT_EQ(CS_QMFX(Case_Id_get)(view), 1);
    CS_QMFX(delete_Case)(view);
    CS_QMFX(delete_Database)(database);
    // Deleting null must do nothing, and the check after these three calls shows that it raises no
    // report either.
    CS_QMFX(delete_Case)(nullptr);
    CS_QMFX(delete_Database)(nullptr);
    CS_QMFX(delete_Block)(nullptr);
    EXPECT_TRUE(takeReports().empty());
}

// Reads stored blocks through the base class pointer. A block arrives with the count 0, meaning
// that nobody holds it yet, so each one is wrapped in a Received at once, which notes that count
// and holds the block for its scope.
TEST_F(CsDatabaseTest, BlocksReadBackComeAsBlockPointersWithTheCountZero)
{
    writeSmallModel(path("small.qmfx"));
    zek::qmfx::File* file = openFile("small.qmfx");
    // This pointer belongs to the opened file; the test neither holds nor deletes it.
    zek::qmfx::Database* database = CS_QMFX(File_database)(file, 0);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(takeText(CS_QMFX(Database_Name_get)(database)), "Small");

    // One block of each class, read by index, typed by Block_blockType; a set too,
    // though no export but the Block ones takes it.
    for (int type = zek::qmfx::Block::NODES; type <= zek::qmfx::Block::SET; ++type) {
        // The loop goes through the enumeration by value from NODES to SET, so each value in
        // between must be a block class that writeSmallModel stores exactly once. A type added in
        // that range needs a block in the model as well.
        EXPECT_EQ(CS_QMFX(Database_blockCount)(database, type), 1u) << type;
        zek::qmfx::Block* block = CS_QMFX(Database_blockByIndex)(database, type, 0);
        ASSERT_NE(block, nullptr) << type;
        const Received held(CS_QMFX(Block_SWIGUpcast)(block));
        EXPECT_EQ(held.arrivalCount(), 0) << type;
        EXPECT_EQ(CS_QMFX(Block_blockType)(block), type);
        EXPECT_EQ(CS_QMFX(Block_checkValidity)(block), 1u) << type;
    }

    // The Block pointer of a node block serves the node block's exports.
    zek::qmfx::Block* block = CS_QMFX(Database_blockByIndex)(database, zek::qmfx::Block::NODES, 0);
    {
        // The inner braces end this hold before the next block is read, and all holds are over
        // before File_close.
        const Received held(CS_QMFX(Block_SWIGUpcast)(block));
        // A valid downcast, since the block was requested as NODES and so is a NodeBlock.
        auto* nodes = static_cast<zek::qmfx::NodeBlock*>(block);
        EXPECT_EQ(CS_QMFX(Block_blockType)(block), 0);
        EXPECT_EQ(CS_QMFX(Block_blockId)(block), 1);
        EXPECT_EQ(CS_QMFX(NodeBlock_NodeCount_get)(nodes), 4u);
        // Cast as another class, it is refused.
        EXPECT_EQ(CS_QMFX(ElementBlock_ElementCount_get)(reinterpret_cast<zek::qmfx::ElementBlock*>(block)), 0u);
        // The refusal shows in two ways: the count comes back as 0, and a report names the class
        // that the export expected. So the export tests the real class of the object and does not
        // rely on the pointer's type.
        EXPECT_EQ(takeReports(), std::vector<Report>{applicationError("The block is not a zek::qmfx::ElementBlock")});
    }
    zek::qmfx::Block* set = CS_QMFX(Database_blockByIndex)(database, zek::qmfx::Block::SET, 0);
    {
        const Received held(CS_QMFX(Block_SWIGUpcast)(set));
        // reinterpret_cast stands for a caller that wraps the address in the wrong class: it
        // changes only the static type, so the export gets the address of the set block itself.
        EXPECT_EQ(CS_QMFX(NodeBlock_NodeCount_get)(reinterpret_cast<zek::qmfx::NodeBlock*>(set)), 0u);
        EXPECT_EQ(takeReports(), std::vector<Report>{applicationError("The block is not a zek::qmfx::NodeBlock")});
    }

    // By id; past the end and unknown ids give null.
    zek::qmfx::Block* values = CS_QMFX(Database_blockById)(database, zek::qmfx::Block::RESULTVALUES, 11);
    // The model holds a single result values block, so id 11 names the same stored block that
    // index 0 gave in the loop above.
    ASSERT_NE(values, nullptr);
    { const Received held(CS_QMFX(Block_SWIGUpcast)(values)); EXPECT_EQ(CS_QMFX(Block_blockId)(values), 11); }
    EXPECT_EQ(CS_QMFX(Database_blockByIndex)(database, zek::qmfx::Block::NODES, 1), nullptr);
    // The messages give the block type as its number: 0 for NODES here and 5 for RESULTVALUES
    // below.
    EXPECT_TRUE(oneError("Error reading block from file. Block of type 0 with index 1 does not exist"));
    EXPECT_EQ(CS_QMFX(Database_blockById)(database, zek::qmfx::Block::RESULTVALUES, 99), nullptr);
    EXPECT_TRUE(oneError("Error reading block from file. Block of type 5 with id 99 does not exist"));
    EXPECT_EQ(CS_QMFX(Database_blockCount)(database, zek::qmfx::Block::ILLEGAL), 0u);

    EXPECT_EQ(CS_QMFX(File_close)(file), 1u);
    CS_QMFX(delete_File)(file);
    EXPECT_TRUE(takeReports().empty());
}

// Each round reads a block and an image and drops both at its end. Had the database or the case
// kept a reference from an earlier round and handed the same object out again, it would arrive
// with a count other than 0.
TEST_F(CsDatabaseTest, AHundredBlocksAndImagesReadBackAreFreedByTheirReceivers)
{
    writeSmallModel(path("small.qmfx"));
    zek::qmfx::File* file = openFile("small.qmfx");
    zek::qmfx::Database* database = CS_QMFX(File_database)(file, 0);
    zek::qmfx::Case* view = CS_QMFX(File_fileCase)(file, 0);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 100; ++i) {
        zek::qmfx::Block* block = CS_QMFX(Database_blockByIndex)(database, zek::qmfx::Block::ELEMENTS, 0);
        const Received heldBlock(CS_QMFX(Block_SWIGUpcast)(block));
        ASSERT_EQ(heldBlock.arrivalCount(), 0);
        // Odd rounds read image 0, which is 2 wide, and even rounds the snapshot, which is 4 wide.
        // The width check below therefore also proves that the two exports do not give each
        // other's image.
        zek::Image* image = i % 2 ? CS_QMFX(Case_image)(view, 0) : CS_QMFX(Case_Snapshot_get)(view);
        const Received heldImage(CS_CORE(Image_SWIGUpcast)(image));
        ASSERT_EQ(heldImage.arrivalCount(), 0);
        ASSERT_EQ(CS_CORE(Image_Width_get)(image), i % 2 ? 2u : 4u);
    }
    EXPECT_EQ(CS_QMFX(File_close)(file), 1u);
    CS_QMFX(delete_File)(file);
    EXPECT_TRUE(takeReports().empty());
}

// The first half sets a case's members and reads them back from the live object; the second half
// opens the closed file again and checks what was really stored.
TEST_F(CsDatabaseTest, ACaseKeepsItsSnapshotAndPropertiesAndWritesItsImagesAtOnce)
{
    zek::qmfx::File* file = createFile("case.qmfx");
    const OwnedStr dbName = makeStr(u"D");
    // Database 0 is the one the case refers to. It gets the required blocks because close finishes
    // it too and would fail without them.
    zek::qmfx::Database* database = CS_QMFX(new_Database__SWIG_3)(file, dbName.get(), 0);
    writeRequiredBlocks(database);
    const OwnedStr name = makeStr(u"View");
    zek::qmfx::Case* view = CS_QMFX(new_Case)(file, name.get(), 1, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(CS_QMFX(Case_Id_get)(view), 1);
    EXPECT_EQ(CS_QMFX(Case_databaseId)(view), 0);
    const OwnedStr renamed = makeStr(u"Full view");
    CS_QMFX(Case_Name_set)(view, renamed.get());
    EXPECT_EQ(takeText(CS_QMFX(Case_Name_get)(view)), "Full view");
    const OwnedStr html = makeStr(u"<p>x</p>");
    CS_QMFX(Case_Description_set)(view, html.get());
    EXPECT_EQ(takeText(CS_QMFX(Case_Description_get)(view)), "<p>x</p>");
    // The flag crosses as an integer: 2 goes in and 1 comes back, so any non-zero value counts as
    // true.
    CS_QMFX(Case_setDerivedResultsDisabled)(view, 2);
    EXPECT_EQ(CS_QMFX(Case_derivedResultsDisabled)(view), 1u);

    // The snapshot is shared: the case takes its own reference; null removes it.
    zek::Image* snapshot = CS_CORE(new_Image__SWIG_0)();
    // 4 pixels wide, 3 high and 3 bytes each make 36 bytes. The height of 3 is checked again once
    // the file is reopened.
    const std::vector<unsigned char> rgb(4 * 3 * 3, 70);
    CS_CORE(Image_setFromRgb)(snapshot, rgb.data(), 4, 3);
    // The same object seen as its counted base. The count goes from 1 to 2 when the case takes the
    // snapshot and back to 1 when null replaces it.
    zek::RefCountedObject* counted = CS_CORE(Image_SWIGUpcast)(snapshot);
    CS_QMFX(Case_Snapshot_set)(view, snapshot);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(counted), 2);
    CS_QMFX(Case_Snapshot_set)(view, nullptr);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(counted), 1);
    // Set again after the null, so that the file has a snapshot for the second half to read.
    CS_QMFX(Case_Snapshot_set)(view, snapshot);
    CS_CORE(delete_Image)(snapshot);  // the case holds it until the file is closed

    // An image is written at once and not kept.
    zek::Image* texture = CS_CORE(new_Image__SWIG_1)(snapshot);
    const OwnedStr steel = makeStr(u"Steel");
    EXPECT_EQ(CS_QMFX(Case_addImage)(view, steel.get(), texture), 1u);
    // The count is still 1, so the case took no reference and the texture can be deleted before
    // the file is closed.
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(CS_CORE(Image_SWIGUpcast)(texture)), 1);
    CS_CORE(delete_Image)(texture);
    // The refused null image leaves no entry behind: the reopened case counts one image,
    // \"Steel\".
    EXPECT_EQ(CS_QMFX(Case_addImage)(view, steel.get(), nullptr), 0u);
    EXPECT_TRUE(oneError("Image object is invalid. Image pointer is NULL."));

    // The collection is the case's own once set; null sets none.
    EXPECT_EQ(CS_QMFX(Case_properties)(view), nullptr);
    // Held by a PtrRef so that the collection outlives its removal from the case below. The count
    // of 2 is this reference plus the one of the case.
    const zek::PtrRef<zek::PropertySetCollection> properties(new zek::PropertySetCollection);
    EXPECT_EQ(CS_QMFX(Case_setProperties)(view, properties.get()), 1u);
    EXPECT_EQ(CS_QMFX(Case_properties)(view), properties.get());
    EXPECT_EQ(properties->refCount(), 2);
    // Null is a valid argument here and gives 1, unlike in Case_addImage, where it is an error.
    EXPECT_EQ(CS_QMFX(Case_setProperties)(view, nullptr), 1u);
    EXPECT_EQ(CS_QMFX(Case_properties)(view), nullptr);
    EXPECT_EQ(CS_QMFX(File_FileCaseCount_get)(file), 1u);
    EXPECT_EQ(CS_QMFX(File_fileCase)(file, 0), view);
    // Only id 1 is taken, yet the answer is 2 and not the free 0, so the result is not the lowest
    // unused id. Index and id differ as well: the case with id 1 sits at index 0.
    EXPECT_EQ(CS_QMFX(File_unusedFileCaseId)(file), 2);
    ASSERT_EQ(CS_QMFX(File_close)(file), 1u);
    CS_QMFX(delete_Case)(view);
    CS_QMFX(delete_Database)(database);
    CS_QMFX(delete_File)(file);

    // file and view are used again for new objects; the old ones have just been deleted. The new
    // view belongs to the opened file and is not deleted here.
    file = openFile("case.qmfx");
    view = CS_QMFX(File_fileCase)(file, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(takeText(CS_QMFX(Case_Name_get)(view)), "Full view");
    EXPECT_EQ(CS_QMFX(Case_derivedResultsDisabled)(view), 1u);
    EXPECT_EQ(CS_QMFX(Case_ImageCount_get)(view), 1u);
    EXPECT_EQ(takeText(CS_QMFX(Case_imageName)(view, 0)), "Steel");
    {
        // Read back from the archive, the snapshot arrives with the count 0 and needs a holder.
        zek::Image* read = CS_QMFX(Case_Snapshot_get)(view);
        const Received held(CS_CORE(Image_SWIGUpcast)(read));
        EXPECT_EQ(held.arrivalCount(), 0);
        EXPECT_EQ(CS_CORE(Image_Height_get)(read), 3u);
    }
    // Past the last image: a new empty name and no image.
    EXPECT_EQ(takeText(CS_QMFX(Case_imageName)(view, 1)), "");
    // Each failing call logs its own message, so the log is read after each. The empty name is a
    // string of its own that still has to be taken.
    EXPECT_TRUE(oneError("No image was found at index 1"));
    EXPECT_EQ(CS_QMFX(Case_image)(view, 1), nullptr);
    EXPECT_TRUE(oneError("No image was found at index 1"));
    EXPECT_EQ(CS_QMFX(File_close)(file), 1u);
    CS_QMFX(delete_File)(file);
    EXPECT_TRUE(takeReports().empty());
}

// A refused addElement must leave nothing of its nodes or id in the block. The test looks at the
// stored bytes, where a stray second group would appear as further data.
TEST_F(CsDatabaseTest, AnElementBlockWrittenAfterRefusedElementsHoldsOnlyItsEarlierOnes)
{
    zek::qmfx::File* file = createFile("refused.qmfx");
    const OwnedStr name = makeStr(u"D");
    zek::qmfx::Database* database = CS_QMFX(new_Database__SWIG_3)(file, name.get(), 0);
    writeRequiredBlocks(database);
    zek::qmfx::NodeBlock* nodes = CS_QMFX(new_NodeBlock)(1, 0);
    // 15 floats are 5 nodes of three coordinates, so the indices 0 to 4 used below all exist and
    // the partial element can be refused only for its length.
    const std::vector<float> coordinates(15, 0.0f);
    ASSERT_EQ(CS_QMFX(NodeBlock_setNodes__SWIG_1)(nodes, &coordinates), 1u);
    zek::qmfx::ElementBlock* elements = CS_QMFX(new_ElementBlock)(1, 1, 0);
    // Ties the elements to the node block with id 1 made above. A new element block starts with -1
    // here, which its validity check rejects.
    CS_QMFX(ElementBlock_NodeBlockId_set)(elements, 1);
    const std::vector<int> quad{0, 1, 2, 3}, quadId{7};
    ASSERT_EQ(CS_QMFX(ElementBlock_addElements__SWIG_0)(elements, zek::qmfx::ElementBlock::QUADS, &quad, &quadId),
              1u);
    // Five entries are one whole quad and one entry over. The call is refused as a whole; it does
    // not store the quad and drop the rest.
    const int partial[] = {4, 3, 2, 1, 0};
    EXPECT_EQ(CS_QMFX(ElementBlock_addElement__SWIG_2)(elements, zek::qmfx::ElementBlock::QUADS, partial, 5, 8), 0u);
    EXPECT_TRUE(oneError("5 node entries do not make whole elements of type QUADS (4 nodes each). (block id 1)"));
    // Database_writeBlock takes Block pointers, hence the upcasts.
    EXPECT_EQ(CS_QMFX(Database_writeBlock)(database, CS_QMFX(NodeBlock_SWIGUpcast)(nodes)), 1u);
    EXPECT_EQ(CS_QMFX(Database_writeBlock)(database, CS_QMFX(ElementBlock_SWIGUpcast)(elements)), 1u);
    ASSERT_EQ(CS_QMFX(File_close)(file), 1u);
    CS_QMFX(delete_ElementBlock)(elements);
    CS_QMFX(delete_NodeBlock)(nodes);
    CS_QMFX(delete_Database)(database);
    CS_QMFX(delete_File)(file);

    // Every data entry of the block, read by unzip in archive order: the quad's id, then
    // its node indices counted from 1; no entry of a second group.
    const std::string stored = entry("refused.qmfx", "Database000/Elements/Elements0001-*");
    // One id and four node indices at 4 bytes each make 20. Anything kept from the refused element
    // would make this longer. The check also guards the memcpy, which reads exactly that many
    // bytes.
    ASSERT_EQ(stored.size(), 20u);
    int values[5];
    // Copied because the bytes of a string need not be aligned for int. The comparison relies on
    // the stored byte order being that of the machine running the test.
    std::memcpy(values, stored.data(), sizeof values);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{7, 1, 2, 3, 4}));
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_TRUE(takeReports().empty());
}

// The file's lists hold no reference, so these deletes really destroy the case and the database,
// and the file must not give out their addresses afterwards.
TEST_F(CsDatabaseTest, DatabasesAndCasesDeletedBeforeCloseLeaveTheirFile)
{
    zek::qmfx::File* file = createFile("early.qmfx");
    const OwnedStr name = makeStr(u"D");
    zek::qmfx::Database* database = CS_QMFX(new_Database__SWIG_3)(file, name.get(), 0);
    zek::qmfx::Case* view = CS_QMFX(new_Case)(file, name.get(), 1, 0);
    EXPECT_EQ(CS_QMFX(File_DatabaseCount_get)(file), 1u);
    CS_QMFX(delete_Case)(view);
    CS_QMFX(delete_Database)(database);
    // Their places in the file's lists are emptied, but the file still
    // finishes the database: without blocks, its checks fail close.
    EXPECT_EQ(CS_QMFX(File_database)(file, 0), nullptr);
    EXPECT_EQ(CS_QMFX(File_fileCase)(file, 0), nullptr);
    // Throws away whatever the two deletes logged, so that the list compared below holds only the
    // messages of File_close.
    takeErrors();
    EXPECT_EQ(CS_QMFX(File_close)(file), 0u);
    // The order counts: first the failed check, then the early deletion, then the result for the
    // whole database. A geometry block is missing too, but only the state info block is named.
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{
                                "No state info block had been written to database (database id 0).",
                                "Database (id 0) was destroyed before the file was closed.",
                                "Could not write database (id 0) to file."}));
    CS_QMFX(delete_File)(file);
    EXPECT_TRUE(takeReports().empty());
}

// The null passes through the export and is stopped by an assertion in the API: it leaves no
// report, only the result 0 and the assert on \"block\".
TEST_F(CsDatabaseTest, WritingANullBlockIsRefusedByTheApi)
{
    zek::qmfx::File* file = createFile("null.qmfx");
    const OwnedStr name = makeStr(u"D");
    zek::qmfx::Database* database = CS_QMFX(new_Database__SWIG_3)(file, name.get(), 0);
    EXPECT_EQ(CS_QMFX(Database_writeBlock)(database, nullptr), 0u);
    EXPECT_TRUE(oneCoreAssert("block"));
    // Clears anything the refusal logged besides the assert. The file is then deleted without
    // File_close, which raises no report.
    takeErrors();
    CS_QMFX(delete_Database)(database);
    CS_QMFX(delete_File)(file);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csDatabase
