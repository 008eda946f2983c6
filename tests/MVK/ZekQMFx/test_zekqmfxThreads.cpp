// Independent files from several threads at once: each thread writes its own
// container through the public API, reads it back and appends to it; large
// blocks, whose entries deflate on the kit's shared worker threads. Run
// under ThreadSanitizer by scripts/tsan.sh, which finds any state the
// threads share without a lock.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxNodeBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace test_zekqmfxThreads {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

class ThreadsTest : public ApiTest {};

// Writes, reads and appends to one file; binary or text, signed or not.
void writeAndReadFile(const std::string& path, bool binary)
{
    const zek::Str name(path.c_str());
    {
        FileSettings settings;
        settings.binary = binary;
        settings.createDigitalSignature = !binary;
        File file;
        ASSERT_TRUE(file.create(name, settings));
        Database database(&file, "Model", 0);
        writeModel(database);
        ASSERT_TRUE(file.addUserTextFile("notes", path.c_str()));
        ASSERT_TRUE(file.close());
    }
    {
        File file;
        ASSERT_TRUE(file.openForAppend(name));
        Database added(&file, "Added", 1);
        writeModel(added);
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(file.open(name));
    ASSERT_EQ(file.databaseCount(), 2u);
    checkModel(*file.database(0));
    checkModel(*file.database(1));
    EXPECT_EQ(file.userTextFileContent(0), zek::Str(path.c_str()));
}

TEST_F(ThreadsTest, FourThreadsWriteAndReadFourFilesAtOnce)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        const std::string path = m_dir.file("file" + std::to_string(i) + ".qmfx");
        threads.emplace_back([path, i] { writeAndReadFile(path, i % 2 == 0); });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(takeErrors().empty());
}

const int kLargeNodes = 1000;

// A node block whose coordinate entry (6 MiB) deflates in pieces on the
// worker threads that every writing thread shares; with a password or not.
void writeAndReadLargeNodes(const std::string& path, int seed, bool encrypted)
{
    const size_t count = 512 * 1024;
    std::vector<float> xyz(3 * count);
    std::vector<int> ids(count);
    for (size_t i = 0; i < count; ++i) {
        ids[i] = static_cast<int>(i) + 1;
        for (size_t c = 0; c < 3; ++c)
            xyz[3 * i + c] = static_cast<float>((i * (c + 2) + static_cast<size_t>(seed)) % 4099) * 0.25f;
    }
    const zek::Str name(path.c_str());
    const zek::Str password(encrypted ? "large blocks" : "");
    {
        FileSettings settings;
        settings.compressionLevel = 1 + seed % 9;
        settings.password = password;
        File file;
        ASSERT_TRUE(file.create(name, settings));
        Database database(&file, "Large", 0);
        NodeBlock nodes(kLargeNodes, true);
        ASSERT_TRUE(nodes.setNodes(xyz, ids));
        ASSERT_TRUE(database.writeBlock(&nodes));
        writeModel(database);  // the rest a database needs
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(encrypted ? file.open(name, password) : file.open(name));
    ASSERT_EQ(file.databaseCount(), 1u);
    zek::PtrRef<Block> block = file.database(0)->blockById(Block::NODES, kLargeNodes);
    auto* nodes = dynamic_cast<NodeBlock*>(block.get());
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->nodeIds(), ids);
    const std::vector<zek::Vec3f> got = nodes->nodes();
    ASSERT_EQ(got.size(), count);
    size_t wrong = 0;
    for (size_t i = 0; i < count; ++i)
        wrong += got[i].x() != xyz[3 * i] || got[i].y() != xyz[3 * i + 1] || got[i].z() != xyz[3 * i + 2];
    EXPECT_EQ(wrong, 0u);
}

TEST_F(ThreadsTest, ThreeThreadsWriteLargeBlocksThroughTheSharedDeflateThreads)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        const std::string path = m_dir.file("large" + std::to_string(i) + ".qmfx");
        threads.emplace_back([path, i] { writeAndReadLargeNodes(path, i * 4, i == 1); });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(takeErrors().empty());
}

} // namespace

} // namespace test_zekqmfxThreads
