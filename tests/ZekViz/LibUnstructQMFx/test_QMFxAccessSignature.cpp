// QMFxAccess: the digital signature: what it digests (checked against Python's
// hashlib), storing and verifying it, signing in Close with and without a
// password, re-signing after append, and the salt setting.

#include "QMODigitalSignature.h"
#include "qdlTestRegex.h"
#include "test_QMFxAccessSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace test_QMFxAccessSignature {

using namespace qmfxtest;

namespace {

// Each capture in this test file listens to this logger. Most checks compare the whole list of
// captured messages, so one extra message makes them fail just as a missing one does.
const char* const kLogger = "zek.qdl.unstruct.qmfx";

// A vector of pairs, not a map: the digest depends on the order of the entries in the archive, so
// the order written here has to survive. The content is a std::string so that it can hold zero
// bytes.
typedef std::vector<std::pair<const wchar_t*, std::string>> Entries;

std::string Ascii(const QMString& s) { return QMToQdlString(s).toStdString(); }

// The upper-case MD5 of the bytes, by Python's hashlib.
std::string PeerMd5(const TempDir& dir, const std::string& bytes)
{
    // The bytes travel through a file because zero bytes and the 64 MiB of the large test could
    // not be passed on a command line. Each call overwrites the same file in the test's folder.
    WriteFile(dir.File("digest.bin"), bytes);
    const RunResult r = Python(dir,
                               "import hashlib, sys\n"
                               "print(hashlib.md5(open(sys.argv[1], 'rb').read()).hexdigest().upper())\n",
                               {dir.File("digest.bin")});
    EXPECT_EQ(r.rc, 0) << r.out;
    // An MD5 has 32 hex digits, so the cut drops the line feed that print adds. If Python failed,
    // the check above has already recorded it and the text returned here simply does not match.
    return r.out.substr(0, 32);
}

std::string DefaultSalt() { return Ascii(QMODigitalSignature::DefaultSalt()); }

// Creates an archive: a main document with an empty signature, then the
// entries in order; signed when asked for.
void MakeArchive(const QMString& path, const Entries& entries, bool bSign, const char* password = nullptr)
{
    QMFxAccess access;
    // An ASSERT in this helper only leaves the helper; the calling test goes on with whatever file
    // is there.
    ASSERT_TRUE(access.Open(path, QM_ZIP_CREATE));
    // The password has to be set before the first write, so that the entries which follow are
    // encrypted.
    if (password) {
        ASSERT_TRUE(access.SetPassword(QMString(password)));
    }
    // This is only a setting. The digest is computed and stored in Close, when all entries are in
    // place.
    access.SetCreateDigitalSignature(bSign);
    // The signed Close puts its result into the DigitalSignature element of this document. Without
    // a main document it would return false, as a test further down shows.
    ASSERT_TRUE(access.WriteXmlFile(QMString(L"QMF.xml"), *MainDoc(""), true));
    for (const auto& e : entries)
        ASSERT_TRUE(Put(access, QMString(e.first), e.second));
    ASSERT_TRUE(access.Close());
}

// The checks are EXPECT, not ASSERT, because an ASSERT returns without a value and so cannot be
// used in a function with a result. If a step fails, the returned text stays empty.
std::string StoredSignature(const QMString& path, const char* password = nullptr)
{
    QMFxAccess access;
    EXPECT_TRUE(access.Open(path, QM_ZIP_READ_ONLY));
    if (password) {
        EXPECT_TRUE(access.SetPassword(QMString(password)));
    }
    QMString s;
    EXPECT_TRUE(access.ReadDigitalSignature(&s));
    return Ascii(s);
}

// Makes a new access object for each call, so the answer comes from the file alone, under the
// default salt. No state of an earlier verification can influence it.
bool Verifies(const QMString& path)
{
    QMFxAccess access;
    EXPECT_TRUE(access.Open(path, QM_ZIP_READ_ONLY));
    return access.VerifyDigitalSignature();
}

// Rewrites one entry of an archive without signing it again.
void Change(const QMString& path, const wchar_t* name, const std::string& content)
{
    // Signing is not switched on here, so Close leaves the old signature text in the main
    // document. The tests need exactly this: new data beside a signature made for the old data.
    QMFxAccess access;
    ASSERT_TRUE(access.Open(path, QM_ZIP_APPEND));
    access.SetAppendMode();
    ASSERT_TRUE(Put(access, QMString(name), content));
    ASSERT_TRUE(access.Close());
}

// Three entries lie in signed folders and one in UserData. The last entry gives its length of 5
// explicitly: built from the literal alone, the string would end at the first zero byte and hold
// only "\x01".
const Entries kData = {{L"Database001\\Database.xml", "<Database ID=\"1\"/>"},
                       {L"UserData\\notes.txt", "user notes"},
                       {L"Case1\\Case.xml", "<Case ID=\"1\"/>"},
                       {L"Database001\\Nodes\\Nodes0001.dat", std::string("\x01\x00\x02\x00\xff", 5)}};

} // namespace

TEST(QMFxAccessSignature, SignedCloseStoresTheDigestOfDatabaseAndCaseEntriesInArchiveOrder)
{
    TempDir dir;
    // Folders are compared upper-cased and by prefix; the root and other folders stay out.
    const Entries entries = {{L"database002\\a.dat", "lower"},   {L"UserData\\u.txt", "user"},
                             {L"Database001\\Database.xml", "db"}, {L"DB1\\x.dat", "not a database"},
                             {L"CaseStudy\\c.xml", "study"},       {L"top.txt", "root"},
                             {L"Case1\\Textures\\t.raw", "tex"},    {L"Other\\Database\\d.dat", "nested"}};
    // Entries 0, 2, 4 and 6 count. "database002" matches after upper-casing and "CaseStudy" by its
    // prefix. "DB1" lacks the prefix, and "Other\Database" has it only in a lower folder, where it
    // does not count.
    MakeArchive(dir.Q("a.qmfx"), entries, true);
    const std::string stored = StoredSignature(dir.Q("a.qmfx"));
    EXPECT_TRUE(qdltest::regexMatch(stored, "[0-9A-F]{32}")) << stored;
    // The adjacent literals join first, so the digested bytes are "lowerdbstudytex" followed by
    // the salt. No names, lengths or separators go in between.
    EXPECT_EQ(stored, PeerMd5(dir, "lower" "db" "study" "tex" + DefaultSalt()));
    EXPECT_TRUE(Verifies(dir.Q("a.qmfx")));

    // The same contents in another order give another signature.
    MakeArchive(dir.Q("b.qmfx"), {entries[2], entries[0], entries[4], entries[6]}, true);
    // Here entry 2 is written before entry 0, so the expected bytes begin with "dblower" instead
    // of "lowerdb".
    EXPECT_EQ(StoredSignature(dir.Q("b.qmfx")), PeerMd5(dir, "db" "lower" "study" "tex" + DefaultSalt()));

    // Without database or case entries: the salt alone, for every such container.
    MakeArchive(dir.Q("c.qmfx"), {{L"UserData\\u.txt", "user"}}, true);
    MakeArchive(dir.Q("d.qmfx"), {}, true);
    // An archive with one user entry and one with no entries besides QMF.xml give the same text.
    // This also shows that the main document, which both contain, adds nothing to the digest.
    EXPECT_EQ(StoredSignature(dir.Q("c.qmfx")), PeerMd5(dir, DefaultSalt()));
    EXPECT_EQ(StoredSignature(dir.Q("d.qmfx")), StoredSignature(dir.Q("c.qmfx")));

    // Not asked for: the text stays empty and verification fails.
    MakeArchive(dir.Q("e.qmfx"), entries, false);
    // The empty text comes from the document that MakeArchive wrote. Reading it still succeeds,
    // since StoredSignature expects true from ReadDigitalSignature: an empty signature is no read
    // error.
    EXPECT_EQ(StoredSignature(dir.Q("e.qmfx")), "");
    EXPECT_FALSE(Verifies(dir.Q("e.qmfx")));
}

// Each entry is digested as it is decoded: signing and verifying a file with
// a data entry of 64 MiB (stored, and deflated) grows a child's peak memory
// by a quarter of that at most (by about 4 MiB here).
TEST(QMFxAccessSignature, LargeEntriesAreDigestedAsTheyAreDecoded)
{
    TempDir dir;
    const std::size_t kBytes = std::size_t(64) << 20;
    std::string data(kBytes, '\0');
    // Marks one byte in every 4096 with the low byte of its block number: offset 4096 gets 1,
    // offset 8192 gets 2, and after 256 blocks the values repeat. The data is thus not uniform but
    // still compresses well.
    for (std::size_t i = 0; i < kBytes; i += 4096)
        data[i] = static_cast<char>(i >> 12);
    for (const int level : {0, 1}) {
        SCOPED_TRACE(level);
        {
            // The archive is created unsigned and closed inside this scope. The child below then
            // opens a finished file, and the memory used for writing the large entry stays out of
            // its measurement.
            QMFxAccess access;
            ASSERT_TRUE(access.Open(dir.Q("large.qmfx"), QM_ZIP_CREATE));
            access.SetCompression(level, 7, 65536, 65536);
            ASSERT_TRUE(access.WriteXmlFile(QMString(L"QMF.xml"), *MainDoc(""), true));
            ASSERT_TRUE(access.WriteDataRaw(QMString(L"Database001\\Large.dat"), data.data(), data.size(), true));
            ASSERT_TRUE(access.Close());
        }
        // The child appends nothing; it opens the file and closes it with signing on, so the
        // growth measured is that of digesting and storing the signature. Its result reaches the
        // parent through the file on disk.
        const qdltest::Measured signing = qdltest::measureInChild([&] {
            QMFxAccess access;
            if (!access.Open(dir.Q("large.qmfx"), QM_ZIP_APPEND))
                return false;
            access.SetCreateDigitalSignature(true);
            return access.Close();
        });
        EXPECT_TRUE(signing.asExpected);
        EXPECT_GE(signing.peakGrowthKiB, 0);
        // The unit is KiB: 16 << 10 is 16384 KiB, or 16 MiB, a quarter of the entry. Holding the
        // decoded entry in memory as a whole would take 64 MiB and fail here.
        EXPECT_LT(signing.peakGrowthKiB, 16 << 10);
        // A low peak alone would not show that all pieces were digested in order, so the result is
        // also compared with Python's digest of the complete data.
        EXPECT_EQ(StoredSignature(dir.Q("large.qmfx")), PeerMd5(dir, data + DefaultSalt()));
        const qdltest::Measured verifying = qdltest::measureInChild([&] { return Verifies(dir.Q("large.qmfx")); });
        EXPECT_TRUE(verifying.asExpected);
        EXPECT_LT(verifying.peakGrowthKiB, 16 << 10);
    }
}

TEST(QMFxAccessSignature, VerifyDetectsChangedDataAndIgnoresTheMainDocumentAndUserData)
{
    TempDir dir;
    MakeArchive(dir.Q("signed.qmfx"), kData, true);
    // Keeps the signed file in memory. Each case writes it out afresh, so the change of one case
    // cannot carry over into the next.
    const std::string signedBytes = ReadFile(dir.File("signed.qmfx"));
    // The last field is the expected answer of the verification. Changes in the signed folders
    // break it once they alter the digested bytes: the first case turns the fourth byte from 0 to
    // 1, the third only adds a blank. The UserData cases leave the digest as it was.
    const struct {
        const wchar_t* name;
        std::string content;
        bool verifies;
    } cases[] = {
        {L"Database001\\Nodes\\Nodes0001.dat", std::string("\x01\x00\x02\x01\xff", 5), false},  // one byte
        {L"Database001\\Database.xml", "<Database ID=\"2\"/>", false},
        {L"Case1\\Case.xml", "<Case ID=\"1\"/> ", false},
        {L"Case1\\New.xml", "", true},  // an empty entry adds no bytes
        {L"Database001\\New.dat", "x", false},
        {L"UserData\\notes.txt", "changed notes", true},
        {L"UserData\\more.txt", "more", true},
    };
    for (const auto& c : cases) {
        WriteFile(dir.File("copy.qmfx"), signedBytes);
        Change(dir.Q("copy.qmfx"), c.name, c.content);
        EXPECT_EQ(Verifies(dir.Q("copy.qmfx")), c.verifies) << Ascii(QMString(c.name));
    }

    // The main document may change (beyond the signature) without breaking it.
    WriteFile(dir.File("copy.qmfx"), signedBytes);
    {
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("copy.qmfx"), QM_ZIP_APPEND));
        // StoreMainDocument replaces the whole document, signature included. The old signature is
        // therefore read from the untouched file and put into the new document; with an empty text
        // the verification below would fail.
        qdl::ref<qdl::XmlDocument> doc = MainDoc(StoredSignature(dir.Q("signed.qmfx")).c_str());
        doc->getRootElement()->addChildElement(qdl::String("Cases"), qdl::String());
        ASSERT_TRUE(access.StoreMainDocument(*doc));
        // Verification works on the open archive and already sees the document just stored, before
        // any Close.
        EXPECT_TRUE(access.VerifyDigitalSignature());
        // A blank text never verifies.
        ASSERT_TRUE(access.StoreDigitalSignature(QMString(L"")));
        EXPECT_FALSE(access.VerifyDigitalSignature());
        ASSERT_TRUE(access.Close());
    }
}

TEST(QMFxAccessSignature, StoreDigitalSignatureWritesIntoFileInfo)
{
    TempDir dir;
    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_CREATE));

    // "FileInfo" without "DigitalSignature": it is appended as its last child.
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* root = doc->createRootElement(qdl::String("QMF"), -1, qdl::XmlDocument::namespaceUri());
    qdl::XmlElement* info = root->addChildElement(qdl::String("FileInfo"), qdl::String());
    info->addChildElement(qdl::String("VendorName"), qdl::String("Zek"));
    // A sibling after FileInfo: the new element has to become the last child of FileInfo, not of
    // the root, and the walk below would notice the difference.
    root->addChildElement(qdl::String("Databases"), qdl::String());
    ASSERT_TRUE(access.StoreMainDocument(*doc));
    ASSERT_TRUE(access.StoreDigitalSignature(QMString(L"0123456789ABCDEF0123456789ABCDEF")));
    // Reads the document back from the archive, so the checks below see what was stored and not
    // the tree built above.
    ASSERT_TRUE(access.ReadXmlFile(QMString(L"QMF.xml"), doc.p()));
    const qdl::XmlElement* storedInfo = doc->getRootElement()->firstChildElement(qdl::String("FileInfo"));
    ASSERT_NE(storedInfo, nullptr);
    const qdl::XmlElement* last = storedInfo->firstChildElement();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->name().toStdString(), "VendorName");
    last = last->nextSiblingElement();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->name().toStdString(), "DigitalSignature");
    EXPECT_EQ(last->valueText().toStdString(), "0123456789ABCDEF0123456789ABCDEF");
    // No sibling follows, so the signature is the last child and was added only once.
    EXPECT_EQ(last->nextSiblingElement(), nullptr);

    // Storing again replaces the text in place.
    ASSERT_TRUE(access.StoreDigitalSignature(QMString(L"FEDCBA9876543210FEDCBA9876543210")));
    QMString sStored;
    ASSERT_TRUE(access.ReadDigitalSignature(&sStored));
    EXPECT_EQ(Ascii(sStored), "FEDCBA9876543210FEDCBA9876543210");

    // No "FileInfo": refused.
    qdl::ref<qdl::XmlDocument> bare = qdl::XmlDocument::create();
    bare->createRootElement(qdl::String("QMF"), -1, qdl::String());
    ASSERT_TRUE(access.StoreMainDocument(*bare));
    // Drops what was logged so far, so that the comparison below covers the refused call alone.
    cap.take();
    EXPECT_FALSE(access.StoreDigitalSignature(QMString(L"X")));
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"No <FileInfo> present"});
    ASSERT_TRUE(access.Close());
}

TEST(QMFxAccessSignature, SigningCloseFailsWhenAStepFailsAndKeepsTheData)
{
    TempDir dir;
    qdltest::CaptureLogger cap(kLogger);
    {
        // Without a main document the signature cannot be stored.
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_CREATE));
        access.SetCreateDigitalSignature(true);
        // This entry lies in a signed folder, so there is something to digest; the step that fails
        // is storing the result, because no QMF.xml exists.
        ASSERT_TRUE(Put(access, QMString(L"Database001\\Database.xml"), "db"));
        cap.take();
        // False does not mean that the archive is still open or that the data is lost. The object
        // is closed afterwards, and the listing below finds the entry in the file.
        EXPECT_FALSE(access.Close());
        EXPECT_TRUE(access.IsClosed());
        const std::vector<std::string> messages = cap.messages();
        // Only the last two messages are fixed, whatever comes before them. The ASSERT also
        // protects the index: with a single message, size() - 2 would wrap around to a huge
        // number.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[messages.size() - 2], "Error reading main document (QMF.xml) file.");
        EXPECT_EQ(messages.back(), "The file '" + dir.File("a.qmfx") +
                                       "' holds the new state, but is not signed: its digital signature could not be "
                                       "made.");
    }
    EXPECT_EQ(PythonListing(dir, dir.File("a.qmfx")), "Database001/Database.xml|0|db\n");

    // A closed archive has no signature to compute.
    QMFxAccess closed;
    // The output starts with a known text, so the check below can tell that a failed call leaves
    // the caller's string untouched.
    QMString sSignature(L"unchanged");
    cap.take();
    EXPECT_FALSE(closed.CreateDigitalSignature(&sSignature));
    EXPECT_EQ(Ascii(sSignature), "unchanged");
    EXPECT_EQ(cap.messages(), std::vector<std::string>{"Archive is not open."});
    {
        // A null output pointer is a mistake of the caller: it raises an assertion that names the
        // parameter, and the call still returns false. The object collects the assertion so that
        // the test can look at it.
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(closed.CreateDigitalSignature(nullptr));
        EXPECT_TRUE(expect.saw("psSignature"));
    }
}

TEST(QMFxAccessSignature, WithAPasswordTheDecryptedEntriesAreSigned)
{
    TempDir dir;
    MakeArchive(dir.Q("plain.qmfx"), kData, true);
    MakeArchive(dir.Q("secret.qmfx"), kData, true, "pass word");
    // Equal texts show that the digest runs over the decrypted content. A digest of the stored
    // bytes would differ between the two files.
    EXPECT_EQ(StoredSignature(dir.Q("secret.qmfx"), "pass word"), StoredSignature(dir.Q("plain.qmfx")));
    const std::string listing = PythonListing(dir, dir.File("secret.qmfx"));
    // The 1 after the name is the encryption flag as Python sees it. Without this check, the equal
    // signatures could also come from a password that had no effect.
    EXPECT_NE(listing.find("Database001/Database.xml|1|"), std::string::npos) << listing;

    qdltest::CaptureLogger cap(kLogger);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("secret.qmfx"), QM_ZIP_READ_ONLY));
    // Without the password the entries cannot be read: refused, the archive stays open.
    cap.take();
    EXPECT_FALSE(access.VerifyDigitalSignature());
    const std::string unread = "The entry 'Database001/Database.xml' cannot be read to compute the digital signature.";
    // Three entries of this archive are signed, yet only the first in archive order is named: the
    // computation stops at the first entry it cannot read.
    EXPECT_EQ(cap.messages(), std::vector<std::string>{unread});
    EXPECT_FALSE(access.IsClosed());
    ASSERT_TRUE(access.SetPassword(QMString(L"pass word")));
    EXPECT_TRUE(access.VerifyDigitalSignature());
    // A wrong password is the kit's error of that entry: the archive stays open.
    ASSERT_TRUE(access.SetPassword(QMString(L"wrong")));
    cap.take();
    EXPECT_FALSE(access.VerifyDigitalSignature());
    EXPECT_FALSE(access.IsClosed());
    const std::vector<std::string> messages = cap.messages();
    ASSERT_EQ(messages.size(), 2u);
    // rfind with start position 0 can only match at the very beginning, so this tests for a
    // prefix; what follows in the message is left open.
    EXPECT_EQ(messages[0].rfind("Error returned from file access library : Wrong password", 0), 0u) << messages[0];
    EXPECT_EQ(messages[1], unread);
    // The password can be changed while the archive is open, and a failed attempt does not spoil a
    // later one with the right password.
    ASSERT_TRUE(access.SetPassword(QMString(L"pass word")));
    EXPECT_TRUE(access.VerifyDigitalSignature());
}

TEST(QMFxAccessSignature, AppendSignsAnewOnlyAfterTheOldSignatureVerified)
{
    TempDir dir;
    MakeArchive(dir.Q("signed.qmfx"), kData, true);
    const std::string signedBytes = ReadFile(dir.File("signed.qmfx"));
    const std::string oldSignature = StoredSignature(dir.Q("signed.qmfx"));
    qdltest::CaptureLogger cap(kLogger);
    const std::string refused =
        "The digital signature stored in the archive was not verified before the archive was changed; it is not "
        "replaced.";

    // All three cases append the same entry. Only the first may be signed anew; otherwise a
    // changed archive would get a valid signature just by being appended to.
    const struct {
        const char* what;
        bool tampered;
        bool verify;
        bool signs;
    } cases[] = {
        {"verified", false, true, true},
        {"never verified", false, false, false},
        {"tampered", true, true, false},
    };
    for (const auto& c : cases) {
        WriteFile(dir.File("copy.qmfx"), signedBytes);
        if (c.tampered)
            Change(dir.Q("copy.qmfx"), L"Database001\\Database.xml", "<Database ID=\"9\"/>");
        QMFxAccess access;
        ASSERT_TRUE(access.Open(dir.Q("copy.qmfx"), QM_ZIP_APPEND));
        access.SetAppendMode();
        bool bSigned = false;
        // Asks only whether the archive carries a signature; the other outputs are passed as null.
        // The answer decides whether Close signs, and it is true in all three cases, as a tampered
        // file keeps its signature text.
        ASSERT_TRUE(access.GetFileDetails(nullptr, &bSigned, nullptr, nullptr));
        access.SetCreateDigitalSignature(bSigned);
        if (c.verify) {
            // This has to happen before the Put below. Once Database002 has an entry, the stored
            // signature no longer fits even an archive that was in order when opened.
            EXPECT_EQ(access.VerifyDigitalSignature(), !c.tampered) << c.what;
        }
        ASSERT_TRUE(Put(access, QMString(L"Database002\\Database.xml"), "appended"));
        cap.take();
        EXPECT_EQ(access.Close(), c.signs) << c.what;
        const std::string notSigned = "The file '" + dir.File("copy.qmfx") +
                                      "' holds the new state, but is not signed: its digital signature could not be "
                                      "made.";
        // The refusal is logged first, then the message of Close that the file is written but not
        // signed. A successful Close logs nothing.
        const std::vector<std::string> said = c.signs ? std::vector<std::string>() : std::vector<std::string>({refused, notSigned});
        EXPECT_EQ(cap.messages(), said) << c.what;
        // Appended either way; signed anew only after a verification.
        EXPECT_EQ(Verifies(dir.Q("copy.qmfx")), c.signs) << c.what;
        // When signing is refused, the old text stays in place and no longer fits the data, so the
        // archive is recognised as changed instead of appearing unsigned.
        EXPECT_EQ(StoredSignature(dir.Q("copy.qmfx")) == oldSignature, !c.signs) << c.what;
        QMFxAccess reader;
        ASSERT_TRUE(reader.Open(dir.Q("copy.qmfx"), QM_ZIP_READ_ONLY));
        EXPECT_EQ(Get(reader, QMString(L"Database002\\Database.xml")), "appended") << c.what;
    }

    // Appending only outside the signed folders leaves the old signature valid: no verification needed.
    WriteFile(dir.File("copy.qmfx"), signedBytes);
    QMFxAccess access;
    ASSERT_TRUE(access.Open(dir.Q("copy.qmfx"), QM_ZIP_APPEND));
    access.SetCreateDigitalSignature(true);
    ASSERT_TRUE(Put(access, QMString(L"UserData\\late.txt"), "late"));
    // The digest still covers the same three entries and the salt, so it equals the stored text.
    // Close accepts this without a prior verification, and the signature stays the same.
    EXPECT_TRUE(access.Close());
    EXPECT_EQ(StoredSignature(dir.Q("copy.qmfx")), oldSignature);
}

TEST(QMFxAccessSignature, TheSaltIsASetting)
{
    TempDir dir;
    {
        QMFxAccess access;
        EXPECT_TRUE(access.GetDigitalSignatureSalt() == QMODigitalSignature::DefaultSalt());
        // Set before Open, and still in force in Close, where the salt is used.
        access.SetDigitalSignatureSalt(QMString(L"site salt"));
        ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_CREATE));
        access.SetCreateDigitalSignature(true);
        ASSERT_TRUE(access.WriteXmlFile(QMString(L"QMF.xml"), *MainDoc(""), true));
        ASSERT_TRUE(Put(access, QMString(L"Database001\\Database.xml"), "db"));
        ASSERT_TRUE(access.Close());
    }
    // The salt follows the data directly: "db" and "site salt" make "dbsite salt".
    EXPECT_EQ(StoredSignature(dir.Q("a.qmfx")), PeerMd5(dir, "dbsite salt"));
    EXPECT_FALSE(Verifies(dir.Q("a.qmfx")));  // the default salt does not verify it
    QMFxAccess access;
    // The archive does not tell the reader which salt was used, so each object that is to verify
    // this file has to be given it.
    access.SetDigitalSignatureSalt(QMString(L"site salt"));
    ASSERT_TRUE(access.Open(dir.Q("a.qmfx"), QM_ZIP_READ_ONLY));
    EXPECT_TRUE(access.VerifyDigitalSignature());
}

} // namespace test_QMFxAccessSignature
