// Large entries deflated on the worker threads: every peer reads the joined
// stream, at every level, with and without a password, for entries of one,
// two, many and exactly-threshold pieces; the serial and parallel paths give
// the same data, sizes within half a percent, and failures reach the caller.

#include "ZipTestSupport.h"

#include "detail/ZipParallelDeflate.h"
#include "detail/ZipWorkers.h"
#include "qdlTestSupport.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace test_ZipParallel {

using namespace zipkit;
using namespace zktest;

namespace {

const char* kPassword = "Parallel pass 7";
constexpr std::size_t kPiece = 65536;
constexpr std::size_t kThreshold = 4 * kPiece;

// Text with stretches of noise, so that pieces differ in how well they pack
// and some end in stored blocks.
std::string Mixed(std::size_t n, unsigned seed)
{
    std::string s = Compressible(n, seed);
    for (std::size_t at = 3 * kPiece / 2; at + 20000 < n; at += 5 * kPiece)
        s.replace(at, 20000, Random(20000, seed + static_cast<unsigned>(at)));
    return s;
}

struct Entry {
    std::string name;
    std::string data;
    int level;
    bool parallel;  // large enough for the worker threads
};

// Entries of 1, 2, threshold, threshold + 1 byte and many pieces at levels 1, 5 and 9.
std::vector<Entry> Entries()
{
    const std::size_t sizes[] = {kPiece, 2 * kPiece + 7, kThreshold, kThreshold + 1, 37 * kPiece + 1234};
    std::vector<Entry> entries;
    unsigned seed = 1;
    for (int level : {1, 5, 9})
        for (std::size_t size : sizes) {
            const std::string name = "L" + std::to_string(level) + "-" + std::to_string(size) + ".bin";
            entries.push_back({name, Mixed(size, seed++), level, size >= kThreshold});
        }
    return entries;
}

// An entry's pieces: sizes that vary, with empty pieces and pieces shorter
// than the window, so that a dictionary comes from a short piece before.
std::vector<std::size_t> PieceCuts(std::size_t size)
{
    const std::size_t kSizes[] = {kPiece, 100, 0, 3 * kPiece / 2, 40000, 7};
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0, i = 0; at < size; ++i) {
        const std::size_t n = std::min(kSizes[i % 6], size - at);
        cuts.push_back(n);
        at += n;
    }
    return cuts;
}

// Adds the entries as pieces cut by PieceCuts, each piece made by the source
// from the entry's bytes; fail (if set) throws instead of making that piece.
bool AddPieces(ZipArchive& zip, const Entry& e, std::size_t fail = ~std::size_t(0))
{
    const std::vector<std::size_t> cuts = PieceCuts(e.data.size());
    std::vector<std::size_t> starts(cuts.size() + 1, 0);
    for (std::size_t k = 0; k < cuts.size(); ++k)
        starts[k + 1] = starts[k] + cuts[k];
    const std::size_t room = 3 * kPiece / 2;
    const ZipPieceSource source = [&](std::size_t k, unsigned char* buf, std::size_t n) -> std::size_t {
        if (k == fail)
            throw std::runtime_error("no values");
        EXPECT_EQ(n, room);
        std::memcpy(buf, e.data.data() + starts[k], cuts[k]);
        return cuts[k];
    };
    return zip.AddNewFilePieces(source, cuts.size(), room, e.name, e.level);
}

class ZipKitParallel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = detail::ParallelDeflateConfig();
        if (detail::Workers::AvailableProcessors() < 2)
            GTEST_SKIP() << "a single processor: every entry takes the serial path";
        detail::ParallelDeflateConfig().threshold = kThreshold;
        detail::ParallelDeflateConfig().piece = kPiece;
        detail::ParallelDeflateConfig().threads = 0;
    }
    void TearDown() override { detail::ParallelDeflateConfig() = m_saved; }

    // Writes the entries (as pieces by AddPieces with pieces); threads 1 forces the serial path.
    static void Write(const std::string& path, const std::vector<Entry>& entries, bool encrypted, int threads = 0,
                      bool pieces = false)
    {
        detail::ParallelDeflateConfig().threads = threads;
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        if (encrypted) {
            zip.SetEncryptionMethod(ZipArchive::encWinZipAes256);
            zip.SetPassword(kPassword);
        }
        for (const Entry& e : entries)
            ASSERT_TRUE(pieces ? AddPieces(zip, e) : Add(zip, e.name, e.data, e.level)) << e.name;
        zip.Close();
        detail::ParallelDeflateConfig().threads = 0;
    }

    static std::map<std::string, std::uint64_t> CompressedSizes(const std::string& path)
    {
        std::map<std::string, std::uint64_t> sizes;
        ZipArchive zip;
        EXPECT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
        for (std::size_t i = 0; i < zip.GetCount(); ++i) {
            const ZipFileHeader* h = zip.GetFileInfo(static_cast<ZipIndex>(i));
            sizes[h->GetFileName()] = h->GetComprSize();
        }
        return sizes;
    }

    static void ExpectKitReads(const std::string& path, const std::vector<Entry>& entries, bool encrypted)
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
        if (encrypted)
            zip.SetPassword(kPassword);
        for (const Entry& e : entries)
            EXPECT_TRUE(Read(zip, e.name) == e.data) << e.name;
    }

    // libzip (checking the CRC as it reads to the end), unzip, 7z and Python's
    // zipfile read the entries.
    static void ExpectPeersRead(const TempDir& dir, const std::string& path, const std::vector<Entry>& entries)
    {
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        ASSERT_NE(za, nullptr) << "libzip error " << err;
        for (const Entry& e : entries) {
            zip_file_t* f = zip_fopen(za, e.name.c_str(), 0);
            ASSERT_NE(f, nullptr) << e.name << ": " << zip_strerror(za);
            std::string got(e.data.size() + 1, '\0');
            std::size_t used = 0;
            zip_int64_t n;
            while ((n = zip_fread(f, &got[used], got.size() - used)) > 0)
                used += static_cast<std::size_t>(n);
            EXPECT_GE(n, 0) << e.name << ": " << zip_file_strerror(f);
            got.resize(used);
            EXPECT_TRUE(got == e.data) << e.name;
            zip_fclose(f);
        }
        zip_close(za);

        ASSERT_TRUE(HaveTool("unzip") && HaveTool("7z")) << "run scripts/deps.sh --test";
        const RunResult unzip = Shell("unzip -t '" + path + "'");
        EXPECT_EQ(unzip.rc, 0) << unzip.out;
        EXPECT_NE(unzip.out.find("No errors detected"), std::string::npos) << unzip.out;
        const RunResult seven = Shell("7z t '" + path + "'");
        EXPECT_EQ(seven.rc, 0) << seven.out;
        EXPECT_NE(seven.out.find("Everything is Ok"), std::string::npos) << seven.out;
        const RunResult py = Python(dir, "import zipfile\n"
                                         "z = zipfile.ZipFile('" + path + "')\n"
                                         "assert z.testzip() is None\n"
                                         "print(sum(len(z.read(i)) for i in z.infolist()))\n");
        ASSERT_EQ(py.rc, 0) << py.out;
        std::size_t total = 0;
        for (const Entry& e : entries)
            total += e.data.size();
        EXPECT_EQ(py.out, std::to_string(total) + "\n");
    }

    // The bytes of an archive of one small entry, to append to.
    static std::string OneEntryArchive()
    {
        FailingFile file("", ~0ull);
        ZipArchive zip;
        EXPECT_TRUE(zip.Open(file, ZipArchive::zipCreate));
        EXPECT_TRUE(Add(zip, "first.txt", "kept"));
        zip.Close();
        return file.Content();
    }

    // The stored bytes of every entry, walked from the local headers in archive order.
    static std::map<std::string, std::string> StoredBytes(const std::string& path)
    {
        const std::string file = ReadFile(path);
        std::map<std::string, std::string> stored;
        ZipArchive zip;
        EXPECT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
        std::size_t at = 0;
        for (std::size_t i = 0; i < zip.GetCount() && at + 30 <= file.size(); ++i) {
            const auto u16 = [&](std::size_t k) {
                return static_cast<std::size_t>(static_cast<unsigned char>(file[k]) |
                                                static_cast<unsigned char>(file[k + 1]) << 8);
            };
            // Records need not lie in directory order: the name comes from the local header.
            const ZipFileHeader* h = zip.GetFileInfo(zip.FindFile(file.substr(at + 30, u16(at + 26)), ZipArchive::ffCaseSens));
            if (!h)
                break;
            const std::size_t data = at + 30 + u16(at + 26) + u16(at + 28);
            stored[h->GetFileName()] = file.substr(data, static_cast<std::size_t>(h->GetComprSize()));
            at = data + static_cast<std::size_t>(h->GetComprSize());
        }
        return stored;
    }

private:
    detail::ParallelDeflateSettings m_saved;
};

} // namespace

TEST_F(ZipKitParallel, EveryPeerReadsTheJoinedStreamAndTheSerialPathReadsTheSame)
{
    TempDir dir;
    const std::vector<Entry> entries = Entries();
    const std::string parallel = dir.File("parallel.zip"), serial = dir.File("serial.zip");
    Write(parallel, entries, false);
    Write(serial, entries, false, 1);
    ExpectKitReads(parallel, entries, false);
    ExpectKitReads(serial, entries, false);

    // Only the large entries took the other path; none grew by more than the flush markers.
    const auto pSizes = CompressedSizes(parallel), sSizes = CompressedSizes(serial);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        const std::uint64_t p = pSizes.at(e.name), s = sSizes.at(e.name);
        if (e.parallel) {
            EXPECT_NE(p, s);
            EXPECT_LE(static_cast<double>(p), 1.005 * static_cast<double>(s) + 64);
        } else {
            EXPECT_EQ(p, s);
        }
    }

    ExpectPeersRead(dir, parallel, entries);
}

TEST_F(ZipKitParallel, EncryptedJoinedStreamsPassSevenZipAndReadBack)
{
    ASSERT_TRUE(HaveTool("7z")) << "run scripts/deps.sh --test";
    TempDir dir;
    const std::vector<Entry> entries = Entries();
    const std::string path = dir.File("aes.zip");
    Write(path, entries, true);
    ExpectKitReads(path, entries, true);
    // 7z checks each entry's authentication code and inflates it to its size.
    const RunResult x = Shell(std::string("7z x -y -p'") + kPassword + "' -o'" + dir.File("x") + "' '" + path + "'");
    ASSERT_EQ(x.rc, 0) << x.out;
    EXPECT_NE(x.out.find("Everything is Ok"), std::string::npos) << x.out;
    for (const Entry& e : entries)
        EXPECT_TRUE(ReadFile(dir.File("x/" + e.name)) == e.data) << e.name;
}

TEST_F(ZipKitParallel, MegabytePiecesStayWithinHalfAPercentOfTheSerialSize)
{
    detail::ParallelDeflateConfig() = detail::ParallelDeflateSettings();
    // Float arrays like a solver's results: a smooth field with low-bit noise.
    std::vector<float> values(3u << 20);
    std::uint32_t noise = 2463534242u;
    for (std::size_t i = 0; i < values.size(); ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        values[i] = static_cast<float>(100.0 * std::sin(1e-5 * static_cast<double>(i)) + 1e-6 * (noise & 0xffff));
    }
    const std::string data(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
    TempDir dir;
    for (int level : {1}) {
        const std::vector<Entry> entries = {{"values.bin", data, level, true}};
        Write(dir.File("p.zip"), entries, false);
        Write(dir.File("s.zip"), entries, false, 1);
        const double p = static_cast<double>(CompressedSizes(dir.File("p.zip")).at("values.bin"));
        const double s = static_cast<double>(CompressedSizes(dir.File("s.zip")).at("values.bin"));
        EXPECT_LE(p, 1.005 * s);
        ExpectKitReads(dir.File("p.zip"), entries, false);
    }
}

TEST_F(ZipKitParallel, EntriesMadeBySourceStoreTheBytesOfTheWholeData)
{
    TempDir dir;
    std::vector<Entry> entries = Entries();
    entries.push_back({"stored.bin", Mixed(kThreshold + 3, 99), 0, false});
    for (int threads : {0, 1}) {
        SCOPED_TRACE(threads);
        const std::string whole = dir.File("whole.zip"), made = dir.File("made.zip");
        Write(whole, entries, false, threads);
        detail::ParallelDeflateConfig().threads = threads;
        {
            ZipArchive zip;
            ASSERT_TRUE(zip.Open(made, ZipArchive::zipCreate));
            for (const Entry& e : entries) {
                const ZipEntrySource source = [&e](std::uint64_t offset, unsigned char* buf, std::size_t n) {
                    ASSERT_LE(offset + n, e.data.size());
                    std::memcpy(buf, e.data.data() + offset, n);
                };
                ASSERT_TRUE(zip.AddNewFile(source, e.data.size(), e.name, e.level)) << e.name;
            }
            zip.Close();
        }
        detail::ParallelDeflateConfig().threads = 0;
        EXPECT_TRUE(StoredBytes(made) == StoredBytes(whole));
        EXPECT_EQ(StoredBytes(made).size(), entries.size());
        ExpectKitReads(made, entries, false);
    }
}

TEST_F(ZipKitParallel, ASourceThatThrowsReachesTheCallerAndLeavesTheArchiveAsItWas)
{
    const std::string data = Mixed(20 * kPiece, 3);
    for (std::uint64_t failAt : {std::uint64_t(0), std::uint64_t(7 * kPiece + 5), std::uint64_t(19 * kPiece)}) {
        for (int threads : {0, 1}) {
            SCOPED_TRACE(std::to_string(failAt) + " " + std::to_string(threads));
            const std::string before = OneEntryArchive();
            FailingFile appended(before, ~0ull);
            detail::ParallelDeflateConfig().threads = threads;
            ZipArchive zip;
            ASSERT_TRUE(zip.Open(appended, ZipArchive::zipOpen));
            const ZipEntrySource source = [&](std::uint64_t offset, unsigned char* buf, std::size_t n) {
                if (offset <= failAt && failAt < offset + n)
                    throw std::runtime_error("no values");
                std::memcpy(buf, data.data() + offset, n);
            };
            std::string what;
            try {
                zip.AddNewFile(source, data.size(), "big.bin", 1);
            } catch (const std::runtime_error& e) {
                what = e.what();
            }
            detail::ParallelDeflateConfig().threads = 0;
            EXPECT_EQ(what, "no values");
            zip.Close(ZipArchive::afAfterException);
            EXPECT_TRUE(appended.Content() == before);
        }
    }
}

TEST_F(ZipKitParallel, AFailedWriteReachesTheCallerAndTheArchiveStaysReadable)
{
    const std::string big = Random(40 * kPiece, 77);  // deflated output reaches the file during the add
    for (std::uint64_t budget : {std::uint64_t(1000), std::uint64_t(3 * kPiece)}) {
        SCOPED_TRACE(budget);
        const std::string before = OneEntryArchive();
        FailingFile appended(before, budget);
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(appended, ZipArchive::zipOpen));
        EXPECT_EQ(CauseOf([&] { Add(zip, "big.bin", big, 1); }), ZipException::fileError);
        zip.Close(ZipArchive::afAfterException);
        EXPECT_TRUE(appended.Content() == before);
    }
}

TEST_F(ZipKitParallel, EntriesOfPiecesHoldTheirPiecesJoinedForEveryPeer)
{
    TempDir dir;
    std::vector<Entry> entries = Entries();
    entries.push_back({"stored.bin", Mixed(kThreshold + 3, 99), 0, false});
    entries.push_back({"short.bin", "short", 1, false});
    entries.push_back({"empty.bin", "", 1, false});
    for (const bool encrypted : {false, true}) {
        for (const int threads : {0, 1}) {
            SCOPED_TRACE(std::to_string(encrypted) + " " + std::to_string(threads));
            const std::string path = dir.File("pieces.zip");
            Write(path, entries, encrypted, threads, true);
            ExpectKitReads(path, entries, encrypted);
            if (!encrypted) {
                ExpectPeersRead(dir, path, entries);
                // Against one stream: the sync flushes, and a piece after a
                // short one primed with that alone.
                Write(dir.File("whole.zip"), entries, false, 1);
                const auto pSizes = CompressedSizes(path), wSizes = CompressedSizes(dir.File("whole.zip"));
                for (const Entry& e : entries)
                    EXPECT_LE(static_cast<double>(pSizes.at(e.name)), 1.02 * static_cast<double>(wSizes.at(e.name)) + 64)
                        << e.name;
            } else {
                const RunResult x = Shell(std::string("7z t -p'") + kPassword + "' '" + path + "'");
                EXPECT_EQ(x.rc, 0) << x.out;
            }
        }
    }
}

TEST_F(ZipKitParallel, APieceThatThrowsReachesTheCallerAndLeavesTheArchiveAsItWas)
{
    const Entry e{"big.bin", Mixed(20 * kPiece, 3), 1, true};
    const std::size_t pieces = PieceCuts(e.data.size()).size();
    for (const int level : {0, 1}) {
        for (const std::size_t fail : {std::size_t(0), pieces / 2, pieces - 1}) {
            for (const int threads : {0, 1}) {
                SCOPED_TRACE(std::to_string(level) + " " + std::to_string(fail) + " " + std::to_string(threads));
                const std::string before = OneEntryArchive();
                FailingFile appended(before, ~0ull);
                detail::ParallelDeflateConfig().threads = threads;
                ZipArchive zip;
                ASSERT_TRUE(zip.Open(appended, ZipArchive::zipOpen));
                std::string what;
                try {
                    AddPieces(zip, {e.name, e.data, level, true}, fail);
                } catch (const std::runtime_error& x) {
                    what = x.what();
                }
                detail::ParallelDeflateConfig().threads = 0;
                EXPECT_EQ(what, "no values");
                zip.Close(ZipArchive::afAfterException);
                EXPECT_TRUE(appended.Content() == before);
            }
        }
    }
    // A piece longer than its room is refused, not written.
    ZipMemFile mem;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    const ZipPieceSource tooLong = [](std::size_t, unsigned char*, std::size_t room) { return room + 1; };
    EXPECT_EQ(CauseOf([&] { zip.AddNewFilePieces(tooLong, 3, 10, "long.bin", 1); }), ZipException::generic);
    zip.Close(ZipArchive::afAfterException);
}

TEST_F(ZipKitParallel, AForkedChildDeflatesWithItsOwnThreads)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer starts no threads in a forked child";
#endif
    TempDir dir;
    const std::vector<Entry> entries = {{"big.bin", Mixed(20 * kPiece, 5), 1, true}};
    Write(dir.File("parent.zip"), entries, false);  // the parent's pool runs
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60);  // a child waiting for the parent's threads would hang
        ZipArchive zip;
        bool ok = zip.Open(dir.File("child.zip"), ZipArchive::zipCreate) && Add(zip, "big.bin", entries[0].data, 1);
        zip.Close();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectKitReads(dir.File("child.zip"), entries, false);
    EXPECT_EQ(CompressedSizes(dir.File("child.zip")), CompressedSizes(dir.File("parent.zip")));
}

// The C library reads a changed TZ at the next mktime, under its time zone lock,
// which a child does not get back: with TZ naming a FIFO, a thread of the kit
// reading an entry's time stays inside that lock until the FIFO is closed. A
// fork meanwhile waits for it, and the child then stamps entries of its own.
TEST(ZipKitFork, AForkWaitsUntilTheKitLeavesTheTimeZoneFunctions)
{
    TempDir dir;
    const std::string zone = dir.File("zone");
    ASSERT_EQ(mkfifo(zone.c_str(), 0600), 0);
    const char* was = std::getenv("TZ");
    const std::string saved = was ? was : "";
    ASSERT_EQ(setenv("TZ", (":" + zone).c_str(), 1), 0);

    std::thread reader([] { ZipFileHeader().GetTime(); });
    int writeEnd = -1;  // opens once the reader has the FIFO open
    ASSERT_TRUE(qdltest::waitUntil([&] { return (writeEnd = open(zone.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }))
        << "the reader did not open the time zone file";

    std::atomic<pid_t> child{-1};
    std::atomic<int> forkerTid{0};
    std::thread forker([&] {
        forkerTid = static_cast<int>(gettid());
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(20);  // a child left with the lock held would hang here
            ZipArchive zip;
            bool ok = zip.Open(dir.File("child.zip"), ZipArchive::zipCreate) && Add(zip, "a.txt", "child", 0);
            zip.Close();
            _exit(ok ? 0 : 1);
        }
        child = pid;
    });
    // The fork either waits for the reader (its thread asleep on a lock) or went through.
    EXPECT_TRUE(qdltest::waitUntil([&] {
        return child.load() != -1 || (forkerTid.load() && qdltest::threadWaitsInFutex(forkerTid.load()));
    }));
    const bool forkedWhileInside = child.load() != -1;
    close(writeEnd);  // the reader finds no zone and leaves
    reader.join();
    forker.join();
    if (was)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    EXPECT_FALSE(forkedWhileInside);
    ASSERT_GT(child.load(), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child.load(), &status, 0), child.load());
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const RunResult peer = Shell("unzip -p '" + dir.File("child.zip") + "' a.txt");
    EXPECT_EQ(peer.rc, 0);
    EXPECT_EQ(peer.out, "child");
}

} // namespace test_ZipParallel
