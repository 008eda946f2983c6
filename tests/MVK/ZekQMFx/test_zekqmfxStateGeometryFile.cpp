// Geometry info, geometry and state info blocks through a real file: what the
// container stores (read with Python's zipfile and ElementTree) and what a
// database hands back.
#include "ZekQMFxTestSupport.h"

#include "zekPtrRef.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <sstream>

namespace test_zekqmfxStateGeometryFile {

using namespace zek::qmfx;
using qmfxapitest::ApiTest;

namespace {

// One line per stored part, state and geometry part of the blocks' documents.
const char* const kDumpScript = R"(import sys, zipfile, xml.etree.ElementTree as ET
def local(tag): return tag.split('}')[-1]
z = zipfile.ZipFile(sys.argv[1])
for name in z.namelist():
    if not name.endswith('.xml'): continue
    root = ET.fromstring(z.read(name))
    kind = local(root.tag)
    if kind == 'GeometryInfo':
        for g in root:
            for p in g:
                a = p.attrib
                print('part', g.get('Index'), a['PartID'], a['ParentPartID'], a['PartName'], a['BoundaryCondition'])
    elif kind == 'StateInfo':
        for s in root:
            e = s[0].attrib
            print('state', s.get('ID'), s.get('Name'), s.get('RefType'), s.get('ParentID'), s.get('Group'),
                  e['PolygonModel'], e['VisiblePartsOnly'], e['FirstOrderNodesOnly'])
    elif kind == 'Geometry':
        for s in root:
            for g in s:
                for p in g:
                    print('geo', s.get('ID'), g.get('Index'), p.get('BlockID'), p.get('PartID'))
)";

// Writes one small model to a file in the test's directory and offers two views of it: the stored
// documents as text lines from Python, and the database of the file opened again. Both need
// writeModel to have run first.
class StateGeometryFileTest : public ApiTest {
protected:
    std::string path() const { return m_dir.file("model.qmfx"); }

    // States 1 and 2 in group 10, two geometries in both states, named parts.
    void writeModel()
    {
        zek::PtrRef<File> out(new File);
        ASSERT_TRUE(out->create(path().c_str(), FileSettings()));
        // Declared after the File whose plain pointer it takes, so it is destroyed before that
        // File is let go.
        Database db(out.get(), "db", 0);

        zek::PtrRef<StateInfoBlock> states(new StateInfoBlock);
        // The empty name is deliberate: the block fills in "State 1", which both the dump and the
        // reader have to show.
        states->addStateInfo(1, "", 0.5f, StateInfoBlock::TIME);
        states->addStateInfo(2, "Late", 1.5f, StateInfoBlock::TIME);
        // Membership is stored with the states: each of them gets 10 as its ParentID, and the
        // group is written as an entry of its own.
        states->addGroupInfo(10, "", {1, 2});
        zek::PtrRef<GeometryBlock> geometry(new GeometryBlock(2));
        for (int state : {1, 2}) {
            // Element blocks and part ids pair up by position. State 1 gets block 11 as part 7 and
            // block 20 as part 3; state 2 gets 12 and 20. The first block differs between the
            // states so that a mix-up would be noticed.
            geometry->setElementBlocksForState(0, {10 + state, 20}, state, {7, 3});
            // The part id -1 is stored as it is, and the dump shows it as "geo 1 1 30 -1".
            geometry->addElementBlockForState(1, 30, state, -1);
        }
        zek::PtrRef<GeometryInfoBlock> info(new GeometryInfoBlock(2));
        // A letter outside ASCII checks that names survive the way into the XML and back.
        info->addPartInfo(0, 7, zek::Str(L"Fl\u00fcgel"));
        info->addPartInfo(0, 3, "Tail");

        // The writing order matters to the dump, which lists the documents in archive order:
        // states, geometry, then parts.
        EXPECT_TRUE(db.writeBlock(states.get()));
        EXPECT_TRUE(db.writeBlock(geometry.get()));
        EXPECT_TRUE(db.writeBlock(info.get()));
        EXPECT_TRUE(out->close());
        EXPECT_TRUE(takeErrors().empty());
    }

    // The model written and opened again in file; its database, or null.
    Database* writeAndOpenModel()
    {
        if (!qmfxapitest::initializeComponent()) return nullptr;
        writeModel();
        // The File goes into the fixture's member because the returned Database pointer is reached
        // through it and would not outlast a local one.
        file = new File;
        return file->open(path().c_str()) ? file->database(0) : nullptr;
    }

    // A failing script adds a test failure with its output, and the lines printed so far are still
    // returned.
    std::vector<std::string> dump()
    {
        const qmfxapitest::RunResult r = qmfxapitest::Python(m_dir, kDumpScript, {path()});
        EXPECT_EQ(0, r.rc) << r.out;
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Keeps the opened file alive for the tests; a test may close it and drop it early.
    zek::PtrRef<File> file;
};

} // namespace

TEST_F(StateGeometryFileTest, StoredDocumentsHoldWhatTheBlocksWereGiven)
{
    ASSERT_TRUE(qmfxapitest::initializeComponent());
    writeModel();
    // A group is stored as a State element too, here with type Other, parent -1 and Group set to
    // true. The last three columns come from the attributes of the entry's first child element.
    EXPECT_EQ((std::vector<std::string>{
                  "state 1 State 1 Time 10 false false false false",
                  "state 2 Late Time 10 false false false false",
                  "state 10 Group 10 Other -1 true false false false",
                  "geo 1 0 11 7",
                  "geo 1 0 20 3",
                  "geo 1 1 30 -1",
                  "geo 2 0 12 7",
                  "geo 2 0 20 3",
                  "geo 2 1 30 -1",
                  "part 0 7 -1 Fl\u00fcgel false",
                  "part 0 3 -1 Tail false",
              }),
              dump());
}

TEST_F(StateGeometryFileTest, DatabaseHandsTheBlocksBack)
{
    Database* db = writeAndOpenModel();
    ASSERT_TRUE(db);

    zek::PtrRef<Block> read = db->blockByIndex(Block::GEOMETRYINFO, 0);
    auto* info = dynamic_cast<GeometryInfoBlock*>(read.get());
    ASSERT_TRUE(info);
    EXPECT_EQ(1, info->blockId());
    // The count is the 2 given to the constructor, although only geometry 0 was given parts;
    // geometry 1 reports none below.
    EXPECT_EQ(2u, info->geometryCountPerState());
    ASSERT_EQ(2u, info->partCount(0));
    EXPECT_EQ(7, info->partId(0, 0));
    EXPECT_EQ(std::wstring(L"Fl\u00fcgel"), info->partName(0, 0).toStdWString());
    EXPECT_EQ(3, info->partId(0, 1));
    EXPECT_EQ(0u, info->partCount(1));

    // Assigning to read drops the geometry info object, so info must not be used from here on.
    read = db->blockById(Block::GEOMETRY, 1);
    auto* geometry = dynamic_cast<GeometryBlock*>(read.get());
    ASSERT_TRUE(geometry);
    EXPECT_EQ(2u, geometry->stateCount());
    // The arguments are the geometry index and then the state's position, not its id: position 1
    // is state 2, hence block 12.
    EXPECT_EQ((std::vector<int>{12, 20}), geometry->elementBlockIds(0, 1));
    EXPECT_EQ((std::vector<int>{30}), geometry->elementBlockIds(1, 0));
    EXPECT_TRUE(geometry->checkValidity());

    // The group memberships come from the stored parent ids.
    read = db->blockByIndex(Block::STATEINFO, 0);
    auto* states = dynamic_cast<StateInfoBlock*>(read.get());
    ASSERT_TRUE(states);
    // Group 10 is stored among the states but is not counted as one.
    EXPECT_EQ(2u, states->stateCount());
    EXPECT_EQ(zek::Str("State 1"), states->stateName(0));
    EXPECT_EQ(1.5f, states->stateReferenceValue(1));
    EXPECT_EQ((std::vector<int>{1, 2}), states->groupStateIds(0));
    EXPECT_TRUE(takeErrors().empty());
}

// Every lookup makes a new object over the database's one internal block.
TEST_F(StateGeometryFileTest, DroppingOneObjectLeavesTheOthersTheirData)
{
    Database* db = writeAndOpenModel();
    ASSERT_TRUE(db);

    zek::PtrRef<Block> first = db->blockByIndex(Block::STATEINFO, 0);
    zek::PtrRef<Block> second = db->blockByIndex(Block::STATEINFO, 0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    auto* kept = dynamic_cast<StateInfoBlock*>(first.get());
    // Added in memory only and never written, so the state lasts just as long as the data shared
    // by these objects.
    ASSERT_TRUE(kept->addStateInfo(3, "Added", 2.5f, StateInfoBlock::TIME));
    // Letting go of the second object must not release the data that the first still uses: all
    // three states have to remain.
    second = nullptr;
    ASSERT_EQ(3u, kept->stateCount());
    EXPECT_EQ(zek::Str("Added"), kept->stateName(2));

    // Once the last object is gone the data are released and read again.
    first = nullptr;
    // The lookup must come after both objects are gone; with one still held, the unsaved third
    // state could still be there.
    zek::PtrRef<Block> again = db->blockByIndex(Block::STATEINFO, 0);
    auto* reread = dynamic_cast<StateInfoBlock*>(again.get());
    ASSERT_TRUE(reread);
    // Two states again, as stored in the file: state 3 went with the released data.
    EXPECT_EQ(2u, reread->stateCount());

    zek::PtrRef<Block> geometryA = db->blockByIndex(Block::GEOMETRY, 0);
    zek::PtrRef<Block> geometryB = db->blockByIndex(Block::GEOMETRY, 0);
    zek::PtrRef<Block> infoA = db->blockByIndex(Block::GEOMETRYINFO, 0);
    zek::PtrRef<Block> infoB = db->blockByIndex(Block::GEOMETRYINFO, 0);
    geometryB = nullptr;
    infoB = nullptr;
    EXPECT_EQ(2u, dynamic_cast<GeometryBlock*>(geometryA.get())->stateCount());
    EXPECT_EQ(2u, dynamic_cast<GeometryInfoBlock*>(infoA.get())->partCount(0));
    EXPECT_TRUE(takeErrors().empty());

    // Objects may outlive the file's close.
    EXPECT_TRUE(file->close());
    // Drops the fixture's reference as well. The pointer db came from this file and is not used
    // after this point.
    file = nullptr;
    EXPECT_EQ(2u, dynamic_cast<GeometryBlock*>(geometryA.get())->stateCount());
}

} // namespace test_zekqmfxStateGeometryFile
