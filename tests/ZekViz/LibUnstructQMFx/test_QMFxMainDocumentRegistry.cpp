// The registry of databases and cases in "QMF.xml", and the snapshot and
// description that a case document names.

#include "test_QMFxDatabaseSupport.h"

#include "QMOImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace test_QMFxMainDocumentRegistry {

using namespace qmfxtest;

namespace {

// A document with the root and the attributes (name, value) in order.
qdl::ref<qdl::XmlDocument> Document(const char* root, std::initializer_list<std::pair<const char*, const char*>> attrs,
                                    const char* child = nullptr, const char* childText = "")
{
    // The document is reference counted and owns its elements, so the raw root pointer below is
    // valid only while `doc` is held.
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot = doc->createRootElement(qdl::String(root), -1, qdl::String());
    // Attributes are set in the order given. A test can therefore hand them over in an unusual
    // order and check that the registry still lists them in its own.
    for (const auto& a : attrs)
        pRoot->setAttributeString(qdl::String(a.first), qdl::String(a.second));
    // Only a null `child` leaves the element out. An empty `childText` still adds the element,
    // which gives a case document that has a Snapshot child naming nothing.
    if (child)
        pRoot->addChildElement(qdl::String(child), qdl::String(childText));
    return doc;
}

// The folder is also the place of the stored document: "Database003" leads to the entry
// Database003\Database.xml.
qdl::ref<qdl::XmlDocument> DatabaseDoc(const char* id, const char* folder)
{
    return Document("Database", {{"ID", id}, {"Name", "Model"}, {"Folder", folder}});
}

// The registry children of "QMF.xml", one line per child: its name and its
// attributes in order.
std::string Registry(QMFxAccess& access, const char* list)
{
    // Reads the main document into a separate XML document instead of asking the lookup methods,
    // so the tests see the attributes as stored and not as the info records present them.
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    // The marker cannot be mistaken for a registry line, so a failed read shows up in the
    // comparison instead of passing for an empty list.
    if (!access.ReadAndValidateMainDocumentFile(doc.p()))
        return "<unreadable>";
    const qdl::XmlElement* pList = doc->getRootElement()->firstChildElement(qdl::String(list));
    std::string out;
    // A missing list and an empty list both give an empty string, since the loop starts from null
    // in either case.
    for (const qdl::XmlElement* p = pList ? pList->firstChildElement() : nullptr; p; p = p->nextSiblingElement()) {
        std::vector<qdl::String> names, values;
        p->getAttributes(&names, &values);
        out += p->name().toStdString();
        // Names and values are parallel arrays, so one index serves both. An attribute that is
        // present but empty appears as "Name=" with nothing behind it.
        for (size_t i = 0; i < names.size(); ++i)
            out += " " + names[i].toStdString() + "=" + values[i].toStdString();
        out += "\n";
    }
    return out;
}

// A container whose main document is the given text.
struct HandMade {
    // The checks are EXPECT and not ASSERT because a fatal GoogleTest assertion returns from the
    // function, which a constructor does not allow.
    explicit HandMade(const std::string& mainText)
    {
        EXPECT_TRUE(access.Open(dir.Q("h.qmfx"), QM_ZIP_CREATE));
        EXPECT_TRUE(Put(access, QMString(L"QMF.xml"), mainText));
    }
    // Members are destroyed in reverse order, so the access object declared below goes first,
    // while the directory object that holds its file still exists. Keep this order.
    TempDir dir;
    QMFxAccess access;
};

} // namespace

TEST(QMFxRegistry, DatabasesByIndexAndByIDInRegistrationOrder)
{
    Container c;
    // The start value of -1 proves that the 0 expected below was stored by the call and not left
    // over.
    int n = -1;
    ASSERT_TRUE(c.access.GetNumDatabases(&n));
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(c.access.GetNumCases(&n));
    EXPECT_EQ(n, 0);

    // ID 3 is registered before ID 1, so position and numeric order disagree: index 0 must give ID
    // 3 and index 1 must give ID 1. A registry sorted by ID would fail here.
    ASSERT_TRUE(c.access.AddDatabase(DatabaseDoc("3", "Database003").p(), false));
    ASSERT_TRUE(c.access.AddDatabase(Document("Database", {{"ID", "1"}, {"Folder", "Database001"}}).p(), false));
    ASSERT_TRUE(c.access.GetNumDatabases(&n));
    EXPECT_EQ(n, 2);
    // Attributes in order, absent ones empty, the documents in their folders.
    EXPECT_EQ(Registry(c.access, "Databases"),
              "Database ID=3 Name=Model Folder=Database003\nDatabase ID=1 Name= Folder=Database001\n");
    // Registration has two effects, the child in QMF.xml checked above and the document itself,
    // which is looked up here under its folder.
    EXPECT_NE(Entry(c.access, L"Database003\\Database.xml").find("<Database ID=\"3\""), std::string::npos);

    QMFxInfoDatabase info;
    ASSERT_TRUE(c.access.GetDatabaseByIndex(0, &info));
    EXPECT_EQ(info.iID, 3);
    EXPECT_EQ(Utf8(info.sName), "Model");
    EXPECT_EQ(Utf8(info.sFolder), "Database003");
    // The file name is derived from the folder and the fixed name Database.xml, joined by a
    // backslash. It is not an attribute of the registry child.
    EXPECT_EQ(Utf8(info.sFilename), "Database003\\Database.xml");
    ASSERT_TRUE(c.access.GetDatabaseByIndex(1, &info));
    EXPECT_EQ(info.iID, 1);
    EXPECT_EQ(Utf8(info.sName), "");
    ASSERT_TRUE(c.access.GetDatabaseByID(1, &info));
    EXPECT_EQ(Utf8(info.sFolder), "Database001");
    // The return value only says that the registry could be searched, so a caller has to look at
    // the ID to learn whether the database was found.
    ASSERT_TRUE(c.access.GetDatabaseByID(7, &info));  // not registered: true, ID -1
    EXPECT_EQ(info.iID, -1);

    // An index at the count is a caller's fault: reported, record untouched.
    {
        // The assertions are collected for this block only, so the calls after it run without the
        // collector.
        qdltest::ExpectAsserts asserts;
        QMFxInfoDatabase untouched;
        untouched.sName = QMString(L"keep");
        // With two databases the valid indices are 0 and 1, so 2 is the first one past the end.
        EXPECT_FALSE(c.access.GetDatabaseByIndex(2, &untouched));
        EXPECT_TRUE(asserts.saw("pChild"));
        EXPECT_EQ(Utf8(untouched.sName), "keep");
    }

    // The same document again: refused without overwrite, a second child with it.
    {
        // Both messages are expected in order: first the reason from the archive, then the general
        // one. The archive reports the entry with a forward slash, although the info record gives
        // it with a backslash.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(c.access.AddDatabase(DatabaseDoc("3", "Database003").p(), false));
        EXPECT_EQ(cap.messages(),
                  std::vector<std::string>({"Xml file 'Database003/Database.xml' exists in archive, and overwrite "
                                            "flag is not set",
                                            "Error writing Xml file."}));
    }
    ASSERT_TRUE(c.access.GetNumDatabases(&n));
    EXPECT_EQ(n, 2);
    // Overwriting concerns the stored document. The registry gains a child all the same, so the
    // count goes from 2 to 3 and ID 3 is listed twice.
    ASSERT_TRUE(c.access.AddDatabase(DatabaseDoc("3", "Database003").p(), true));
    ASSERT_TRUE(c.access.GetNumDatabases(&n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(XmllintProblems(c.dir, Entry(c.access, L"QMF.xml")), "");

    // Read only: the document write fails first.
    ASSERT_TRUE(c.Reopen(QM_ZIP_READ_ONLY));
    // Capturing begins after the reopening, so that the comparison sees just the messages of the
    // one call below.
    qdltest::CaptureLogger cap(kQmfxLogger);
    // ID 4 and its folder are new, so the refusal cannot come from an existing entry. The first
    // message tells the two causes apart, as the second is the same for both.
    EXPECT_FALSE(c.access.AddDatabase(DatabaseDoc("4", "Database004").p(), false));
    EXPECT_EQ(cap.messages(), std::vector<std::string>({"The file is read only.", "Error writing Xml file."}));
}

TEST(QMFxRegistry, CasesKeepTheirDatabaseAndFullDatabaseFlag)
{
    Container c;
    // This document has no FullDatabase attribute; the registry then writes "False" for it.
    ASSERT_TRUE(c.access.AddCase(
        Document("Case", {{"ID", "2"}, {"Name", "Front"}, {"DatabaseID", "3"}, {"Folder", "Case002"}}).p(), false));
    // The attributes come in a different order here, and the registry is still expected to list
    // ID, Name, DatabaseID, Folder and FullDatabase. The text "TRUE" is carried over as spelled,
    // not normalised to the "False" style of the default.
    ASSERT_TRUE(c.access.AddCase(
        Document("Case", {{"FullDatabase", "TRUE"}, {"Folder", "Case005"}, {"ID", "5"}, {"DatabaseID", "1"}}).p(),
        false));
    EXPECT_EQ(Registry(c.access, "Cases"),
              "Case ID=2 Name=Front DatabaseID=3 Folder=Case002 FullDatabase=False\n"
              "Case ID=5 Name= DatabaseID=1 Folder=Case005 FullDatabase=TRUE\n");
    QMFxInfoCase info;
    ASSERT_TRUE(c.access.GetCaseByIndex(0, &info));
    // All six fields are compared as one tuple, so a field filled from the wrong attribute, such
    // as the database ID 3 in place of the case ID 2, fails the test.
    EXPECT_EQ(std::make_tuple(info.iID, Utf8(info.sName), info.iDatabaseID, Utf8(info.sFolder), Utf8(info.sFilename),
                              info.bFullDatabase),
              std::make_tuple(2, std::string("Front"), 3, std::string("Case002"), std::string("Case002\\Case.xml"),
                              false));
    ASSERT_TRUE(c.access.GetCaseByIndex(1, &info));
    EXPECT_TRUE(info.bFullDatabase);
    // A fresh record is used because `info` holds a true flag at this point, which would hide
    // whether the lookup by ID sets it.
    QMFxInfoCase byID;
    ASSERT_TRUE(c.access.GetCaseByID(5, &byID));
    EXPECT_EQ(std::make_tuple(byID.iID, byID.iDatabaseID, Utf8(byID.sFilename)),
              std::make_tuple(5, 1, std::string("Case005\\Case.xml")));
    EXPECT_FALSE(byID.bFullDatabase);  // by ID the flag is not read
    // As with databases, an unknown ID succeeds and is marked by -1. The record held 5 before, so
    // the -1 was written by this call.
    ASSERT_TRUE(c.access.GetCaseByID(8, &byID));
    EXPECT_EQ(byID.iID, -1);
}

TEST(QMFxRegistry, MissingListsAndRootsFailWithTheirMessages)
{
    const std::string kNoDatabases = "Databases root not found in main document";
    const std::string kNoCases = "Cases root not found in main document";
    // The main document is well formed and has the right root, but neither list, so each failure
    // below comes from the missing list or from the document handed in.
    HandMade m("<QMF><FileInfo/></QMF>");
    // Both count calls are to fail and yet leave 0, not this 9, which is checked after the loop.
    int n = 9;
    QMFxInfoDatabase dbInfo;
    QMFxInfoCase caseInfo;
    // The calls are wrapped in lambdas so that they run inside the loop, after the logger capture
    // is set up. They capture by reference and share `n` and the two records.
    const struct {
        const char* what;
        std::function<bool()> call;
        std::vector<std::string> messages;
    } cases[] = {
        {"GetNumDatabases", [&] { return m.access.GetNumDatabases(&n); }, {kNoDatabases}},
        {"GetNumCases", [&] { return m.access.GetNumCases(&n); }, {kNoCases}},
        {"GetDatabaseByID", [&] { return m.access.GetDatabaseByID(1, &dbInfo); }, {kNoDatabases}},
        {"GetCaseByID", [&] { return m.access.GetCaseByID(1, &caseInfo); }, {kNoCases}},
        {"AddDatabase", [&] { return m.access.AddDatabase(DatabaseDoc("1", "Database001").p(), false); },
         {"Database root not found in main document"}},
        {"AddCase", [&] { return m.access.AddCase(Document("Case", {{"Folder", "Case001"}}).p(), false); },
         {"Could not find case root element in main document"}},
        {"AddDatabase of a case", [&] { return m.access.AddDatabase(Document("Case", {}).p(), false); },
         {"<Database> not found in database Xml document."}},
        {"AddCase of a database", [&] { return m.access.AddCase(DatabaseDoc("1", "D").p(), false); },
         {"<Case> not found in case Xml document."}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new capture for each row allows the whole message list to be compared, so an extra
        // message fails as well as a missing one.
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(k.call());
        EXPECT_EQ(cap.messages(), k.messages);
    }
    EXPECT_EQ(n, 0);
    // A registration that fails after its document was written leaves the document.
    EXPECT_NE(Entry(m.access, L"Database001\\Database.xml"), "<unreadable>");
    // The registry text is unchanged to the letter, so a failed registration neither creates the
    // missing list nor rewrites the main document.
    EXPECT_EQ(Entry(m.access, L"QMF.xml"), "<QMF><FileInfo/></QMF>");

    // Positional access without the list is a caller's fault.
    qdltest::ExpectAsserts asserts;
    // A missing list is treated like an index out of range, even for index 0. The lookups by ID
    // above log a message instead.
    EXPECT_FALSE(m.access.GetDatabaseByIndex(0, &dbInfo));
    EXPECT_FALSE(m.access.GetCaseByIndex(0, &caseInfo));
    EXPECT_TRUE(asserts.saw("pChild"));
}

TEST(QMFxRegistry, FoldersThatCouldLeaveTheArchiveAreRefusedWhereLookedUp)
{
    // Each refused entry breaks the folder rule in its own way: climbing to a parent, naming a
    // drive, or holding a control character. "Case2/../../x" goes down one level and up two, so it
    // ends above its start. XML 1.0 permits U+007F and U+0085, so the document parses and the
    // refusal falls to the folder check.
    HandMade m("<QMF><Cases><Case ID=\"1\" Folder=\"Case1\"/><Case ID=\"2\" Folder=\"Case2/../../x\"/></Cases>"
               "<Databases><Database ID=\"0\" Folder=\"Database000\"/><Database ID=\"3\" Folder=\"../Database000\"/>"
               "<Database ID=\"4\" Folder=\"c:\\Database004\"/><Database ID=\"5\" Folder=\"D&#x7f;[2J\"/>"
               "<Database ID=\"6\" Folder=\"D&#x85;\"/></Databases></QMF>");
    int n = 0;
    EXPECT_TRUE(m.access.GetNumDatabases(&n));
    EXPECT_EQ(n, 5);  // counted as listed
    QMFxInfoDatabase db;
    // One bad folder does not spoil the list: the entry at index 0 is still delivered although
    // four of its neighbours are refused.
    EXPECT_TRUE(m.access.GetDatabaseByIndex(0, &db));
    EXPECT_EQ(db.sFolder, QMString(L"Database000"));
    const struct {
        // Position and ID differ on purpose. The list starts with ID 0 followed by ID 3, so index
        // 1 belongs to ID 3, and the message must name the ID and not the index.
        int index;
        int id;
        const char* message;
    } refused[] = {
        {1, 3, "Invalid folder '../Database000' of ID 3 in the main document."},
        {2, 4, "Invalid folder 'c:\\Database004' of ID 4 in the main document."},
        // As logged (the log's destinations escape them; messages() gives
        // characters below U+0100 as their byte).
        {3, 5, "Invalid folder 'D\x7f[2J' of ID 5 in the main document."},
        {4, 6, "Invalid folder 'D\x85' of ID 6 in the main document."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.id);
        QMFxInfoDatabase info;
        // The 77 has to survive the refusal by index. That sets a refused folder apart from an
        // unknown ID, where the call succeeds and stores -1.
        info.iID = 77;
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(m.access.GetDatabaseByIndex(r.index, &info));
        EXPECT_EQ(info.iID, 77);
        EXPECT_FALSE(m.access.GetDatabaseByID(r.id, &info));
        // The parentheses select the fill constructor: two copies of the message, one from the
        // lookup by index and one from the lookup by ID.
        EXPECT_EQ(cap.messages(), std::vector<std::string>(2, r.message));
    }
    QMFxInfoCase c;
    EXPECT_TRUE(m.access.GetCaseByID(1, &c));
    EXPECT_EQ(c.sFolder, QMString(L"Case1"));
    // The folder rule holds for cases too; index 1 is the entry that climbs out.
    EXPECT_FALSE(m.access.GetCaseByIndex(1, &c));
    // The lists are parsed once, and again after the main document changed.
    EXPECT_TRUE(Put(m.access, QMString(L"QMF.xml"), "<QMF><Cases/><Databases><Database ID=\"8\" Folder=\"D8\"/>"
                                                    "</Databases></QMF>"));
    // A list kept from before the change would still count 5 and give ID 0 at index 0, so the
    // values 1 and 8 show that it was parsed anew.
    EXPECT_TRUE(m.access.GetNumDatabases(&n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(m.access.GetDatabaseByIndex(0, &db));
    EXPECT_EQ(db.iID, 8);
}

TEST(QMFxRegistry, CaseSnapshotAndDescription)
{
    Container c;
    // An ASSERT inside the lambda leaves only the lambda, not the test. A failed registration is
    // recorded, but the lines after the call still run.
    const auto addCase = [&](const char* id, const char* folder, const char* child, const char* text) {
        ASSERT_TRUE(c.access.AddCase(Document("Case", {{"ID", id}, {"Folder", folder}}, child, text).p(), false));
    };
    addCase("1", "Case001", "Description", "Description.html");
    // The name in the case document is relative to the case's folder, so "Description.html" of
    // case 1 stands for this entry. The accented letter checks that text beyond ASCII survives the
    // round trip.
    ASSERT_TRUE(c.access.WriteDataString(QMString(L"Case001\\Description.html"), QMString(L"<p>Caf\u00e9</p>")));
    addCase("2", "Case002", "Snapshot", "");                 // names nothing
    addCase("3", "Case003", "Snapshot", "Snapshot.jpeg");    // names a missing entry
    // The entry named here does exist, so the failure expected later is owed to the path leaving
    // the folder and not to a missing file.
    addCase("4", "Case004", "Description", "..\\Case001\\Description.html");
    addCase("5", "Case005", "Snapshot", "Snapshot.raw");
    addCase("7", "Case007", "Snapshot", "Snapshot.raw");
    QMRGBImage written;
    const std::uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    // Two pixels by one with three bytes each make the 6 bytes that the snapshot must give back.
    ASSERT_TRUE(written.SetData(pixels, 2, 1));
    ASSERT_TRUE(c.access.WriteImage(QMString(L"Case007\\Snapshot.raw"), written));
    ASSERT_TRUE(Put(c.access, QMString(L"Case005\\Snapshot.raw"), "xy"));  // not an image
    // AddCase refuses a document with another root, so the case is registered properly first and
    // its document replaced afterwards.
    ASSERT_TRUE(c.access.AddCase(Document("Case", {{"ID", "6"}, {"Folder", "Case006"}}).p(), false));
    ASSERT_TRUE(Put(c.access, QMString(L"Case006\\Case.xml"), "<Other/>"));

    QMString sText(L"old");
    ASSERT_TRUE(c.access.GetCaseDescription(1, &sText));
    EXPECT_EQ(Utf8(sText), "<p>Caf\xc3\xa9</p>");
    QMRGBImage image;
    ASSERT_TRUE(c.access.GetCaseSnapshot(7, &image));
    ASSERT_EQ(image.GetDataSize(), 6);
    EXPECT_EQ(std::vector<int>(image.GetData(), image.GetData() + 6), std::vector<int>({1, 2, 3, 4, 5, 6}));
    // The image still holds the 6 bytes of case 7, so a size of 0 proves that the call cleared it.
    EXPECT_TRUE(c.access.GetCaseSnapshot(2, &image));  // names nothing: emptied
    EXPECT_EQ(image.GetDataSize(), 0);
    // Case 2 has only a Snapshot child. A description that is not named counts as success with
    // empty text, and the text of case 1 must be gone.
    EXPECT_TRUE(c.access.GetCaseDescription(2, &sText));  // no Description child
    EXPECT_EQ(Utf8(sText), "");

    // Only the last message is fixed for these rows, the one that names the outcome. An unknown
    // case ID is a failure here, although GetCaseByID itself returns true for one.
    const struct {
        const char* what;
        std::function<bool()> call;
        std::string lastMessage;
    } failures[] = {
        {"no such case", [&] { return c.access.GetCaseSnapshot(9, &image); },
         "The specified case does not exist (case ID 9)"},
        {"missing snapshot", [&] { return c.access.GetCaseSnapshot(3, &image); }, "Cannot find snapshot (case ID 3)"},
        {"name leaving the folder", [&] { return c.access.GetCaseDescription(4, &sText); },
         "Entry name '../Case001/Description.html' leaves its folder."},
        {"broken image", [&] { return c.access.GetCaseSnapshot(5, &image); }, "Error reading snapshot (case ID 5)"},
        {"other root", [&] { return c.access.GetCaseDescription(6, &sText); }, "Invalid Case.xml file (case ID 6)"},
    };
    for (const auto& k : failures) {
        SCOPED_TRACE(k.what);
        qdltest::CaptureLogger cap(kQmfxLogger);
        EXPECT_FALSE(k.call());
        // Fatal on purpose, as back() on an empty vector is undefined.
        ASSERT_FALSE(cap.messages().empty());
        EXPECT_EQ(cap.messages().back(), k.lastMessage);
    }
    // A case document that cannot be read.
    ASSERT_TRUE(c.access.AddCase(Document("Case", {{"ID", "8"}, {"Folder", "Case008"}}).p(), false));
    // This text is not well formed, so reading stops in the parser. The "<Other/>" of case 6
    // parses and fails one step later at the root's name, hence the different messages.
    ASSERT_TRUE(Put(c.access, QMString(L"Case008\\Case.xml"), "<Case"));
    qdltest::CaptureLogger cap(kQmfxLogger);
    EXPECT_FALSE(c.access.GetCaseDescription(8, &sText));
    EXPECT_EQ(cap.messages(),
              std::vector<std::string>({"Error parsing Xml contents", "Cannot read Case.xml (case ID 8)"}));
}

} // namespace test_QMFxMainDocumentRegistry
