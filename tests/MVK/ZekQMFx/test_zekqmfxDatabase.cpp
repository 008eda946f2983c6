/*
 * Drives Database through its life in a container file: construction registers it with a File,
 * writeBlock stores blocks, and closing the File runs the final check on its databases. The
 * fixture creates a fresh file for each test, and the tests add databases and blocks to it. A
 * database made for writing needs a state info block and a geometry block before close succeeds.
 * Messages gather until takeErrors fetches them, so each call to it covers what was logged since
 * the one before.
 */
#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "zekCoreComponent.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

namespace test_zekqmfxDatabase {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

class DatabaseTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        ASSERT_TRUE(m_file.create(m_dir.str("db.qmfx"), FileSettings()));
    }
    void TearDown() override
    {
        // The result is ignored because many tests have closed the file already. Databases
        // declared in a test body are destroyed before this runs.
        m_file.close();
        ApiTest::TearDown();
    }

    File m_file;
};

// Each failed check logs its message, creates nothing and registers nothing.
TEST_F(DatabaseTest, ConstructorChecks)
{
    File closed;
    // Each row breaks one precondition and keeps the others, so exactly one message is due. The
    // last row uses a File that was neither created nor opened.
    const struct {
        File* file;
        const char* name;
        int id;
        const char* message;
    } cases[] = {
        {nullptr, "D", 4, "Given file pointer name was NULL. (Database id 4)."},
        {&m_file, "", 5, "Given database name was empty. (Database id 5)."},
        {&m_file, "D", -1, "Given database id was negative. (Database id -1)."},
        {&closed, "D", 6,
         "Given file was in invalid state. File must be created or opened for append before adding a database. "
         "(Database id 6)."},
    };
    for (const auto& c : cases) {
        Database database(c.file, c.name, c.id);
        EXPECT_EQ(takeErrors(), std::vector<std::string>{c.message});
        // A refused database keeps none of its arguments: even the row with id 4 reports -1 and an
        // empty name.
        EXPECT_EQ(database.id(), -1);
        EXPECT_TRUE(database.name().isEmpty());
        const TestStateInfoBlock states(1);
        EXPECT_FALSE(database.writeBlock(&states));
        // Drops whatever the refused write logged, so that the next row sees its constructor
        // message alone.
        takeErrors();
    }
    EXPECT_EQ(m_file.databaseCount(), 0u);
    EXPECT_EQ(closed.databaseCount(), 0u);
    // A file without databases may be closed, and the archive then holds just its top-level
    // document.
    ASSERT_TRUE(m_file.close());
    EXPECT_EQ(ZipEntryNames(m_dir, m_dir.file("db.qmfx")), std::vector<std::string>{"QMF.xml"});
}

TEST_F(DatabaseTest, WriteBlockChecks)
{
    Database database(&m_file, "D", 0);
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_FALSE(database.writeBlock(nullptr));
        EXPECT_EQ(asserts.exprs(), std::vector<std::string>{"block"});
    }
    // With no block to ask for its id, the message falls back to -1.
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Given block pointer was NULL. (Block id -1)."});

    const TestStateInfoBlock negative(-1);
    // The constructor already reports the negative id. Fetching that message here separates it
    // from the same message logged again by the check inside writeBlock.
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Negative block id -1 supplied."});
    EXPECT_FALSE(database.writeBlock(&negative));
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"Negative block id -1 supplied.",
                                                      "Cannot write block, weak validity check failed. (block id -1)."}));

    // Block id 0 is valid; the same block can be written again.
    const TestStateInfoBlock states(0);
    EXPECT_TRUE(database.writeBlock(&states));
    EXPECT_TRUE(database.writeBlock(&states));
    const TestGeometryBlock geometry(0);
    EXPECT_TRUE(database.writeBlock(&geometry));
    EXPECT_TRUE(takeErrors().empty());
    EXPECT_TRUE(m_file.close());
    // ZipEntry yields the text "<missing>" for an absent entry, so not finding it means the entry
    // exists. The path pads the database id to three digits and the block id to four.
    EXPECT_EQ(ZipEntry(m_dir, m_dir.file("db.qmfx"), "Database000/StateInfo/StateInfo0000.xml").find("<missing>"),
              std::string::npos);
}

// The state info check comes first, even when no geometry was written either.
TEST_F(DatabaseTest, FinalWriteNeedsStateInfoThenGeometry)
{
    Database database(&m_file, "D", 7);
    const TestNodeBlock nodes(1);
    ASSERT_TRUE(database.writeBlock(&nodes));
    // A failed close leaves the file open: blocks can still be added to the same database and
    // close tried again, which this test does twice before it succeeds.
    EXPECT_FALSE(m_file.close());
    // Compares just the first message, since close may log further ones after the cause.
    EXPECT_EQ(takeErrors().front(), "No state info block had been written to database (database id 7).");
    const TestGeometryBlock geometry(1);
    ASSERT_TRUE(database.writeBlock(&geometry));
    EXPECT_FALSE(m_file.close());
    EXPECT_EQ(takeErrors().front(), "No state info block had been written to database (database id 7).");
    const TestStateInfoBlock states(1);
    ASSERT_TRUE(database.writeBlock(&states));
    EXPECT_TRUE(m_file.close());
}

// A database id the container holds already: the container refuses it and
// the database is not registered.
TEST_F(DatabaseTest, DuplicateIdIsRefused)
{
    Database first(&m_file, "First", 2);
    Database second(&m_file, "Second", 2);
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"Error creating database.",
                                                      "Database with id 2 already registered.",
                                                      "Could not register database instance. (Database id 2)."}));
    // The refused object reports -1 while the first one stays registered under id 2 and can still
    // be completed and closed.
    EXPECT_EQ(second.id(), -1);
    EXPECT_EQ(m_file.databaseCount(), 1u);
    const TestStateInfoBlock states(1);
    const TestGeometryBlock geometry(1);
    ASSERT_TRUE(first.writeBlock(&states) && first.writeBlock(&geometry));
    EXPECT_TRUE(m_file.close());
}

// Out-of-range types are logged and stored as "Other".
TEST_F(DatabaseTest, TypesReachTheDatabaseDocument)
{
    Database database(&m_file, "D", 0, static_cast<Database::SimulationType>(9),
                      static_cast<Database::SolutionType>(-4));
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"Invalid type id 9 given (SimulationInfoBlock::SimulationType).",
                                                      "Invalid type id -4 given (SimulationInfoBlock::SolutionType)."}));
    Database typed(&m_file, "E", 1, Database::SIMULATION_TYPE_FLUID, Database::SOLUTION_TYPE_BUCKLING);
    // Both databases need their two required blocks, because one incomplete database is enough to
    // make close fail.
    for (Database* d : {&database, &typed}) {
        const TestStateInfoBlock states(1);
        const TestGeometryBlock geometry(1);
        ASSERT_TRUE(d->writeBlock(&states) && d->writeBlock(&geometry));
    }
    ASSERT_TRUE(m_file.close());
    const std::string other = ZipEntry(m_dir, m_dir.file("db.qmfx"), "Database000/Database.xml");
    EXPECT_NE(other.find("SimulationType=\"Other\""), std::string::npos) << other;
    EXPECT_NE(other.find("SolutionType=\"Other\""), std::string::npos) << other;
    const std::string fluid = ZipEntry(m_dir, m_dir.file("db.qmfx"), "Database001/Database.xml");
    EXPECT_NE(fluid.find("SimulationType=\"Fluid\""), std::string::npos) << fluid;
    EXPECT_NE(fluid.find("SolutionType=\"Buckling\""), std::string::npos) << fluid;
}

// With errors switched off on "zek.comp.qmfx" nothing is logged there and the
// results stay the same.
TEST_F(DatabaseTest, SilencedErrorsChangeNoResult)
{
    const zek::PtrRef<zek::LogManager> core = zek::CoreComponent::logManager();
    // Level 0 silences this logger and those below it. The checks up to the next setLevelRecursive
    // are EXPECTs, which carry on after a failure, so the level is set again in that case too.
    core->setLevelRecursive(zek::Str("zek.comp.qmfx"), 0);
    Database empty(&m_file, "", 3);
    Database database(&m_file, "D", 0);
    const TestStateInfoBlock negative(-1);
    EXPECT_FALSE(database.writeBlock(&negative));
    // Close fails because database 0 has no state info yet. The database with the empty name was
    // never registered, which is why the count below is 1 and not 2.
    EXPECT_FALSE(m_file.close());
    EXPECT_EQ(m_file.databaseCount(), 1u);
    EXPECT_TRUE(takeErrors().empty());
    core->setLevelRecursive(zek::Str("zek.comp.qmfx"), 4);
    const TestStateInfoBlock states(1);
    const TestGeometryBlock geometry(1);
    ASSERT_TRUE(database.writeBlock(&states) && database.writeBlock(&geometry));
    EXPECT_TRUE(m_file.close());
}

// blockCount counts what parsing listed: nothing for a database made for
// writing; a database of a file opened for appending closes without blocks.
TEST_F(DatabaseTest, BlockCountsAndAppendingWithoutBlocks)
{
    const std::string path = m_dir.file("db.qmfx");
    {
        Database database(&m_file, "D", 0);
        const TestNodeBlock nodes(1);
        const TestStateInfoBlock states(1);
        const TestGeometryBlock geometry(1);
        ASSERT_TRUE(database.writeBlock(&nodes) && database.writeBlock(&states) && database.writeBlock(&geometry));
        // Three blocks have been written by now, yet the count stays 0 for every type, as written
        // blocks do not enter it.
        for (int t = Block::NODES; t <= Block::ILLEGAL; ++t)
            EXPECT_EQ(database.blockCount(static_cast<Block::BlockType>(t)), 0u) << t;
        ASSERT_TRUE(m_file.close());
    }
    ASSERT_TRUE(m_file.openForAppend(zek::Str(path.c_str())));
    ASSERT_EQ(m_file.databaseCount(), 1u);
    // This database was built by the file from what it parsed. The test borrows the pointer and
    // does not delete it.
    Database* read = m_file.database(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->id(), 0);
    EXPECT_EQ(read->name(), zek::Str("D"));
    EXPECT_EQ(read->blockCount(Block::NODES), 1u);
    EXPECT_EQ(read->blockCount(Block::GEOMETRY), 1u);
    EXPECT_EQ(read->blockCount(Block::ELEMENTS), 0u);
    EXPECT_TRUE(m_file.close());
    EXPECT_TRUE(takeErrors().empty());
}

} // namespace

} // namespace test_zekqmfxDatabase
