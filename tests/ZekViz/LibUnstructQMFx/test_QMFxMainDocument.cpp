// The main document "QMF.xml": its tree, storing and reading it back, its file
// information, and the failures of each operation on broken documents.

#include "qdlTestRegex.h"
#include "test_QMFxDatabaseSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMFxMainDocument {

using namespace qmfxtest;

namespace {

// The length is passed along because the raw bytes are not taken to be null-terminated.
std::string Printed(const qdl::XmlDocument& doc)
{
    qdl::Array<unsigned char> bytes;
    doc.getAsRawData(&bytes);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A container whose "QMF.xml" is the given text.
struct BrokenMain {
    // An empty text writes no entry at all, which gives a container without a main document. The
    // checks are EXPECT_TRUE because the ASSERT forms contain a return, which a constructor does
    // not allow.
    explicit BrokenMain(const std::string& text)
    {
        EXPECT_TRUE(access.Open(dir.Q("b.qmfx"), QM_ZIP_CREATE));
        if (!text.empty()) {
            EXPECT_TRUE(Put(access, QMString(L"QMF.xml"), text));
        }
    }
    // Declared before the access object, so it is destroyed after it and the directory outlives
    // the container in it.
    TempDir dir;
    QMFxAccess access;
};

// Date and time have no leading zeros, unlike those CreateMainDocument writes; reading has to
// accept both forms.
const char* const kFullInfo =
    "<QMF><FileInfo><ExportDate>2024-3-7</ExportDate><ExportTime>9:5:3</ExportTime>"
    "<ExportApplication>App</ExportApplication><VendorName>Vendor</VendorName>"
    "<VendorID>42</VendorID><DigitalSignature/></FileInfo><Cases/><Databases/></QMF>";

} // namespace

TEST(QMFxMainDocument, CreatedDocumentHasTheTreeInWriterOrder)
{
    // The 999 milliseconds have no place in the document: ExportTime ends with the seconds.
    const QMDateTime when{2024, 3, 7, 9, 5, 3, 999};
    qdl::ref<qdl::XmlDocument> doc =
        QMFxAccess::CreateMainDocument(QMString(L"Exporter 1.0"), QMString(L"Zek \u00e9"), -7, &when);
    ASSERT_TRUE(doc.notNull());
    const std::string text = Printed(*doc);
    // The whole text is compared, so element order, tabs, the form of empty elements and the UTF-8
    // bytes of the accented letter (c3 a9) are all fixed here.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<QMF xmlns=\"" QDL_XML_NAMESPACE_URI "\">\n"
              "\t<FileInfo>\n"
              "\t\t<ExportDate>2024-03-07</ExportDate>\n"
              "\t\t<ExportTime>09:05:03</ExportTime>\n"
              "\t\t<ExportApplication>Exporter 1.0</ExportApplication>\n"
              "\t\t<VendorName>Zek \xc3\xa9</VendorName>\n"
              "\t\t<VendorID>-7</VendorID>\n"
              "\t\t<DigitalSignature />\n"
              "\t</FileInfo>\n"
              "\t<Cases />\n"
              "\t<Databases />\n"
              "</QMF>\n");
    TempDir dir;
    EXPECT_EQ(XmllintProblems(dir, text), "");

    // Without a date-time the local clock gives it.
    QMDateTime before{}, after{};
    // The clock is read on both sides of the call. If midnight falls in between, the document's
    // date still equals one of the two.
    QMGetCurrentDateTime(&before, true);
    qdl::ref<qdl::XmlDocument> now = QMFxAccess::CreateMainDocument(QMString(L"A"), QMString(L"V"), 1, nullptr);
    QMGetCurrentDateTime(&after, true);
    ASSERT_TRUE(now.notNull());
    const std::string date = QMFxAccess::GetFileInfoChild(*now, qdl::String("ExportDate"))->valueText().toStdString();
    const std::string time = QMFxAccess::GetFileInfoChild(*now, qdl::String("ExportTime"))->valueText().toStdString();
    EXPECT_TRUE(date == Utf8(QMDateTimeToIsoString(before)).substr(0, 10) ||
                date == Utf8(QMDateTimeToIsoString(after)).substr(0, 10))
        << date;
    // The time may differ from both readings, so only its two-digit form is checked.
    EXPECT_TRUE(qdltest::regexMatch(time, "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")) << time;
}

TEST(QMFxMainDocument, StoredDocumentReadsBackAndEveryRewriteIsTheLastEntry)
{
    Container c;
    EXPECT_TRUE(c.access.MainDocumentExists());
    int iVendorID = 0;
    QMString sVendorName, sApplication;
    ASSERT_TRUE(c.access.GetVendorInfo(&iVendorID, &sVendorName, &sApplication));
    EXPECT_EQ(iVendorID, QMFX_VENDOR_ID);
    EXPECT_EQ(Utf8(sVendorName), "Zek");
    EXPECT_EQ(Utf8(sApplication), "TestApp");
    QMDateTime when{};
    bool bValid = false;
    ASSERT_TRUE(c.access.GetExportDateTime(&when, &bValid));
    EXPECT_TRUE(bValid);
    // The milliseconds come back as 0 because the stored time has none.
    EXPECT_EQ(std::vector<int>({when.iYear, when.iMonth, when.iDay, when.iHour, when.iMinute, when.iSecond,
                                when.iMilliSecond}),
              std::vector<int>({2024, 3, 7, 9, 5, 3, 0}));
    bool bDisplayOnly = true;
    // The starting value true shows that a failed query leaves the output alone.
    EXPECT_FALSE(c.access.IsDisplayModelOnly(&bDisplayOnly));  // no "ExportType"
    EXPECT_TRUE(bDisplayOnly);

    // Only the vendor id changes; the document moves behind the entry written after it.
    ASSERT_TRUE(Put(c.access, QMString(L"Database001\\x.dat"), "x"));
    // The rewrite takes all three values, so the name and application just read are passed back in
    // to keep them.
    ASSERT_TRUE(c.access.SetVendorInfo(77, sVendorName, sApplication));
    // Outputs that are not wanted may be null.
    ASSERT_TRUE(c.access.GetVendorInfo(&iVendorID, nullptr, nullptr));
    EXPECT_EQ(iVendorID, 77);
    // Closed before the entries are listed, because a ZIP archive's directory stands at its end,
    // behind the last entry.
    ASSERT_TRUE(c.access.Close());
    // QMF.xml is listed once, so the rewrite replaces the old entry instead of adding a second
    // one. Names given with a backslash are listed with a slash.
    EXPECT_EQ(EntryNames(c.dir, c.path), std::vector<std::string>({"Database001/x.dat", "QMF.xml"}));

    // The stored document against a peer, and StoreMainDocument as the other rewrite.
    ASSERT_TRUE(c.access.Open(c.qpath, QM_ZIP_APPEND));
    EXPECT_EQ(XmllintProblems(c.dir, Entry(c.access, L"QMF.xml")), "");
    // This entry lands behind QMF.xml, so the order checked below can only come from the store
    // moving the document to the end again.
    ASSERT_TRUE(Put(c.access, QMString(L"Case001\\y.dat"), "y"));
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    // The caller creates the document and the call fills it; it is then stored unchanged.
    ASSERT_TRUE(c.access.ReadAndValidateMainDocumentFile(doc.p()));
    ASSERT_TRUE(c.access.StoreMainDocument(*doc));
    ASSERT_TRUE(c.access.Close());
    EXPECT_EQ(EntryNames(c.dir, c.path), std::vector<std::string>({"Database001/x.dat", "Case001/y.dat", "QMF.xml"}));

    ASSERT_TRUE(c.access.Open(c.qpath, QM_ZIP_READ_ONLY));
    EXPECT_TRUE(c.access.MainDocumentExists());
    ASSERT_TRUE(c.access.Close());
    EXPECT_FALSE(c.access.MainDocumentExists());  // closed
}

TEST(QMFxMainDocument, FileInformationOfHandWrittenDocuments)
{
    {
        BrokenMain m(kFullInfo);
        QMDateTime when{};
        bool bValid = false;
        ASSERT_TRUE(m.access.GetExportDateTime(&when, &bValid));
        EXPECT_TRUE(bValid);
        EXPECT_EQ(std::vector<int>({when.iYear, when.iMonth, when.iDay, when.iHour, when.iMinute, when.iSecond}),
                  std::vector<int>({2024, 3, 7, 9, 5, 3}));
        int iID = 0;
        ASSERT_TRUE(m.access.GetVendorInfo(&iID, nullptr, nullptr));
        EXPECT_EQ(iID, 42);
    }
    {
        // No ExportTime: read, but not valid; a VendorID that is no number reads as 0.
        BrokenMain m("<QMF><FileInfo><ExportDate>2024-03-07</ExportDate><VendorID>abc</VendorID></FileInfo></QMF>");
        // The fields start at 1 and the flag at true, so the zeros and the false below must have
        // been written by the call. One missing element clears the date as well, although
        // ExportDate alone would scan.
        QMDateTime when{1, 1, 1, 1, 1, 1, 1};
        bool bValid = true;
        ASSERT_TRUE(m.access.GetExportDateTime(&when, &bValid));
        EXPECT_FALSE(bValid);
        EXPECT_EQ(when.iYear + when.iMonth + when.iMilliSecond, 0);
        int iID = -5;
        QMString sName(L"old");
        ASSERT_TRUE(m.access.GetVendorInfo(&iID, &sName, nullptr));
        // The absent VendorName overwrites the old text with an empty one, and the call still
        // succeeds.
        EXPECT_EQ(iID, 0);
        EXPECT_EQ(Utf8(sName), "");
    }
    {
        // Texts that do not scan into three numbers each.
        BrokenMain m("<QMF><FileInfo><ExportDate>2024/03/07</ExportDate><ExportTime>9:5:3</ExportTime></FileInfo></QMF>");
        QMDateTime when{};
        bool bValid = true;
        ASSERT_TRUE(m.access.GetExportDateTime(&when, &bValid));
        EXPECT_FALSE(bValid);
        // Scanning "2024/03/07" stops at the first slash, yet the year found so far stays, as does
        // the hour of the good time. With bValid false the fields can therefore be partly filled.
        EXPECT_EQ(when.iYear, 2024);
        EXPECT_EQ(when.iHour, 9);
    }
    {
        // Without "FileInfo": -1 and empty texts, and true.
        BrokenMain m("<QMF><Cases/></QMF>");
        int iID = 5;
        QMString sName(L"x"), sApp(L"y");
        ASSERT_TRUE(m.access.GetVendorInfo(&iID, &sName, &sApp));
        // A missing FileInfo gives -1, while an unreadable VendorID gives 0, so the two cases can
        // be told apart.
        EXPECT_EQ(iID, -1);
        EXPECT_EQ(Utf8(sName) + Utf8(sApp), "");
    }
    // The text must match exactly, including upper and lower case. Any ExportType makes the call
    // return true; the answer itself is in the output.
    for (const auto& exportType : {std::make_pair("DisplayModelOnly", true), std::make_pair("displaymodelonly", false),
                                   std::make_pair("Full", false)}) {
        BrokenMain m(std::string("<QMF><FileInfo><ExportType>") + exportType.first + "</ExportType></FileInfo></QMF>");
        // Starts as the opposite of the expected answer, so an output left untouched fails the
        // test.
        bool bAnswer = !exportType.second;
        EXPECT_TRUE(m.access.IsDisplayModelOnly(&bAnswer)) << exportType.first;
        EXPECT_EQ(bAnswer, exportType.second) << exportType.first;
    }
}

TEST(QMFxMainDocument, BrokenDocumentsFailWithTheirMessages)
{
    // Each level adds its own message after that of the level below, so the lists run from the
    // cause to the outermost operation.
    const std::string kMissing = "Unable to read raw data from 'QMF.xml', file not found.";
    const std::string kUnreadable = "Error reading main document (QMF.xml) file.";
    const std::string kNoRoot = "Error validating main document file, <QMF> missing";
    const std::string kSetInvalid = "Main document file (QMF.xml) is either missing or invalid";
    // An empty validate list also means that reading is expected to succeed.
    struct Case {
        const char* what;
        std::string text;  // "" for no entry
        std::vector<std::string> validate;
        std::vector<std::string> setVendor;
    };
    // Reading checks only that the text parses and that the root is QMF, so the last four cases
    // pass it and fail in SetVendorInfo, which needs FileInfo and all three of its elements. The
    // wrong root logs no reading error, because that text does parse.
    const std::vector<Case> cases = {
        {"no entry", "", {kMissing, kUnreadable}, {kMissing, kUnreadable, kSetInvalid}},
        {"not XML", "<QMF>", {"Error parsing Xml contents", kUnreadable},
         {"Error parsing Xml contents", kUnreadable, kSetInvalid}},
        {"other root", "<Main><FileInfo/></Main>", {kNoRoot}, {kNoRoot, kSetInvalid}},
        {"no FileInfo", "<QMF><Cases/></QMF>", {}, {"Error reading main document file, <FileInfo> missing"}},
        {"no VendorID", "<QMF><FileInfo><VendorName/><ExportApplication/></FileInfo></QMF>", {},
         {"Error reading main document file, <VendorID> missing"}},
        {"no VendorName", "<QMF><FileInfo><VendorID>3</VendorID><ExportApplication/></FileInfo></QMF>", {},
         {"Error reading main document file, <VendorName> missing"}},
        {"no ExportApplication", "<QMF><FileInfo><VendorID>3</VendorID><VendorName/></FileInfo></QMF>", {},
         {"Error reading main document file, <ExportApplication> missing"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BrokenMain m(k.text);
        // Read before any capture starts, so whatever this logs for a missing entry stays out of
        // the compared lists.
        const std::string before = Entry(m.access, L"QMF.xml");
        {
            // The inner scope ends this capture before the next begins, which keeps the messages
            // of the two operations apart.
            qdltest::CaptureLogger cap(kQmfxLogger);
            qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
            EXPECT_EQ(m.access.ReadAndValidateMainDocumentFile(doc.p()), k.validate.empty());
            EXPECT_EQ(cap.messages(), k.validate);
        }
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(m.access.SetVendorInfo(9, QMString(L"V"), QMString(L"A")));
        EXPECT_EQ(cap.messages(), k.setVendor);
        // A failed change leaves the stored document as it was.
        EXPECT_EQ(Entry(m.access, L"QMF.xml"), before);
    }
}

} // namespace test_QMFxMainDocument
