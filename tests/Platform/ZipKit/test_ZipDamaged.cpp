// Damaged archives fail with a kit error, never a crash, a hang or a large
// allocation: a set of inconsistent archives each with its expected cause,
// every truncation and bit flip of real archives, and failing writes.

#include "ZipTestSupport.h"
#include "qdlTestSupport.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace test_ZipDamaged {

using namespace zipkit;
using namespace zktest;

namespace {

void Put16(std::string& s, unsigned v) { s.push_back(char(v & 0xff)); s.push_back(char((v >> 8) & 0xff)); }
void Put32(std::string& s, std::uint32_t v) { Put16(s, v & 0xffff); Put16(s, v >> 16); }
void Put64(std::string& s, std::uint64_t v) { Put32(s, std::uint32_t(v)); Put32(s, std::uint32_t(v >> 32)); }

std::string RawDeflate(const std::string& data)
{
    z_stream zs{};
    deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, data.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::uint32_t Crc(const std::string& s) { return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size()))); }

// One hand-made entry: every field as it will stand in the file.
struct RawEntry {
    std::string name = "a.txt";
    std::string stored = "hello";  // the bytes after the local header
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = Crc("hello");
    std::uint32_t compr = 5, uncompr = 5;
    std::string centralExtra;
    std::int64_t offset = -1;       // local header offset; -1: where it is
    std::int32_t nameLen = -1;      // central name length; -1: the name's
    std::uint32_t localSig = 0x04034b50;
};

struct RawEnd {
    std::int64_t count = -1;        // -1: the real count
    std::int64_t cdOffset = -1;
    std::uint16_t disk = 0;
    std::string beforeEnd;          // bytes between directory and end record
};

std::string Build(std::vector<RawEntry> entries, const RawEnd& end = RawEnd())
{
    std::string zip;
    std::vector<std::uint32_t> offsets;
    for (const RawEntry& e : entries) {
        offsets.push_back(static_cast<std::uint32_t>(zip.size()));
        Put32(zip, e.localSig);
        Put16(zip, 20); Put16(zip, e.flags); Put16(zip, e.method); Put16(zip, 0); Put16(zip, 0x21);
        Put32(zip, e.crc); Put32(zip, e.compr); Put32(zip, e.uncompr);
        Put16(zip, static_cast<unsigned>(e.name.size())); Put16(zip, 0);
        zip += e.name + e.stored;
    }
    const std::size_t cdAt = zip.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RawEntry& e = entries[i];
        Put32(zip, 0x02014b50);
        Put16(zip, 20); Put16(zip, 20); Put16(zip, e.flags); Put16(zip, e.method); Put16(zip, 0); Put16(zip, 0x21);
        Put32(zip, e.crc); Put32(zip, e.compr); Put32(zip, e.uncompr);
        Put16(zip, e.nameLen >= 0 ? unsigned(e.nameLen) : unsigned(e.name.size()));
        Put16(zip, static_cast<unsigned>(e.centralExtra.size())); Put16(zip, 0);
        Put16(zip, 0); Put16(zip, 0); Put32(zip, 0);
        Put32(zip, e.offset >= 0 ? std::uint32_t(e.offset) : offsets[i]);
        zip += e.name + e.centralExtra;
    }
    const std::size_t cdSize = zip.size() - cdAt;
    zip += end.beforeEnd;
    Put32(zip, 0x06054b50);
    Put16(zip, end.disk); Put16(zip, end.disk);
    const unsigned count = end.count >= 0 ? unsigned(end.count) : unsigned(entries.size());
    Put16(zip, count); Put16(zip, count);
    Put32(zip, static_cast<std::uint32_t>(cdSize));
    Put32(zip, end.cdOffset >= 0 ? std::uint32_t(end.cdOffset) : std::uint32_t(cdAt));
    Put16(zip, 0);
    return zip;
}

RawEntry Deflated(const std::string& data)
{
    RawEntry e;
    e.stored = RawDeflate(data);
    e.method = 8;
    e.crc = Crc(data);
    e.compr = static_cast<std::uint32_t>(e.stored.size());
    e.uncompr = static_cast<std::uint32_t>(data.size());
    return e;
}

std::string Zip64Extra(std::uint64_t uncompr)
{
    std::string x;
    Put16(x, 1); Put16(x, 8); Put64(x, uncompr);
    return x;
}

enum Stage { atOpen, atExtract };

// Cause of the first failure when the archive is opened and every entry read.
int Failure(const std::string& bytes, Stage* stage = nullptr, const char* password = nullptr)
{
    ZipMemFile mem(const_cast<char*>(bytes.data()), bytes.size(), 0);
    ZipArchive zip;
    if (stage) *stage = atOpen;
    int cause = CauseOf([&] { zip.Open(mem, ZipArchive::zipOpenReadOnly); });
    if (cause >= 0)
        return cause;
    if (password)
        zip.SetPassword(password);
    if (stage) *stage = atExtract;
    for (std::size_t i = 0; i < zip.GetCount(); ++i) {
        ZipMemFile out;
        cause = CauseOf([&] { zip.ExtractFile(static_cast<ZipIndex>(i), out); });
        if (cause >= 0)
            return cause;
    }
    return -1;
}

} // namespace

TEST(ZipKitDamaged, HandMadeBaseArchiveIsSound)
{
    EXPECT_EQ(Failure(Build({RawEntry(), Deflated(Compressible(3000, 1))})), -1);
}

TEST(ZipKitDamaged, InconsistentArchivesFailWithTheirCause)
{
    const int bad = ZipException::badZipFile, unsupported = ZipException::notSupported;
    RawEntry e;
    struct Case { const char* what; std::string bytes; Stage stage; int cause; };
    std::vector<Case> cases;
    auto add = [&](const char* what, std::string bytes, Stage stage, int cause) {
        cases.push_back({what, std::move(bytes), stage, cause});
    };
    add("empty file", "", atOpen, bad);
    add("no end record", Random(5000, 2), atOpen, bad);
    { RawEnd end; end.count = 7; add("count beyond the directory", Build({e}, end), atOpen, bad); }
    { RawEnd end; end.cdOffset = 100000; add("directory past the end", Build({e}, end), atOpen, bad); }
    { RawEnd end; end.disk = 1; add("volume number", Build({e}, end), atOpen, unsupported); }
    { RawEntry x = e; x.nameLen = 5000; add("name runs past the directory", Build({x}), atOpen, bad); }
    { RawEntry x = e; x.centralExtra = std::string("\x55\x66\xff\x00", 4); add("extra field runs past its record", Build({x}), atOpen, bad); }
    { RawEntry x = e; x.uncompr = 0xffffffff; x.centralExtra = std::string("\x01\x00\x00\x00", 4); add("zip64 field too short", Build({x}), atOpen, bad); }
    { RawEntry x = e; x.offset = 5000; add("local header past the directory", Build({x}), atOpen, bad); }
    { RawEntry x = e; x.compr = 4000; add("data size past the directory", Build({x}), atOpen, bad); }
    { RawEntry x = e; x.method = 99; x.flags = 1; add("AES method without its field", Build({x}), atOpen, bad); }
    {
        RawEnd end;  // a Zip64 locator naming a record that is not there
        Put32(end.beforeEnd, 0x07064b50); Put32(end.beforeEnd, 0); Put64(end.beforeEnd, 1u << 30); Put32(end.beforeEnd, 1);
        add("zip64 locator outside the archive", Build({e}, end), atOpen, bad);
    }
    { RawEntry x = e; x.localSig = 0x12345678; add("local signature", Build({x}), atExtract, bad); }
    { RawEntry x = e; x.uncompr = 6; add("stored sizes differ", Build({x}), atExtract, bad); }
    { RawEntry x = e; x.crc ^= 1; add("CRC", Build({x}), atExtract, ZipException::badCrc); }
    { RawEntry x = e; x.method = 14; add("LZMA method", Build({x}), atExtract, unsupported); }
    { RawEntry x = e; x.flags = 1; add("traditional encryption", Build({x}), atExtract, unsupported); }
    { RawEntry x = Deflated(Compressible(1000, 3)); x.uncompr = 10; add("deflate longer than declared", Build({x}), atExtract, bad); }
    { RawEntry x = Deflated(Compressible(1000, 3)); x.uncompr = 2000; add("deflate shorter than declared", Build({x}), atExtract, bad); }
    {
        RawEntry x = Deflated(Compressible(100000, 4));
        x.stored.resize(x.stored.size() / 2);
        x.compr = static_cast<std::uint32_t>(x.stored.size());
        add("deflate stream cut", Build({x}), atExtract, bad);
    }
    { RawEntry x = e; x.method = 8; x.stored = "\xff\xff\xff\xff\xff"; add("invalid deflate", Build({x}), atExtract, bad); }
    { RawEntry x = e; x.method = 12; x.stored = "BZh9\x31\x41\x59junk"; x.compr = 12; add("invalid bzip2", Build({x}), atExtract, bad); }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        EXPECT_EQ(Failure(c.bytes, &stage), c.cause);
        EXPECT_EQ(stage, c.stage);
    }
}

TEST(ZipKitDamaged, MethodsThatAreNotReadAreNamedWithTheirNumberAndTheEntry)
{
    const std::pair<std::uint16_t, const char*> cases[] = {
        {9, "Deflate64 (method 9)"}, {14, "LZMA (method 14)"}, {93, "Zstandard (method 93)"},
        {95, "XZ (method 95)"},      {98, "PPMd (method 98)"}, {6, "Implode (method 6)"},
        {200, "method 200"},
    };
    for (const auto& c : cases) {
        RawEntry x;
        x.name = "sub/a.txt";
        x.method = c.first;
        const std::string bytes = Build({x});
        ZipMemFile mem(const_cast<char*>(bytes.data()), bytes.size(), 0);
        ZipArchive zip;
        zip.Open(mem, ZipArchive::zipOpenReadOnly);
        ZipMemFile out;
        try {
            zip.ExtractFile(0, out);
            ADD_FAILURE() << c.second;
        } catch (const ZipException& e) {
            EXPECT_EQ(e.GetCause(), ZipException::notSupported);
            EXPECT_EQ(e.GetErrorDescription(), std::string("The compression of 'sub/a.txt', ") + c.second +
                                                   ", is not supported: only store, deflate and bzip2 are read.");
        }
    }
}

TEST(ZipKitDamaged, DeclaredSizeNeverDrivesAllocation)
{
    // A terabyte declared for ten bytes of deflate data: a quick, clean error.
    RawEntry x = Deflated("0123456789");
    x.uncompr = 0xffffffff;
    x.centralExtra = Zip64Extra(1ull << 40);
    const double start = qdltest::processorSeconds();
    EXPECT_EQ(Failure(Build({x})), ZipException::badZipFile);
    {
        RawEntry stored;
        stored.stored = Random(4000, 5);
        stored.crc = Crc(stored.stored);
        stored.compr = stored.uncompr = 4000;
        // Dense deflate data decode to far more than the archive holds.
        RawEntry dense = Deflated(std::string(200000, 'a'));
        RawEntry sound = Deflated(Compressible(3000, 1));
        sound.name = "b.txt";
        stored.name = "c.txt";
        dense.name = "d.txt";
        const std::string bytes = Build({x, sound, stored, dense});
        ASSERT_LT(bytes.size(), 200000u);
        ZipMemFile mem(const_cast<char*>(bytes.data()), bytes.size(), 0);
        ZipArchive zip;
        zip.Open(mem, ZipArchive::zipOpenReadOnly);
        EXPECT_LE(zip.GetReservableSize(0), 1032u * x.compr);  // what the deflate data can reach
        EXPECT_EQ(zip.GetReservableSize(1), 3000u);            // sound entries: their sizes
        EXPECT_EQ(zip.GetReservableSize(2), 4000u);
        EXPECT_EQ(zip.GetReservableSize(3), 200000u);
        EXPECT_EQ(zip.GetReservableSize(4), 0u);
    }
    // A zip bomb declaring its true size is bounded by that size, not by memory.
    RawEntry bomb = Deflated(std::string(1 << 20, '\0'));
    bomb.uncompr = 1000;
    EXPECT_EQ(Failure(Build({bomb})), ZipException::badZipFile);
    EXPECT_LT(qdltest::processorSeconds() - start, 2.0);  // processor time: busy cores do not count
}

namespace {

std::string SmallArchive(bool encrypted, std::map<std::string, std::string>& contents)
{
    contents = {{"QMF.xml", "<QMF><Database ID=\"1\"/></QMF>"},
                {"d/n.dat", Compressible(300, 5)},
                {"s.bin", "stored bytes"}};
    ZipMemFile mem;
    ZipArchive zip;
    zip.Open(mem, ZipArchive::zipCreate);
    zip.SetEncryptionMethod(ZipArchive::encWinZipAes256);
    for (const auto& [name, data] : contents) {
        // One encrypted entry: each key derivation costs a millisecond.
        zip.SetPassword(encrypted && name == "d/n.dat" ? "pw" : "");
        Add(zip, name, data, name == "s.bin" ? 0 : 6);
    }
    zip.Close();
    return Bytes(mem);
}

// Opens and reads everything; only kit errors may come out, and what reads
// without one is what was written.
bool ReadsCleanly(const std::string& bytes, const std::map<std::string, std::string>& contents)
{
    ZipMemFile mem(const_cast<char*>(bytes.data()), bytes.size(), 0);
    ZipArchive zip;
    bool allGood = true;
    try {
        zip.Open(mem, ZipArchive::zipOpenReadOnly);
        zip.SetPassword("pw");
    } catch (const ZipException&) {
        return false;
    }
    for (std::size_t i = 0; i < zip.GetCount(); ++i) {
        const ZipFileHeader* h = zip.GetFileInfo(static_cast<ZipIndex>(i));
        ZipMemFile out;
        try {
            if (!zip.ExtractFile(static_cast<ZipIndex>(i), out)) {
                allGood = false;
                continue;
            }
        } catch (const ZipException&) {
            allGood = false;
            continue;
        }
        std::string name = h->GetFileName();
        for (char& c : name)
            if (c == '\\')
                c = '/';
        auto it = contents.find(name);
        if (it != contents.end()) {
            EXPECT_EQ(Bytes(out), it->second) << h->GetFileName();
        } else {
            allGood = false;
        }
    }
    return allGood && zip.GetCount() == contents.size();
}

} // namespace

TEST(ZipKitDamaged, EveryTruncationFailsCleanly)
{
    for (bool encrypted : {false, true}) {
        std::map<std::string, std::string> contents;
        const std::string full = SmallArchive(encrypted, contents);
        ASSERT_TRUE(ReadsCleanly(full, contents));
        for (std::size_t cut = 0; cut < full.size(); ++cut)
            EXPECT_FALSE(ReadsCleanly(full.substr(0, cut), contents)) << "cut at " << cut;
    }
}

TEST(ZipKitDamaged, EveryBitFlipIsCaughtOrHarmless)
{
    for (bool encrypted : {false, true}) {
        std::map<std::string, std::string> contents;
        const std::string full = SmallArchive(encrypted, contents);
        // Every byte gets a flip; the bit moves from byte to byte, so every bit
        // position of every field is reached. QMFX_BIG_TESTS flips every bit
        // (of the encrypted archive two a byte).
        const bool all = qdltest::bigTestsWanted();
        const int bits = all ? (encrypted ? 2 : 8) : 1;
        for (std::size_t i = 0; i < full.size(); ++i)
            for (int b = 0; b < bits; ++b) {
                std::string flipped = full;
                const std::size_t bit = all ? (encrypted ? (i + 3 * b) % 8 : b) : (i * 3 + (encrypted ? 1 : 0)) % 8;
                flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
                ReadsCleanly(flipped, contents);
            }
    }
}

namespace {

// Adds (below folder; one entry of bigBytes, which is written at once),
// replaces and stages entries, then closes; false when a write failed (the
// archive is then closed in abort mode, as the archive layer does).
bool ChangeArchive(ZipAbstractFile& file, int mode, const std::string& folder = std::string(),
                   std::size_t bigBytes = 3 << 19)
{
    ZipArchive zip;
    try {
        zip.Open(file, mode);
        static const std::string big = Random(3 << 19, 6);
        Add(zip, folder + "big.dat", big.substr(0, bigBytes), 0);
        Add(zip, folder + "small.dat", Compressible(5000, 7), 1);
        if (zip.FindFile("QMF.xml") >= 0)
            zip.RemoveFile(zip.FindFile("QMF.xml"));
        Add(zip, "QMF.xml", "<QMF version=\"3\"/>");
        ZipFileHeader h(folder + "staged.txt");
        zip.OpenNewFile(h);
        zip.WriteNewFile("staged text", 11);
        zip.CloseNewFile();
        zip.Close();
        return true;
    } catch (const ZipException& e) {
        EXPECT_EQ(e.GetCause(), ZipException::fileError);
        zip.Close(ZipArchive::afAfterException);
        return false;
    }
}

// The archive ChangeArchive creates on an empty file; empty when that fails.
std::string CreatedArchive(std::size_t bigBytes = 3 << 19)
{
    FailingFile file("", ~0ull);
    return ChangeArchive(file, ZipArchive::zipCreate, std::string(), bigBytes) ? file.Content() : std::string();
}

} // namespace

TEST(ZipKitDamaged, FailedWritesKeepTheLastGoodState)
{
    const std::string base = CreatedArchive();
    ASSERT_FALSE(base.empty());
    // Budgets that end inside each kind of record: headers, data, patches, directory.
    // Steps prime to the record sizes, so the budgets end at ever other offsets
    // within them; QMFX_BIG_TESTS takes every byte of both ranges.
    const bool all = qdltest::bigTestsWanted();
    std::vector<std::uint64_t> budgets;
    for (std::uint64_t b = 0; b < 200; b += all ? 1 : 11) budgets.push_back(b);
    for (std::uint64_t b = 1 << 19; b < (2u << 20); b += 1 << 19) budgets.push_back(b);
    for (std::uint64_t b = base.size() - 300; b < base.size() + 300; b += all ? 1 : 29) budgets.push_back(b);
    int failedAppends = 0;
    for (std::uint64_t budget : budgets) {
        SCOPED_TRACE(budget);
        FailingFile created("old bytes of another file", budget);
        if (!ChangeArchive(created, ZipArchive::zipCreate)) {
            EXPECT_NE(Failure(created.Content()), -1);  // never a complete-looking archive
        }
        FailingFile appended(base, budget);
        if (!ChangeArchive(appended, ZipArchive::zipOpen)) {
            ++failedAppends;
            EXPECT_TRUE(appended.Content() == base);
        } else {
            EXPECT_EQ(Failure(appended.Content()), -1);
        }
    }
    EXPECT_GT(failedAppends, 20);
}

TEST(ZipKitDamaged, AppendCutOffAnywhereReadsAsTheLastGoodState)
{
    const std::string base = CreatedArchive(1 << 10);
    ASSERT_FALSE(base.empty());
    const std::map<std::string, std::string> before = EntriesOf(base);
    // An append that writes directly (a large entry) and through the buffer,
    // replaces an entry and stages one.
    RecordingFile recorded(base);
    ASSERT_TRUE(ChangeArchive(recorded, ZipArchive::zipOpen, "more\\", 600000));
    const std::map<std::string, std::string> after = EntriesOf(recorded);
    ASSERT_EQ(after.size(), before.size() + 3);
    const std::vector<RecordingFile::Op>& ops = recorded.Ops();
    ASSERT_GT(ops.size(), 3u);

    // Every moment between two writes, and inside each write halfway and
    // before and inside every record it holds (entries, directory, end).
    std::vector<std::pair<std::size_t, std::size_t>> moments;
    for (std::size_t done = 0; done <= ops.size(); ++done) {
        moments.emplace_back(done, 0);
        const std::string& bytes = done < ops.size() ? ops[done].bytes : std::string();
        if (bytes.size() >= 2)
            moments.emplace_back(done, bytes.size() / 2);
        for (const char* sig : {"PK\1\2", "PK\3\4", "PK\5\6", "PK\6\6", "PK\6\7"}) {
            for (std::size_t at = bytes.find(sig); at != std::string::npos; at = bytes.find(sig, at + 1)) {
                if (at > 0)
                    moments.emplace_back(done, at);
                if (at + 10 < bytes.size())
                    moments.emplace_back(done, at + 10);
            }
        }
    }
    int oldStates = 0, newStates = 0;
    for (const auto& [done, part] : moments) {
        SCOPED_TRACE(testing::Message() << "after " << done << " of " << ops.size() << " writes and " << part
                                        << " bytes");
        const std::string cut = recorded.After(done, part);
        bool interrupted = false;
        std::map<std::string, std::string> read;
        ASSERT_EQ(CauseOf([&] { read = EntriesOf(cut, &interrupted); }), -1);
        const bool old = read == before;
        if (old) {
            ++oldStates;
            EXPECT_EQ(interrupted, cut != base);
        } else {
            ++newStates;
            EXPECT_EQ(read, after);
            EXPECT_FALSE(interrupted);
        }
        // The next append continues from that state: what the cut-off one
        // left goes, and the tail is sound again.
        ZipMemFile repaired;
        repaired.WriteAt(0, cut.data(), cut.size());
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(repaired, ZipArchive::zipOpen));
        Add(zip, "next.txt", "next");
        zip.Close();
        std::map<std::string, std::string> expect = read;
        expect["next.txt"] = "next";
        bool stillInterrupted = true;
        EXPECT_EQ(EntriesOf(repaired, &stillInterrupted), expect);
        EXPECT_FALSE(stillInterrupted);
        if (old) {
            EXPECT_LT(repaired.GetLength(), base.size() + 1024);
        }
    }
    EXPECT_GT(oldStates, 3);
    EXPECT_GT(newStates, 0);
}

} // namespace test_ZipDamaged
