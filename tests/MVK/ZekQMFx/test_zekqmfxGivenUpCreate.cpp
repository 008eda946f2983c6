// A created file whose close failed (a result on a state the state info block
// lacks) and whose File is then let go of (scope exit, exception unwinding, a
// close never called, reuse by create) is left as a create killed there
// leaves it: no zip directory, so that the SDK, Python's zipfile and unzip all
// refuse it, the SDK naming why. Small and large models, new paths and paths
// that held a whole file. A child forked without exec that lets go of its
// parent's created file writes nothing: the parent's session still closes.
// (An append given up keeps its last good state: test_zekqmfxSessionOrders.cpp.)

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_zekqmfxGivenUpCreate {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// Node block 1 of the nodes, a geometry, state 1, and result 1 on state 2
// alone (values block 102): a session that every close refuses.
void writeRefusedSession(Database& database, size_t nodes)
{
    NodeBlock nodeBlock(1, true);
    std::vector<int> ids(nodes);
    for (size_t i = 0; i < nodes; ++i) ids[i] = static_cast<int>(i + 1);
    ASSERT_TRUE(nodeBlock.setNodes(randomFloats(3 * nodes, 1, 1000003, 0.001f), ids));
    ASSERT_TRUE(database.writeBlock(&nodeBlock));
    const TestGeometryBlock geometry(1);
    ASSERT_TRUE(database.writeBlock(&geometry));
    StateInfoBlock states;
    ASSERT_TRUE(states.addStateInfo(1, "Step 1", 0.1f, StateInfoBlock::TIME));
    ASSERT_TRUE(database.writeBlock(&states));
    ResultValuesBlock values(102, ResultValuesBlock::SCALAR1D, false);
    ASSERT_TRUE(values.setMapToBlockId(1, Block::NODES));
    ASSERT_TRUE(values.setResultValues(randomFloats(nodes, 2, 1000, 0.5f)));
    ASSERT_TRUE(database.writeBlock(&values));
    ResultBlock result(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
    result.setResultId(1);
    ASSERT_TRUE(result.setResultValuesBlocks({102}, 2));
    ASSERT_TRUE(database.writeBlock(&result));
}

// Stored: no compression, so that the large model reaches the file before
// the close (the kit keeps 1 MiB back).
FileSettings storedSettings()
{
    FileSettings settings;
    settings.compressionLevel = 0;
    return settings;
}

const std::string kRefusal = unlistedStateRefusal("Result block", 1, 2, false);


// How a program lets go of the File after a refused session on path.
enum class LetGo { scopeExit, unwinding, neverClosed, createElsewhere, createAgain };

struct Way {
    const char* what;
    LetGo letGo;
};

class GivenUpCreateTest : public ApiTest {
protected:
    // What the SDK, zipfile and unzip make of the file: each refuses it.
    void expectRefusedByEveryReader(const std::string& path)
    {
        File reader;
        EXPECT_FALSE(reader.open(zek::Str(path.c_str())));
        const std::vector<std::string> errors = takeErrors();
        EXPECT_EQ(errors.back(), "Error opening file.");
        EXPECT_FALSE(File::isQMFxFile(zek::Str(path.c_str())));
        expectZipToolsRefuse(m_dir, path);
    }

    // Lets go of a File whose create on path wrote the refused session.
    void letGo(LetGo way, const std::string& path, size_t nodes)
    {
        const zek::Str name(path.c_str());
        // The close the program calls fails; then the destructor's (or the
        // next create's) close, its database destroyed first, fails alike and
        // the file is given up.
        const std::vector<std::string> closed = {kRefusal, kDatabaseNotWritten};
        std::vector<std::string> givenUp = {kRefusal, "Database (id 0) was destroyed before the file was closed.",
                                            kDatabaseNotWritten, givenUpCreate(path)};
        switch (way) {
        case LetGo::scopeExit: {
            File file;
            ASSERT_TRUE(file.create(name, storedSettings()));
            Database database(&file, "Model", 0);
            writeRefusedSession(database, nodes);
            EXPECT_FALSE(file.close());
            EXPECT_EQ(takeErrors(), closed);
            break;
        }
        case LetGo::unwinding:
            try {
                File file;
                ASSERT_TRUE(file.create(name, storedSettings()));
                Database database(&file, "Model", 0);
                writeRefusedSession(database, nodes);
                if (!file.close()) throw std::runtime_error("close failed");
                ADD_FAILURE() << "the close was true";
            } catch (const std::runtime_error&) {
            }
            givenUp.insert(givenUp.begin(), closed.begin(), closed.end());
            break;
        case LetGo::neverClosed: {
            File file;
            ASSERT_TRUE(file.create(name, storedSettings()));
            Database database(&file, "Model", 0);
            writeRefusedSession(database, nodes);
            break;
        }
        case LetGo::createElsewhere:
        case LetGo::createAgain: {
            File file;
            ASSERT_TRUE(file.create(name, storedSettings()));
            std::unique_ptr<Database> database(new Database(&file, "Model", 0));
            writeRefusedSession(*database, nodes);
            database.reset();
            const std::string next = way == LetGo::createAgain ? path : m_dir.file("next.qmfx");
            ASSERT_TRUE(file.create(zek::Str(next.c_str()), FileSettings()));
            EXPECT_EQ(takeErrors(), givenUp);
            Database again(&file, "Model", 0);
            const TestNodeBlock nodeBlock(1);
            const TestGeometryBlock geometry(1);
            const TestStateInfoBlock states(1);
            for (const Block* block : std::vector<const Block*>{&nodeBlock, &geometry, &states})
                EXPECT_TRUE(again.writeBlock(block));
            EXPECT_TRUE(file.close());
            EXPECT_TRUE(takeErrors().empty());
            expectZipToolsPass(m_dir, next);
            return;
        }
        }
        EXPECT_EQ(takeErrors(), givenUp);
    }
};

} // namespace

TEST_F(GivenUpCreateTest, NoReaderTakesAGivenUpCreateForWhole)
{
    const Way ways[] = {
        {"scope exit after the failed close", LetGo::scopeExit},
        {"an exception unwinds past the File", LetGo::unwinding},
        {"destroyed without a close", LetGo::neverClosed},
        {"reused by a create of another path", LetGo::createElsewhere},
    };
    for (const Way& way : ways) {
        for (const size_t nodes : {size_t(8), size_t(60000)}) {
            for (const bool pathHeldAFile : {false, true}) {
                SCOPED_TRACE(testing::Message() << way.what << ", " << nodes << " nodes"
                                                << (pathHeldAFile ? ", over a whole file" : ""));
                const std::string path = m_dir.file("given-up.qmfx");
                std::remove(path.c_str());
                if (pathHeldAFile) {
                    File whole;
                    ASSERT_TRUE(whole.create(zek::Str(path.c_str()), FileSettings()));
                    EXPECT_TRUE(whole.addUserTextFile("note", "whole"));
                    EXPECT_TRUE(whole.close());
                }
                letGo(way.letGo, path, nodes);
                // What the large model wrote before the close is there, but no directory.
                if (nodes > 1000) {
                    EXPECT_GT(fileSize(path), 500000u);
                }
                expectRefusedByEveryReader(path);
            }
        }
    }
}

// The SDK's open says why: a file with entries but no directory, and an
// empty one, as a create that did not finish leaves them.
TEST_F(GivenUpCreateTest, TheOpenOfAGivenUpCreateSaysWhy)
{
    for (const size_t nodes : {size_t(8), size_t(60000)}) {
        SCOPED_TRACE(nodes);
        const std::string path = m_dir.file("given-up.qmfx");
        letGo(LetGo::scopeExit, path, nodes);
        const qdltest::CaptureLogger storage("zek.qdl.unstruct.qmfx");
        File reader;
        EXPECT_FALSE(reader.open(zek::Str(path.c_str())));
        const std::vector<std::string> said = storage.messages();
        ASSERT_EQ(said.size(), 2u);
        EXPECT_EQ(said[0].rfind("Error opening file. Error returned from file access library : Not a zip archive: ", 0),
                  0u)
            << said[0];
        EXPECT_EQ(said[1], "The file '" + path +
                               "' holds no zip directory: a create that did not finish leaves its file so (killed, "
                               "or given up after its close failed).");
        EXPECT_EQ(takeErrors(), std::vector<std::string>{"Error opening file."});
    }
    // A file that is no archive at all is only refused.
    const std::string junk = m_dir.file("junk.qmfx");
    ASSERT_EQ(Shell("printf 'no archive, no local header' > '" + junk + "'").rc, 0);
    const qdltest::CaptureLogger storage("zek.qdl.unstruct.qmfx");
    File reader;
    EXPECT_FALSE(reader.open(zek::Str(junk.c_str())));
    EXPECT_EQ(storage.messages().size(), 1u);
    takeErrors();
}

// A create given up and made again on the same path: the new session's file
// is whole, the refused one is gone.
TEST_F(GivenUpCreateTest, ACreateAgainOnThePathWritesAWholeFile)
{
    const std::string path = m_dir.file("again.qmfx");
    letGo(LetGo::createAgain, path, 8);
    File reader;
    ASSERT_TRUE(reader.open(zek::Str(path.c_str())));
    EXPECT_EQ(reader.database(0)->blockCount(Block::RESULT), 0u);
    EXPECT_TRUE(reader.close());
}

// A child forked without exec that destroys or closes its parent's File of a
// refused create writes nothing; the parent then completes its session.
TEST_F(GivenUpCreateTest, AForkedChildLeavesItsParentsCreateAlone)
{
    for (const bool childCloses : {false, true}) {
        SCOPED_TRACE(childCloses ? "the child closes" : "the child destroys");
        const std::string path = m_dir.file("parent.qmfx");
        std::unique_ptr<File> file(new File);
        ASSERT_TRUE(file->create(zek::Str(path.c_str()), FileSettings()));
        std::unique_ptr<Database> database(new Database(file.get(), "Model", 0));
        writeRefusedSession(*database, 8);
        const pid_t child = fork();
        if (child == 0) {
            int rc = 0;
            if (childCloses && file->close()) rc = 1;
            database.reset();
            file.reset();
            _exit(rc);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        StateInfoBlock states;
        ASSERT_TRUE(states.addStateInfo(1, "Step 1", 0.1f, StateInfoBlock::TIME));
        ASSERT_TRUE(states.addStateInfo(2, "Step 2", 0.2f, StateInfoBlock::TIME));
        ASSERT_TRUE(database->writeBlock(&states));
        EXPECT_TRUE(file->close());
        EXPECT_TRUE(takeErrors().empty());
        expectZipToolsPass(m_dir, path);
        database.reset();
        file.reset();
        File reader;
        ASSERT_TRUE(reader.open(zek::Str(path.c_str())));
        const zek::PtrRef<Block> block = reader.database(0)->blockById(Block::RESULT, 1);
        const ResultBlock* result = dynamic_cast<const ResultBlock*>(block.get());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->stateIndex(2), 0u);
    }
}

} // namespace test_zekqmfxGivenUpCreate
