// An allocation that fails while a file is opened or a block is read makes
// the call fail (logged), never throws out of it, and leaves the File usable:
// this program's operator new fails the n-th allocation when asked, for n
// spread over every allocation of the call.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekImage.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>
#include <string>

namespace test_zekqmfxAllocationFailures {

namespace {

// -1: no failure; otherwise the allocations still to pass before one fails.
long g_allocationsBeforeFailure = -1;
// Allocations counted while counting is on.
long g_allocations = 0;
bool g_counting = false;

void* allocateOrFail(std::size_t n)
{
    if (g_counting) ++g_allocations;
    if (g_allocationsBeforeFailure >= 0 && g_allocationsBeforeFailure-- == 0) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

namespace {

void* allocateOrNull(std::size_t n) noexcept
{
    try {
        return allocateOrFail(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

} // namespace test_zekqmfxAllocationFailures

// Every form that the deletes below free (the aligned forms stay the library's).
void* operator new(std::size_t n) { return test_zekqmfxAllocationFailures::allocateOrFail(n); }
void* operator new[](std::size_t n) { return test_zekqmfxAllocationFailures::allocateOrFail(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return test_zekqmfxAllocationFailures::allocateOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return test_zekqmfxAllocationFailures::allocateOrNull(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace test_zekqmfxAllocationFailures {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

class AllocationFailureTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        setFailedAssertAction(3);  // an assertion would throw: none may come
        m_path = m_dir.file("model.qmfx");
        File file;
        ASSERT_TRUE(file.create(zek::Str(m_path.c_str()), FileSettings()));
        Database database(&file, "Model", 0);
        writeModel(database);
        ASSERT_TRUE(file.addUserTextFile("notes", "text"));
        ASSERT_TRUE(file.close());
    }

    // Runs call with the n-th allocation failing, for n over every allocation
    // the call makes (counted first), in at most some 400 steps; call must
    // throw nothing. Gives the number of runs.
    template <class CALL>
    int failEachAllocation(CALL call)
    {
        g_allocations = 0;
        g_counting = true;
        call(false);
        g_counting = false;
        const long total = g_allocations;
        EXPECT_GT(total, 10);
        const long step = total / 400 + 1;
        int runs = 0;
        // Each of the first allocations (where the storage objects are
        // made), then spread over the rest.
        for (long n = 0; n < total; n += n < kEachFirst ? 1 : step) {
            SCOPED_TRACE(testing::Message() << "allocation " << n << " of " << total << " fails");
            g_allocationsBeforeFailure = n;
            try {
                call(true);
            } catch (const std::logic_error& e) {
                // The one assertion allowed: the storage object reports the
                // archive object it could not make.
                EXPECT_NE(std::string(e.what()).find("Assertion: m_pZipArchive"), std::string::npos) << e.what();
                for (const std::string& sAssert : qdltest::takeAsserts())
                    EXPECT_NE(sAssert.find("(m_pZipArchive)"), std::string::npos) << sAssert;
            } catch (...) {
                ADD_FAILURE() << "the call threw";
            }
            g_allocationsBeforeFailure = -1;
            takeErrors();
            ++runs;
        }
        return runs;
    }

    static constexpr long kEachFirst = 16;
    std::string m_path;
};

TEST_F(AllocationFailureTest, OpenFailsCleanlyAndTheFileStaysUsable)
{
    const zek::Str path(m_path.c_str());
    File file;
    int failed = 0;
    failEachAllocation([&](bool injected) {
        const bool opened = file.open(path);
        g_allocationsBeforeFailure = -1;
        if (!opened) ++failed;
        if (!injected) {
            EXPECT_TRUE(opened);
        }
        file.close();
    });
    EXPECT_GT(failed, 0);
    ASSERT_TRUE(file.open(path));
    checkModel(*file.database(0));
}

TEST_F(AllocationFailureTest, BlockReadsFailCleanlyAndReadAgainLater)
{
    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    Database& database = *file.database(0);
    for (int type = Block::NODES; type <= Block::SET; ++type) {
        SCOPED_TRACE(type);
        const Block::BlockType t = static_cast<Block::BlockType>(type);
        // Each run reads the block anew: the public block going releases
        // what was read.
        failEachAllocation([&](bool) { database.blockByIndex(t, 0); });
    }
    checkModel(database);
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("text"));
}

TEST_F(AllocationFailureTest, CaseImageAndTextReadsGiveTheirFailureValueWithAnError)
{
    const zek::Str path(m_path.c_str());
    {
        File file;
        ASSERT_TRUE(file.openForAppend(path));
        Case view(&file, "View", 1, 0);
        view.setDescription("a view");
        std::vector<unsigned char> rgb(16 * 8 * 3, 90);
        zek::PtrRef<zek::Image> picture(new zek::Image);
        picture->setFromRgb(rgb.data(), 16, 8);
        view.setSnapshot(picture.get());
        ASSERT_TRUE(view.addImage("Steel", picture.get()));
        ASSERT_TRUE(file.close());
    }
    File file;
    ASSERT_TRUE(file.open(path));
    ASSERT_EQ(file.fileCaseCount(), 1u);
    Case& view = *file.fileCase(0);
    // Each read gives its value or its failure value, and a failure is logged.
    const zek::Str notes("text"), description("a view");
    File again;
    const struct {
        const char* name;
        std::function<bool()> read;  // false: the failure value
    } reads[] = {
        {"user text", [&] { return file.userTextFileContent(0) == notes; }},
        {"snapshot", [&] { return std::unique_ptr<const zek::Image>(view.snapshot()) != nullptr; }},
        {"texture", [&] { return std::unique_ptr<const zek::Image>(view.image(0)) != nullptr; }},
        {"description", [&] {
             const bool read =
                 again.open(path) && again.fileCaseCount() == 1 && again.fileCase(0)->description() == description;
             g_allocationsBeforeFailure = -1;
             again.close();
             return read;
         }},
    };
    // The storage's own messages count too (the API adds none to some of them).
    // An allocation of the logging itself that fails loses its message (the
    // framework writes it to standard error instead): a few failures go
    // uncaptured.
    qdltest::CaptureLogger storage("zek.qdl.unstruct.qmfx");
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        int failed = 0, unlogged = 0;
        failEachAllocation([&](bool injected) {
            const bool read = r.read();
            g_allocationsBeforeFailure = -1;
            const bool storageLogged = !storage.take().empty();
            if (!injected) {
                EXPECT_TRUE(read);
            } else if (!read) {
                ++failed;
                if (takeErrors().empty() && !storageLogged) ++unlogged;
            }
        });
        EXPECT_GT(failed, 0);
        EXPECT_LE(unlogged * 10, failed);
        EXPECT_TRUE(r.read());
    }
}

} // namespace

} // namespace test_zekqmfxAllocationFailures
