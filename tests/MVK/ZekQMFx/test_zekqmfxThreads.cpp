// Several threads at once: the start-up of the components, and independent
// files each written, read back and appended to by its own thread (large
// blocks deflate on the kit's shared worker threads). Run under ThreadSanitizer by scripts/tsan.sh, which finds any
// state the threads share without a lock.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "qdlAssert.h"
#include "qdlLog.h"
#include "zekCoreComponent.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_zekqmfxThreads {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

class ThreadsTest : public ApiTest {};

// Runs body(i) on n threads that all start once every one of them is ready.
template <class F>
void runTogether(int n, F body)
{
    std::atomic<int> waiting{n};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&waiting, &body, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            body(i);
        });
    for (std::thread& t : threads) t.join();
}

// ---------------------------------------------------------------------------
// Start-up

int answerIgnore(const char*)
{
    return 0;
}

// Eight threads start the core and the component at once, each with its own
// failed-assertion action, while each reports a failed assertion; then eight
// threads start them again. Every call answers as the headers say; the exit
// code (0) tells the parent. In a fresh process: the component starts once.
int startUpRace()
{
    qdl::internal::AssertHandlerWinDialog::setAnswerFunction(answerIgnore);
    const zek::InitializationOptions::FailedAssertAction actions[] = {
        zek::InitializationOptions::FAILED_ASSERT_CONTINUE, zek::InitializationOptions::FAILED_ASSERT_DIALOG,
        zek::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION};
    std::atomic<int> failures{0};
    for (int round = 0; round < 2; ++round) {
        runTogether(8, [&](int i) {
            zek::InitializationOptions options;
            options.setFailedAssertAction(actions[i % 3]);
            const zek::PtrRef<zek::Instance> instance = zek::CoreComponent::initialize(options);
            if (!instance || !zek::qmfx::QMFxComponent::initialize(instance.get()) ||
                !zek::qmfx::QMFxComponent::isInitialized() || !zek::CoreComponent::isInitialized())
                ++failures;
            // Reported under whichever action another thread has just set:
            // continue, the dialog answered "Ignore", or the exception.
            try {
                QDL_ASSERT(i < 0);
            } catch (const std::logic_error&) {
            }
        });
    }
    const int action = qdl::Assert::failedAssertAction();
    const bool known =
        action == qdl::FAILED_ASSERT_CONTINUE || action == qdl::FAILED_ASSERT_DIALOG || action == qdl::FAILED_ASSERT_THROW;
    const bool sameManager = qdl::LogManager::instance() == zek::CoreComponent::logManager()->internal_qdlLogManager();
    return failures.load() == 0 && known && sameManager ? 0 : 1;
}

TEST(ThreadsStartUpDeathTest, EightThreadsStartTheComponentsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 12; ++run)
        EXPECT_EXIT(std::exit(startUpRace()), ::testing::ExitedWithCode(0), "") << "run " << run;
}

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
