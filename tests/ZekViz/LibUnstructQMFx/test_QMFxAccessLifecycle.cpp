// QMFxAccess: opening in each mode, memory files, reopening, closing, the
// container test and the password.

#include "test_QMFxAccessSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_QMFxAccessLifecycle {

using namespace qmfxtest;

namespace {

// Every CaptureLogger in these tests listens on this name, so the checks on message counts and
// positions all watch the same logger.
const char* const kLogger = "zek.qdl.unstruct.qmfx";

// Writes an archive with the given entries (name, content) through QMFxAccess.
void MakeArchive(const QMString& path, const std::vector<std::pair<const wchar_t*, std::string>>& entries)
{
    // A failed ASSERT in here returns from this helper only. The calling test runs on with the
    // failure recorded, and its later checks then fail on an incomplete archive.
    QMFxAccess access;
    ASSERT_TRUE(access.Open(path, QM_ZIP_CREATE));
    for (const auto& e : entries)
        ASSERT_TRUE(Put(access, QMString(e.first), e.second));
    // Closing is what gives a created file its zip directory. Without it a later open refuses the
    // file, as the give-up test shows.
    ASSERT_TRUE(access.Close());
}

} // namespace

// Takes one path through create, append and read-only, each step relying on the file the one
// before it left. Python and unzip then read the result, so that a mistake made alike in writing
// and in reading still shows.
TEST(QMFxAccessLifecycle, EachModeRoundTripsThroughFilesAndPeers)
{
    TempDir dir;
    const QMString path = dir.Q("a.qmfx");
    {
        QMFxAccess access;
        EXPECT_TRUE(access.IsClosed());
        ASSERT_TRUE(access.Open(path, QM_ZIP_CREATE));
        EXPECT_FALSE(access.IsClosed());
        EXPECT_TRUE(access.GetFileName() == path);
        ASSERT_TRUE(Put(access, QMString(L"Database001\\Data.dat"), "first"));
        // Written in this session, readable at once.
        EXPECT_EQ(Get(access, QMString(L"Database001\\Data.dat")), "first");
        ASSERT_TRUE(access.Close());
        EXPECT_TRUE(access.IsClosed());
        EXPECT_TRUE(access.Close());  // closing a closed archive does nothing

        // The same object opens again, for append this time.
        ASSERT_TRUE(access.Open(path, QM_ZIP_APPEND));
        access.SetAppendMode();
        EXPECT_EQ(Get(access, QMString(L"Database001\\Data.dat")), "first");
        ASSERT_TRUE(Put(access, QMString(L"Database001\\More.txt"), "second"));
        ASSERT_TRUE(access.Close());
    }
    {
        QMFxAccess access;
        ASSERT_TRUE(access.Open(path, QM_ZIP_READ_ONLY));
        EXPECT_EQ(Get(access, QMString(L"Database001\\Data.dat")), "first");
        EXPECT_EQ(Get(access, QMString(L"Database001\\More.txt")), "second");
    }  // the destructor closes
    // One line per entry: name, encryption flag (0 plain, 1 encrypted) and content. Names come
    // back with forward slashes although they were given with backslashes.
    EXPECT_EQ(PythonListing(dir, dir.File("a.qmfx")), "Database001/Data.dat|0|first\nDatabase001/More.txt|0|second\n");
    const RunResult unzip = Shell("unzip -t '" + dir.File("a.qmfx") + "'");
    EXPECT_EQ(unzip.rc, 0) << unzip.out;

    // Create on an existing path replaces the file.
    MakeArchive(path, {{L"Other.txt", "x"}});
    // Had the create kept anything of the old file, the two Database001 entries would still be
    // listed here.
    EXPECT_EQ(PythonListing(dir, dir.File("a.qmfx")), "Other.txt|0|x\n");
}

// Each refused open logs exactly one message, so the messages are matched to the calls by
// position: six calls fill m[0] to m[5]. A second message from any one of them would shift all
// that follow.
TEST(QMFxAccessLifecycle, OpenFailuresAreLoggedAndOpenNothing)
{
    TempDir dir;
    const QMString path = dir.Q("a.qmfx");
    MakeArchive(path, {{L"QMF.xml", "<QMF/>"}});
    WriteFile(dir.File("junk.qmfx"), "this is no zip archive at all, not even close to one");

    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    // A name of blanks only counts as no name, even for a create.
    EXPECT_FALSE(access.Open(QMString(L" \t"), QM_ZIP_CREATE));
    EXPECT_FALSE(access.Open(dir.Q("missing.qmfx"), QM_ZIP_APPEND));
    EXPECT_FALSE(access.Open(dir.Q("missing.qmfx"), QM_ZIP_READ_ONLY));
    EXPECT_FALSE(access.Open(dir.Q("junk.qmfx"), QM_ZIP_READ_ONLY));
    // The folder does not exist and a create does not make it, so this fails in the library and
    // not in the file-not-found check.
    EXPECT_FALSE(access.Open(dir.Q("nodir/new.qmfx"), QM_ZIP_CREATE));
    // The path names a good archive, so only the mode, which is none of those used elsewhere here,
    // can make this open fail.
    EXPECT_FALSE(access.Open(path, static_cast<QMZipAccessMode>(7)));
    EXPECT_TRUE(access.IsClosed());
    const std::vector<std::string> m = cap.messages();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0], "No filename specified.");
    EXPECT_EQ(m[1], "File not found. '" + dir.File("missing.qmfx") + "'");
    EXPECT_EQ(m[2], m[1]);
    // With a start position of 0, rfind can match at the very beginning only, so a result of 0
    // means that the message starts with this text.
    EXPECT_EQ(m[3].rfind("Error opening file. Error returned from file access library : ", 0), 0u) << m[3];
    // The fixed text is 62 characters long, so a size above 64 requires at least three characters
    // of the library's own explanation behind it.
    EXPECT_GT(m[3].size(), 64u);
    EXPECT_EQ(m[4].rfind("File creation error. Error returned from file access library : ", 0), 0u) << m[4];
    EXPECT_EQ(m[5], "File still closed after opening it.");

    // Opening while open leaves the open archive as it was.
    ASSERT_TRUE(access.Open(path, QM_ZIP_READ_ONLY));
    EXPECT_FALSE(access.Open(dir.Q("other.qmfx"), QM_ZIP_CREATE));
    qdl::ref<QMFxZipMemFile> mem = new QMFxZipMemFile;
    EXPECT_FALSE(access.Open(mem.p(), QM_ZIP_CREATE));
    // messages() does not empty the capture: the six from above are still there, and the two
    // refusals follow at positions 6 and 7.
    const std::vector<std::string> m2 = cap.messages();
    ASSERT_EQ(m2.size(), 8u);
    EXPECT_EQ(m2[6], "The archive is open, close it before opening.");
    EXPECT_EQ(m2[7], m2[6]);
    EXPECT_TRUE(access.GetFileName() == path);
    EXPECT_EQ(Get(access, QMString(L"QMF.xml")), "<QMF/>");
    // A refused create must not leave a file behind either, so the shell's existence test has to
    // fail.
    EXPECT_FALSE(Shell("test -e '" + dir.File("other.qmfx") + "'").rc == 0);
}

TEST(QMFxAccessLifecycle, MemoryFileArchiveRoundTripsAndReopens)
{
    // Held outside the block, so that the archive's bytes outlive the access object that wrote
    // them and the reader further down can open the same memory file.
    qdl::ref<QMFxZipMemFile> mem = new QMFxZipMemFile;
    {
        QMFxAccess access;
        ASSERT_TRUE(access.Open(mem.p(), QM_ZIP_CREATE));
        // A memory archive has no path, so its file name is empty even while it is open.
        EXPECT_TRUE(access.GetFileName().IsEmpty());
        ASSERT_TRUE(Put(access, QMString(L"Case001\\Case.xml"), "<Case/>"));
        // Close reopens on the memory file (for append) and closes again.
        ASSERT_TRUE(access.Close());
        // Reopen takes no argument: the access object still knows its memory file after Close. The
        // entry added next has to join Case.xml, not replace it, which the reader checks below.
        ASSERT_TRUE(access.Reopen());  // a written archive reopens for append
        ASSERT_TRUE(Put(access, QMString(L"Case001\\Image.raw"), "pixels"));
        ASSERT_TRUE(access.Close());
    }
    EXPECT_GT(mem->GetMemFile().GetLength(), 0u);
    QMFxAccess reader;
    ASSERT_TRUE(reader.Open(mem.p(), QM_ZIP_READ_ONLY));
    EXPECT_EQ(Get(reader, QMString(L"Case001\\Case.xml")), "<Case/>");
    EXPECT_EQ(Get(reader, QMString(L"Case001\\Image.raw")), "pixels");

    // An entry can also be added from a memory file.
    QMFxAccess writer;
    qdl::ref<QMFxZipMemFile> target = new QMFxZipMemFile;
    ASSERT_TRUE(writer.Open(target.p(), QM_ZIP_CREATE));
    QMFxZipMemFile source;
    // 11 is the length of the text without its terminating null, so the entry read back compares
    // equal to it.
    source.GetMemFile().Write("from memory", 11);
    ASSERT_TRUE(writer.WriteMemFile(source, QMString(L"Notes\\Note.txt")));
    // Read while the writer is still open: an entry from a memory file is available at once, like
    // one written from data.
    EXPECT_EQ(Get(writer, QMString(L"Notes\\Note.txt")), "from memory");
    EXPECT_TRUE(writer.Close());
}

// A session given up: an append's file is cut back to its last good state,
// byte for byte; a create's file and memory file keep what reached them, with
// no directory, and an open says why it refuses them. Large entries pass the
// kit's buffer, so that the create's file holds entries.
TEST(QMFxAccessLifecycle, GiveUpLeavesAnAppendAsItWasAndACreateWithoutDirectory)
{
    TempDir dir;
    const std::string unfinished = " holds no zip directory: a create that did not finish leaves its file so (killed, "
                                   "or given up after its close failed).";
    // The sizes are 5 bytes and 3 << 20 = 3145728 bytes. The small entry can still sit in a buffer
    // when the session is given up, while much of the large one is already in the file. Both must
    // end the same way.
    for (const size_t size : {size_t(5), size_t(3) << 20}) {
        SCOPED_TRACE(size);
        // Made afresh in each round, because the create in the round before has left this path
        // without a zip directory.
        MakeArchive(dir.Q("a.qmfx"), {{L"Old.txt", "old"}});
        const std::string before = ReadFile(dir.File("a.qmfx"));
        {
            QMFxAccess access;
            ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_APPEND));
            access.SetAppendMode();
            // Level 0 stores the data as it is. Compressed, three million equal characters would
            // shrink to very little and might never leave the buffer.
            access.SetCompression(0, 7, 65536, 65536);
            ASSERT_TRUE(Put(access, QMString(L"New.dat"), std::string(size, 'x')));
            access.GiveUp();
            EXPECT_TRUE(access.IsClosed());
        }
        // Read after the block, so the destructor has run too: it must not complete a session that
        // was given up. Comparing inside EXPECT_TRUE keeps a failure from printing both files.
        EXPECT_TRUE(ReadFile(dir.File("a.qmfx")) == before);

        qdl::ref<QMFxZipMemFile> mem = new QMFxZipMemFile;
        // The disk round replaces a.qmfx, which is fine here because the append's result has been
        // checked already. The memory round leaves that file alone, so unzip can look at it after
        // the loop.
        for (const bool inMemory : {false, true}) {
            SCOPED_TRACE(inMemory ? "memory file" : "disk file");
            {
                QMFxAccess access;
                ASSERT_TRUE(inMemory ? access.Open(mem.p(), QM_ZIP_CREATE)
                                     : access.Open(dir.Q("a.qmfx"), QM_ZIP_CREATE));
                EXPECT_TRUE(access.IsCreated());
                access.SetCompression(0, 7, 65536, 65536);
                ASSERT_TRUE(Put(access, QMString(L"New.dat"), std::string(size, 'x')));
                access.GiveUp();
                EXPECT_TRUE(access.IsClosed());
            }
            const std::uint64_t length = inMemory ? mem->GetMemFile().GetLength()
                                                  : static_cast<std::uint64_t>(ReadFile(dir.File("a.qmfx")).size());
            if (size > 1000) {
                // Of the 3145728 bytes more than 1048576 must have arrived, which proves that the
                // refusal below meets a file with real data in it. The small entry gets no such
                // bound, as it may not have been written out at all.
                EXPECT_GT(length, std::uint64_t(1) << 20);
            }
            qdltest::CaptureLogger cap(kLogger);
            QMFxAccess reader;
            EXPECT_FALSE(inMemory ? reader.Open(mem.p(), QM_ZIP_READ_ONLY)
                                  : reader.Open(dir.Q("a.qmfx"), QM_ZIP_READ_ONLY));
            const std::vector<std::string> said = cap.messages();
            // The refused open logs two messages. Only the second is compared, since it is the one
            // that tells the user why the file cannot be read.
            ASSERT_EQ(said.size(), 2u);
            // A memory file has no path to show, so messages name it "(memory)".
            const std::string shown = inMemory ? std::string("(memory)") : dir.File("a.qmfx");
            EXPECT_EQ(said[1], "The file '" + shown + "'" + unfinished);
        }
        const RunResult unzip = Shell("unzip -t '" + dir.File("a.qmfx") + "'");
        // A foreign tool must refuse the file as well; otherwise the directory would have been
        // written after all.
        EXPECT_NE(unzip.rc, 0) << unzip.out;
    }
}

TEST(QMFxAccessLifecycle, CloseReportsEachFailedStep)
{
    TempDir dir;
    // The three blocks share this capture, and each counts messages from zero. A block that logs
    // must therefore empty it with take() before the next one starts.
    qdltest::CaptureLogger cap(kLogger);
    {
        // The archive's file is removed before Close: nothing of the session
        // is in a file, and Close says so, as the one after it does.
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("gone.qmfx"), QM_ZIP_CREATE));
        ASSERT_TRUE(Put(access, QMString(L"A.txt"), "a"));
        // The name is removed while the session still has the file open, which POSIX systems
        // allow. If the removal failed, the rest of the block would test nothing, hence the
        // ASSERT.
        ASSERT_EQ(std::remove(dir.File("gone.qmfx").c_str()), 0);
        const std::string removed = "The file '" + dir.File("gone.qmfx") +
                                    "' was removed while this session had it open; the session is in no file.";
        // The second round closes an archive that is already closed. After a clean close that
        // returns true, but after a failed one the failure is reported again, so that a caller who
        // missed it once still learns of it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(access.Close());
            EXPECT_TRUE(access.IsClosed());
            const std::vector<std::string> said = cap.messages();
            ASSERT_EQ(said.size(), 1u);
            // Searched for and not compared whole, so the message may carry further text around
            // this sentence.
            EXPECT_NE(said[0].find(removed), std::string::npos) << said[0];
            cap.take();
        }
    }
    {
        // A read-only archive is never reopened: its vanished file does not matter.
        MakeArchive(dir.Q("ro.qmfx"), {{L"A.txt", "a"}});
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("ro.qmfx"), QM_ZIP_READ_ONLY));
        ASSERT_EQ(std::remove(dir.File("ro.qmfx").c_str()), 0);
        EXPECT_TRUE(access.Close());
        EXPECT_TRUE(cap.messages().empty());
    }
    {
        // Without a main document the signature cannot be stored: Close says so, and
        // the archive stays whole and unsigned; a later Close says it again.
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("signed.qmfx"), QM_ZIP_CREATE));
        // Asks Close to sign the archive. The signature belongs in the main document, QMF.xml,
        // which this archive is deliberately not given.
        access.SetCreateDigitalSignature(true);
        ASSERT_TRUE(Put(access, QMString(L"Database001\\A.dat"), "data"));
        EXPECT_FALSE(access.Close());
        EXPECT_TRUE(access.IsClosed());
        const std::vector<std::string> messages = cap.messages();
        cap.take();
        const std::string unsigned_ = "The file '" + dir.File("signed.qmfx") +
                                      "' holds the new state, but is not signed: its digital signature could not be made.";
        // The number of messages before the last two is left open, so these are counted from the
        // end: with three messages, size() - 2 is index 1 and back() is index 2.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[messages.size() - 2], "Error reading main document (QMF.xml) file.");
        EXPECT_EQ(messages.back(), unsigned_);
        EXPECT_FALSE(access.Close());
        // The repeated Close gives the closing verdict only; the message about the main document
        // does not come a second time.
        EXPECT_EQ(cap.messages(), std::vector<std::string>{unsigned_});
        EXPECT_EQ(PythonListing(dir, dir.File("signed.qmfx")), "Database001/A.dat|0|data\n");
    }
}

TEST(QMFxAccessLifecycle, InterruptedAppendReadsTheLastCompleteStateAndSaysSo)
{
    TempDir dir;
    MakeArchive(dir.Q("a.qmfx"), {{L"Old.txt", "old"}});
    std::string cutOff;
    {
        // An append whose large entry reached the file, cut off there.
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_APPEND));
        access.SetCompression(0, 7, 65536, 65536);  // stored: written past the kit's buffer
        ASSERT_TRUE(Put(access, QMString(L"Lost.dat"), std::string(3 << 20, 'x')));
        // Taken while the append is still open: the bytes hold the old archive and part of the new
        // entry, but no directory that lists it.
        cutOff = ReadFile(dir.File("a.qmfx"));
    }
    // The destructor has closed the session in the meantime and so changed the file. Writing the
    // snapshot back gives the state a process killed in mid-append would leave.
    WriteFile(dir.File("a.qmfx"), cutOff);
    qdltest::CaptureLogger cap(kLogger, 2);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_READ_ONLY));
    // The open succeeds, and this is its only message. The caller gets a readable archive and is
    // still told that something was lost.
    EXPECT_EQ(cap.messages(), std::vector<std::string>({"The file '" + dir.File("a.qmfx") +
                                                        "' ends in an append that did not finish; its last complete "
                                                        "state is read."}));
    EXPECT_EQ(Get(access, QMString(L"Old.txt")), "old");
    // Bytes of this entry are in the file, but only what the last complete state lists counts as
    // an entry.
    EXPECT_FALSE(access.FileExists(QMString(L"Lost.dat")));
}

// Each negative case breaks one condition: wrong extension, main document below a folder, no
// archive, no file. The positive ones show that letter case matters neither in the extension nor
// in the entry name.
TEST(QMFxAccessLifecycle, IsQMFxFileWantsTheExtensionAndTheRootMainDocument)
{
    TempDir dir;
    struct Case {
        const char* file;
        const wchar_t* entry;  // null: the file is no archive
        bool expected;
    };
    const Case cases[] = {
        {"a.qmfx", L"QMF.xml", true},
        {"b.QMFX", L"QMF.xml", true},
        {"c.zip", L"QMF.xml", false},
        {"d.qmfx", L"qmf.xml", true},  // letter case ignored, as the open's look-up does
        {"e.qmfx", L"Sub\\QMF.xml", false},
        {"f.qmfx", nullptr, false},
        {"missing.qmfx", nullptr, false},
    };
    for (const Case& c : cases) {
        // Other.txt goes in first, so the main document has to be looked up by name and cannot be
        // taken for granted as the first entry. The missing file is the one case for which nothing
        // is written.
        if (c.entry)
            MakeArchive(dir.Q(c.file), {{L"Other.txt", "o"}, {c.entry, "<QMF/>"}});
        else if (std::string(c.file) != "missing.qmfx")
            WriteFile(dir.File(c.file), "not an archive");
        qdltest::CaptureLogger cap(kLogger);
        EXPECT_EQ(QMFxAccess::IsQMFxFile(dir.Q(c.file)), c.expected) << c.file;
        // A "no" from this test is an answer and not an error, so nothing may be logged, not even
        // where Open would log. The capture starts after the file is made and sees the question
        // alone.
        EXPECT_TRUE(cap.messages().empty()) << c.file;
    }
    // An empty archive holds no main document.
    MakeArchive(dir.Q("empty.qmfx"), {});
    EXPECT_FALSE(QMFxAccess::IsQMFxFile(dir.Q("empty.qmfx")));
}

TEST(QMFxAccessPassword, EncryptsLaterEntriesAndNeverStoresOrLogsThePassword)
{
    TempDir dir;
    const std::string password = "Pa55 w0rd!";
    qdltest::CaptureLogger cap(kLogger);
    {
        QMFxAccess access;
        EXPECT_FALSE(access.SetPassword(QMString(password.c_str())));
        EXPECT_EQ(cap.messages(), std::vector<std::string>{"Cannot set password, file is closed"});
        ASSERT_TRUE(access.Open(dir.Q("pw.qmfx"), QM_ZIP_CREATE));
        // The order matters: this entry precedes SetPassword and stays plain, which the 0 behind
        // its name in the listing below confirms.
        ASSERT_TRUE(Put(access, QMString(L"Plain.txt"), "written before the password"));
        ASSERT_TRUE(access.SetPassword(QMString(password.c_str())));
        ASSERT_TRUE(Put(access, QMString(L"Database001\\Secret.dat"), "secret content secret content"));
        ASSERT_TRUE(access.WriteXmlFile(QMString(L"QMF.xml"), *MainDoc(""), false));
        // Preset to the opposite of what is expected, here and where it starts as true, so that a
        // call which leaves it untouched fails the check.
        bool bPassword = false;
        ASSERT_TRUE(access.GetFileDetails(nullptr, nullptr, &bPassword, nullptr));
        EXPECT_TRUE(bPassword);
        EXPECT_TRUE(access.HasEncryptedEntries());
        // Close carries the password over its reopening.
        ASSERT_TRUE(access.Close());
    }
    // Searches the raw bytes of the file and not what the access object returns, since the point
    // is what anyone opening the file could find in it.
    EXPECT_EQ(ReadFile(dir.File("pw.qmfx")).find(password), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("pw.qmfx")).find("secret content"), std::string::npos);
    // Python is given no password, so the content of encrypted entries is blank here and only
    // their names and flags are compared.
    EXPECT_EQ(PythonListing(dir, dir.File("pw.qmfx")),
              "Plain.txt|0|written before the password\nDatabase001/Secret.dat|1|\nQMF.xml|1|\n");
    // A missing 7z fails the test and does not skip it, because it is the outside proof that the
    // encrypted entries can be decrypted with the password.
    ASSERT_TRUE(HaveTool("7z"));
    const RunResult ok = Shell("7z t -p'" + password + "' '" + dir.File("pw.qmfx") + "'");
    EXPECT_EQ(ok.rc, 0) << ok.out;

    {
        // Without the password, or with a wrong one, an encrypted entry does
        // not read, and says so; the archive stays open.
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("pw.qmfx"), QM_ZIP_READ_ONLY));
        bool bPassword = true;
        ASSERT_TRUE(access.GetFileDetails(nullptr, nullptr, &bPassword, nullptr));
        // The password detail tells whether this session has a password, not whether entries are
        // encrypted: it is false here although two of the three entries are.
        EXPECT_FALSE(bPassword);
        for (const char* szTried : {"", "wrong"}) {
            SCOPED_TRACE(szTried);
            // Setting a password succeeds whatever its value. Whether it fits shows only when an
            // encrypted entry is read.
            ASSERT_TRUE(access.SetPassword(QMString(szTried)));
            // Drops what was logged before, so that the single message expected below can come
            // from this one read only.
            cap.take();
            EXPECT_EQ(Get(access, QMString(L"Database001\\Secret.dat")), "<unreadable>");
            EXPECT_TRUE(access.LastReadFailedOnPassword());
            const std::vector<std::string> m = cap.messages();
            ASSERT_EQ(m.size(), 1u);
            EXPECT_EQ(m[0].rfind("Error returned from file access library : ", 0), 0u) << m[0];
            EXPECT_NE(m[0].find("password"), std::string::npos) << m[0];
            EXPECT_FALSE(access.IsClosed());
            EXPECT_EQ(Get(access, QMString(L"Plain.txt")), "written before the password");
            // The flag speaks of the latest read alone: the plain entry just read has cleared it.
            // A caller must ask before reading anything else.
            EXPECT_FALSE(access.LastReadFailedOnPassword());
        }

        // With it, everything reads.
        ASSERT_TRUE(access.SetPassword(QMString(password.c_str())));
        EXPECT_EQ(Get(access, QMString(L"Database001\\Secret.dat")), "secret content secret content");
        EXPECT_EQ(Get(access, QMString(L"Plain.txt")), "written before the password");
        ASSERT_TRUE(access.Close());
        // The password went with the archive.
        ASSERT_TRUE(access.Open(dir.Q("pw.qmfx"), QM_ZIP_READ_ONLY));
        ASSERT_TRUE(access.GetFileDetails(nullptr, nullptr, &bPassword, nullptr));
        EXPECT_FALSE(bPassword);
    }
    for (const std::string& m : cap.messages())
        EXPECT_EQ(m.find(password), std::string::npos) << m;

    {
        // An empty password encrypts nothing and reports none.
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("none.qmfx"), QM_ZIP_CREATE));
        ASSERT_TRUE(access.SetPassword(QMString(L"")));
        ASSERT_TRUE(Put(access, QMString(L"A.txt"), "open"));
        bool bPassword = true;
        ASSERT_TRUE(access.GetFileDetails(nullptr, nullptr, &bPassword, nullptr));
        EXPECT_FALSE(bPassword);
        EXPECT_FALSE(access.HasEncryptedEntries());
        ASSERT_TRUE(access.Close());
    }
    EXPECT_EQ(PythonListing(dir, dir.File("none.qmfx")), "A.txt|0|open\n");
}

TEST(QMFxAccessPassword, AppendingToAnEncryptedArchiveAddsOnlyEncryptedEntries)
{
    TempDir dir;
    const QMString password(L"append secret");
    {
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("enc.qmfx"), QM_ZIP_CREATE));
        ASSERT_TRUE(access.SetPassword(password));
        ASSERT_TRUE(Put(access, QMString(L"Database001\\A.dat"), "alpha"));
        ASSERT_TRUE(access.Close());
    }
    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("enc.qmfx"), QM_ZIP_APPEND));
    access.SetAppendMode();
    // Put, WriteXmlFile and OpenNewFile are all held to this rule, with the same message. It keeps
    // plain entries from slipping unnoticed into an archive whose owner expects encryption.
    const std::string refused = "The archive holds encrypted entries, set its password before writing.";
    EXPECT_FALSE(Put(access, QMString(L"Database001\\B.dat"), "beta"));
    EXPECT_FALSE(access.WriteXmlFile(QMString(L"QMF.xml"), *MainDoc(""), true));
    EXPECT_FALSE(access.OpenNewFile(QMString(L"Database001\\C.txt")));
    EXPECT_EQ(cap.messages(), (std::vector<std::string>{refused, refused, refused}));
    // An empty password is no password either.
    ASSERT_TRUE(access.SetPassword(QMString(L"")));
    EXPECT_FALSE(Put(access, QMString(L"Database001\\B.dat"), "beta"));

    ASSERT_TRUE(access.SetPassword(password));
    ASSERT_TRUE(Put(access, QMString(L"Database001\\B.dat"), "beta"));
    // The piecewise way to write an entry: open, write, close, in this order. The password set
    // above has to reach this way too.
    ASSERT_TRUE(access.OpenNewFile(QMString(L"Database001\\C.txt")));
    ASSERT_TRUE(access.WriteNewFile(QMString(L"gamma")));
    ASSERT_TRUE(access.CloseNewFile());
    ASSERT_TRUE(access.Close());
    // Each name is listed once and with flag 1, so the refused attempts at B.dat and C.txt left no
    // trace, and the refused QMF.xml is absent.
    EXPECT_EQ(PythonListing(dir, dir.File("enc.qmfx")),
              "Database001/A.dat|1|\nDatabase001/B.dat|1|\nDatabase001/C.txt|1|\n");
    const RunResult ok = Shell("7z t -p'append secret' '" + dir.File("enc.qmfx") + "'");
    EXPECT_EQ(ok.rc, 0) << ok.out;
}

} // namespace test_QMFxAccessLifecycle
