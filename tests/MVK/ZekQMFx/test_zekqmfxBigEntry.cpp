// Data entries of 4 GiB and more, as they happen: a node block of 400,000,000
// nodes (a 4.8 GB entry) written stored and deflated on every core, read,
// appended beside, replaced and freed, each step in a child whose peak memory
// must stay within the block, what the caller gets back and 64 MiB; unzip,
// 7z, Python's zipfile (numpy checks every value) and bsdtar from a pipe test
// the files. And a file past 4 GiB whose first record an append freed, which
// 7z tests too. They run where the memory and disk allow, one at a time.

#include "ZekQMFxTestSupport.h"
#include "zekPtrRef.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace test_zekqmfxBigEntry {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

const char kNodesEntry[] = "Database000/Nodes/Nodes0001.dat";
const long kSlackKiB = 64 << 10;

// Node i of a block: (i, i / 2, -i), each plus shift, as floats.
bool writeNodes(Database& database, int id, size_t count, float shift)
{
    NodeBlock nodes(id, false);
    if (!nodes.allocateNodes(count)) return false;
    for (size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i);
        if (!nodes.addNode(x + shift, 0.5f * x + shift, -x + shift)) return false;
    }
    return database.writeBlock(&nodes);
}

bool nodesRead(File& file, int id, size_t count, float shift)
{
    zek::PtrRef<Block> block = file.database(0)->blockById(Block::NODES, id);
    const NodeBlock* nodes = dynamic_cast<const NodeBlock*>(block.get());
    if (!nodes || nodes->nodeCount() != count) return false;
    const std::vector<zek::Vec3f> values = nodes->nodes();
    for (size_t i = 0; i < values.size(); ++i) {
        const float x = static_cast<float>(i);
        if (values[i].x() != x + shift || values[i].y() != 0.5f * x + shift || values[i].z() != -x + shift)
            return false;
    }
    return true;
}

// A file of node blocks 1..blocks of count nodes each, stored or deflated,
// and a model around them (a tetrahedron on the first four nodes of block 1).
bool createFile(const std::string& path, int level, int blocks, size_t count)
{
    File file;
    FileSettings settings;
    settings.compressionLevel = level;
    if (!file.create(zek::Str(path.c_str()), settings)) return false;
    Database database(&file, "Model", 0);
    for (int id = 1; id <= blocks; ++id)
        if (!writeNodes(database, id, count, 0)) return false;
    ElementBlock elements(1, false, false);
    elements.setNodeBlockId(1);
    GeometryBlock geometry(1);
    GeometryInfoBlock info(1);
    info.addPartInfo(0, 1, "Part");
    StateInfoBlock states;
    return elements.addElements(ElementBlock::TETRAHEDRONS, std::vector<int>{0, 1, 2, 3}) &&
           geometry.addElementBlock(0, 1, 1) && database.writeBlock(&elements) && database.writeBlock(&info) &&
           database.writeBlock(&geometry) && states.addStateInfo(1, "", 0.0f, StateInfoBlock::TIME) &&
           database.writeBlock(&states) && file.close();
}

// An append that writes node block id of count nodes.
bool appendNodes(const std::string& path, int id, size_t count, float shift)
{
    File file;
    return file.openForAppend(zek::Str(path.c_str())) && writeNodes(*file.database(0), id, count, shift) &&
           file.close();
}

// Every value of the entry, by Python's zipfile and numpy, a piece at a time.
const char kCheckValues[] = R"(
import sys, zipfile, numpy as np
path, name, count, shift = sys.argv[1], sys.argv[2], int(sys.argv[3]), np.float32(float(sys.argv[4]))
z = zipfile.ZipFile(path)
assert z.getinfo(name).file_size == 12 * count, z.getinfo(name).file_size
with z.open(name) as f:
    for first in range(0, count, 1 << 22):
        n = min(1 << 22, count - first)
        v = np.frombuffer(f.read(12 * n), dtype='<f4').reshape(n, 3)
        x = np.arange(first, first + n, dtype=np.float64).astype(np.float32)
        if not (np.array_equal(v[:, 0], x + shift) and np.array_equal(v[:, 1], np.float32(0.5) * x + shift)
                and np.array_equal(v[:, 2], -x + shift)):
            sys.exit('a value differs from node %d on' % first)
    assert f.read(1) == b''
print('ok')
)";

// unzip, 7z, zipfile and bsdtar from a pipe test the file; numpy checks the
// node entry when count is given.
void expectPeersPass(const TempDir& dir, const std::string& path, size_t count = 0, float shift = 0)
{
    const RunResult unzip = Shell("unzip -tq '" + path + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
    const RunResult seven = Shell("7z t '" + path + "'");
    EXPECT_EQ(seven.rc, 0) << seven.out;
    EXPECT_NE(seven.out.find("Everything is Ok"), std::string::npos) << seven.out;
    const RunResult py = Python(dir, "import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).testzip())\n", {path});
    EXPECT_EQ(py.out, "None\n");
    const RunResult bsdtar = Shell("cat '" + path + "' | bsdtar tf - | grep -c '^Database000/Nodes/Nodes0001.dat$'");
    EXPECT_EQ(bsdtar.out, "1\n");
    if (count) {
        const RunResult values = Python(dir, kCheckValues, {path, kNodesEntry, std::to_string(count), std::to_string(shift)});
        EXPECT_EQ(values.out, "ok\n");
    }
}

class BigEntryTest : public ApiTest {
protected:
    // Why the test cannot run here: the memory or the disk does not hold what
    // it needs (empty when they do). Keeps other such tests from running
    // beside it from then on.
    std::string lacking(double memoryGB, double diskGB)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return "a sanitizer's build leaves out the test for a file past 4 GiB";
#endif
        const std::string lock = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                 "/qmfx-file-past-4GiB-" + std::to_string(getuid()) + ".lock";
        m_lock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_lock >= 0) ::flock(m_lock, LOCK_EX);
        double available = 0;
        std::ifstream meminfo("/proc/meminfo");
        for (std::string key; meminfo >> key;) {
            double kiB = 0;
            meminfo >> kiB;
            if (key == "MemAvailable:") available = kiB * 1024 / 1e9;
            meminfo.ignore(64, '\n');
        }
        struct statvfs vfs;
        const double free = ::statvfs(m_dir.path().c_str(), &vfs) == 0 ? double(vfs.f_bavail) * vfs.f_frsize / 1e9 : 0;
        char why[160] = "";
        if (available < memoryGB)
            std::snprintf(why, sizeof why, "too little memory for a file past 4 GiB: %.1f GB available, %.0f needed",
                          available, memoryGB);
        else if (free < diskGB)
            std::snprintf(why, sizeof why, "too little disk for a file past 4 GiB: %.1f GB free, %.0f needed", free,
                          diskGB);
        return why;
    }
    void TearDown() override
    {
        if (m_lock >= 0) ::close(m_lock);
        ApiTest::TearDown();
    }

    // Runs work in a child; its peak memory may grow by at most bytes and 64 MiB.
    void inChild(const char* step, const std::function<bool()>& work, double bytes)
    {
        const qdltest::Measured m = qdltest::measureInChild(work);
        EXPECT_TRUE(m.asExpected) << step;
        EXPECT_GE(m.peakGrowthKiB, 0) << step;
        EXPECT_LT(m.peakGrowthKiB, static_cast<long>(bytes / 1024) + kSlackKiB) << step;
        std::printf("%s: %.1f s, %.1f s of processor time, peak memory grew by %.0f MB\n", step, m.wallSeconds,
                    m.seconds, m.peakGrowthKiB * 1024 / 1e6);
    }

    int m_lock = -1;
};

class BigNodeBlockTest : public BigEntryTest, public ::testing::WithParamInterface<int> {};

} // namespace

// 400,000,000 nodes: stored, the block written again (the append deflates it)
// and freed; deflated, written and read.
TEST_P(BigNodeBlockTest, ANodeBlockOf4_8GBIsWrittenReadAppendedBesideReplacedAndFreed)
{
    const size_t kNodes = 400000000;
    const double kBlock = 12.0 * kNodes;
    const std::string why = lacking(2 * kBlock / 1e9 + 1.5, 12);
    if (!why.empty()) GTEST_SKIP() << why;
    const int level = GetParam();
    const std::string path = m_dir.file("big.qmfx");
    inChild("write", [&] { return createFile(path, level, 1, kNodes); }, kBlock);
    expectPeersPass(m_dir, path, kNodes);
    // The caller gets a copy of the nodes back.
    inChild("read", [&] {
        File file;
        return file.open(zek::Str(path.c_str())) && nodesRead(file, 1, kNodes, 0) && file.close();
    }, 2 * kBlock);
    if (level != 0) return;

    inChild("append beside", [&] { return appendNodes(path, 3, 10, 0); }, 0);
    const RunResult seven = Shell("7z t '" + path + "'");
    EXPECT_EQ(seven.rc, 0) << seven.out;
    inChild("replace", [&] { return appendNodes(path, 1, kNodes, 1); }, kBlock);
    expectPeersPass(m_dir, path, kNodes, 1);
    inChild("read replaced", [&] {
        File file;
        return file.open(zek::Str(path.c_str())) && nodesRead(file, 1, kNodes, 1) && nodesRead(file, 3, 10, 0) &&
               file.close();
    }, 2 * kBlock);
    inChild("free", [&] { return appendNodes(path, 1, 10, 2); }, 0);
    EXPECT_LT(fileSize(path), std::uint64_t(1) << 20);
    expectPeersPass(m_dir, path, 10, 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, BigNodeBlockTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) { return p.param ? "Deflated" : "Stored"; });

// Two stored blocks of 2.16 GB, then block 1 written again small: the file
// stays past 4 GiB and starts with a record its directory lists, a copy of a
// small one, so that 7z tests it; the streaming readers find every entry.
TEST_F(BigEntryTest, SevenZipTestsAFilePast4GiBWhoseFirstRecordAnAppendFreed)
{
    const size_t kNodes = 180000000;
    const std::string why = lacking(12.0 * kNodes / 1e9 + 1.5, 6);
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string path = m_dir.file("two.qmfx");
    inChild("write", [&] { return createFile(path, 0, 2, kNodes); }, 12.0 * kNodes);
    inChild("free", [&] { return appendNodes(path, 1, 10, 1); }, 0);
    EXPECT_GT(fileSize(path), std::uint64_t(4) << 30);
    const RunResult listing = Shell("7z l -slt '" + path + "'");
    EXPECT_EQ(listing.rc, 0) << listing.out;
    EXPECT_EQ(listing.out.find("zipkit-free"), std::string::npos);
    expectPeersPass(m_dir, path, 10, 1);
    expectStreams(m_dir, path);
    const RunResult values = Python(m_dir, kCheckValues, {path, "Database000/Nodes/Nodes0002.dat", std::to_string(kNodes), "0"});
    EXPECT_EQ(values.out, "ok\n");
}

} // namespace test_zekqmfxBigEntry
