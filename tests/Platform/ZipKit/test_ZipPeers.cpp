// Independent peers read what the kit writes, and the kit reads what they
// write: libzip (linked here only), Python's zipfile, unzip and 7z.

#include "ZipTestSupport.h"

#include <zip.h>

#include <map>

namespace test_ZipPeers {

using namespace zipkit;
using namespace zktest;

namespace {

using Contents = std::map<std::string, std::string>;  // stored name ('/') -> bytes

// Turns the kit's backslash separators into the '/' that archives store, so
// "Database001\Node\Node0001.dat" becomes "Database001/Node/Node0001.dat". WriteSample keys its
// result this way because the peers report stored names.
std::string ToStored(const std::string& name)
{
    std::string s = name;
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

const char* kPassword = "Secret-\xC3\xA9t\xC3\xA9 42";  // Secret-été 42
const char* kAsciiPassword = "Secret pass 42";         // 7z takes only ASCII ones for zip

// Writes an archive with every kind of entry, then changes it in an append
// session so that it holds unused space, and appends after an append that
// was cut off. Returns what it must contain.
Contents WriteSample(const std::string& path, bool encrypted)
{
    // Keeps pace with the archive: each change below has to be mirrored here, or the count and
    // content checks of the callers fail. At the end it holds seven files: six added in the first
    // session less stored.bin, then appended.txt and after.txt.
    Contents expect;
    {
        ZipArchive zip;
        zip.Open(path, ZipArchive::zipCreate);
        if (encrypted) {
            zip.SetEncryptionMethod(ZipArchive::encWinZipAes256);
            zip.SetPassword(kPassword);
        }
        // Adds through the kit under the name as given and records the bytes under the stored
        // name, so that backslash names can be passed in and still match what the peers list.
        auto add = [&](const std::string& name, const std::string& data, int level) {
            EXPECT_TRUE(Add(zip, name, data, level)) << name;
            expect[ToStored(name)] = data;
        };
        add("QMF.xml", "<QMF/>", -1);
        add("Database001\\Node\\Node0001.dat", Compressible(300000, 11), 1);
        add("stored.bin", Random(50000, 12), 0);
        add("empty.txt", "", -1);
        // The literal is split after \x9C because a hex escape takes in every hex digit that
        // follows, and the "b" of the name is one.
        add("\xC3\x9C" "bersicht\\\xCE\xA9.txt", "unicode name", 9);
        // The folder is not recorded in expect, which is why the callers compare a peer's entry
        // count with expect.size() + 1.
        EXPECT_TRUE(Add(zip, "folder\\", ""));
        ZipFileHeader h("Database001\\Values.txt");
        // This entry goes in by open, write and close instead of the Add helper, so the header is
        // filled in without its size being known beforehand.
        zip.OpenNewFile(h);
        std::string text;
        for (int i = 0; i < 5000; ++i)
            text += std::to_string(i) + " 1.5\n";
        zip.WriteNewFile(text.data(), text.size());
        zip.CloseNewFile();
        expect["Database001/Values.txt"] = text;
        zip.Close();
    }
    ZipArchive zip;
    zip.Open(path, ZipArchive::zipOpen);
    // The appended entries must be AES as well: ExpectLibzipReads demands encryption of every
    // entry that is not empty. The method and password are therefore set in this session too, and
    // once more after the last Open.
    if (encrypted) {
        zip.SetEncryptionMethod(ZipArchive::encWinZipAes256);
        zip.SetPassword(kPassword);
    }
    // Removal goes by index, so each index is looked up right before its use rather than kept
    // across a change of the directory.
    zip.RemoveFile(zip.FindFile("stored.bin"));
    expect.erase("stored.bin");
    zip.RemoveFile(zip.FindFile("QMF.xml"));
    // The second QMF.xml is 18 bytes long and so stays below the 20 bytes up to which
    // ExpectLibzipReads has libzip decrypt an AES entry. A longer text here would leave the
    // content to the 7z test.
    Add(zip, "QMF.xml", "<QMF version=\"2\"/>");
    expect["QMF.xml"] = "<QMF version=\"2\"/>";
    Add(zip, "appended.txt", Compressible(10000, 13), 5);
    expect["appended.txt"] = Compressible(10000, 13);
    zip.Close();

    // An append cut off once a large entry reached the file, and the next
    // one, which continues from the last good state and repairs the tail.
    std::string cutOff;
    {
        ZipArchive lost;
        lost.Open(path, ZipArchive::zipOpen);
        Add(lost, "lost.bin", Random(600000, 14), 0);  // written at once, not buffered
        // The snapshot has to be taken while the session is still open. Closing with
        // afAfterException gives the append up, and the file would no longer show a half-finished
        // one.
        cutOff = ReadFile(path);
        lost.Close(ZipArchive::afAfterException);
    }
    // Putting the snapshot back leaves the file as a process that died in the middle of its append
    // would. lost.bin never got into a finished directory, so it is not expected.
    WriteFile(path, cutOff);
    zip.Open(path, ZipArchive::zipOpen);
    // Proves that the snapshot really was an unfinished append; without this the sample could
    // silently stop covering the repair.
    EXPECT_TRUE(zip.WasInterrupted());
    if (encrypted) {
        zip.SetEncryptionMethod(ZipArchive::encWinZipAes256);
        zip.SetPassword(kPassword);
    }
    Add(zip, "after.txt", "after an append that did not finish");
    expect["after.txt"] = "after an append that did not finish";
    zip.Close();
    return expect;
}

// Returns an entry's bytes, or a text in angle brackets when libzip fails. The caller compares the
// result with the expected data, so a failure shows up there as a mismatch with libzip's message
// in it. A null password means the entry is opened as plain.
std::string ReadLibzip(zip_t* za, zip_uint64_t i, const char* password)
{
    zip_file_t* f = password ? zip_fopen_index_encrypted(za, i, 0, password) : zip_fopen_index(za, i, 0);
    if (!f)
        return "<libzip cannot open: " + std::string(zip_strerror(za)) + ">";
    std::string out;
    char buf[65536];
    zip_int64_t n;
    // zip_fread gives 0 at the end of the entry and a negative value on an error such as a wrong
    // CRC, so the sign of n after the loop tells the two apart.
    while ((n = zip_fread(f, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    // The message belongs to the open entry, so it is copied into a string before zip_fclose
    // releases it.
    const std::string error = n < 0 ? zip_file_strerror(f) : "";
    zip_fclose(f);
    return n < 0 ? "<libzip read error: " + error + ">" : out;
}

// Checks names, sizes, encryption and, where libzip can read them, the contents. A null password
// says that no entry may be encrypted. An ASSERT that fails leaves this function alone; the
// calling test goes on.
void ExpectLibzipReads(const std::string& path, const Contents& expect, const char* password)
{
    int err = 0;
    // ZIP_CHECKCONS makes libzip compare the local headers with the central directory and refuse
    // the archive if they disagree, which a plain open would let pass.
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr) << "libzip error " << err;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    // For the sample that is seven files and the folder, eight entries. Together with the look-up
    // of each name below, this catches entries that were removed but are still listed.
    EXPECT_EQ(static_cast<std::size_t>(n), expect.size() + 1);  // and the folder
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st), 0);
        const std::string name = st.name;
        if (name == "folder/")
            continue;
        auto it = expect.find(name);
        ASSERT_NE(it, expect.end()) << name;
        EXPECT_EQ(st.size, it->second.size()) << name;
        const bool enc = st.encryption_method != ZIP_EM_NONE;
        // An entry without data is expected to be plain even when the session has a password:
        // empty.txt in the AES sample has nothing to encrypt.
        EXPECT_EQ(enc, password != nullptr && !it->second.empty()) << name;
        if (enc) {
            EXPECT_EQ(st.encryption_method, ZIP_EM_AES_256) << name;
        }
        // libzip wants a CRC in AE-2 entries of 20 bytes or more; AE-2 stores none
        // (the CRC would tell about the plain text), so 7z checks their content.
        if (enc && it->second.size() >= 20)
            continue;
        // In the AES sample three entries get here: QMF.xml with 18 bytes, the Unicode name with
        // 12, and empty.txt, which is plain and is read without the password.
        const std::string got = ReadLibzip(za, static_cast<zip_uint64_t>(i), enc ? password : nullptr);
        EXPECT_TRUE(got == it->second) << name << ": " << got.substr(0, 80);
    }
    zip_close(za);
}

// Reads the archive back through the kit and compares it with expect, whose keys use '/'. The
// look-up accepts these although the kit itself reports names with backslashes. A password may be
// given for an archive that has plain entries as well.
void ExpectKitReads(const std::string& path, const Contents& expect, const char* password = nullptr)
{
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    if (password)
        zip.SetPassword(password);
    std::size_t files = 0;
    // Folders are left out of the count, as expect holds files alone; the negated flag adds 1 for
    // a file and 0 for a folder.
    for (std::size_t i = 0; i < zip.GetCount(); ++i)
        files += !zip.GetFileInfo(static_cast<ZipIndex>(i))->IsDirectory();
    EXPECT_EQ(files, expect.size());
    for (const auto& [name, data] : expect) {
        SCOPED_TRACE(name);
        std::string got;
        // An exception of the kit becomes a failed expectation under this entry's name, and the
        // loop still checks the other entries.
        EXPECT_EQ(CauseOf([&] { got = Read(zip, name); }), -1);
        // Compared inside EXPECT_TRUE so that a mismatch prints two sizes and not hundreds of
        // kilobytes of data.
        EXPECT_TRUE(got == data) << got.size() << " bytes instead of " << data.size();
    }
}

} // namespace

TEST(ZipKitPeers, LibzipReadsWhatTheKitWrites)
{
    TempDir dir;
    // WriteSample runs while the arguments are evaluated, so the archive is complete and closed
    // before libzip opens it.
    ExpectLibzipReads(dir.File("plain.zip"), WriteSample(dir.File("plain.zip"), false), nullptr);
    ExpectLibzipReads(dir.File("aes.zip"), WriteSample(dir.File("aes.zip"), true), kPassword);
}

TEST(ZipKitPeers, PythonAndUnzipTestAndExtractWhatTheKitWrites)
{
    ASSERT_TRUE(HaveTool("unzip")) << "run scripts/deps.sh --test";
    TempDir dir;
    const std::string path = dir.File("plain.zip");
    const Contents expect = WriteSample(path, false);

    const RunResult unzip = Shell("unzip -t '" + path + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
    EXPECT_NE(unzip.out.find("No errors detected"), std::string::npos) << unzip.out;

    // testzip reads each entry to its end and checks its CRC, giving the first bad name or None.
    // The extraction that follows feeds the comparison below, and the printed count includes the
    // folder.
    const RunResult py = Python(dir, "import zipfile, sys\n"
                                     "z = zipfile.ZipFile('" + path + "')\n"
                                     "bad = z.testzip()\n"
                                     "assert bad is None, bad\n"
                                     "z.extractall('" + dir.File("py") + "')\n"
                                     "print(len(z.infolist()))\n");
    ASSERT_EQ(py.rc, 0) << py.out;
    EXPECT_EQ(py.out, std::to_string(expect.size() + 1) + "\n");
    for (const auto& [name, data] : expect)
        EXPECT_TRUE(ReadFile(dir.File("py/" + name)) == data) << name;
}

// Replaces an entry as the archive layer does: the new one first, then the old.
void Replace(ZipArchive& zip, const std::string& name, const std::string& data, int level = -1)
{
    ASSERT_TRUE(Add(zip, name, data, level));
    // For a moment two entries have this name. FindFile has to give the older one here, or the new
    // data would be the one removed.
    ASSERT_TRUE(zip.RemoveFile(zip.FindFile(name)));
    // The new entry was added last, so with five entries left it must be found at index 4, and 4 +
    // 1 is the count. If the wrong one had been removed, the old entry would turn up at its
    // earlier index.
    ASSERT_EQ(zip.FindFile(name) + 1, static_cast<ZipIndex>(zip.GetCount()));
}

// What the layout script says of the archive (see tests/support/zip_layout.py),
// then, after Python's zipfile tested every entry, their names in order.
std::string Layout(const TempDir& dir, const std::string& path)
{
    const RunResult layout = Shell("/usr/bin/python3 '" QMFX_ZIP_LAYOUT_SCRIPT "' '" + path + "'");
    EXPECT_EQ(layout.rc, 0) << layout.out;
    // This part starts with the word "entries", at which callers cut the result: what the script
    // found comes before it, the sorted names after it.
    const RunResult names = Python(dir, "import zipfile\n"
                                        "z = zipfile.ZipFile('" + path + "')\n"
                                        "assert z.testzip() is None\n"
                                        "print('entries', ' '.join(sorted(z.namelist())))\n");
    EXPECT_EQ(names.rc, 0) << names.out;
    return layout.out + names.out;
}

// Builds the line of names that Layout ends with. The map iterates in byte order, which for these
// names is the order of Python's sorted(), so the two strings can be compared directly.
std::string Listing(const Contents& entries)
{
    std::string out = "entries";
    for (const auto& entry : entries)
        out += " " + entry.first;
    return out + "\n";
}

TEST(ZipKitPeers, ReplacedRemovedAndDroppedEntriesLeaveNoBytesBehind)
{
    TempDir dir;
    const std::string path = dir.File("session.zip");
    Contents expect;  // in directory order: names sort as they are added
    // Noise stored at level 0 appears in the file byte for byte, so a search for a piece of it
    // tells whether an old record was left behind.
    const std::string oldBig = Random(200000, 1), oldSecond = Random(150000, 2);
    {
        // One session: a main document rewritten time and again, a large
        // stored entry replaced after others followed it, a staged entry
        // dropped, and more small entries than memory holds at once.
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "0main.xml", "<QMF>0</QMF>"));
        ASSERT_TRUE(Add(zip, "1big.bin", oldBig, 0));
        ASSERT_TRUE(Add(zip, "2second.bin", oldSecond, 0));
        ZipFileHeader dropped("3dropped.txt");
        ASSERT_TRUE(zip.OpenNewFile(dropped));
        ASSERT_TRUE(zip.WriteNewFile("dropped", 7));
        // The true argument drops the entry that was just written: it must appear neither in the
        // directory nor as bytes in the file.
        ASSERT_TRUE(zip.CloseNewFile(true));
        for (int i = 0; i < 40; ++i) {
            // Starting at 10 keeps the numbers at two digits, 10 to 49, so that the names sort in
            // the order they are added.
            const std::string name = "4small" + std::to_string(10 + i) + ".bin";
            ASSERT_TRUE(Add(zip, name, Random(40000, 10 + i), 0));
            // Happens for i = 0, 8, 16, 24 and 32, which is why the document ends up as
            // "<QMF>32</QMF>". It is read back at once, while the archive is still being created.
            if (i % 8 == 0) {
                Replace(zip, "0main.xml", "<QMF>" + std::to_string(i) + "</QMF>");
                EXPECT_EQ(Read(zip, "0main.xml"), "<QMF>" + std::to_string(i) + "</QMF>");
            }
        }
        Replace(zip, "1big.bin", Compressible(300000, 3));
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("4small11.bin")));
        zip.Close();
    }
    // i = 1 is 4small11.bin, which was removed at the end of the session.
    for (int i = 0; i < 40; ++i)
        if (i != 1)
            expect["4small" + std::to_string(10 + i) + ".bin"] = Random(40000, 10 + i);
    expect["2second.bin"] = oldSecond;
    expect["0main.xml"] = "<QMF>32</QMF>";
    expect["1big.bin"] = Compressible(300000, 3);
    // The records lie one after the other.
    std::string layout = Layout(dir, path);
    // In a newly created archive nothing may lie between the records, not even filler; "accounted"
    // has to be the script's whole verdict. For the append further down free space is allowed.
    EXPECT_EQ(layout.substr(0, layout.find("entries")), "accounted\n");
    // Only the old big entry is searched for at this point; oldSecond is still a live entry until
    // the append replaces it.
    EXPECT_EQ(ReadFile(path).find(oldBig.substr(1000, 64)), std::string::npos);
    {
        // An append replaces old entries and one of its own, removes one and drops one.
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        Replace(zip, "2second.bin", "second, short");
        Replace(zip, "0main.xml", "<QMF>appended</QMF>");
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("4small12.bin")));
        ASSERT_TRUE(Add(zip, "5new.bin", Random(100000, 5), 0));
        ZipFileHeader dropped("6dropped.txt");
        ASSERT_TRUE(zip.OpenNewFile(dropped));
        ASSERT_TRUE(zip.WriteNewFile("dropped", 7));
        ASSERT_TRUE(zip.CloseNewFile(true));
        // Replaces an entry that this same session added, so its first 100000 bytes never belonged
        // to a finished archive and must still be gone after the close.
        Replace(zip, "5new.bin", Random(90000, 6), 0);
        zip.Close();
    }
    expect.erase("4small12.bin");
    expect["2second.bin"] = "second, short";
    expect["0main.xml"] = "<QMF>appended</QMF>";
    expect["5new.bin"] = Random(90000, 6);
    // What the old directory and the replaced old entries held is free space
    // now (filler records of zeros); what the append wrote lies together.
    layout = Layout(dir, path);
    // The first two reports would mean old content, or zeros outside any filler record, between
    // the live records. The third must be there, since the replaced records leave room that has to
    // be covered by fillers.
    EXPECT_EQ(layout.find("bytes of data"), std::string::npos) << layout.substr(0, 400);
    EXPECT_EQ(layout.find("zero bytes"), std::string::npos) << layout.substr(0, 400);
    EXPECT_NE(layout.find("bytes of free space"), std::string::npos) << layout.substr(0, 400);
    const std::string bytes = ReadFile(path);
    for (const std::string& old : {oldSecond, Random(100000, 5)})
        EXPECT_EQ(bytes.find(old.substr(1000, 64)), std::string::npos);
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    Contents read;
    // Reads by index, so everything the directory lists is extracted, whether expected or not. A
    // name listed twice would collapse in the map; the comparison with Python's list of names
    // below catches that.
    for (std::size_t i = 0; i < zip.GetCount(); ++i) {
        ZipMemFile out;
        ASSERT_TRUE(zip.ExtractFile(static_cast<ZipIndex>(i), out));
        read[zip.GetFileInfo(static_cast<ZipIndex>(i))->GetFileName()] = Bytes(out);
    }
    EXPECT_TRUE(read == expect);
    EXPECT_EQ(layout.substr(layout.find("entries")), Listing(expect));
    const RunResult unzip = Shell("unzip -tq '" + path + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
}

// Appends from one process, as a solver adds its states: each close leaves
// fillers only where its append replaced a record; a record kept for a reader
// goes at the first close after the reader is gone.
TEST(ZipKitPeers, AppendsOfOneProcessLeaveFillersOnlyAndFillWhatAReaderKept)
{
    TempDir dir;
    const std::string path = dir.File("steps.zip");
    // Each step gets its own noise from the seed 100 + step, so any one version of the document
    // can be told from the others in the raw file.
    const auto main = [](int step) { return "<QMF>" + Random(3000, 100 + step) + "</QMF>"; };
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipCreate));
        ASSERT_TRUE(Add(zip, "main.xml", main(0), 0));
        ASSERT_TRUE(Add(zip, "base.bin", Random(30000, 1), 0));
        zip.Close();
    }
    // One complete append session: it opens the file, replaces the document, adds one entry and
    // closes. The data is stored at level 0, without which holds could not find it.
    const auto append = [&](int step) {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        Replace(zip, "main.xml", main(step), 0);
        ASSERT_TRUE(Add(zip, "step" + std::to_string(step) + ".bin", Random(20000, 200 + step), 0));
        zip.Close();
    };
    // Looks for the data anywhere in the file, listed in the directory or not. That makes it a
    // test for leftover bytes, not for entries.
    const auto holds = [&](const std::string& data) { return ReadFile(path).find(data) != std::string::npos; };
    for (int step = 1; step <= 4; ++step) {
        append(step);
        const std::string layout = Layout(dir, path);
        EXPECT_EQ(layout.find("bytes of data"), std::string::npos) << step << ": " << layout.substr(0, 400);
        EXPECT_EQ(layout.find("zero bytes"), std::string::npos) << step << ": " << layout.substr(0, 400);
        // The version before must be overwritten by the close of the very append that replaced it,
        // as no reader has the file open yet.
        EXPECT_FALSE(holds(main(step - 1))) << step;
    }
    ZipArchive reader;
    ASSERT_TRUE(reader.Open(path, ZipArchive::zipOpenReadOnly));
    // The reader opened the archive at step 4 and is still open, so this append must leave the
    // record of main(4) in place. The layout script then sees it as data that no entry accounts
    // for.
    append(5);
    EXPECT_NE(Layout(dir, path).find("bytes of data"), std::string::npos);
    EXPECT_EQ(Read(reader, "main.xml"), main(4));
    reader.Close();
    // With the reader closed, this append has two old versions to clear: main(4), which was kept
    // for the reader, and main(5), which it replaces itself.
    append(6);
    const std::string layout = Layout(dir, path);
    EXPECT_EQ(layout.find("bytes of data"), std::string::npos) << layout.substr(0, 400);
    EXPECT_EQ(layout.find("zero bytes"), std::string::npos) << layout.substr(0, 400);
    EXPECT_FALSE(holds(main(4)));
    EXPECT_FALSE(holds(main(5)));
    EXPECT_TRUE(holds(main(6)));
    const RunResult unzip = Shell("unzip -tq '" + path + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;
}

TEST(ZipKitPeers, SevenZipTestsAesEntriesWithThePassword)
{
    ASSERT_TRUE(HaveTool("7z")) << "run scripts/deps.sh --test";
    TempDir dir;
    const std::string path = dir.File("aes.zip");
    const Contents expect = WriteSample(path, true);
    const RunResult ok = Shell(std::string("7z t -p'") + kPassword + "' '" + path + "'");
    // The removed first entry leaves unused bytes at the start, which 7z only
    // warns about ("open with offset"); anything else must pass clean.
    EXPECT_TRUE(ok.rc == 0 || (ok.rc == 1 && ok.out.find("open with offset") != std::string::npos)) << ok.out;
    EXPECT_EQ(ok.out.find("ERROR"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("Everything is Ok"), std::string::npos) << ok.out;
    // 7z counts folders apart from files, so the number is expect.size() without the extra one
    // that libzip and Python need.
    EXPECT_NE(ok.out.find("Files: " + std::to_string(expect.size())), std::string::npos) << ok.out;
    const RunResult wrong = Shell("7z t -pwrong '" + path + "'");
    // 7z exits with 2 on an error and with 1 on a mere warning, so a wrong password must not pass
    // as the warning tolerated above.
    EXPECT_EQ(wrong.rc, 2) << wrong.out;
    const RunResult x = Shell(std::string("7z x -y -p'") + kPassword + "' -o'" + dir.File("x") + "' '" + path + "'");
    // Exit code 1 is let through for the same warning about the unused bytes at the start; the
    // contents are compared below in any case.
    ASSERT_LE(x.rc, 1) << x.out;
    for (const auto& [name, data] : expect)
        EXPECT_TRUE(ReadFile(dir.File("x/" + name)) == data) << name;
}

TEST(ZipKitPeers, KitReadsWhatLibzipWrites)
{
    TempDir dir;
    const std::string path = dir.File("libzip.zip");
    Contents expect = {{"stored.bin", Random(40000, 21)},
                       {"deflate.txt", Compressible(200000, 22)},
                       {"bzip2.txt", Compressible(150000, 23)},
                       {"sub/\xC3\xA4.txt", "umlaut"},
                       {"empty.txt", ""}};
    // Asks whether this libzip can encrypt with AES (the 1 stands for writing). Where it cannot,
    // the entry is left out and the rest of the test still runs.
    const bool aes = zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0;
    if (aes)
        expect["aes.txt"] = Compressible(30000, 24);
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    ASSERT_GE(zip_dir_add(za, "sub", ZIP_FL_ENC_UTF_8), 0);
    for (const auto& [name, data] : expect) {
        // With 0 as the last argument libzip neither copies nor frees the buffer and reads it no
        // earlier than zip_close. The data must outlive that call, which it does because the loop
        // binds to the strings inside expect by reference.
        zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
        const zip_int64_t i = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << zip_strerror(za);
        const auto idx = static_cast<zip_uint64_t>(i);
        if (name == "stored.bin")
            zip_set_file_compression(za, idx, ZIP_CM_STORE, 0);
        if (name == "bzip2.txt") {
            ASSERT_EQ(zip_set_file_compression(za, idx, ZIP_CM_BZIP2, 9), 0);
        }
        if (name == "aes.txt") {
            ASSERT_EQ(zip_file_set_encryption(za, idx, ZIP_EM_AES_256, kPassword), 0);
        }
    }
    // Compression, encryption and writing take place here, so errors in them surface at this call
    // and not at the additions above.
    ASSERT_EQ(zip_close(za), 0);
    ExpectKitReads(path, expect, kPassword);
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpenReadOnly));
    // 12 is the ZIP method number of bzip2. Checking it makes sure that the entry was not stored
    // or deflated instead, which would read back just as well.
    EXPECT_EQ(zip.GetFileInfo(zip.FindFile("bzip2.txt"))->GetCompressionMethod(), 12);
    EXPECT_TRUE(zip.GetFileInfo(zip.FindFile("sub\\"))->IsDirectory());
}

TEST(ZipKitPeers, KitReadsWhatPythonWritesWithZip64AndDataDescriptors)
{
    TempDir dir;
    const std::string path = dir.File("py.zip");
    // Unseekable passes on writes but cannot seek, so zipfile cannot go back to fill in sizes and
    // puts a data descriptor after each entry. force_zip64 makes a small entry carry the ZIP64
    // fields that otherwise need gigabytes.
    const RunResult py = Python(dir,
        "import zipfile, io\n"
        "class Unseekable(io.RawIOBase):\n"
        "    def __init__(self, f): self.f = f\n"
        "    def writable(self): return True\n"
        "    def write(self, b): return self.f.write(b)\n"
        "data = bytes(range(256)) * 400\n"
        "text = ('node 1.5 -2.25\\n' * 20000).encode()\n"
        "with zipfile.ZipFile('" + path + "', 'w') as z:\n"
        "    z.writestr('stored.bin', data, zipfile.ZIP_STORED)\n"
        "    z.writestr('deflate.txt', text, zipfile.ZIP_DEFLATED)\n"
        "    z.writestr('bzip2.txt', text, zipfile.ZIP_BZIP2)\n"
        "    with z.open('zip64.txt', 'w', force_zip64=True) as f: f.write(text)\n"
        "    z.writestr('\\u00fcber/\\u03a9.txt', 'omega')\n"
        "with open('" + dir.File("stream.zip") + "', 'wb') as raw:\n"
        "    with zipfile.ZipFile(Unseekable(raw), 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "        z.writestr('descriptor.txt', text)\n"
        "        z.writestr('second.bin', data)\n");
    ASSERT_EQ(py.rc, 0) << py.out;
    // The same contents as in the script, built again here: 256 * 400 = 102400 bytes of data, and
    // 20000 lines of 15 bytes, 300000 bytes, of text.
    std::string data;
    for (int i = 0; i < 400; ++i)
        for (int b = 0; b < 256; ++b)
            data.push_back(static_cast<char>(b));
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "node 1.5 -2.25\n";
    ExpectKitReads(path, {{"stored.bin", data},
                          {"deflate.txt", text},
                          {"bzip2.txt", text},
                          {"zip64.txt", text},
                          {"\xC3\xBC" "ber/\xCE\xA9.txt", "omega"}});
    ExpectKitReads(dir.File("stream.zip"), {{"descriptor.txt", text}, {"second.bin", data}});
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(dir.File("stream.zip"), ZipArchive::zipOpenReadOnly));
    EXPECT_TRUE(zip.GetFileInfo(0)->GetGeneralPurposeFlag() & (1u << 3));  // really a data descriptor
}

TEST(ZipKitPeers, NamesBsdtarWritesReadWithoutTheirLeadingDotFolderAndKeepTheirBytes)
{
    ASSERT_TRUE(HaveTool("bsdtar")) << "run scripts/deps.sh --test";
    TempDir dir;
    const std::string tree = dir.File("tree"), path = dir.File("dot.zip");
    const std::string big = Random(2 << 20, 7);
    ASSERT_EQ(Shell("mkdir -p '" + tree + "/sub'").rc, 0);
    WriteFile(tree + "/QMF.xml", "<QMF/>");
    WriteFile(tree + "/sub/keep.txt", "kept");
    WriteFile(tree + "/big.bin", big);
    // "./", "./QMF.xml", "./sub/", "./sub/keep.txt", ...
    const RunResult r = Shell("cd '" + tree + "' && bsdtar -cf '" + path + "' --format zip .");
    ASSERT_EQ(r.rc, 0) << r.out;
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.Open(path, ZipArchive::zipOpen));
        // The stored name is "./sub/keep.txt"; the look-up has to work without the leading "./",
        // and the name reported next lacks it as well.
        ASSERT_GE(zip.FindFile("sub/keep.txt"), 0);
        EXPECT_EQ(zip.GetFileInfo(zip.FindFile("sub/keep.txt"))->GetFileName(), "sub\\keep.txt");
        EXPECT_EQ(Read(zip, "QMF.xml"), "<QMF/>");
        EXPECT_EQ(Read(zip, "big.bin"), big);
        // Replacing the big entry leaves more dead bytes than live ones: the
        // close writes the file anew, copying the records it keeps.
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("big.bin")));
        ASSERT_TRUE(zip.RemoveFile(zip.FindFile("QMF.xml")));
        EXPECT_TRUE(Add(zip, "QMF.xml", "<QMF>new</QMF>"));
        EXPECT_TRUE(Add(zip, "big.bin", "small now"));
        zip.Close();
    }
    // The entries the append kept keep their stored names; the replaced ones
    // are there once, under the kit's names.
    const RunResult names = Python(dir, "import zipfile\n"
                                        "z = zipfile.ZipFile('" + path + "')\n"
                                        "assert z.testzip() is None\n"
                                        "print(' '.join(sorted(z.namelist())))\n");
    ASSERT_EQ(names.rc, 0) << names.out;
    // Here "./" sorts before the capital and the small letters. A second QMF.xml or big.bin under
    // its "./" name would mean that the removal had missed the entry of bsdtar.
    EXPECT_EQ(names.out, "./ ./sub/ ./sub/keep.txt QMF.xml big.bin\n");
    EXPECT_EQ(Entries(path)["sub\\keep.txt"], "kept");
}

TEST(ZipKitPeers, KitReadsAesAndBzip2ArchivesOfSevenZip)
{
    ASSERT_TRUE(HaveTool("7z")) << "run scripts/deps.sh --test";
    TempDir dir;
    const std::string big = Compressible(250000, 31);
    const std::string small = "tiny";
    WriteFile(dir.File("big.txt"), big);
    WriteFile(dir.File("small.txt"), small);
    struct Case { const char* file; const char* options; bool encrypted; };
    const Case cases[] = {{"aes-deflate.zip", "-mem=AES256 -mm=Deflate", true},
                          {"aes-store.zip", "-mem=AES256 -mx=0", true},
                          {"bzip2.zip", "-mm=BZip2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The password is quoted for the shell because it contains spaces. For the plain archive
        // the option is left out altogether, as giving one would encrypt it.
        const std::string pw = c.encrypted ? std::string(" -p'") + kAsciiPassword + "'" : "";
        // Changing into the folder first makes 7z store the bare names big.txt and small.txt,
        // under which they are looked up below.
        const RunResult r = Shell("cd '" + dir.Path() + "' && 7z a -tzip " + c.options + pw + " " + c.file +
                                " big.txt small.txt");
        ASSERT_EQ(r.rc, 0) << r.out;
        ExpectKitReads(dir.File(c.file), {{"big.txt", big}, {"small.txt", small}}, kAsciiPassword);
        if (c.encrypted) {
            ZipArchive zip;
            ASSERT_TRUE(zip.Open(dir.File(c.file), ZipArchive::zipOpenReadOnly));
            EXPECT_EQ(zip.GetFileInfo(0)->GetEncryptionMethod(), ZipArchive::encWinZipAes256);
            // The right password was proved by ExpectKitReads; a wrong one must be reported as
            // badPassword and not come out as damaged data.
            zip.SetPassword("wrong");
            EXPECT_EQ(CauseOf([&] { Read(zip, "big.txt"); }), ZipException::badPassword);
        }
    }
}

} // namespace test_ZipPeers
