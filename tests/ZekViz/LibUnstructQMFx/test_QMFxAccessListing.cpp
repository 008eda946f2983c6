// QMFxAccess: listing of entries and folders, next folder numbers, file details.

#include "test_QMFxAccessSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMFxAccessListing {

using namespace qmfxtest;

namespace {

using Names = std::vector<std::string>;

// An access object open for writing on a memory archive holding empty entries of these names.
class ListingArchive {
public:
    // Each entry gets the one-byte content "x". The archive is left open, so the tests query a
    // session that is still being written. EXPECT is used because an ASSERT cannot return from a
    // constructor.
    explicit ListingArchive(const Names& entries) : m_mem(new QMFxZipMemFile)
    {
        EXPECT_TRUE(m_access.Open(m_mem.p(), QM_ZIP_CREATE));
        for (const std::string& e : entries)
            EXPECT_TRUE(Put(m_access, QMString(e.c_str()), "x"));
    }
    QMFxAccess& Access() { return m_access; }

    // Collects into a fresh array on each call. FindFiles appends to the list it is given, so a
    // shared one would carry names over from earlier calls.
    Names Files(const char* folder, bool recursive)
    {
        QMStringArray names;
        EXPECT_TRUE(m_access.FindFiles(QMString(folder), recursive, &names));
        return Strings(names);
    }
    Names SubFolders(const char* folder, bool recursive)
    {
        QMStringArray names;
        EXPECT_TRUE(m_access.FindSubFolders(QMString(folder), recursive, &names));
        return Strings(names);
    }

private:
    // Declared before m_access and therefore destroyed after it: the access object closes its
    // archive in its destructor and needs the memory file until then.
    qdl::ref<QMFxZipMemFile> m_mem;
    QMFxAccess m_access;
};

} // namespace

TEST(QMFxAccessListing, FindFilesTakesAFolderByPrefixAndDepth)
{
    ListingArchive a({"QMF.xml", "Database001\\Database.xml", "Database001\\Nodes\\Nodes0001.xml",
                      "Case1\\Textures\\T.raw", "Case1\\TexturesOld\\O.raw"});
    EXPECT_EQ(a.Files("Database001", false), Names{"Database001\\Database.xml"});
    EXPECT_EQ(a.Files("Database001", true), (Names{"Database001\\Database.xml", "Database001\\Nodes\\Nodes0001.xml"}));
    // Without recursion, a name may hold at most one backslash after the folder prefix. For ""
    // that admits QMF.xml with none and Database001\Database.xml with one, while
    // Database001\Nodes\Nodes0001.xml has two and is left out.
    EXPECT_EQ(a.Files("", false), (Names{"QMF.xml", "Database001\\Database.xml"}));
    EXPECT_EQ(a.Files("", true).size(), 5u);
    // The prefix test does not look past the prefix.
    EXPECT_EQ(a.Files("Case1\\Textures", false), (Names{"Case1\\Textures\\T.raw", "Case1\\TexturesOld\\O.raw"}));
    // Letter case ignored, as in the look-ups of entries.
    EXPECT_EQ(a.Files("database001", true), (Names{"Database001\\Database.xml", "Database001\\Nodes\\Nodes0001.xml"}));
    EXPECT_EQ(a.Files("CASE1\\textures", false), (Names{"Case1\\Textures\\T.raw", "Case1\\TexturesOld\\O.raw"}));

    // The list is appended to, not cleared.
    QMStringArray names;
    names.Append(QMString(L"before"));
    ASSERT_TRUE(a.Access().FindFiles(QMString(L"Database001"), false, &names));
    EXPECT_EQ(Strings(names), (Names{"before", "Database001\\Database.xml"}));
    {
        // A null list is a caller's mistake: it raises an assertion that names the parameter, and
        // the call then returns false. ExpectAsserts lets the test observe that assertion.
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(a.Access().FindFiles(QMString(L""), true, nullptr));
        EXPECT_TRUE(expect.saw("pasFilenames"));
    }
}

TEST(QMFxAccessListing, FindSubFoldersSeesFoldersThroughTheirOwnEntries)
{
    {
        ListingArchive a({"Database001\\Database.xml", "Database001\\Nodes\\Nodes0001.xml"});
        EXPECT_EQ(a.SubFolders("", false), Names{"Database001"});
        EXPECT_EQ(a.SubFolders("", true), (Names{"Database001", "Database001\\Nodes"}));
        EXPECT_EQ(a.SubFolders("Database001", false), Names{"Database001\\Nodes"});
        // With recursion the folder asked for is in its own result; without it, as in the line
        // before, only the folders below it are.
        EXPECT_EQ(a.SubFolders("Database001", true), (Names{"Database001", "Database001\\Nodes"}));
    }
    {
        // A folder holding only sub-folders is not seen.
        ListingArchive a({"Database001\\Nodes\\Nodes0001.xml"});
        // Nodes lies too deep for a search without recursion, and Database001 has no entry
        // directly in it, so the result is empty although the call succeeds.
        EXPECT_EQ(a.SubFolders("", false), Names{});
    }
    {
        // Sorted, each once: a folder its entries spell in several letter
        // cases is one, spelt as its first entry spells it.
        ListingArchive a({"QMF.xml", "Case2\\Case.xml", "Case2\\Snapshot.raw", "Case10\\Case.xml", "Case1\\Case.xml",
                          "Case2\\Images\\I.raw", "CASE2\\Other.raw", "case1\\images\\J.raw"});
        // The order is that of text and not of numbers, so Case10 comes before Case2. The CASE2
        // entry adds no folder of its own, as Case2 came first.
        EXPECT_EQ(a.SubFolders("", false), (Names{"Case1", "Case10", "Case2"}));
        EXPECT_EQ(a.SubFolders("case2", false), Names{"Case2\\Images"});
        // Case10 begins with the same letters as CASE1 and so comes along. The images folder keeps
        // the lower-case spelling of its only entry, even though its parent is listed as Case1.
        EXPECT_EQ(a.SubFolders("CASE1", true), (Names{"Case1", "Case10", "case1\\images"}));  // a prefix test
        QMStringArray names;
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(a.Access().FindSubFolders(QMString(L""), true, nullptr));
        EXPECT_TRUE(expect.saw("pasSubFolders"));
    }
}

TEST(QMFxAccessListing, AMissingEntryIsNamedWhereAFolderAroundItHoldsIt)
{
    // As an archive packed with the folder around its entries holds them.
    ListingArchive a({"xQMF.xml", "model\\QMF.xml", "Outer\\DATABASE001\\nodes.xml"});
    qdltest::CaptureLogger cap("zek.qdl.unstruct.qmfx");
    // Names are asked for with either slash and always shown with forward ones. xQMF.xml ends in
    // QMF.xml too, but not right after a folder separator, so it is never offered as the entry
    // meant.
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"QMF.xml", "Unable to read raw data from 'QMF.xml', file not found; the archive holds 'model/QMF.xml' "
                     "instead."},
        {L"Database001/Nodes.xml", "Unable to read raw data from 'Database001/Nodes.xml', file not found; the archive "
                                   "holds 'Outer/DATABASE001/nodes.xml' instead."},
        // Only whole folder names count.
        {L"MF.xml", "Unable to read raw data from 'MF.xml', file not found."},
        {L"Base001\\Nodes.xml", "Unable to read raw data from 'Base001/Nodes.xml', file not found."},
    };
    for (const auto& c : cases) {
        QMFxZipRawData raw;
        EXPECT_FALSE(a.Access().ReadDataRaw(QMString(c.first), &raw));
        EXPECT_EQ(cap.messages(), Names{c.second});
        // Empties the capture, so that the next case again compares against exactly one message.
        cap.take();
    }
}

// The result is the highest number in use plus one, so gaps are not filled: Case2 and Case7 give
// 8, not 3. Without a numbered folder it is 1.
TEST(QMFxAccessListing, GetNextFolderNumber)
{
    struct Case {
        Names entries;
        const char* folder;
        const char* prefix;
        int expected;
    };
    // Some rows mark the edges. Case9 holds only a sub-folder and is not seen, so case4 decides
    // and gives 5. A minus sign is read as part of the number, so Case-3 gives -3 + 1 = -2. The
    // largest int stays as it is, since adding one would overflow.
    const Case cases[] = {
        {{"QMF.xml", "Database001\\Database.xml"}, "", "Case", 1},
        {{"QMF.xml", "Case2\\Case.xml", "Case7\\Case.xml", "Database001\\Database.xml"}, "", "Case", 8},
        {{"Case2\\Case.xml", "Case7\\Case.xml", "Database001\\Database.xml"}, "", "Database", 2},
        // Only direct entries make a folder; letter case is ignored.
        {{"Case9\\Images\\I.raw", "case4\\Case.xml"}, "", "Case", 5},
        {{"CASE1\\IMAGES\\image7\\I.raw"}, "Case1\\Images", "Image", 8},
        {{"Case\\Case.xml"}, "", "Case", 1},
        {{"Case-3\\Case.xml"}, "", "Case", -2},
        {{"Case1\\Images\\Image5\\I.raw", "Case1\\Images\\Image12\\I.raw"}, "Case1\\Images", "Image", 13},
        {{"Case2147483647\\Case.xml"}, "", "Case", 2147483647},
    };
    for (const Case& c : cases) {
        ListingArchive a(c.entries);
        EXPECT_EQ(a.Access().GetNextFolderNumber(QMString(c.folder), QMString(c.prefix)), c.expected)
            << c.entries[0] << " " << c.prefix;
    }
}

TEST(QMFxAccessListing, GetFileDetailsReportsCompressionBinaryAndSignature)
{
    struct Details {
        bool compressed, signature, password, binary;
    };
    auto details = [](QMFxAccess& access) {
        // All four start as true, so each false that a check below expects must have been written
        // by GetFileDetails.
        Details d{true, true, true, true};
        EXPECT_TRUE(access.GetFileDetails(&d.compressed, &d.signature, &d.password, &d.binary));
        return d;
    };
    qdltest::CaptureLogger cap("zek.qdl.unstruct.qmfx");
    {
        // Only empty entries: a ratio of 0 counts as compressed. No main document: no signature.
        ListingArchive a({});
        // A null pointer with length 0 is accepted and makes an entry without content. Its
        // upper-case .DAT counts as binary just as the lower-case .dat does further down.
        ASSERT_TRUE(a.Access().WriteDataRaw(QMString(L"Database001\\Empty.DAT"), nullptr, 0, false));
        const Details d = details(a.Access());
        EXPECT_TRUE(d.compressed);
        EXPECT_TRUE(d.binary);
        EXPECT_FALSE(d.signature);
        EXPECT_FALSE(d.password);
        // The missing main document is logged but does not make GetFileDetails fail: the lambda
        // has already checked that it returned true, and the other details are still filled in.
        EXPECT_EQ(cap.messages(), (Names{"Unable to read raw data from 'QMF.xml', file not found.",
                                         "Error reading main document (QMF.xml) file."}));
        cap.take();
    }
    {
        // Stored entries of some length are not compressed; a text entry is no binary one.
        ListingArchive a({});
        // Level 0 stores entries as they are, so the text and the main document written next give
        // the archive nothing compressed.
        a.Access().SetCompression(0, 7, 65536, 65536);
        ASSERT_TRUE(Put(a.Access(), QMString(L"Database001\\Data.txt"), "0.5 1.5 2.5"));
        ASSERT_TRUE(a.Access().WriteXmlFile(QMString(L"QMF.xml"), *MainDoc(" \t"), false));
        Details d = details(a.Access());
        EXPECT_FALSE(d.compressed);
        EXPECT_FALSE(d.binary);
        EXPECT_FALSE(d.signature);  // blank
        // Writes the main document a second time in the same session. The reads that follow must
        // find this signature and not the blank one written before.
        ASSERT_TRUE(a.Access().WriteXmlFile(QMString(L"QMF.xml"), *MainDoc("0123456789ABCDEF0123456789ABCDEF"), true));
        QMString signature;
        ASSERT_TRUE(a.Access().ReadDigitalSignature(&signature));
        EXPECT_TRUE(signature == QMString(L"0123456789ABCDEF0123456789ABCDEF"));
        // Applies to later entries only; those already written stay stored. A thousand equal
        // characters shrink well at level 6, which is enough to turn the compressed detail to
        // true.
        a.Access().SetCompression(6, 7, 65536, 65536);
        ASSERT_TRUE(Put(a.Access(), QMString(L"Database001\\Data.dat"), std::string(1000, 'z')));
        d = details(a.Access());
        EXPECT_TRUE(d.compressed);
        EXPECT_TRUE(d.binary);
        EXPECT_TRUE(d.signature);
        // A blank signature is a normal state and no error, so unlike the missing document above
        // it logs nothing.
        EXPECT_TRUE(cap.messages().empty());
    }
}

} // namespace test_QMFxAccessListing
