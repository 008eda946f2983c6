// The Zip64 forms in small archives: with the kit's threshold lowered to 4,000
// bytes, sizes and offsets from there on take the forms they take from 4 GiB
// on (Zip64 fields in local headers and directory records, Zip64 end records),
// so that every peer checks them without writing 4 GiB. An append that frees
// the first record leaves a record its directory lists at the start: 7z takes
// a file with Zip64 end records whose first local header no directory lists
// for a damaged one ("Headers Error").

#include "ZipTestSupport.h"
#include "detail/ZipFormat.h"
#include "detail/ZipParallelDeflate.h"
#include "qdlTestSupport.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace test_ZipZip64 {

using namespace zipkit;
using namespace zktest;

namespace {

constexpr std::uint64_t kThreshold = 4000;

using Contents = std::map<std::string, std::string>;

// Per entry in file order: name, whether its local header has Zip64 sizes
// (32-bit fields all ones, a Zip64 field with both), and which fields of its
// directory record take the Zip64 form (u: uncompressed size, c: compressed
// size, o: offset); then whether the end records are Zip64 ones. Read from
// the bytes, independently of the kit and of zipfile's decoding.
const char kForms[] = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
eocd = data.rfind(b'PK\x05\x06')
count, cd_size, cd_at = struct.unpack('<10xHII', data[eocd:eocd + 20])
zip64 = data[eocd - 20:eocd - 16] == b'PK\x06\x07'
if zip64:
    z64 = struct.unpack('<Q', data[eocd - 12:eocd - 4])[0]
    count, cd_size, cd_at = struct.unpack('<32xQQQ', data[z64:z64 + 56])
lines, at = [], cd_at
for _ in range(count):
    (sig, crc, csize, usize, nlen, xlen, clen, offset) = struct.unpack('<I12xIIIHHH8xI', data[at:at + 46])
    name = data[at + 46:at + 46 + nlen].decode()
    extra = data[at + 46 + nlen:at + 46 + nlen + xlen]
    values = []
    while extra:
        xid, size = struct.unpack('<HH', extra[:4])
        if xid == 1:
            values = list(struct.unpack('<%dQ' % (size // 8), extra[4:4 + size]))
        extra = extra[4 + size:]
    forms = ''.join(f for f, v in (('u', usize), ('c', csize), ('o', offset)) if v == 0xffffffff)
    assert len(values) == len(forms), name
    real = dict(zip(forms, values))
    offset = real.get('o', offset)
    lsig, lc, lu, lnlen, lxlen = struct.unpack('<I14xIIHH', data[offset:offset + 30])
    lextra = data[offset + 30 + lnlen:offset + 30 + lnlen + lxlen]
    local64 = lc == lu == 0xffffffff
    if local64:
        assert lextra[:4] == b'\x01\x00\x10\x00', name
        assert struct.unpack('<QQ', lextra[4:20]) == (real.get('u', usize), real.get('c', csize)), name
    lines.append((offset, '%s local %s directory %s' % (name, 'zip64' if local64 else '32', forms or '-')))
    at += 46 + nlen + xlen + clen
print('\n'.join(line for _, line in sorted(lines)))
print('end records', 'zip64' if zip64 else '32')
)";

// Every peer reads the archive whole: unzip and 7z test it, zipfile and
// libzip read each entry as expected, bsdtar extracts it from a pipe, and the
// streaming readers (zip_stream.py, checking each record's CRC, and jar) find
// every listed entry from the file's start (fillers aside).
void ExpectPeersRead(const TempDir& dir, const std::string& path, const Contents& expect)
{
    ASSERT_TRUE(HaveTool("unzip") && HaveTool("7z") && HaveTool("bsdtar") && HaveTool("jar"))
        << "run scripts/deps.sh --test";
    const RunResult unzip = Shell("unzip -tq '" + path + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
    const RunResult seven = Shell("7z t '" + path + "'");
    EXPECT_EQ(seven.rc, 0) << seven.out;
    EXPECT_NE(seven.out.find("Everything is Ok"), std::string::npos) << seven.out;
    EXPECT_NE(seven.out.find("Files: " + std::to_string(expect.size())), std::string::npos) << seven.out;
    // Its listing holds the entries alone: no filler, no stub before the archive.
    const RunResult listing = Shell("7z l -slt '" + path + "'");
    EXPECT_EQ(listing.out.find(".zipkit-free"), std::string::npos) << listing.out;
    EXPECT_EQ(listing.out.find("Stub"), std::string::npos) << listing.out;

    const std::string tree = dir.File("expected");
    Shell("rm -rf '" + tree + "' '" + dir.File("bsdtar") + "'");
    for (const auto& [name, data] : expect) {
        Shell("mkdir -p \"$(dirname '" + tree + "/" + name + "')\"");
        WriteFile(tree + "/" + name, data);
    }
    const RunResult py = Python(dir, "import os, zipfile\n"
                                     "z = zipfile.ZipFile('" + path + "')\n"
                                     "assert z.testzip() is None\n"
                                     "for n in z.namelist():\n"
                                     "    assert z.read(n) == open(os.path.join('" + tree + "', n), 'rb').read(), n\n"
                                     "print(len(z.namelist()))\n");
    EXPECT_EQ(py.out, std::to_string(expect.size()) + "\n");
    const RunResult bsdtar = Shell("mkdir '" + dir.File("bsdtar") + "' && cat '" + path + "' | bsdtar -xf - -C '" +
                                   dir.File("bsdtar") + "' && diff -r -x .zipkit-free '" + tree + "' '" +
                                   dir.File("bsdtar") + "'");
    EXPECT_EQ(bsdtar.rc, 0) << bsdtar.out;
    const RunResult stream = Shell("/usr/bin/python3 '" QMFX_ZIP_STREAM_SCRIPT "' '" + path +
                                   "' | grep -v '^\\.zipkit-free$' | sort");
    const RunResult jar = Shell("jar t < '" + path + "' | grep -v '^\\.zipkit-free$' | sort");
    std::string names;
    for (const auto& entry : expect)
        names += entry.first + "\n";
    EXPECT_EQ(stream.out, names);
    EXPECT_EQ(jar.out, names);

    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr) << "libzip error " << err;
    EXPECT_EQ(zip_get_num_entries(za, 0), static_cast<zip_int64_t>(expect.size()));
    for (const auto& [name, data] : expect) {
        zip_file_t* f = zip_fopen(za, name.c_str(), 0);
        ASSERT_NE(f, nullptr) << name;
        std::string got(data.size() + 1, '\0');
        std::size_t used = 0;
        zip_int64_t n;
        while ((n = zip_fread(f, &got[used], got.size() - used)) > 0)
            used += static_cast<std::size_t>(n);
        got.resize(used);
        EXPECT_TRUE(got == data) << name;
        zip_fclose(f);
    }
    zip_close(za);
}

// Lists archives as Java's ZipInputStream (jar's reader) reads them from
// their first byte: a line per file, "ok" or "error", then the names it
// gave. It checks each entry's CRC and ends its listing, with success, at
// the first bytes that are no local header (zeros, a directory).
const char kZipInputStream[] = R"(
import java.io.*;
import java.util.zip.*;

public class Listing {
    public static void main(String[] paths) {
        byte[] buf = new byte[65536];
        for (String path : paths) {
            StringBuilder line = new StringBuilder("ok");
            try (ZipInputStream in = new ZipInputStream(new FileInputStream(path))) {
                for (ZipEntry e; (e = in.getNextEntry()) != null;) {
                    while (in.read(buf) > 0) {
                    }
                    line.append(' ').append(e.getName());
                }
            } catch (Exception e) {
                line = new StringBuilder("error");
            }
            System.out.println(line);
        }
    }
}
)";

// The same from zip_stream.py (argv[1]), which takes anything but a local
// header or the directory where a record should start for an error.
const char kZipStreamListing[] = R"(
import importlib.util, sys
spec = importlib.util.spec_from_file_location('zip_stream', sys.argv[1])
zip_stream = importlib.util.module_from_spec(spec)
spec.loader.exec_module(zip_stream)
for path in sys.argv[2:]:
    try:
        with open(path, 'rb') as f:
            print(' '.join(['ok'] + [name for name, _ in zip_stream.entries(f)]))
    except Exception:
        print('error')
)";

// What zipfile reads of each archive: "ok" and the names it lists after
// testing every entry, or "error".
const char kZipfileListing[] = R"(
import sys, zipfile
for path in sys.argv[1:]:
    try:
        z = zipfile.ZipFile(path)
        print(' '.join(['ok'] + z.namelist()) if z.testzip() is None else 'error')
    except Exception:
        print('error')
)";

// A reader's listing of one archive: whether it succeeded, and the names,
// fillers (".zipkit-free" or a start of it) left out.
struct Listing {
    bool ok = false;
    std::set<std::string> names;
};

std::vector<Listing> ParseListings(const std::string& out)
{
    std::vector<Listing> listings;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        Listing l;
        words >> word;
        l.ok = word == "ok";
        while (words >> word)
            if (std::string(".zipkit-free").compare(0, word.size(), word) != 0)
                l.names.insert(word);
        listings.push_back(l);
    }
    return listings;
}

std::set<std::string> NamesOf(const Contents& c)
{
    std::set<std::string> names;
    for (const auto& entry : c)
        names.insert(entry.first);
    return names;
}

// The name in the local header at the file's start.
std::string FirstName(const std::string& bytes)
{
    if (bytes.size() < 30 || bytes.compare(0, 4, "PK\3\4") != 0)
        return std::string();
    const std::size_t n = static_cast<unsigned char>(bytes[26]) | static_cast<unsigned char>(bytes[27]) << 8;
    return bytes.substr(30, n);
}

// For each archive (argv[3:]): what zipfile (testing every entry), unzip
// (-t, then its listing) and bsdtar from a pipe read, fillers aside: the
// names of "before" (argv[1], a name a line), of "after" (argv[2]),
// "other", or "error" where it refuses the file.
const char kStateListing[] = R"(
import subprocess, sys, zipfile
states = [(label, set(open(path).read().split())) for label, path in zip(('before', 'after'), sys.argv[1:3])]
def which(names):
    names = {n for n in names if n and not '.zipkit-free'.startswith(n) and n != '.zipkit-fill'}
    return next((label for label, s in states if s == names), 'other')
for path in sys.argv[3:]:
    said = []
    try:
        z = zipfile.ZipFile(path)
        said.append(which(z.namelist()) if z.testzip() is None else 'error')
    except Exception:
        said.append('error')
    test = subprocess.run(['unzip', '-tqq', path], capture_output=True)
    names = subprocess.run(['unzip', '-Z1', path], capture_output=True, text=True)
    said.append(which(names.stdout.split('\n')) if test.returncode == 0 and names.returncode == 0 else 'error')
    with open(path, 'rb') as f:
        tar = subprocess.run(['bsdtar', '-tf', '-'], stdin=f, capture_output=True, text=True)
    said.append(which(tar.stdout.split('\n')) if tar.returncode == 0 else 'error')
    print(' '.join(said))
)";

// The bytes of an archive that fill makes in memory, closed.
std::string Created(const std::function<void(ZipArchive&)>& fill)
{
    ZipMemFile mem;
    ZipArchive zip;
    EXPECT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    fill(zip);
    zip.Close();
    return Bytes(mem);
}

bool Holds(const std::set<std::string>& listed, const Contents& state)
{
    const std::set<std::string> names = NamesOf(state);
    return std::includes(listed.begin(), listed.end(), names.begin(), names.end());
}

class ZipKitZip64 : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = detail::Zip64Threshold();
        m_savedParallel = detail::ParallelDeflateConfig();
        detail::Zip64Threshold() = kThreshold;
        detail::ParallelDeflateConfig().threshold = 256u << 10;  // the parallel deflate too
    }
    void TearDown() override
    {
        detail::Zip64Threshold() = m_saved;
        detail::ParallelDeflateConfig() = m_savedParallel;
    }

    std::string Forms(const TempDir& dir, const std::string& path)
    {
        WriteFile(dir.File("forms.py"), kForms);
        const RunResult r = Shell("/usr/bin/python3 '" + dir.File("forms.py") + "' '" + path + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        return r.out;
    }

private:
    std::uint64_t m_saved = 0;
    detail::ParallelDeflateSettings m_savedParallel;
};

} // namespace

TEST_F(ZipKitZip64, EveryFormOfAnEntryPastTheThresholdReadsInEveryPeer)
{
    TempDir dir;
    const std::string path = dir.File("zip64.zip");
    Contents expect = {{"first.bin", Random(70000, 1)},
                       {"head.txt", Random(600, 6)},
                       {"deflated.txt", Compressible(600000, 2)},
                       {"made.bin", Random(50000, 3)},
                       {"staged.txt", Compressible(30000, 4)},
                       {"tail.txt", "a short entry past the threshold"}};
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        // Entries over 64 KiB go to the file at once, the others at close.
        ASSERT_TRUE(Add(zip, "first.bin", expect["first.bin"], 0));
        ASSERT_TRUE(Add(zip, "head.txt", expect["head.txt"], 0));
        ASSERT_TRUE(Add(zip, "deflated.txt", expect["deflated.txt"], 6));
        const std::string& made = expect["made.bin"];
        ASSERT_TRUE(zip.AddNewFile(
            [&](std::uint64_t at, unsigned char* buf, std::size_t n) { std::memcpy(buf, made.data() + at, n); },
            made.size(), "made.bin", 1));
        ZipFileHeader staged("staged.txt");
        ASSERT_TRUE(zip.OpenNewFile(staged, 9));
        ASSERT_TRUE(zip.WriteNewFile(expect["staged.txt"].data(), expect["staged.txt"].size()));
        ASSERT_TRUE(zip.CloseNewFile());
        ASSERT_TRUE(Add(zip, "tail.txt", expect["tail.txt"], 0));
        zip.Close();
    }
    // Sizes from the threshold on (a deflated entry's bound decides up
    // front, a staged one's size at its end), offsets from it on, and the
    // directory behind it.
    EXPECT_EQ(Forms(dir, path), "first.bin local zip64 directory uc\n"
                                "deflated.txt local zip64 directory uco\n"
                                "made.bin local zip64 directory uco\n"
                                "staged.txt local zip64 directory uco\n"
                                "head.txt local 32 directory o\n"
                                "tail.txt local 32 directory o\n"
                                "end records zip64\n");
    ExpectPeersRead(dir, path, expect);

    // An append that replaces the first record; then one that replaces the
    // record copied to the start in its place.
    unsigned seed = 10;
    for (const char* name : {"first.bin", "tail.txt"}) {
        SCOPED_TRACE(name);
        const std::string old = expect[name];
        expect[name] = std::string("replaced: ") + name;
        expect[std::string("new-") + name] = Random(6000, ++seed);
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        ASSERT_TRUE(Add(zip, name, expect[name]));
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile(name)));
        ASSERT_TRUE(Add(zip, std::string("new-") + name, expect[std::string("new-") + name], 0));
        zip.Close();
        EXPECT_TRUE(zip.CloseWarnings().empty());
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(bytes.find(old), std::string::npos);
        // The first record is one the directory lists: a copy of the shortest
        // of those the append did not write (tail.txt, then first.bin).
        std::istringstream forms(Forms(dir, path));
        std::string first;
        std::getline(forms, first);
        EXPECT_EQ(first, std::string(name) == "first.bin" ? "tail.txt local 32 directory -"
                                                           : "first.bin local 32 directory -")
            << forms.str();
        ExpectPeersRead(dir, path, expect);
    }
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    ASSERT_EQ(zip.GetCount(), expect.size());
    for (const auto& [name, data] : expect)
        EXPECT_TRUE(Read(zip, name) == data) << name;
}

// A close killed at any write, sync or cut, the copy of a record to the
// file's start and its second directory included, as a run on a file that
// records every step shows: the kit reads the state before the append or the
// new one; readers from the file's start (ZipInputStream, zip_stream.py,
// bsdtar from a pipe) list every entry of one of them or fail, never fewer
// with success; unzip, zipfile and 7z read one of them too or fail. Two
// appends: one that frees the first record (a replaced entry), one that frees
// the copy the first put there.
TEST_F(ZipKitZip64, AKillAtAnyStepOfACloseThatCopiesARecordFirstLeavesAWholeState)
{
    ASSERT_TRUE(HaveTool("java") && HaveTool("bsdtar") && HaveTool("7z") && HaveTool("unzip"))
        << "run scripts/deps.sh --test";
    TempDir dir;
    WriteFile(dir.File("Listing.java"), kZipInputStream);
    WriteFile(dir.File("zip_stream_listing.py"), kZipStreamListing);
    WriteFile(dir.File("zipfile_listing.py"), kZipfileListing);
    std::string bytes = Created([](ZipArchive& zip) {
        ASSERT_TRUE(Add(zip, "main.xml", Compressible(3000, 1)));
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(Add(zip, "t" + std::to_string(100 + i), "text " + std::to_string(i)));
        ASSERT_TRUE(Add(zip, "gone.txt", Compressible(500, 2)));
    });
    for (const char* freed : {"main.xml", "t100"}) {
        SCOPED_TRACE(freed);
        const Contents before = EntriesOf(bytes);
        ASSERT_EQ(FirstName(bytes), freed);
        RecordingFile recorded(bytes);
        {
            ZipArchive zip;
            ASSERT_TRUE(zip.Open(recorded, ZipArchive::zipOpen));
            ASSERT_TRUE(zip.RemoveFile(zip.FindFile(freed)));
            ASSERT_TRUE(Add(zip, freed, std::string("replaced: ") + freed));
            if (zip.FindFile("gone.txt") >= 0) {
                ASSERT_TRUE(zip.RemoveFile(zip.FindFile("gone.txt")));
            }
            ASSERT_TRUE(Add(zip, std::string("added-") + freed, Compressible(700, 3)));
            zip.Close();
            EXPECT_TRUE(zip.CloseWarnings().empty());
        }
        const Contents after = EntriesOf(recorded);
        ASSERT_EQ(after.size(), before.size() + (before.count("gone.txt") ? 0 : 1));
        bytes = recorded.After(recorded.Ops().size());
        // The file starts with the record of another entry its directory lists.
        EXPECT_NE(FirstName(bytes), freed);
        EXPECT_EQ(after.count(FirstName(bytes)), 1u);

        std::string files;
        const std::size_t moments = recorded.Ops().size() + 1;
        int syncs = 0;
        for (std::size_t done = 0; done < moments; ++done) {
            SCOPED_TRACE(done);
            syncs += done < recorded.Ops().size() && recorded.Ops()[done].sync;
            const std::string cut = recorded.After(done);
            Contents read;
            ASSERT_EQ(CauseOf([&] { read = EntriesOf(cut); }), -1);
            EXPECT_TRUE(read == before || read == after);
            const std::string path = dir.File(std::string(freed) + "-" + std::to_string(done) + ".zip");
            WriteFile(path, cut);
            files += " '" + path + "'";
        }
        EXPECT_GE(syncs, 3);  // the new state, the copy, the second directory

        struct Reader {
            const char* name;
            std::string command;  // prints a listing a line per file
            bool alwaysReads;     // it checks no CRC, or reads the directory only
        };
        const std::string each = "for f in" + files + "; do ";
        const Reader readers[] = {
            {"ZipInputStream", "java '" + dir.File("Listing.java") + "'" + files, false},
            {"zip_stream.py",
             "/usr/bin/python3 '" + dir.File("zip_stream_listing.py") + "' '" QMFX_ZIP_STREAM_SCRIPT "'" + files, false},
            {"bsdtar", each + "if n=$(bsdtar -tf - < \"$f\" 2>/dev/null); then echo ok $n; else echo error; fi; done", true},
            {"zipfile", "/usr/bin/python3 '" + dir.File("zipfile_listing.py") + "'" + files, true},
            {"unzip", each + "if unzip -tqq \"$f\" >/dev/null 2>&1; then echo ok $(unzip -Z1 \"$f\"); else echo error; fi; done",
             true},
            {"7z", each + "if 7z t \"$f\" >/dev/null 2>&1; then echo ok $(7z l -ba -slt \"$f\" | sed -n 's/^Path = //p'); "
                   "else echo error; fi; done",
             false},
        };
        for (const Reader& r : readers) {
            SCOPED_TRACE(r.name);
            const RunResult run = Shell(r.command);
            const std::vector<Listing> listings = ParseListings(run.out);
            ASSERT_EQ(listings.size(), moments) << run.out;
            int whole = 0;
            for (std::size_t done = 0; done < moments; ++done) {
                const Listing& l = listings[done];
                EXPECT_TRUE(!l.ok || Holds(l.names, before) || Holds(l.names, after))
                    << "after " << done << " of " << moments - 1 << " steps";
                EXPECT_TRUE(l.ok || !r.alwaysReads) << "after " << done << " of " << moments - 1 << " steps";
                whole += l.ok;
            }
            EXPECT_GT(whole, 0);
        }
    }
}

// The same kills where each directory is over 64 KiB (with QMFX_BIG_TESTS=1
// one of 4.3 MB, which goes out in pieces of 1 MiB), also within each write
// over 64 KiB, each kill point read by the kit, zipfile, unzip and bsdtar
// from a pipe. The kit and bsdtar read the state before or the new one at
// every point. zipfile and unzip read what the kit reads while the last end
// record that stands is near enough to the file's end for them to find it:
// zipfile looks in the last 64 KiB and 22 bytes, unzip in the last 66,000
// bytes rounded up to its 8 KiB reads. Further off (while the new directory
// goes out behind the old end record, or the second one behind the new end
// record) they refuse the file, until the next close of an append.
TEST_F(ZipKitZip64, AKillAtAnyStepWithADirectoryOver64KiBIsRefusedByZipfileAndUnzipOnlyWhileTheEndRecordIsOutOfTheirReach)
{
    ASSERT_TRUE(HaveTool("bsdtar") && HaveTool("unzip")) << "run scripts/deps.sh --test";
    const bool big = qdltest::bigTestsWanted();
    const int count = big ? 66000 : 1500;
    TempDir dir;
    WriteFile(dir.File("states.py"), kStateListing);
    const std::string bytes = Created([count](ZipArchive& zip) {
        ASSERT_TRUE(Add(zip, "main.xml", Compressible(3000, 1)));
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(Add(zip, "t" + std::to_string(100000 + i), "x"));
    });
    RecordingFile recorded(bytes);
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(recorded, ZipArchive::zipOpen));
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("main.xml")));
        ASSERT_TRUE(Add(zip, "main.xml", "replaced"));
        ASSERT_TRUE(Add(zip, "added.txt", Compressible(700, 3)));
        zip.Close();
        EXPECT_TRUE(zip.CloseWarnings().empty());
    }
    const Contents before = EntriesOf(bytes), after = EntriesOf(recorded);
    const std::string last = recorded.After(recorded.Ops().size());
    EXPECT_EQ(FirstName(last), "t100000");
    // The ends of the three end records: the old one, the new one behind the
    // first directory, the one behind the second (where that directory
    // starts, from the Zip64 end record that the locator names).
    const auto u64 = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(last[at + static_cast<std::size_t>(i)]);
        return v;
    };
    ASSERT_EQ(last.compare(last.size() - detail::kEocdSize - 20, 4, "PK\6\7"), 0);
    const std::size_t zip64End = static_cast<std::size_t>(u64(last.size() - detail::kEocdSize - 12));
    const std::uint64_t directory = u64(zip64End + 40), second = u64(zip64End + 48);
    EXPECT_GT(directory, big ? 4u << 20 : 64u << 10);
    const std::uint64_t ends[] = {bytes.size(), second, last.size()};
    ASSERT_LT(ends[0] + directory, ends[1]);
    ASSERT_EQ(ends[1] + directory, zip64End);
    for (const auto& [label, state] : {std::make_pair("before", &before), std::make_pair("after", &after)}) {
        std::string names;
        for (const auto& entry : *state)
            names += entry.first + "\n";
        WriteFile(dir.File(std::string(label) + ".txt"), names);
    }

    // Before each step, and within each write over 64 KiB (a kill may cut a
    // write short, a page at a time).
    const std::size_t within = big ? 260u << 10 : 12u << 10;
    std::vector<std::pair<std::size_t, std::size_t>> moments;  // steps done, bytes of the next
    const std::vector<RecordingFile::Op>& ops = recorded.Ops();
    for (std::size_t done = 0; done <= ops.size(); ++done) {
        moments.emplace_back(done, 0);
        if (done < ops.size() && !ops[done].cut && ops[done].bytes.size() > (64u << 10))
            for (std::size_t part = within; part < ops[done].bytes.size(); part += within)
                moments.emplace_back(done, part);
    }
    // The bytes from the start of the last end record that stands to the
    // file's end up to which each reader finds it, and from which on it
    // finds it no more.
    struct Reach {
        const char* name;
        std::uint64_t finds, missesFrom;
    };
    const Reach reaches[] = {{"zipfile", (64u << 10) + detail::kEocdSize, (64u << 10) + detail::kEocdSize + 1},
                             {"unzip", 66000, 66000 + (8u << 10)},
                             {"bsdtar", UINT64_MAX, UINT64_MAX}};
    int refused[3] = {}, mended = 0;
    // Read in batches, so that the big form keeps a few files at a time.
    for (std::size_t from = 0; from < moments.size(); from += 32) {
        const std::size_t to = std::min(moments.size(), from + 32);
        std::string files;
        std::vector<std::string> kit;        // the state the kit reads
        std::vector<std::uint64_t> behind;   // the bytes from the last end record's start on
        std::vector<std::string> repaired;   // the files the next close of an append leaves
        for (std::size_t m = from; m < to; ++m) {
            SCOPED_TRACE(testing::Message() << "after " << moments[m].first << " steps and " << moments[m].second);
            const std::string cut = recorded.After(moments[m].first, moments[m].second);
            std::uint64_t end = 0;
            for (const std::uint64_t e : ends)
                if (e <= cut.size() && cut.compare(static_cast<std::size_t>(e) - detail::kEocdSize, 4, "PK\5\6") == 0)
                    end = e;
            ASSERT_NE(end, 0u);
            Contents read;
            EXPECT_EQ(CauseOf([&] { read = EntriesOf(cut); }), -1);
            EXPECT_TRUE(read == (end == ends[0] ? before : after));
            kit.push_back(read == before ? "before" : "after");
            behind.push_back(cut.size() - (end - detail::kEocdSize));
            const std::string path = dir.File(std::to_string(m) + ".zip");
            WriteFile(path, cut);
            files += " '" + path + "'";
            if (behind.back() > reaches[0].finds) {
                // The next close of an append cuts off what lies behind.
                ZipMemFile mem;
                mem.WriteAt(0, cut.data(), cut.size());
                ZipArchive zip;
                ASSERT_TRUE(zip.Open(mem, ZipArchive::zipOpen));
                EXPECT_TRUE(zip.WasInterrupted());
                zip.Close();
                EXPECT_TRUE(zip.CloseWarnings().empty());
                EXPECT_TRUE(EntriesOf(mem) == read);
                repaired.push_back(dir.File(std::to_string(m) + "-mended.zip"));
                WriteFile(repaired.back(), Bytes(mem));
                files += " '" + repaired.back() + "'";
            }
        }
        const RunResult run = Shell("/usr/bin/python3 '" + dir.File("states.py") + "' '" + dir.File("before.txt") +
                                    "' '" + dir.File("after.txt") + "'" + files);
        std::istringstream lines(run.out);
        const auto next = [&](std::string (&said)[3]) { return static_cast<bool>(lines >> said[0] >> said[1] >> said[2]); };
        for (std::size_t m = from; m < to; ++m) {
            SCOPED_TRACE(testing::Message() << "after " << moments[m].first << " of " << ops.size() << " steps and "
                                            << moments[m].second << " bytes");
            const std::size_t k = m - from;
            std::string said[3];
            ASSERT_TRUE(next(said)) << run.out;
            for (int r = 0; r < 3; ++r) {
                SCOPED_TRACE(reaches[r].name);
                refused[r] += said[r] == "error";
                if (behind[k] <= reaches[r].finds) {
                    EXPECT_EQ(said[r], kit[k]);
                } else if (behind[k] >= reaches[r].missesFrom) {
                    EXPECT_EQ(said[r], "error");
                } else {
                    EXPECT_TRUE(said[r] == kit[k] || said[r] == "error") << said[r];
                }
            }
            if (behind[k] > reaches[0].finds) {
                SCOPED_TRACE("the next close of an append");
                ASSERT_TRUE(next(said)) << run.out;
                for (int r = 0; r < 3; ++r)
                    EXPECT_EQ(said[r], kit[k]) << reaches[r].name;
                ++mended;
            }
        }
        Shell("rm -f" + files);
    }
    std::printf("%zu kill points: zipfile refuses %d, unzip %d, bsdtar %d\n", moments.size(), refused[0], refused[1],
                refused[2]);
    EXPECT_GT(refused[1], 0);
    EXPECT_GE(refused[0], refused[1]);
    EXPECT_EQ(refused[2], 0);
    EXPECT_EQ(mended, refused[0]);
}

} // namespace test_ZipZip64
