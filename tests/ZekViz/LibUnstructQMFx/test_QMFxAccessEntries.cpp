// QMFxAccess: finding, reading and writing entries, the staged entry, entry
// names, replacement of entries and the handling of the kit's errors.

#include "test_QMFxAccessSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace test_QMFxAccessEntries {

using namespace qmfxtest;

namespace {

const char* const kLogger = "zek.qdl.unstruct.qmfx";

// One way of writing an entry; each replaces an entry of the same name.
struct Writer {
    const char* what;
    // Takes the archive, the entry name and the text to store, and returns whether the write
    // succeeded. The common signature lets a test run the same steps through each way of writing.
    std::function<bool(QMFxAccess&, const QMString&, const std::string&)> write;
};

// Some writers add to the text they are given: the XML one wraps it in a document and the staged
// one appends "|end". Tests that use this list therefore search the content for the text instead
// of comparing it whole.
std::vector<Writer> Writers()
{
    return {
        {"WriteDataRaw", [](QMFxAccess& a, const QMString& n, const std::string& d) { return Put(a, n, d); }},
        {"WriteDataRaw with overwrite",
         [](QMFxAccess& a, const QMString& n, const std::string& d) {
             // The same call as plain raw writing but with the last flag set; replacement has to
             // work either way.
             return a.WriteDataRaw(n, d.data(), static_cast<unsigned int>(d.size()), true);
         }},
        {"WriteData",
         [](QMFxAccess& a, const QMString& n, const std::string& d) {
             QMUbyteArray bytes;
             // The text is copied byte by byte, with each char converted to unsigned.
             for (char c : d)
                 bytes.Append(static_cast<unsigned char>(c));
             return a.WriteData(n, bytes);
         }},
        {"WriteXmlFile with overwrite",
         [](QMFxAccess& a, const QMString& n, const std::string& d) {
             return a.WriteXmlFile(n, *Doc(d.c_str()), true);
         }},
        {"staged entry",
         [](QMFxAccess& a, const QMString& n, const std::string& d) {
             // The steps run in order and stop at the first failure, so a refused name never
             // reaches WriteNewFile. The two writes also show that the pieces end up in one entry.
             return a.OpenNewFile(n) && a.WriteNewFile(QMString(d.c_str())) && a.WriteNewFile(QMString(L"|end")) &&
                    a.CloseNewFile();
         }},
        {"WriteMemFile",
         [](QMFxAccess& a, const QMString& n, const std::string& d) {
             // The memory file is filled first and then stored as a whole under the name.
             QMFxZipMemFile mem;
             mem.GetMemFile().Write(d.data(), d.size());
             return a.WriteMemFile(mem, n);
         }},
    };
}

} // namespace

TEST(QMFxAccessEntries, EveryWriteReplacesItsNamesakeInEveryWritableMode)
{
    TempDir dir;
    // Collects the archive paths, one for each pair of writer and mode, 6 * 2 = 12, so that the
    // independent reader can check them together at the end.
    std::vector<std::string> archives;
    for (const Writer& w : Writers()) {
        for (const bool append : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (append ? " (append)" : " (create)"));
            // The number of archives so far gives each run its own file name, r0.qmfx to r11.qmfx.
            archives.push_back(dir.File("r" + std::to_string(archives.size()) + ".qmfx"));
            const QMString path(archives.back().c_str());
            QMFxAccess access;
            ASSERT_TRUE(access.Open(path, QM_ZIP_CREATE));
            ASSERT_TRUE(Put(access, QMString(L"Keep.txt"), "kept"));
            ASSERT_TRUE(w.write(access, QMString(L"Database001\\Entry.xml"), "old"));
            // In the append run the old entry already lies in a finished archive on disk; in the
            // create run it was written in the same session. Replacement has to work for both.
            if (append) {
                ASSERT_TRUE(access.Close());
                ASSERT_TRUE(access.Open(path, QM_ZIP_APPEND));
                access.SetAppendMode();
            }
            // Another letter case names the same entry.
            ASSERT_TRUE(w.write(access, QMString(L"DATABASE001\\entry.XML"), "new"));
            // An empty entry replaces too, and is replaced in its turn.
            ASSERT_TRUE(access.WriteDataRaw(QMString(L"Keep.txt"), nullptr, 0, false));
            ASSERT_TRUE(Put(access, QMString(L"Keep.txt"), "kept again"));
            ASSERT_TRUE(access.Close());

            ASSERT_TRUE(access.Open(path, QM_ZIP_READ_ONLY));
            QMStringArray names;
            ASSERT_TRUE(access.FindFiles(QMString(L""), true, &names));
            // Just two names remain, and the replaced entry carries the spelling of the last
            // write.
            EXPECT_EQ(Strings(names), (std::vector<std::string>{"DATABASE001\\entry.XML", "Keep.txt"}));
            // The lookup uses the first spelling although the entry is now stored under another.
            const std::string content = Get(access, QMString(L"Database001\\Entry.xml"));
            EXPECT_NE(content.find("new"), std::string::npos) << content;
            EXPECT_EQ(content.find("old"), std::string::npos) << content;
        }
    }
    // The independent reader sees the same: one entry per name.
    for (const std::string& listing : PythonListings(dir, archives)) {
        // The listing has one line for each entry, so two line ends mean two entries and no
        // leftover of a replaced one.
        EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 2) << listing;
        EXPECT_EQ(listing.find("old"), std::string::npos) << listing;
        // The leading line end ties the match to the start of a line, and the full content shows
        // that "kept" and the empty entry were both replaced.
        EXPECT_NE(listing.find("\nKeep.txt|0|kept again\n"), std::string::npos) << listing;
    }
}

TEST(QMFxAccessEntries, ReadsFindEntriesWhateverTheCaseAndSeparator)
{
    TempDir dir;
    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("read.qmfx"), QM_ZIP_CREATE));
    ASSERT_TRUE(access.WriteXmlFile(QMString(L"Database001\\Nodes\\Nodes0001.xml"), *Doc("nodes"), false));
    ASSERT_TRUE(access.WriteDataRaw(QMString(L"Database001\\Empty.dat"), nullptr, 0, false));
    ASSERT_TRUE(Put(access, QMString(L"Database001\\Broken.xml"), "<Root value='x'"));
    ASSERT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(dir.Q("read.qmfx"), QM_ZIP_READ_ONLY));

    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    // The name is given in another letter case and with slashes instead of backslashes, and must
    // still find the entry.
    ASSERT_TRUE(access.ReadXmlFile(QMString(L"DATABASE001/nodes/NODES0001.XML"), doc.p()));
    EXPECT_EQ(RootValue(*doc), "nodes");
    // The result is an index in the order of writing, so the first entry written has index 0.
    EXPECT_EQ(access.InternalFindFile(QMString(L"database001\\nodes\\nodes0001.xml"), QMFxAccess::LOG_REPORT), 0);

    // Zero bytes read as empty raw data and as an empty document.
    QMFxZipRawData raw;
    ASSERT_TRUE(access.ReadDataRaw(QMString(L"Database001\\Empty.dat"), &raw));
    // Empty raw data is a null pointer with a count of 0, the same pair that SetData accepts for
    // no data.
    EXPECT_EQ(raw.GetData(), nullptr);
    EXPECT_EQ(raw.GetNumBytes(), 0u);
    ASSERT_TRUE(access.ReadXmlFile(QMString(L"Database001\\Empty.dat"), doc.p()));
    // The document still held the nodes content from the read above, so a missing root shows that
    // the read cleared it.
    EXPECT_EQ(doc->getRootElement(), nullptr);
    EXPECT_TRUE(cap.messages().empty());

    // A document that does not parse leaves the document empty.
    ASSERT_TRUE(access.ReadXmlFile(QMString(L"Database001\\Nodes\\Nodes0001.xml"), doc.p()));
    // The document was filled again just before. Otherwise it would have been empty already, and
    // the next check would say nothing about the failed read.
    EXPECT_FALSE(access.ReadXmlFile(QMString(L"Database001\\Broken.xml"), doc.p()));
    EXPECT_EQ(doc->getRootElement(), nullptr);
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"Error parsing Xml contents"});
    // Empties the capture, so that the next comparison covers only the messages logged after this
    // point.
    cap.take();

    // A missing entry: reported, or silent.
    EXPECT_FALSE(access.ReadDataRaw(QMString(L"Database001\\Missing.dat"), &raw));
    // The silent lookups return the same failures but log nothing. The single message expected
    // below belongs to the ReadDataRaw call before them.
    EXPECT_FALSE(access.InternalReadXmlFile(QMString(L"Missing.xml"), QMFxAccess::LOG_SILENT, doc.p()));
    EXPECT_FALSE(access.InternalReadDataRaw(QMString(L"Missing.xml"), QMFxAccess::LOG_SILENT, &raw));
    EXPECT_EQ(access.InternalFindFile(QMString(L"Missing.xml"), QMFxAccess::LOG_SILENT), -1);
    // A blank name is simply not found in a silent lookup.
    EXPECT_EQ(access.InternalFindFile(QMString(L" "), QMFxAccess::LOG_SILENT), -1);
    EXPECT_FALSE(access.FileExists(QMString(L"Missing.xml")));
    EXPECT_TRUE(access.FileExists(QMString(L"database001\\empty.DAT")));
    // The message shows the name with slashes although it was asked for with backslashes.
    EXPECT_EQ(cap.messages(),
              std::vector<std::string>{"Unable to read raw data from 'Database001/Missing.dat', file not found."});

    // Folders of entries.
    QMString folder;
    // Entries are counted from 0 in the order written, so index 3 is past the last of the three
    // and fails. The folder comes back with backslashes and without a trailing separator.
    ASSERT_TRUE(access.GetEntryFolder(0, &folder));
    EXPECT_TRUE(folder == QMString(L"Database001\\Nodes"));
    ASSERT_TRUE(access.GetEntryFolder(1, &folder));
    EXPECT_TRUE(folder == QMString(L"Database001"));
    EXPECT_FALSE(access.GetEntryFolder(3, &folder));
}

TEST(QMFxAccessEntries, XmlWritesWithoutOverwriteKeepTheEntry)
{
    TempDir dir;
    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("x.qmfx"), QM_ZIP_CREATE));
    access.SetAppendMode();  // plays no part for XML entries
    ASSERT_TRUE(access.WriteXmlFile(QMString(L"Case001\\Case.xml"), *Doc("first"), false));
    // The name differs only in letter case, so it is the existing entry, and without the flag the
    // write is refused. The message carries the name as the caller spelled it.
    EXPECT_FALSE(access.WriteXmlFile(QMString(L"case001\\case.xml"), *Doc("second"), false));
    EXPECT_EQ(cap.messages(),
              std::vector<std::string>{
                  "Xml file 'case001/case.xml' exists in archive, and overwrite flag is not set"});
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    ASSERT_TRUE(access.ReadXmlFile(QMString(L"Case001\\Case.xml"), doc.p()));
    // A refused write must leave the old content in place.
    EXPECT_EQ(RootValue(*doc), "first");
    ASSERT_TRUE(access.Close());
}

// A document the reader would refuse (more than 64 MiB) is not written, and
// the entry of its name stays.
TEST(QMFxAccessEntries, XmlDocumentsPastTheReadLimitAreRefused)
{
    // Skipped unless asked for, because the document alone takes 64 MiB of memory.
    if (!qdltest::bigTestsWanted()) GTEST_SKIP() << "QMFX_BIG_TESTS=1 builds a document of 64 MiB";
    TempDir dir;
    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("x.qmfx"), QM_ZIP_CREATE));
    ASSERT_TRUE(access.WriteXmlFile(QMString(L"Case001\\Case.xml"), *Doc("first"), true));
    // The value alone fills the limit of 64 * 1024 * 1024 = 67108864 bytes. The markup around it
    // adds 75 more, which gives the 67108939 in the message.
    const std::string value(static_cast<size_t>(QMFX_MAX_XML_ENTRY_BYTES), 'a');
    // Overwriting is allowed here, so the size must be checked before the old entry is removed;
    // otherwise the refusal would lose it.
    EXPECT_FALSE(access.WriteXmlFile(QMString(L"Case001\\Case.xml"), *Doc(value.c_str()), true));
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"The document 'Case001/Case.xml' holds 67108939 bytes, more "
                                                       "than the 67108864 a document may hold."});
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    ASSERT_TRUE(access.ReadXmlFile(QMString(L"Case001\\Case.xml"), doc.p()));
    EXPECT_EQ(RootValue(*doc), "first");
    ASSERT_TRUE(access.Close());
}

TEST(QMFxAccessEntries, WritesAreRefusedOnReadOnlyAndClosedArchives)
{
    TempDir dir;
    {
        // The archive is created in its own scope, so this object is closed and gone before the
        // file is compared and opened again.
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("ro.qmfx"), QM_ZIP_CREATE));
        ASSERT_TRUE(Put(access, QMString(L"A.txt"), "a"));
        ASSERT_TRUE(access.Close());
    }
    // The bytes are kept to show later that refused writes and the closing of a read-only archive
    // do not touch the file.
    const std::string before = ReadFile(dir.File("ro.qmfx"));
    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("ro.qmfx"), QM_ZIP_READ_ONLY));
    EXPECT_FALSE(Put(access, QMString(L"A.txt"), "b"));
    EXPECT_FALSE(access.WriteXmlFile(QMString(L"B.xml"), *Doc("b"), true));
    QMFxZipMemFile mem;
    EXPECT_FALSE(access.WriteMemFile(mem, QMString(L"C.txt")));
    EXPECT_FALSE(access.OpenNewFile(QMString(L"D.txt")));
    // The first three ways of writing report the mode itself; OpenNewFile gives only its own
    // general message.
    EXPECT_EQ(cap.messages(), (std::vector<std::string>{"The file is read only.", "The file is read only.",
                                                         "The file is read only.", "Error opening new file"}));
    ASSERT_TRUE(access.Close());
    // Compares the whole file, so even a rewritten but equivalent directory would be noticed.
    EXPECT_EQ(ReadFile(dir.File("ro.qmfx")), before);
    cap.take();

    // Closed: only the XML writer names the entry.
    EXPECT_FALSE(access.WriteXmlFile(QMString(L"B.xml"), *Doc("b"), true));
    EXPECT_FALSE(Put(access, QMString(L"A.txt"), "b"));
    QMUbyteArray bytes;
    bytes.Append(1);
    EXPECT_FALSE(access.WriteData(QMString(L"A.txt"), bytes));
    EXPECT_FALSE(access.WriteNewFile(QMString(L"text")));
    EXPECT_FALSE(access.CloseNewFile());
    EXPECT_EQ(access.InternalFindFile(QMString(L"A.txt"), QMFxAccess::LOG_REPORT), -1);
    // Six failing calls give seven messages: WriteData logs the closed archive and then a line of
    // its own. InternalFindFile returns -1 and logs because it was called with LOG_REPORT.
    EXPECT_EQ(cap.messages(),
              (std::vector<std::string>{"Cannot write Xml file 'B.xml', archive is not open.", "Archive is not open.",
                                        "Archive is not open.", "Could not write unsigned byte data.",
                                        "Error writing new file", "Error closing new file.", "Archive is not open."}));
}

TEST(QMFxAccessEntries, UnsafeEntryNamesAreRefused)
{
    TempDir dir;
    // The list covers names that start at a root or a drive, names with a ".." component, control
    // characters including DEL and the range 0x80 to 0x9F, and a lone surrogate. A ".." is refused
    // even where the path would stay inside the archive, as in Database001/../Up.txt. The N after
    // each hex escape is no hex digit, so it ends the escape.
    const wchar_t* const refused[] = {
        L"\\Root.txt", L"/Root.txt", L"C:\\Data.dat", L"c:Data.dat", L"..", L"..\\Up.txt",
        L"Database001\\..\\..\\Up.txt",
        L"Database001/../Up.txt", L"Database001\\..", L"Bad\x01Name.txt", L"Bad\nName.txt", L"Bad\x7FName.txt",
        L"Bad\xD800Name.txt", L"Bad\x80Name.txt", L"Bad\x85Name.txt", L"Bad\x9BName.txt",
    };
    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("names.qmfx"), QM_ZIP_CREATE));
    for (const wchar_t* name : refused) {
        // Each name goes through each way of writing, 16 * 6 = 96 attempts, so a writer that skips
        // the name check shows up.
        for (const Writer& w : Writers()) {
            SCOPED_TRACE(w.what);
            EXPECT_FALSE(w.write(access, QMString(name), "x"));
            // take returns the events and empties the capture, so each attempt is judged by its
            // own messages.
            const std::vector<qdl::LogEvent> events = cap.take();
            ASSERT_FALSE(events.empty());
            // Only the first event is compared, since a writer may add a general message after it.
            // The comparison stays in qdl::String because a lone surrogate has no valid UTF-8
            // form.
            const qdl::String expected = qdl::String("Invalid entry name '%1'.").arg(QMToQdlString(QMString(name)));
            EXPECT_TRUE(events[0].message() == expected)
                << events[0].message().toStdString();
        }
    }
    // A name made only of white space counts as no name at all and gets a different message from
    // an invalid one.
    for (const wchar_t* blank : {L"", L" \t\r\n"}) {
        for (const Writer& w : Writers()) {
            EXPECT_FALSE(w.write(access, QMString(blank), "x"));
            const std::vector<std::string> m = cap.messages();
            ASSERT_FALSE(m.empty());
            EXPECT_EQ(m[0], "No filename specified.") << w.what;
            cap.take();
        }
    }
    // Dots that are no ".." component, and names beyond ASCII, are fine.
    const wchar_t* const accepted[] = {L"a..b.txt", L"..a\\b.txt", L"Dir\\.hidden",
                                       L"Caf\u00e9\\\u540d\u524d\U0001F600.txt", L"No\u00a0break.txt"};
    // The no-break space U+00A0 is the first character after the refused range 0x80 to 0x9F, so it
    // marks the upper edge of that rule.
    for (const wchar_t* name : accepted)
        EXPECT_TRUE(Put(access, QMString(name), "ok"));
    ASSERT_TRUE(access.Close());
    // The listing holds exactly the five accepted names in the order written, with slashes as
    // separators. It also shows that none of the refused or blank names left an entry behind.
    EXPECT_EQ(PythonListing(dir, dir.File("names.qmfx")),
              "a..b.txt|0|ok\n..a/b.txt|0|ok\nDir/.hidden|0|ok\nCaf\u00e9/\u540d\u524d\U0001F600.txt|0|ok\n"
              "No\u00a0break.txt|0|ok\n");
}

TEST(QMFxAccessEntries, StagedEntryWritesUtf8AndDropsWhatItCannotWrite)
{
    TempDir dir;
    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("staged.qmfx"), QM_ZIP_CREATE));
    ASSERT_TRUE(access.OpenNewFile(QMString(L"Database001\\Text.txt")));
    ASSERT_TRUE(access.WriteNewFile(QMString(L"1.5 \u00c4\u20ac\n")));
    // An empty text is accepted and adds nothing; it does not end the entry.
    ASSERT_TRUE(access.WriteNewFile(QMString(L"")));
    ASSERT_TRUE(access.CloseNewFile());
    EXPECT_EQ(Get(access, QMString(L"Database001\\Text.txt")), "1.5 \xc3\x84\xe2\x82\xac\n");

    // A text that cannot be encoded drops the entry instead of finishing it short.
    ASSERT_TRUE(access.OpenNewFile(QMString(L"Database001\\Dropped.txt")));
    ASSERT_TRUE(access.WriteNewFile(QMString(L"begun ")));
    // A low surrogate without its partner has no UTF-8 form. The failed write drops the staged
    // entry itself, including the part already written, so the next Put works without a
    // CloseNewFile in between.
    EXPECT_FALSE(access.WriteNewFile(QMString(L"bad \xDC00 text")));
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"Error writing new file"});
    EXPECT_FALSE(access.FileExists(QMString(L"Database001\\Dropped.txt")));
    ASSERT_TRUE(Put(access, QMString(L"After.txt"), "still writable"));

    // A staged entry left open is finished by Close, and replaces its namesake.
    ASSERT_TRUE(access.OpenNewFile(QMString(L"After.txt")));
    ASSERT_TRUE(access.WriteNewFile(QMString(L"finished by close")));
    ASSERT_TRUE(access.Close());
    // The listing shows each byte above ASCII as one character, so the UTF-8 text appears encoded
    // twice: C3 84 becomes C3 83 C2 84, and E2 82 AC becomes C3 A2 C2 82 C2 AC. The line end
    // inside the content is shown as a backslash and an n.
    EXPECT_EQ(PythonListing(dir, dir.File("staged.qmfx")),
              "Database001/Text.txt|0|1.5 \xc3\x83\xc2\x84\xc3\xa2\xc2\x82\xc2\xac\\n\n"
              "After.txt|0|finished by close\n");
}

TEST(QMFxAccessEntries, DamagedEntryFailsOnlyItsOwnRead)
{
    TempDir dir;
    const std::string path = dir.File("damaged.qmfx");
    {
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("damaged.qmfx"), QM_ZIP_CREATE));
        // With these settings the content lies in the file uncompressed, so the search below can
        // find the words and change one byte without touching anything else.
        access.SetCompression(0, 7, 65536, 65536);
        ASSERT_TRUE(Put(access, QMString(L"Good.txt"), "good data"));
        ASSERT_TRUE(Put(access, QMString(L"Bad.txt"), "data that will be damaged"));
        ASSERT_TRUE(access.Close());
    }
    std::string bytes = ReadFile(path);
    const size_t at = bytes.find("will be");
    // Without this check a failed search would index the string at npos.
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'W';  // the stored bytes no longer match their CRC
    WriteFile(path, bytes);

    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    // Opening succeeds although an entry is damaged; the mismatch shows only when that entry is
    // read.
    ASSERT_TRUE(access.Open(dir.Q("damaged.qmfx"), QM_ZIP_APPEND));
    access.SetAppendMode();
    ASSERT_TRUE(Put(access, QMString(L"New.txt"), "kept"));
    // The helper returns this marker when a read fails, which no entry in this test contains.
    EXPECT_EQ(Get(access, QMString(L"Bad.txt")), "<unreadable>");
    std::vector<std::string> m = cap.messages();
    ASSERT_EQ(m.size(), 1u);
    // rfind with position 0 tests whether the message starts with this text. The rest comes from
    // the library, so only the word CRC is looked for in it.
    EXPECT_EQ(m[0].rfind("Error returned from file access library : ", 0), 0u) << m[0];
    EXPECT_NE(m[0].find("CRC"), std::string::npos) << m[0];
    // A checksum error must not be taken for a wrong password, or a caller could ask for one in
    // vain.
    EXPECT_FALSE(access.LastReadFailedOnPassword());

    // The archive stays open: every other entry reads, and writing goes on.
    EXPECT_FALSE(access.IsClosed());
    EXPECT_EQ(Get(access, QMString(L"Good.txt")), "good data");
    EXPECT_EQ(Get(access, QMString(L"New.txt")), "kept");
    ASSERT_TRUE(Put(access, QMString(L"Other.txt"), "x"));
    // Closing writes the archive with the damaged entry still in it. After reopening that entry
    // still fails, and the three others read back whole.
    EXPECT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(dir.Q("damaged.qmfx"), QM_ZIP_READ_ONLY));
    EXPECT_EQ(Get(access, QMString(L"Bad.txt")), "<unreadable>");
    EXPECT_EQ(Get(access, QMString(L"Good.txt")) + Get(access, QMString(L"New.txt")) +
                  Get(access, QMString(L"Other.txt")),
              "good datakeptx");
}

TEST(QMFxAccessEntries, DeclinedAndOversizedExtractionsFail)
{
    TempDir dir;
    // The script below writes two archives, this one and a second with ".huge" added to its path,
    // which holds the entry with the false size.
    const std::string path = dir.File("odd.qmfx");
    // A folder entry, and an entry that declares 5 GiB of content (Zip64) but holds a few bytes.
    const RunResult made = Python(dir,
                                  "import sys, struct, zlib, zipfile\n"
                                  "data = zlib.compress(b'abc')[2:-4]\n"
                                  "name = b'Huge.dat'\n"
                                  "big = 5 << 30\n"
                                  "crc = zlib.crc32(b'abc')\n"
                                  "lx = struct.pack('<HHQQ', 1, 16, big, len(data))\n"
                                  "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, 8, 0, 0x21, crc,"
                                  " 0xFFFFFFFF, 0xFFFFFFFF, len(name), len(lx)) + name + lx + data\n"
                                  "cx = struct.pack('<HHQQ', 1, 16, big, len(data))\n"
                                  "central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, 8, 0, 0x21,"
                                  " crc, 0xFFFFFFFF, 0xFFFFFFFF, len(name), len(cx), 0, 0, 0, 0, 0) + name + cx\n"
                                  "eocd = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central),"
                                  " len(local), 0)\n"
                                  "open(sys.argv[1] + '.huge', 'wb').write(local + central + eocd)\n"
                                  "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                  "z.writestr('Dir/', b'')\n"
                                  "z.writestr('Dir/File.txt', b'file')\n"
                                  "z.close()\n",
                                  {path});
    // If the script failed, the checks below would test missing files, so the test stops here and
    // prints the script's output. In the script, [2:-4] cuts the zlib header and checksum to leave
    // the bare deflate data, and the 0xFFFFFFFF sizes send the reader to the Zip64 field, where 5
    // << 30 is the declared size.
    ASSERT_EQ(made.rc, 0) << made.out;

    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("odd.qmfx"), QM_ZIP_READ_ONLY));
    QMFxZipRawData raw;
    // The folder entry is found by its name, but there is nothing to extract, so the read fails.
    // Only this read is affected: the archive stays open and the file inside the folder can be
    // read.
    EXPECT_FALSE(access.ReadDataRaw(QMString(L"Dir\\"), &raw));
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"Error extracting file 'Dir/'."});
    EXPECT_FALSE(access.IsClosed());
    EXPECT_EQ(Get(access, QMString(L"Dir\\File.txt")), "file");
    ASSERT_TRUE(access.Close());
    cap.take();

    // Decoded within what its 5 bytes can give, and found short.
    ASSERT_TRUE(access.Open(dir.Q("odd.qmfx.huge"), QM_ZIP_READ_ONLY));
    EXPECT_FALSE(access.ReadDataRaw(QMString(L"Huge.dat"), &raw));
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"Error returned from file access library : Data of 'Huge.dat' "
                                                       "are shorter than the declared size."});
    // A failed read hands over no partial data: the bytes that could be decoded are not kept.
    EXPECT_EQ(raw.GetNumBytes(), 0u);
}

TEST(QMFxAccessEntries, RawDataOwnsItsBufferAndSwapsWholeItems)
{
    QMFxZipRawData raw;
    // The buffer comes from malloc because SetData takes it over; the test does not free it.
    unsigned char* first = static_cast<unsigned char*>(std::malloc(4));
    std::memcpy(first, "abcd", 4);
    raw.SetData(first, 4);
    unsigned char* second = static_cast<unsigned char*>(std::malloc(5));
    std::memcpy(second, "12345", 5);
    raw.SetData(second, 5);  // the first buffer is released (checked under AddressSanitizer)
    // The order of bytes is reversed within each whole item, so 12 34 5 becomes 21 43 5 and the
    // odd last byte stays.
    raw.SwapBytes(2);
    EXPECT_EQ(Text(raw), "21435");
    // Works on the result of the swap before: 2143 becomes 3412, and the fifth byte is again left
    // alone.
    raw.SwapBytes(4);
    EXPECT_EQ(Text(raw), "34125");
    raw.SwapBytes(8);  // no whole item
    EXPECT_EQ(Text(raw), "34125");
    {
        qdltest::ExpectAsserts expect;
        // A pointer and a count must be given together or not at all. Null with 3 bytes breaks
        // this, so it is reported, and the object ends up empty instead of keeping a count without
        // data.
        raw.SetData(nullptr, 3);
        EXPECT_TRUE(expect.saw("(pMallocedRawData && uNumBytes > 0) || (!pMallocedRawData && uNumBytes == 0)"));
    }
    EXPECT_EQ(raw.GetData(), nullptr);
    EXPECT_EQ(raw.GetNumBytes(), 0u);
}

} // namespace test_QMFxAccessEntries
