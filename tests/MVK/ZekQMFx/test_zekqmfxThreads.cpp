// Independent files from several threads at once: each thread writes its own
// container through the public API, reads it back and appends to it. Run
// under ThreadSanitizer by scripts/tsan.sh, which finds any state the
// threads share without a lock.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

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

} // namespace

} // namespace test_zekqmfxThreads
