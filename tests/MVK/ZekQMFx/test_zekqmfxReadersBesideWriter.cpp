// Readers beside a writer: a viewer that opens a container while a solver
// appends to it reads a whole state (every value that of the state) or is
// told that the file is being written, and every block read after a true
// open succeeds; a reader opened before an append reads on the state it
// opened, whether the append wrote in place or wrote the file anew; a file
// being created is being written, not damaged.

#include "ReaderMarkStandIn.h"
#include "ReadersBesideWriter.h"
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "qdlTestSupport.h"
#include "zekImage.h"
#include "zekqmfxCase.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace test_zekqmfxReadersBesideWriter {

using namespace zek::qmfx;
using namespace qmfxapitest;
using namespace readersbesidewriter;

namespace {

class ReadersBesideWriterTest : public ApiTest {
protected:
    // The messages of the storage logger since the last call, taken.
    std::vector<std::string> storageMessages()
    {
        std::vector<std::string> m = m_storage.messages();
        m_storage.take();
        return m;
    }
    static bool anyHas(const std::vector<std::string>& messages, const std::string& part)
    {
        for (const std::string& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    qdltest::CaptureLogger m_storage{"zek.qdl.unstruct.qmfx"};
};

// Every state of the finished file, each value exact.
void expectAllStates(const Config& c)
{
    File file;
    ASSERT_TRUE(c.protection == ENCRYPTED ? file.open(zek::Str(c.path.c_str()), Password(c))
                                          : file.open(zek::Str(c.path.c_str())));
    ASSERT_EQ(file.databaseCount(), 1u);
    Database& database = *file.database(0);
    ASSERT_EQ(database.blockCount(Block::RESULTVALUES), size_t(c.steps + 1));
    for (int s = 1; s <= c.steps + 1; ++s) {
        zek::PtrRef<Block> block = database.blockById(Block::RESULTVALUES, 1000 + s);
        const ResultValuesBlock* values = dynamic_cast<const ResultValuesBlock*>(block.get());
        ASSERT_NE(values, nullptr) << s;
        const std::vector<float> v = values->resultValues();
        ASSERT_EQ(v.size(), c.nodes);
        for (size_t i = 0; i < c.nodes; ++i) ASSERT_EQ(v[i], ValueOf(s, i)) << s << " " << i;
    }
    EXPECT_TRUE(file.close());
}

TEST_F(ReadersBesideWriterTest, ViewersBesideAnAppendingWriterReadWholeStatesOrAreToldItIsBeingWritten)
{
    for (Protection protection : {PLAIN, SIGNED, ENCRYPTED}) {
        SCOPED_TRACE(ProtectionName(protection));
        Config c;
        c.path = m_dir.file(std::string(ProtectionName(protection)) + ".qmfx");
        c.protection = protection;
        c.nodes = 4000;
        c.steps = 16;
        c.viewerOpens = 400;
        ASSERT_TRUE(CreateContainer(c)) << ::testing::PrintToString(takeErrors());
        Pipes pipes;
        ASSERT_TRUE(pipes.Make());
        const std::string cppLog = m_dir.file("cpp.log"), pyLog = m_dir.file("python.log");
        // The binding opens no encrypted file: the Python viewer reads the others.
        const bool python = protection != ENCRYPTED;
        const pid_t cpp = StartCppViewer(c, pipes, cppLog);
        const pid_t py = python ? StartPythonViewer(c, pipes, QMFX_READERS_SCRIPT, QMFX_PYTHON_PACKAGE_DIR, pyLog) : 0;
        ASSERT_GT(cpp, 0);
        ASSERT_GE(py, 0);
        const WriterTimes written = WriteBesideViewers(c, pipes, python ? 2 : 1);
        EXPECT_EQ(WaitFor(cpp), 0);
        if (python) {
            EXPECT_EQ(WaitFor(py), 0);
        }
        EXPECT_EQ(written.failures, 0);
        EXPECT_EQ(written.close.size(), size_t(c.steps));
        // Between two appends each viewer read a whole state.
        EXPECT_TRUE(written.viewersSeenMidway);

        std::vector<std::string> logs{cppLog};
        if (python) logs.push_back(pyLog);
        for (const std::string& log : logs) {
            SCOPED_TRACE(log);
            const std::string output = ReadAll(log);
            Tally t;
            ASSERT_TRUE(ParseTally(output, &t)) << output;
            const Messages m(output);
            EXPECT_GE(t.opens, 1);
            // Never a state that was not the file's, nor a sound file called damaged.
            EXPECT_EQ(t.wrong, 0) << output;
            EXPECT_EQ(m.damaged + m.password + m.notZip + m.interrupted, 0) << output;
            // A failed open says the file is being written; every block read
            // after a true open succeeds: the writer leaves what it replaced
            // while a reader has the file open.
            EXPECT_GE(m.beingWritten, t.openFailed) << output;
            EXPECT_EQ(t.readFailed, 0) << output;
            EXPECT_EQ(m.replaced, 0) << output;
            EXPECT_GT(t.opens - t.openFailed, 0) << output;
        }
        expectAllStates(c);
        if (protection == ENCRYPTED) {
            const RunResult seven = Shell("7z t -p'" + std::string(kPassword) + "' '" + c.path + "'");
            EXPECT_EQ(seven.rc, 0) << seven.out;
        } else {
            expectZipToolsPass(m_dir, c.path);
        }
        takeErrors();
        storageMessages();
    }
}

TEST_F(ReadersBesideWriterTest, AReaderOpenedBeforeAnAppendReadsTheStateItOpened)
{
    Config c;
    c.path = m_dir.file("model.qmfx");
    c.nodes = 50;
    ASSERT_TRUE(CreateContainer(c)) << ::testing::PrintToString(takeErrors());
    File reader;
    ASSERT_TRUE(reader.open(zek::Str(c.path.c_str())));
    for (int step = 2; step <= 3; ++step) {
        File writer;
        ASSERT_TRUE(writer.openForAppend(zek::Str(c.path.c_str())));
        ASSERT_TRUE(WriteState(*writer.database(0), c, step));
        ASSERT_TRUE(writer.close());
    }
    storageMessages();
    takeErrors();
    Database& seen = *reader.database(0);
    // The state list that two appends replaced reads as the reader opened it.
    zek::PtrRef<Block> block = seen.blockById(Block::STATEINFO, 1);
    const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(block.get());
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->stateCount(), 1u);
    block = seen.blockById(Block::RESULTVALUES, 1001);
    const ResultValuesBlock* values = dynamic_cast<const ResultValuesBlock*>(block.get());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->resultValues()[7], ValueOf(1, 7));
    EXPECT_TRUE(seen.blockById(Block::RESULTVALUES, 1002).isNull());  // not in its state
    EXPECT_TRUE(reader.close());
    EXPECT_TRUE(storageMessages().empty());
    takeErrors();
    // Once no reader has it open, an append overwrites what the others left:
    // the file holds no bytes but those of its entries and free space.
    {
        File writer;
        ASSERT_TRUE(writer.openForAppend(zek::Str(c.path.c_str())));
        ASSERT_TRUE(WriteState(*writer.database(0), c, 4));
        ASSERT_TRUE(writer.close());
    }
    const RunResult layout = Shell("/usr/bin/python3 '" QMFX_ZIP_LAYOUT_SCRIPT "' '" + c.path + "'");
    EXPECT_EQ(layout.out.find("bytes of data"), std::string::npos) << layout.out;
    EXPECT_EQ(layout.out.find("zero bytes"), std::string::npos) << layout.out;
    expectAllStates([&] {
        Config all = c;
        all.steps = 3;
        return all;
    }());
}

// A reader whose mark did not reach the writer (its file system keeps no
// record locks), opened before an append that wrote every block, the user
// text and the case's texture again, is told once, for each, that it was
// replaced, naming the entry as the archive stores it; no second message
// calls the document invalid or names the entry otherwise.
TEST_F(ReadersBesideWriterTest, WhatAnAppendReplacedIsReportedOnceAsReplaced)
{
    const std::string path = m_dir.file("model.qmfx");
    const auto image = [](unsigned char shade) {
        zek::PtrRef<zek::Image> picture(new zek::Image);
        const std::vector<unsigned char> rgb(2 * 2 * 3, shade);
        picture->setFromRgb(rgb.data(), 2, 2);
        return picture;
    };
    {
        File file;
        ASSERT_TRUE(file.create(zek::Str(path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        qmfxapitest::writeModel(database);
        ASSERT_TRUE(file.addUserTextFile("n", "hello"));
        Case view(&file, "View", 1, 0);
        ASSERT_TRUE(view.addImage("Steel", image(10).get()));
        ASSERT_TRUE(file.close());
    }
    File reader;
    g_readerMarksFail = true;
    const bool opened = reader.open(zek::Str(path.c_str()));
    g_readerMarksFail = false;
    ASSERT_TRUE(opened);
    ASSERT_EQ(reader.databaseCount(), 1u);
    ASSERT_EQ(reader.fileCaseCount(), 1u);
    {
        File writer;
        ASSERT_TRUE(writer.openForAppend(zek::Str(path.c_str())));
        qmfxapitest::writeModel(*writer.database(0));
        ASSERT_TRUE(writer.addUserTextFile("n", "hello again"));
        ASSERT_TRUE(writer.fileCase(0)->addImage("Steel", image(20).get()));
        ASSERT_TRUE(writer.close());
    }
    storageMessages();
    takeErrors();
    const auto replaced = [&](const std::string& entry) {
        return std::vector<std::string>{"Error returned from file access library : '" + entry +
                                        "' was replaced by a later write of the file '" + path +
                                        "'; open the file again to read it."};
    };
    const char* const documents[] = {"Nodes/Nodes0010",
                                     "Elements/Elements0020",
                                     "Geometry/Geometry0001",
                                     "GeometryInfo/GeometryInfo0001",
                                     "Results/Results0030",
                                     "ResultValues/ResultValues0040",
                                     "TransformationResults/TransformationResults0050",
                                     "TransformationResultValues/TransformationResultValues0060",
                                     "StateInfo/StateInfo0001",
                                     "Set/Set0070"};
    Database& seen = *reader.database(0);
    for (int type = Block::NODES; type <= Block::SET; ++type) {
        SCOPED_TRACE(documents[type]);
        ASSERT_EQ(seen.blockCount(static_cast<Block::BlockType>(type)), 1u);
        EXPECT_TRUE(seen.blockByIndex(static_cast<Block::BlockType>(type), 0).isNull());
        EXPECT_EQ(storageMessages(), replaced(std::string("Database000/") + documents[type] + ".xml"));
        EXPECT_EQ(takeErrors(), std::vector<std::string>{"Error reading block of type " + std::to_string(type) +
                                                         " with index 0 from file"});
    }
    EXPECT_EQ(reader.userTextFileContent(0), zek::Str());
    EXPECT_EQ(storageMessages(), replaced("UserData/n.txt"));
    EXPECT_EQ(takeErrors(), std::vector<std::string>());
    EXPECT_EQ(reader.fileCase(0)->image(0), nullptr);
    EXPECT_EQ(storageMessages(), replaced("Case1/Textures/PartTexture_Steel.raw"));
    EXPECT_EQ(takeErrors(), std::vector<std::string>());
    EXPECT_TRUE(reader.close());
    takeErrors();
}

TEST_F(ReadersBesideWriterTest, AReaderKeepsTheStateItOpenedWhetherTheCloseWritesInPlaceOrAnew)
{
    // Appends that each replace a node block of random coordinates: those in
    // place leave what they replaced while a reader has the file open, and
    // once the dead bytes pass the live ones plus 1 MiB a close writes the
    // file anew. A reader opened before each append reads the replaced block
    // on, as it was, either way.
    const std::string path = m_dir.file("anew.qmfx");
    const size_t count = 300000;
    {
        Config c;
        c.path = path;
        c.nodes = count;
        ASSERT_TRUE(CreateContainer(c)) << ::testing::PrintToString(takeErrors());
    }
    const auto inode = [&] {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    int inPlace = 0, anew = 0;
    for (unsigned seed = 2; seed < 7; ++seed) {
        SCOPED_TRACE(seed);
        File reader;
        ASSERT_TRUE(reader.open(zek::Str(path.c_str())));
        ASSERT_EQ(reader.databaseCount(), 1u);
        const ino_t before = inode();
        {
            File file;
            ASSERT_TRUE(file.openForAppend(zek::Str(path.c_str())));
            ASSERT_TRUE(WriteMesh(*file.database(0), randomFloats(3 * count, seed, 1000000, 0.001f), false));
            ASSERT_TRUE(file.close());
        }
        (inode() != before ? anew : inPlace) += 1;
        zek::PtrRef<Block> block = reader.database(0)->blockById(Block::NODES, 1);
        const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(block.get());
        ASSERT_NE(nodes, nullptr);
        std::vector<float> xyz;
        for (const zek::Vec3f& v : nodes->nodes()) xyz.insert(xyz.end(), {v.x(), v.y(), v.z()});
        if (seed > 2)
            EXPECT_EQ(xyz, randomFloats(3 * count, seed - 1, 1000000, 0.001f));
        else
            EXPECT_EQ(xyz.size(), 3 * count);
        EXPECT_TRUE(storageMessages().empty());
        EXPECT_TRUE(reader.close());
        takeErrors();
    }
    EXPECT_GT(inPlace, 0);
    EXPECT_GT(anew, 0);
}

TEST_F(ReadersBesideWriterTest, AFileBeingCreatedIsReportedAsBeingWritten)
{
    Config c;
    c.path = m_dir.file("made.qmfx");
    c.nodes = 200000;  // its entries reach the file before the close
    ASSERT_TRUE(CreateContainer(c)) << ::testing::PrintToString(takeErrors());
    // The maker is this program.
    const std::string wanted = "The file '" + c.path + "' is being written in this program; try again once it is written.";
    File maker;
    ASSERT_TRUE(maker.create(zek::Str(c.path.c_str()), FileSettings()));
    Database database(&maker, "Model", 0);
    for (const bool withEntries : {false, true}) {
        SCOPED_TRACE(withEntries ? "with entries" : "empty");
        if (withEntries) {
            ASSERT_TRUE(WriteMesh(database, randomFloats(3 * c.nodes, 5, 1000000, 0.001f)));
            ASSERT_TRUE(WriteState(database, c, 1));
            struct stat st;
            ASSERT_EQ(::stat(c.path.c_str(), &st), 0);
            ASSERT_GT(st.st_size, 100000);
        }
        storageMessages();
        takeErrors();
        File reader;
        EXPECT_FALSE(reader.open(zek::Str(c.path.c_str())));
        const std::vector<std::string> messages = storageMessages();
        EXPECT_TRUE(anyHas(messages, wanted)) << ::testing::PrintToString(messages);
        EXPECT_FALSE(anyHas(messages, "too short"));
        EXPECT_FALSE(anyHas(messages, "Not a zip archive"));
        takeErrors();
    }
    ASSERT_TRUE(maker.close());
    File reader;
    EXPECT_TRUE(reader.open(zek::Str(c.path.c_str())));
    EXPECT_EQ(reader.databaseCount(), 1u);
    EXPECT_TRUE(reader.close());
    takeErrors();
}

} // namespace

} // namespace test_zekqmfxReadersBesideWriter
