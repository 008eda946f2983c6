// Round trips through the kit in each open mode, and the calls the archive
// state refuses.

#include "ZipTestSupport.h"

namespace test_ZipArchive {

using namespace zipkit;
using namespace zktest;

namespace {

// Comes to 48 bytes, so an archive that holds this one document stays far below the 1000 bytes
// that the create test allows for a file that used to hold 100000.
std::string MainDoc() { return "<?xml version=\"1.0\"?>\n<QMF>\n\t<FileInfo/>\n</QMF>\n"; }

} // namespace

// Compares what a writing session sees with what a reopened archive sees. The session lists both
// copies of QMF.xml and counts three entries, while the reopen drops the earlier copy and counts
// two.
TEST(ZipKitArchive, CreatedEntryReadsBackInSessionAndAfterReopen)
{
    TempDir dir;
    const std::string path = dir.File("a.qmfx");
    const std::string big = Compressible(300000, 1);
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "QMF.xml", MainDoc()));
        EXPECT_EQ(Read(zip, "QMF.xml"), MainDoc());  // re-read right after writing
        ASSERT_TRUE(Add(zip, "Database001\\Node\\Node0001.dat", big, 1));
        // The entry was added with backslashes and is asked for with forward slashes, so this read
        // also shows that look-ups treat the two separators as equal.
        EXPECT_EQ(Read(zip, "Database001/Node/Node0001.dat"), big);
        ASSERT_TRUE(Add(zip, "QMF.xml", "second copy"));  // the kit itself keeps duplicates
        EXPECT_EQ(zip.GetCount(), 3u);
        zip.Close();
        EXPECT_TRUE(zip.IsClosed());
    }
    ZipArchive zip;
    // Added order was QMF.xml, Node0001.dat, QMF.xml. The reopen leaves out the first record, so
    // Node0001.dat moves from index 1 to 0 and the second copy from 2 to 1, which the indexes
    // expected below rely on.
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    // A name the directory holds twice is read from its last record, as
    // other zip tools read it.
    ASSERT_EQ(zip.GetCount(), 2u);
    EXPECT_TRUE(zip.IsReadOnly());
    EXPECT_EQ(zip.GetFileInfo(0)->GetFileName(), "Database001\\Node\\Node0001.dat");
    EXPECT_EQ(zip.FindFile("qmf.XML"), 1);  // case ignored
    EXPECT_EQ(zip.FindFile("QMF.xml", ZipArchive::ffCaseSens), 1);
    EXPECT_EQ(zip.FindFile("qmf.xml", ZipArchive::ffCaseSens), -1);
    EXPECT_EQ(zip.FindFile("DATABASE001\\NODE\\node0001.DAT"), 0);
    // With the third argument true, only the part after the last separator is compared, and
    // ffDefault still ignores case. Without it the bare file name matches nothing, as the next
    // line checks.
    EXPECT_EQ(zip.FindFile("node0001.dat", ZipArchive::ffDefault, true), 0);
    EXPECT_EQ(zip.FindFile("Node0001.dat"), -1);  // whole path unless asked for the name only
    EXPECT_EQ(Read(zip, "Database001\\Node\\Node0001.dat"), big);
    EXPECT_EQ(Read(zip, "QMF.xml"), "second copy");
}

TEST(ZipKitArchive, LevelsStoreOrDeflateAndOutOfRangeMeansDefault)
{
    const std::string data = Compressible(200000, 2);
    struct Case { int level; std::uint16_t method; };
    // Zip method 0 is stored and 8 is deflated. Level 0 stores, 1 to 9 deflate, and 42 and -7 lie
    // outside -1 to 9, so they must act like -1, the default.
    const Case cases[] = {{0, 0}, {1, 8}, {5, 8}, {9, 8}, {-1, 8}, {42, 8}, {-7, 8}};
    ZipMemFile mem;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    for (const Case& c : cases)
        ASSERT_TRUE(Add(zip, "l" + std::to_string(c.level), data, c.level));
    zip.Close();
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipOpenReadOnly));
    // Taken as the yardstick for the out-of-range levels: the same data deflated at the same level
    // gives the same size, so an equal size shows that the default level was used.
    const std::uint64_t defaultSize = zip.GetFileInfo(zip.FindFile("l-1"))->GetComprSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const ZipFileHeader* h = zip.GetFileInfo(zip.FindFile("l" + std::to_string(c.level)));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->GetCompressionMethod(), c.method);
        EXPECT_EQ(h->GetUncomprSize(), data.size());
        if (c.level == 0) {
            // The ratio is the compressed size as a percentage of the original one, so stored data
            // give exactly 100 and smaller means better packed.
            EXPECT_FLOAT_EQ(h->GetCompressionRatio(), 100.0f);
        } else {
            EXPECT_LT(h->GetCompressionRatio(), 50.0f);
        }
        // Leaves out the levels from -1 to 9, whose sizes may rightly differ from the default's;
        // 42 and -7 are what remains.
        if (c.level > 9 || c.level < -1) {
            EXPECT_EQ(h->GetComprSize(), defaultSize);
        }
        EXPECT_EQ(Read(zip, h->GetFileName()), data);
    }
    // Higher levels must not come out larger on this text.
    EXPECT_LE(zip.GetFileInfo(zip.FindFile("l9"))->GetComprSize(), zip.GetFileInfo(zip.FindFile("l1"))->GetComprSize());
}

TEST(ZipKitArchive, SmartnessFlags)
{
    struct Case {
        const char* name; std::string data; int smartness; bool password;
        std::uint16_t method; bool encrypted;
    };
    // Smartness is a set of bits. Bit 4 stores very small data: four bytes are stored with it and
    // deflated without it, while five bytes are deflated even with 7. Bit 2 leaves empty files
    // unencrypted and bit 1 does so for folders, so with 0 both are encrypted under a password.
    // Real data are encrypted whatever the bits, as data-enc.txt shows with 7. Folders are stored
    // in either case.
    const Case cases[] = {
        {"small.txt", "abcd", 4, false, 0, false},
        {"small-deflated.txt", "abcd", 0, false, 8, false},
        {"five.txt", "abcde", 7, false, 8, false},
        {"empty-plain.txt", "", 2, true, 8, false},
        {"empty-enc.txt", "", 0, true, 8, true},
        {"folder-plain\\", "", 1, true, 0, false},
        {"folder-enc\\", "", 0, true, 0, true},
        {"data-enc.txt", "abcdefgh", 7, true, 8, true},
    };
    ZipMemFile mem;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    ASSERT_TRUE(zip.SetEncryptionMethod(ZipArchive::encWinZipAes256));
    for (const Case& c : cases) {
        // The encryption method stays set for the whole loop, so an empty password is what keeps
        // the cases without one unencrypted.
        ASSERT_TRUE(zip.SetPassword(c.password ? "pw" : ""));
        ASSERT_TRUE(Add(zip, c.name, c.data, -1, c.smartness)) << c.name;
    }
    // Extraction below needs the password for the encrypted entries. Setting it here keeps the
    // second loop independent of which case happened to come last in the table.
    ASSERT_TRUE(zip.SetPassword("pw"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZipIndex i = zip.FindFile(c.name);
        ASSERT_GE(i, 0);
        const ZipFileHeader* h = zip.GetFileInfo(i);
        EXPECT_EQ(h->GetCompressionMethod(), c.method);
        EXPECT_EQ(h->IsEncrypted(), c.encrypted);
        // An entry written under encWinZipAes256 reports 3 and an unencrypted one 255, so 0 must
        // not be taken to mean no encryption.
        EXPECT_EQ(h->GetEncryptionMethod(), c.encrypted ? 3 : 255);
        ZipMemFile out;
        if (h->IsDirectory()) {
            EXPECT_FALSE(zip.ExtractFile(i, out));  // folders are declined
        } else {
            ASSERT_TRUE(zip.ExtractFile(i, out));
            EXPECT_EQ(Bytes(out), c.data);
        }
    }
    // A trailing separator makes the name a folder, and a folder cannot carry data. The add is
    // refused with false and does not throw.
    EXPECT_FALSE(Add(zip, "folder-with-data/", "x"));
    // An empty entry has no original size to divide by, so its ratio is given as 0 even though the
    // entry counts as deflated.
    EXPECT_FLOAT_EQ(zip.GetFileInfo(zip.FindFile("empty-plain.txt"))->GetCompressionRatio(), 0.0f);
}

// Follows one staged entry through its order of calls: OpenNewFile, any number of WriteNewFile,
// then CloseNewFile. Calls outside that order return false and leave the archive usable.
TEST(ZipKitArchive, StagedEntryWrittenInPiecesAndExclusive)
{
    ZipMemFile mem;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    ASSERT_TRUE(Add(zip, "before.txt", "before"));
    // No entry is staged yet, so there is nothing to write to or to close.
    EXPECT_FALSE(zip.WriteNewFile("x", 1));
    EXPECT_FALSE(zip.CloseNewFile());

    ZipFileHeader header("Database001\\Text\\Values.txt");
    ASSERT_TRUE(zip.OpenNewFile(header, 6));
    std::string expected;
    // The entry is built from 2000 short writes of 9 to 11 bytes, from "0.000000" to "999.500000"
    // with a line end. Its total size is not told to the archive beforehand.
    for (int i = 0; i < 2000; ++i) {
        const std::string line = std::to_string(i * 0.5) + "\n";
        ASSERT_TRUE(zip.WriteNewFile(line.data(), line.size()));
        expected += line;
    }
    // A write of zero bytes succeeds even with a null pointer, so callers need not skip empty
    // pieces.
    EXPECT_TRUE(zip.WriteNewFile(nullptr, 0));
    // While it is open nothing else touches the archive.
    ZipFileHeader other("other.txt");
    EXPECT_FALSE(zip.OpenNewFile(other));
    EXPECT_FALSE(Add(zip, "other.txt", "x"));
    ZipMemFile out;
    // Index 0 is before.txt, a finished entry that could otherwise be read and removed. The
    // refusals here and on the next line therefore come from the open staged entry and not from a
    // bad index.
    EXPECT_FALSE(zip.ExtractFile(0, out));
    EXPECT_FALSE(zip.RemoveFile(0));
    EXPECT_FALSE(zip.SetPassword("x"));
    EXPECT_FALSE(zip.SetEncryptionMethod(ZipArchive::encNone));
    ASSERT_TRUE(zip.CloseNewFile());
    EXPECT_EQ(Read(zip, "database001/text/values.txt"), expected);

    // A dropped staged entry is not listed; the archive goes on.
    ZipFileHeader dropped("dropped.txt");
    ASSERT_TRUE(zip.OpenNewFile(dropped));
    ASSERT_TRUE(zip.WriteNewFile("abc", 3));
    // Passing true drops the entry although bytes were already written to it. The add that follows
    // shows that the archive has left the staged state again.
    ASSERT_TRUE(zip.CloseNewFile(true));
    EXPECT_EQ(zip.FindFile("dropped.txt"), -1);
    ASSERT_TRUE(Add(zip, "after.txt", "after"));
    // Close finishes a staged entry still open.
    ZipFileHeader last("last.txt");
    ASSERT_TRUE(zip.OpenNewFile(last, 0));
    ASSERT_TRUE(zip.WriteNewFile("tail", 4));
    zip.Close();

    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipOpenReadOnly));
    // The four are before.txt, Values.txt, after.txt and last.txt. The dropped entry and the
    // refused other.txt must not show up.
    EXPECT_EQ(zip.GetCount(), 4u);
    EXPECT_EQ(Read(zip, "before.txt"), "before");
    EXPECT_EQ(Read(zip, "Database001\\Text\\Values.txt"), expected);
    EXPECT_EQ(Read(zip, "after.txt"), "after");
    EXPECT_EQ(Read(zip, "last.txt"), "tail");
}

TEST(ZipKitArchive, AppendAddsRemovesAndReplacesAfterTheOldBytes)
{
    TempDir dir;
    const std::string path = dir.File("append.qmfx");
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "A.txt", "old A"));
        ASSERT_TRUE(Add(zip, "B.txt", Compressible(5000, 3)));
        zip.Close();
    }
    const std::string original = ReadFile(path);
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        EXPECT_FALSE(zip.IsReadOnly());
        EXPECT_EQ(Read(zip, "b.txt"), Compressible(5000, 3));
        ASSERT_TRUE(Add(zip, "C.txt", "new C"));
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("A.txt")));
        // Looks the index up again because removing A.txt moved the later entries down by one: A,
        // B, C became B, C. An index kept from before the removal would point at the wrong entry.
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("b.TXT")));
        EXPECT_EQ(zip.FindFile("B.txt"), -1);
        ASSERT_TRUE(Add(zip, "B.txt", "replaced B"));
        EXPECT_EQ(Read(zip, "B.txt"), "replaced B");
        // Two entries are left at this point, C.txt and the new B.txt, so index 7 is out of range
        // and is refused.
        EXPECT_FALSE(zip.RemoveFile(7));
        zip.Close();
    }
    const std::string appended = ReadFile(path);
    // New entries and the new directory follow the old end record; once they
    // are written, the removed entries and the old directory are overwritten
    // (here that is every old byte) with filler records of zeros, so that
    // none of them can be read back and a reader from the start steps over them.
    EXPECT_EQ(FreeSpaceEnd(appended, 0, original.size()), original.size());
    // The old bytes stay in the file as filler, so the new entries and directory may take at most
    // the old size plus 400 bytes on top of them.
    EXPECT_LT(appended.size(), 2 * original.size() + 400);
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    ASSERT_EQ(zip.GetCount(), 2u);
    // C.txt comes first because the old B.txt was removed and its replacement was added at the end
    // of the list.
    EXPECT_EQ(zip.GetFileInfo(0)->GetFileName(), "C.txt");
    EXPECT_EQ(Read(zip, "C.txt"), "new C");
    EXPECT_EQ(Read(zip, "B.txt"), "replaced B");
    EXPECT_EQ(zip.FindFile("A.txt"), -1);
    zip.Close();

    // A staged entry dropped in an append session still leaves a sound archive.
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
    ZipFileHeader dropped("dropped.txt");
    ASSERT_TRUE(zip.OpenNewFile(dropped));
    ASSERT_TRUE(zip.WriteNewFile("dropped", 7));
    ASSERT_TRUE(zip.CloseNewFile(true));
    zip.Close();
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    EXPECT_EQ(zip.GetCount(), 2u);
    EXPECT_EQ(Read(zip, "B.txt"), "replaced B");
    zip.Close();
    // The last comparison needs the bytes as the drop session left them, so the file is read again
    // here and not compared with the earlier copy.
    const std::string afterDrop = ReadFile(path);

    // Open for append and close without a change: the file stays as it is.
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
    zip.Close();
    EXPECT_EQ(ReadFile(path), afterDrop);
}

// The name index, built by the first look-up, follows every removal and
// replacement: after each step of a fixed random run every name finds the
// first entry of its folded name, as a scan of the entries in order says.
// Names differ in case (ASCII and Greek), in the separator, and repeat. Python's zipfile lists the entries of each close;
// the next open keeps the last entry of each folded name, in the order of the directory.
TEST(ZipKitArchive, NameIndexFollowsRemovalsAndReplacements)
{
    TempDir dir;
    const std::string path = dir.File("index.zip");
    // The eleven names fold to seven: four pairs that differ in case or separator, and three names
    // that stand alone. The doubled omega stands beside the single one as a separate name, so that
    // a match on a mere start of a name would show.
    const std::vector<std::string> pool = {"a.txt",    "A.TXT",         "b/c.dat",       "B\\C.DAT",
                                           "s.txt",    "S.TXT",         "\xCF\x89",  // ω
                                           "\xCE\xA9", "\xCE\xA9\xCE\xA9",  // Ω, ΩΩ
                                           "d/e/f",    "keep.txt"};
    // The test's own folding, kept apart from the kit's so that it can judge it. It turns capital
    // omega into small omega and backslashes into slashes, then lowers ASCII letters, so "B\C.DAT"
    // becomes "b/c.dat". Each replace loop ends because the new text never contains the text
    // searched for.
    auto fold = [](std::string n) {
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"\xCE\xA9", "\xCF\x89"}, {"\\", "/"}})
            for (std::size_t at; (at = n.find(from)) != std::string::npos;)
                n.replace(at, from.size(), to);
        for (char& c : n)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return n;
    };
    std::vector<std::string> model;  // entry names in archive order, as added
    // The C++ standard fixes the numbers this generator gives for a seed, so a failing step number
    // leads to the same step in the next run.
    std::mt19937 rng(67);
    auto check = [&](ZipArchive& zip, int step) {
        ASSERT_EQ(zip.GetCount(), model.size()) << step;
        for (const std::string& name : pool) {
            // The plain scan stops at the first match and leaves -1 for a name that is not there,
            // which is also what FindFile returns then.
            ZipIndex expected = -1;
            for (std::size_t i = 0; i < model.size() && expected < 0; ++i)
                if (fold(model[i]) == fold(name))
                    expected = static_cast<ZipIndex>(i);
            ASSERT_EQ(zip.FindFile(name), expected) << "step " << step << ", " << name;
        }
    };
    ZipArchive zip;
    for (int session = 0; session < 3; ++session) {
        ASSERT_TRUE(zip.Open(path, session == 0 ? ZipArchive::zipCreate : ZipArchive::zipOpen));
        if (session == 0)
            zip.FindFile("x");  // the index exists before the first change
        // Brings the model to what the next open must list, by keeping an entry only if no later
        // one folds to the same name. For example a.txt, b/c.dat, A.TXT becomes b/c.dat, A.TXT.
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < model.size(); ++i) {
            bool last = true;
            for (std::size_t k = i + 1; k < model.size() && last; ++k)
                last = fold(model[k]) != fold(model[i]);
            if (last)
                kept.push_back(model[i]);
        }
        model = kept;
        for (std::size_t i = 0; i < model.size(); ++i) {
            std::string shown = model[i];
            // The archive reports names with backslashes whichever separator they were added with,
            // while the model keeps them as added.
            std::replace(shown.begin(), shown.end(), '/', '\\');
            ASSERT_EQ(zip.GetFileInfo(static_cast<ZipIndex>(i))->GetFileName(), shown) << session;
        }
        check(zip, -1);
        for (int step = 0; step < 150; ++step) {
            const unsigned op = rng() % 3;
            const std::string& name = pool[rng() % pool.size()];
            // An empty model forces an add. The removal branch takes rng() modulo the number of
            // entries, and modulo zero is undefined.
            if (op == 0 || model.empty()) {
                ASSERT_TRUE(Add(zip, name, name));
                model.push_back(name);
            } else if (op == 1) {
                const std::size_t i = rng() % model.size();
                ASSERT_TRUE(zip.RemoveFile(static_cast<ZipIndex>(i)));
                // Erasing shifts the later names down by one just as RemoveFile does in the
                // archive, so both lists keep the same indexes.
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // A replacement: the new entry first, then the old ones of the name.
                ASSERT_TRUE(Add(zip, name, "new " + name));
                model.push_back(name);
                // FindFile gives the first match, and the loop ends once that is the last entry,
                // which is the one just added. With a.txt, keep.txt, A.TXT and a new a.txt, it
                // removes index 0, then finds A.TXT at 1 of three and removes it, then finds the
                // new entry at 1 of two and stops.
                for (ZipIndex i; (i = zip.FindFile(name)) >= 0 && static_cast<std::size_t>(i) + 1 < zip.GetCount();) {
                    ASSERT_TRUE(zip.RemoveFile(i));
                    model.erase(model.begin() + i);
                }
            }
            check(zip, step);
        }
        zip.Close();
        // Read after the close, since that is when the new directory is in the file. Python lists
        // repeated names too, so its output must match the model before the next open thins it
        // out. Slashes are turned into backslashes on both sides, so the comparison does not
        // depend on the stored separator.
        const RunResult names = Python(dir, "import zipfile\n"
                                            "for n in zipfile.ZipFile('" + path + "').namelist():\n"
                                            "    print(n.replace('/', '\\\\'))\n");
        ASSERT_EQ(names.rc, 0) << names.out;
        std::string expected;
        for (const std::string& name : model) {
            std::string shown = name;
            std::replace(shown.begin(), shown.end(), '/', '\\');
            expected += shown + "\n";
        }
        EXPECT_EQ(names.out, expected) << session;
    }
}

TEST(ZipKitArchive, CreateEmptiesAFileThatHasBytesAndLeavesAnEmptyOneAsItIs)
{
    TempDir dir;
    const std::string longer = dir.File("longer.qmfx"), empty = dir.File("empty.qmfx");
    // Random bytes far longer than the new archive: if the create merely wrote over the start,
    // most of them would remain behind it.
    WriteFile(longer, Random(100000, 7));
    WriteFile(empty, "");
    for (const std::string& path : {longer, empty}) {
        {
            ZipArchive zip;
            ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
            ASSERT_TRUE(Add(zip, "QMF.xml", MainDoc()));
            zip.Close();
        }
        const std::string written = ReadFile(path);
        EXPECT_LT(written.size(), 1000u);  // nothing of the old bytes behind the archive
        // An end record without a comment is 22 bytes long and starts with this signature. Finding
        // it exactly 22 bytes before the end shows that the archive reaches to the last byte of
        // the file.
        EXPECT_EQ(written.compare(written.size() - 22, 4, "PK\5\6"), 0);
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
        ASSERT_EQ(zip.GetCount(), 1u);
        EXPECT_EQ(Read(zip, "QMF.xml"), MainDoc());
    }
}

// Aborts a new archive and then two append sessions. A new archive is left unreadable, while an
// existing one must come back exactly as it was.
TEST(ZipKitArchive, AbortCloseWritesNothingPending)
{
    TempDir dir;
    const std::string path = dir.File("abort.qmfx");
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "QMF.xml", MainDoc()));
        ZipFileHeader h("open.txt");
        ASSERT_TRUE(zip.OpenNewFile(h));
        ASSERT_TRUE(zip.WriteNewFile("x", 1));
        // One entry is finished and one still staged. The abort neither finishes the staged one
        // nor writes a directory, so not even QMF.xml can be listed afterwards.
        zip.Close(ZipArchive::afAfterException);
        EXPECT_TRUE(zip.IsClosed());
    }
    {
        ZipArchive zip;  // a new archive never claims to be complete after an abort
        EXPECT_EQ(CauseOf([&] { zip.Open(path, ZipArchive::zipOpenReadOnly); }), ZipException::badZipFile);
        // An Open that throws leaves the object closed, so the caller has nothing to clean up.
        EXPECT_TRUE(zip.IsClosed());
    }
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "keep.txt", "keep"));
        zip.Close();
    }
    const std::string good = ReadFile(path);
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        // 3 << 20 is 3 MiB, and random bytes do not deflate to less. The abort must therefore take
        // back a large entry as well as the removal that follows.
        ASSERT_TRUE(Add(zip, "lost.txt", Random(3 << 20, 4)));
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("keep.txt")));
        zip.Close(ZipArchive::afAfterException);
    }
    EXPECT_EQ(ReadFile(path), good);  // the last good state, byte for byte
    {
        ZipArchive zip;  // the destructor aborts too
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        ASSERT_TRUE(Add(zip, "lost.txt", "lost"));
    }
    EXPECT_EQ(ReadFile(path), good);
}

TEST(ZipKitArchive, MemoryFilesAsTargetAndSource)
{
    ZipMemFile mem;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    ASSERT_TRUE(Add(zip, "a.txt", "alpha"));
    zip.Close();
    // Must be read before Detach, which hands over the buffer and leaves the memory file with
    // length 0.
    const std::size_t size = static_cast<std::size_t>(mem.GetLength());
    void* buffer = mem.Detach();
    EXPECT_EQ(mem.GetLength(), 0u);

    ZipMemFile lent(buffer, size, 0);  // a lent buffer is read in place
    ASSERT_TRUE(zip.Open(lent, ZipArchive::zipOpenReadOnly));
    ZipMemFile out(1024);
    out.Write("prefix", 6);
    // With the rewind flag false the position stays behind the new bytes, at 6 + 5 = 11. The call
    // after it passes true and ends at position 0.
    ASSERT_TRUE(zip.ExtractFile(zip.FindFile("A.TXT"), out, false));
    EXPECT_EQ(Bytes(out), "prefixalpha");  // appended after what the file held
    EXPECT_EQ(out.GetPosition(), 11u);
    ASSERT_TRUE(zip.ExtractFile(0, out, true));
    EXPECT_EQ(out.GetPosition(), 0u);
    zip.Close();
    // The memory file gives up the buffer before it is freed. The buffer belongs to this test
    // since the first Detach and has to be released with free.
    lent.Detach();
    std::free(buffer);
}

// Covers a closed archive, bad open arguments, an archive being written and one open for reading
// only. A call that does not fit the state returns false, -1, 0 or null, while a file that cannot
// be opened throws.
TEST(ZipKitArchive, CallsTheStateRefuses)
{
    TempDir dir;
    ZipArchive zip;
    ZipMemFile out;
    ZipFileHeader h("x");
    EXPECT_FALSE(Add(zip, "x", "closed"));
    EXPECT_FALSE(zip.OpenNewFile(h));
    EXPECT_FALSE(zip.ExtractFile(0, out));
    EXPECT_FALSE(zip.RemoveFile(0));
    EXPECT_EQ(zip.FindFile("x"), -1);
    EXPECT_EQ(zip.GetCount(), 0u);
    EXPECT_EQ(CauseOf([&] { zip.Open(dir.File("missing.zip"), ZipArchive::zipOpen); }), ZipException::fileError);
    EXPECT_TRUE(zip.IsClosed());
    // Modes 2 and 0 are refused by the return value, unlike the missing file above, so a caller
    // has to check both ways of failing.
    EXPECT_FALSE(zip.Open(dir.File("m.zip"), 2));
    EXPECT_FALSE(zip.Open(dir.File("m.zip"), 0));
    EXPECT_FALSE(zip.Open(dir.File("m.zip"), ZipArchive::zipCreate, 1024));  // no volumes

    const std::string path = dir.File("ro.zip");
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
    EXPECT_FALSE(zip.Open(path, ZipArchive::zipCreate));  // already open
    EXPECT_FALSE(Add(zip, "", "no name"));
    // Zip headers hold the length of a name in 16 bits, so 65535 is the most that fits and 70000
    // must be refused, not cut short.
    EXPECT_FALSE(Add(zip, std::string(70000, 'n'), "name too long"));
    ASSERT_TRUE(Add(zip, "x", "data"));
    // With a single entry, 1 is the first index past the end. Both this and a negative index give
    // null, so callers can test the pointer.
    EXPECT_EQ(zip.GetFileInfo(1), nullptr);
    EXPECT_EQ(zip.GetFileInfo(-1), nullptr);
    zip.Close();
    // 22 bytes is the size of an archive without entries, so a larger file shows that the one
    // accepted entry was written.
    EXPECT_EQ(ReadFile(path).size() > 22, true);

    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    EXPECT_FALSE(Add(zip, "y", "read only"));
    EXPECT_FALSE(zip.OpenNewFile(h));
    EXPECT_FALSE(zip.RemoveFile(0));
    EXPECT_FALSE(zip.OpenNewFile(h, -1, "/etc/passwd"));
    zip.Close();
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
    EXPECT_FALSE(zip.OpenNewFile(h, -1, nullptr, 0));  // no replace index
    zip.Close();
}

TEST(ZipKitArchive, PasswordIsForgottenAtCloseAndMethodKept)
{
    ZipMemFile mem;
    ZipArchive zip;
    EXPECT_EQ(zip.GetEncryptionMethod(), ZipArchive::encNone);
    EXPECT_FALSE(zip.SetEncryptionMethod(0));  // the old zip encryption is not offered
    EXPECT_FALSE(zip.SetEncryptionMethod(7));
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    ASSERT_TRUE(zip.SetEncryptionMethod(ZipArchive::encWinZipAes256));
    ASSERT_TRUE(zip.SetPassword("secret"));
    EXPECT_EQ(zip.GetPassword(), "secret");
    ASSERT_TRUE(Add(zip, "e.txt", "encrypted"));
    zip.Close();
    EXPECT_EQ(zip.GetPassword(), "");
    EXPECT_EQ(zip.GetEncryptionMethod(), ZipArchive::encWinZipAes256);
    // The new session starts without a password, so reading the entry fails with badPassword until
    // the password is set again.
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipOpen));
    EXPECT_EQ(CauseOf([&] { Read(zip, "e.txt"); }), ZipException::badPassword);
    ASSERT_TRUE(zip.SetPassword("secret"));
    EXPECT_EQ(Read(zip, "e.txt"), "encrypted");
    // The password is still set here. Choosing encNone alone is enough to have the next entry
    // written in plain form.
    ASSERT_TRUE(zip.SetEncryptionMethod(ZipArchive::encNone));
    ASSERT_TRUE(Add(zip, "plain.txt", "plain"));
    EXPECT_FALSE(zip.GetFileInfo(zip.FindFile("plain.txt"))->IsEncrypted());
    zip.Close();
}

TEST(ZipKitArchive, EmptyArchiveAndUtf8Names)
{
    ZipMemFile mem;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipCreate));
    zip.Close();
    // An archive without entries is just the end record, which takes 22 bytes when it has no
    // comment.
    EXPECT_EQ(mem.GetLength(), 22u);
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipOpen));
    EXPECT_EQ(zip.GetCount(), 0u);
    EXPECT_EQ(zip.FindFile("a"), -1);
    // The literal is split after \x9C because a hex escape takes in all hex digits that follow it,
    // and the b of the next letters is one. The same holds for the B in the look-up below.
    const std::string name = "\xC3\x9C" "bersicht\\\xCE\xA9mega-\xD0\x96.txt";  // Übersicht\Ωmega-Ж.txt
    ASSERT_TRUE(Add(zip, name, "utf8"));
    zip.Close();
    ASSERT_TRUE(zip.Open(mem, ZipArchive::zipOpenReadOnly));
    const ZipFileHeader* h = zip.GetFileInfo(0);
    EXPECT_EQ(h->GetFileName(), name);
    // Bit 11 of the flags tells other zip tools that the name is in UTF-8.
    EXPECT_TRUE(h->GetGeneralPurposeFlag() & (1u << 11));
    // Case is ignored for Latin letters with marks, Greek and Cyrillic as well as ASCII, and the
    // separator differs here too.
    EXPECT_EQ(zip.FindFile("\xC3\xBC" "BERSICHT/\xCF\x89MEGA-\xD0\xB6.TXT"), 0);  // übersicht/ωmega-ж.txt
    EXPECT_NE(h->GetTime(), static_cast<std::time_t>(-1));
}

TEST(ZipKitArchive, HeadOfAnEntryDecodesOnlyItsFirstBytes)
{
    // Stored, deflated and AES entries of ours, and a bzip2 entry of Python's zipfile.
    TempDir dir;
    const std::string data = Compressible(300000, 5);
    const std::string path = dir.File("h.zip");
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "stored", data, 0));
        ASSERT_TRUE(Add(zip, "deflated", data, 6));
        // Encryption is switched on only after the first two entries, so that those stay readable
        // without a password, by the Python script as well.
        ASSERT_TRUE(zip.SetEncryptionMethod(ZipArchive::encWinZipAes256));
        ASSERT_TRUE(zip.SetPassword("secret"));
        ASSERT_TRUE(Add(zip, "aes", data, 6));
        zip.Close();
    }
    const RunResult r = Python(dir, "import zipfile\n"
                                    "with zipfile.ZipFile('" + path + "', 'a') as z:\n"
                                    "    z.writestr('bzip2', z.read('stored'), zipfile.ZIP_BZIP2)\n");
    ASSERT_EQ(r.rc, 0) << r.out;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    ASSERT_TRUE(zip.SetPassword("secret"));
    for (const char* name : {"stored", "deflated", "aes", "bzip2"}) {
        SCOPED_TRACE(name);
        const ZipIndex i = zip.FindFile(name);
        ASSERT_GE(i, 0);
        const std::string whole = Read(zip, name);
        ASSERT_EQ(whole.size(), 300000u);
        // Runs from a single byte to ten more than the entry holds. In the last case 300000 bytes
        // come back and the final ten of the buffer must be untouched.
        for (std::size_t n : {std::size_t(1), std::size_t(8), std::size_t(100000), whole.size(), whole.size() + 10}) {
            // The filler byte does not occur in the text of the entries, so a byte written too far
            // shows up as a difference.
            std::string head(n, '\x7f');
            const std::size_t got = zip.ExtractHead(i, &head[0], n);
            ASSERT_EQ(got, std::min(n, whole.size())) << n;
            EXPECT_EQ(head.substr(0, got), whole.substr(0, got)) << n;
            EXPECT_EQ(head.substr(got), std::string(n - got, '\x7f')) << n;  // nothing written past the bytes decoded
        }
    }
    // Entries that cannot give a head.
    std::string head(8, '\0');
    // A bad index, a length of zero and a null buffer each give 0 and do not throw. A wrong
    // password does throw, as the last check shows.
    EXPECT_EQ(zip.ExtractHead(99, &head[0], 8), 0u);
    EXPECT_EQ(zip.ExtractHead(0, &head[0], 0), 0u);
    EXPECT_EQ(zip.ExtractHead(0, nullptr, 8), 0u);
    ASSERT_TRUE(zip.SetPassword("wrong"));
    EXPECT_EQ(CauseOf([&] { zip.ExtractHead(zip.FindFile("aes"), &head[0], 8); }), ZipException::badPassword);
}

// A sink takes an entry's bytes in order, a piece of at most 256 KiB at a
// time, of stored, deflated and AES entries, in the file or still held by a
// writing session; a CRC that differs throws once the sink took the bytes.
TEST(ZipKitArchive, ExtractionToASinkHandsOnTheBytesInPieces)
{
    TempDir dir;
    const std::string path = dir.File("sink.zip");
    const std::string data = Compressible(700000, 8), small = Random(5000, 9);
    // Sets both counters back on each call, so the piece count and the largest piece describe the
    // latest entry only.
    const auto drain = [](ZipArchive& zip, const std::string& name, std::size_t& pieces, std::size_t& largest) {
        std::string got;
        pieces = largest = 0;
        EXPECT_TRUE(zip.ExtractFile(zip.FindFile(name), [&](const unsigned char* p, std::size_t n) {
            got.append(reinterpret_cast<const char*>(p), n);
            ++pieces;
            largest = std::max(largest, n);
        }));
        return got;
    };
    std::size_t pieces = 0, largest = 0;
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "stored", data, 0));
        ASSERT_TRUE(Add(zip, "deflated", data, 6));
        ASSERT_TRUE(Add(zip, "held", small, 6));
        // Read while the archive is still open for writing. Comparing inside EXPECT_TRUE keeps a
        // failure from printing the contents, which matters for the large entries below.
        EXPECT_TRUE(drain(zip, "held", pieces, largest) == small);
        ASSERT_TRUE(zip.SetEncryptionMethod(ZipArchive::encWinZipAes256));
        ASSERT_TRUE(zip.SetPassword("secret"));
        ASSERT_TRUE(Add(zip, "aes", data, 6));
        zip.Close();
    }
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    ASSERT_TRUE(zip.SetPassword("secret"));
    for (const char* name : {"stored", "deflated", "aes"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(drain(zip, name, pieces, largest) == data);
        // 700000 bytes at no more than 262144 a piece need at least three pieces.
        EXPECT_GE(pieces, 3u);
        EXPECT_LE(largest, std::size_t(256) << 10);
    }
    EXPECT_FALSE(zip.ExtractFile(99, [](const unsigned char*, std::size_t) {}));
    zip.Close();

    // A byte of the stored data changed.
    std::string bytes = ReadFile(path);
    // The stored entry holds its text as it is, so 32 bytes of that text can be searched for in
    // the file. Flipping one bit there leaves the headers and sizes intact, so it is the CRC that
    // no longer fits.
    bytes[bytes.find(data.substr(1000, 32)) + 5] ^= 1;
    WriteFile(path, bytes);
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    std::uint64_t taken = 0;
    EXPECT_EQ(CauseOf([&] {
                  zip.ExtractFile(zip.FindFile("stored"), [&](const unsigned char*, std::size_t n) { taken += n; });
              }),
              ZipException::badCrc);
    // The sink got all 700000 bytes before the error was thrown. Whoever writes a sink must
    // therefore treat the data as unproven until ExtractFile has returned.
    EXPECT_EQ(taken, data.size());
}

// The last input of a deflated entry may decode to more than one step of
// output (256 KiB): sizes a few bytes past a multiple of it, of runs that
// deflate to little, read whole, into memory and into a sink.
TEST(ZipKitArchive, LastInputThatDecodesToMoreThanAStepReadsWhole)
{
    // With 262144 bytes to a step, the sizes are one step and 6 bytes, four steps and 3 bytes, and
    // four steps and 24 bytes.
    for (const std::size_t size : {std::size_t(262150), std::size_t(1048579), std::size_t(1048600)})
        for (const std::string& head : {std::string(), std::string("1\n")})
            for (const int level : {1, 6}) {
                SCOPED_TRACE(testing::Message() << size << " bytes, level " << level << (head.empty() ? "" : ", a head"));
                // The head counts towards the size, so the total stays the same with and without
                // it. The run is of zeros when there is no head and of the digit 2 after one.
                const std::string data = head + std::string(size - head.size(), head.empty() ? '\0' : '2');
                ZipMemFile file;
                ZipArchive zip;
                ASSERT_TRUE(zip.Open(file, ZipArchive::zipCreate));
                ASSERT_TRUE(Add(zip, "run", data, level));
                zip.Close();
                ASSERT_TRUE(zip.Open(file, ZipArchive::zipOpenReadOnly));
                ZipMemFile out;
                // CauseOf gives -1 when nothing is thrown, so this checks that the entry is not
                // mistaken for a damaged one; the comparison after it checks that no bytes are
                // missing.
                EXPECT_EQ(CauseOf([&] { zip.ExtractFile(0, out, true, 262144); }), -1);
                EXPECT_TRUE(Bytes(out) == data);
                std::size_t taken = 0;
                EXPECT_EQ(CauseOf([&] {
                              zip.ExtractFile(0, [&](const unsigned char*, std::size_t n) { taken += n; }, 262144);
                          }),
                          -1);
                EXPECT_EQ(taken, data.size());
            }
}

TEST(ZipKitPathComponent, FolderAndFileParts)
{
    struct Case { const char* path; const char* folder; const char* file; };
    // The last separator of either kind splits the path and belongs to neither part. One at the
    // very end is dropped first, so "folder\" gives the file name "folder" and no folder. A path
    // without a separator has an empty folder part.
    const Case cases[] = {{"QMF.xml", "", "QMF.xml"},
                          {"Database001\\Node\\Node0001.xml", "Database001\\Node", "Node0001.xml"},
                          {"a/b/c.txt", "a/b", "c.txt"},
                          {"folder\\", "", "folder"},
                          {"", "", ""}};
    for (const Case& c : cases) {
        ZipPathComponent p(c.path);
        EXPECT_EQ(p.GetFilePath(), c.folder) << c.path;
        EXPECT_EQ(p.GetFileName(), c.file) << c.path;
    }
}

} // namespace test_ZipArchive
