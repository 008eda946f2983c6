/*
 * Checks how a case of a QMFx file is registered, written, read back and changed by an append. A
 * Case registers itself with its File when it is constructed; images go into the container at
 * once, while documents, description, snapshot and properties are written when the File closes.
 * The tests therefore close first and then look at the zip entries or open the path with a second
 * File. After the close a case no longer reaches the container, though one that is still held
 * keeps its description. Messages are compared through takeErrors, which empties the log for the
 * next check.
 */
#include "ZekQMFxTestSupport.h"

#include "QMFxAccess.h"
#include "QMOImage.h"
#include "qdlTestRegex.h"
#include "zekImage.h"
#include "zekPropertySet.h"
#include "zekPropertySetCollection.h"
#include "zekVariant.h"
#include "zekqmfxCase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace test_zekqmfxCase {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// A w x h picture whose pixel i holds (i, 2i, 3i).
zek::PtrRef<zek::Image> makeImage(unsigned int w, unsigned int h)
{
    // Three bytes per pixel; the cast comes first so that the product is computed in size_t and
    // not in unsigned int.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        // The casts keep the low eight bits, so larger pictures wrap: pixel 100 holds (100, 200,
        // 44), since 300 - 256 = 44.
        rgb[3 * i] = static_cast<unsigned char>(i);
        rgb[3 * i + 1] = static_cast<unsigned char>(2 * i);
        rgb[3 * i + 2] = static_cast<unsigned char>(3 * i);
    }
    // In calls such as makeImage(16, 8).get() the returned reference ends with the statement, so
    // the raw pointer is good for longer only if the callee took a reference of its own.
    zek::PtrRef<zek::Image> image(new zek::Image);
    image->setFromRgb(rgb.data(), w, h);
    return image;
}

std::vector<unsigned char> rgbOf(const zek::Image& image)
{
    // Sized from the image itself, so comparing two results also fails when the pictures have
    // different pixel counts.
    std::vector<unsigned char> rgb(static_cast<size_t>(image.width()) * image.height() * 3);
    image.getAsRgb(rgb.data(), rgb.size());
    return rgb;
}

// One "camera" set; a field of view of the wrong type when bad.
zek::PtrRef<zek::PropertySetCollection> cameraProperties(double fieldOfView, const char* classType = "camera")
{
    zek::PtrRef<zek::PropertySet> set(new zek::PropertySet(classType));
    // Stored as a Double whatever classType is. A test gets a refused set by passing another class
    // type, such as "Camera" for "camera".
    set->setValue("field_of_view_y_degrees", zek::Variant(fieldOfView));
    zek::PtrRef<zek::PropertySetCollection> collection(new zek::PropertySetCollection);
    collection->addPropertySet(set.get());
    return collection;
}

// The attributes of the first element of that name in an XML text, in order.
std::vector<std::string> attributesOf(const std::string& xml, const std::string& element)
{
    std::vector<std::string> tag, attribute;
    std::vector<std::string> out;
    // The name must be followed by attributes or the end of the tag, so "Case" does not match a
    // longer element name that starts with it. Attribute names may hold letters only; a tag with a
    // colon or digit in one is passed over. Without a match the result is empty.
    if (!qdltest::regexSearch(xml, "<" + element + "(([[:space:]]+[A-Za-z]+=\"[^\"]*\")*)[[:space:]]*/?>", &tag))
        return out;
    std::string rest = tag[1];
    std::size_t end = 0;
    // Takes one attribute per round: from ID="3" Name="A" the first round adds ID=3 and leaves
    // Name="A" for the second. The quotes are dropped, the order is kept.
    while (qdltest::regexSearch(rest, "([A-Za-z]+)=\"([^\"]*)\"", &attribute, &end)) {
        out.push_back(attribute[1] + "=" + attribute[2]);
        // Cuts the text up to the end of the match; without this the search would find the same
        // attribute again and the loop would not end.
        rest.erase(0, end);
    }
    return out;
}

class CaseTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_path = m_dir.file("cases.qmfx");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // m_file being open for writing.
        ASSERT_TRUE(m_file.create(zek::Str(m_path.c_str()), FileSettings()));
    }

    // Reads from the path on disk and not through m_file, so the tests close the file before they
    // call it.
    std::string entry(const std::string& name) { return ZipEntry(m_dir, m_path, name); }

    std::string m_path;
    // As a fixture member it outlives the cases that a test body makes on it, so the file pointer
    // they hold stays good until they are destroyed.
    File m_file;
};

TEST_F(CaseTest, CloseWritesCaseDocumentEntriesAndMainDocumentEntry)
{
    Case fileCase(&m_file, "Bracket", 3, 0);
    fileCase.setDescription(zek::Str(L"<p>Gr\u00fc\u00dfe</p>"));
    fileCase.setSnapshot(makeImage(16, 8).get());
    ASSERT_TRUE(fileCase.setProperties(cameraProperties(30.0).get()));
    ASSERT_EQ(m_file.fileCaseCount(), 1u);
    // The file lists the caller's own object, not a copy, so setters called up to the close still
    // take effect in what is written.
    EXPECT_EQ(m_file.fileCase(0), &fileCase);
    ASSERT_TRUE(m_file.close());

    const std::string caseXml = entry("Case3/Case.xml");
    // The case's own document carries the namespace and the name of the properties document; the
    // entry in QMF.xml, checked below, has the other five attributes. The folder name comes from
    // the id: 3 gives Case3.
    EXPECT_EQ(attributesOf(caseXml, "Case"),
              (std::vector<std::string>{"xmlns=http://www.zek.com/QMFx", "ID=3", "Name=Bracket", "DatabaseID=0",
                                        "Folder=Case3", "QMFxProperties=QMFxProperties.xml", "FullDatabase=true"}));
    const size_t description = caseXml.find("<Description>Description.html</Description>");
    const size_t snapshot = caseXml.find("<Snapshot>Snapshot.jpeg</Snapshot>");
    EXPECT_NE(description, std::string::npos) << caseXml;
    EXPECT_NE(snapshot, std::string::npos) << caseXml;
    // Means something only together with the two checks above: a missing Snapshot would give npos,
    // which is larger than any position and would pass here.
    EXPECT_LT(description, snapshot);

    EXPECT_EQ(attributesOf(entry("QMF.xml"), "Case"),
              (std::vector<std::string>{"ID=3", "Name=Bracket", "DatabaseID=0", "Folder=Case3", "FullDatabase=true"}));
    // The description is stored as UTF-8 with a closing zero byte: U+00FC becomes C3 BC and U+00DF
    // becomes C3 9F. The literal is split before the "e" because that is a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(entry("Case3/Description.html"), std::string("<p>Gr\xc3\xbc\xc3\x9f" "e</p>") + '\0');
    // FF D8 is the start-of-image marker that opens a JPEG stream.
    EXPECT_EQ(entry("Case3/Snapshot.jpeg").substr(0, 2), "\xff\xd8");
    const std::string properties = entry("Case3/QMFxProperties.xml");
    EXPECT_EQ(attributesOf(properties, "QMFxProperties"), std::vector<std::string>{"xmlns=http://www.zek.com/QMFx"});
    EXPECT_NE(properties.find("field_of_view_y_degrees"), std::string::npos) << properties;

    if (HaveTool("xmllint")) {
        for (const char* name : {"Case3/Case.xml", "QMF.xml", "Case3/QMFxProperties.xml"}) {
            // The entry is piped to xmllint, and its exit code becomes the script's, so rc is 0
            // only for well-formed XML.
            const RunResult r = Python(m_dir,
                                       "import sys, zipfile, subprocess\n"
                                       "data = zipfile.ZipFile(sys.argv[1]).read(sys.argv[2])\n"
                                       "sys.exit(subprocess.run(['xmllint', '--noout', '-'], input=data).returncode)\n",
                                       {m_path, name});
            EXPECT_EQ(r.rc, 0) << name << ": " << r.out;
        }
    }
    if (HaveTool("djpeg")) {
        const RunResult r = Python(m_dir,
                                   "import sys, zipfile, subprocess\n"
                                   "data = zipfile.ZipFile(sys.argv[1]).read('Case3/Snapshot.jpeg')\n"
                                   "p = subprocess.run(['djpeg', '-pnm'], input=data, capture_output=True)\n"
                                   "sys.stdout.write(p.stdout.split(b'\\n')[1].decode() if p.returncode == 0 else 'x')\n",
                                   {m_path});
        // The second line of the PNM output is "width height". The script prints "x" when djpeg
        // fails, so a broken stream cannot match.
        EXPECT_EQ(r.out, "16 8");
    }
}

TEST_F(CaseTest, OpenReadsCaseBack)
{
    {
        // The inner scope ends both cases before the file is opened again, so what follows can
        // come only from the container.
        Case fileCase(&m_file, "Bracket", 3, 2);
        fileCase.setDescription(zek::Str(L"<b>\u2603</b>"));
        fileCase.setSnapshot(makeImage(16, 8).get());
        ASSERT_TRUE(fileCase.setProperties(cameraProperties(30.0).get()));
        ASSERT_TRUE(fileCase.addImage("Steel", makeImage(3, 2).get()));
        Case disabled(&m_file, "Other", 5, 0);
        disabled.setDerivedResultsDisabled(true);
        ASSERT_TRUE(m_file.close());
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    ASSERT_EQ(file.fileCaseCount(), 2u);
    const Case* read = file.fileCase(0);
    ASSERT_NE(read, nullptr);
    // The index follows the order of registration and has nothing to do with the id: the case with
    // id 3 is at index 0 and the one with id 5 at index 1.
    EXPECT_EQ(read->id(), 3);
    EXPECT_EQ(read->databaseId(), 2);
    EXPECT_EQ(read->name(), zek::Str("Bracket"));
    EXPECT_EQ(read->description(), zek::Str(L"<b>\u2603</b>"));
    EXPECT_FALSE(read->derivedResultsDisabled());
    EXPECT_TRUE(file.fileCase(1)->derivedResultsDisabled());

    const zek::PropertySetCollection* properties = read->properties();
    ASSERT_NE(properties, nullptr);
    ASSERT_EQ(properties->count(), 1u);
    EXPECT_EQ(properties->propertySet(0)->classType(), zek::Str("camera"));
    EXPECT_DOUBLE_EQ(properties->propertySet(0)->value("field_of_view_y_degrees").getDouble(), 30.0);

    // snapshot() and image() hand the caller an object to delete, hence the unique_ptr. Only the
    // size is compared here, because JPEG does not keep pixel values exactly.
    std::unique_ptr<const zek::Image> snapshot(read->snapshot());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->width(), 16u);
    EXPECT_EQ(snapshot->height(), 8u);

    ASSERT_EQ(read->imageCount(), 1u);
    EXPECT_EQ(read->imageName(0), zek::Str("Steel"));
    std::unique_ptr<const zek::Image> texture(read->image(0));
    ASSERT_NE(texture, nullptr);
    // Textures are stored as raw pixels, so unlike the snapshot they must come back byte for byte.
    EXPECT_EQ(rgbOf(*texture), rgbOf(*makeImage(3, 2)));
    EXPECT_TRUE(file.close());
    // The close lets go of the cases that open made, so the pointer in read must not be used from
    // here on.
    EXPECT_EQ(file.fileCase(0), nullptr);
}

TEST_F(CaseTest, DescriptionNamesThatLeaveTheCaseFolderAreSkipped)
{
    {
        Case a(&m_file, "A", 3, 0);
        a.setDescription("mine");
        Case b(&m_file, "B", 5, 0);
        b.setDescription("another case's");
        ASSERT_TRUE(m_file.close());
    }
    const std::string original = m_dir.file("original.qmfx");
    // Each round rewrites m_path from this untouched copy; the text to replace would be gone after
    // the first round otherwise.
    ASSERT_EQ(Python(m_dir, "import shutil, sys\nshutil.copy(sys.argv[1], sys.argv[2])\n", {m_path, original}).rc, 0);
    // Case 3's document names another entry, as Python's zipfile rewrites it.
    for (const char* name : {"../Case5/Description.html", "..\\\\Case5\\\\Description.html", "C:Description.html",
                             "Description\\x1b.html"}) {
        SCOPED_TRACE(name);
        // Copies every entry into a new archive, since zipfile cannot replace one in place, and
        // changes only the description name in the document of case 3.
        const RunResult r = Python(m_dir,
                                   "import sys, zipfile\n"
                                   "src = zipfile.ZipFile(sys.argv[1])\n"
                                   "items = [(i.filename, src.read(i.filename)) for i in src.infolist()]\n"
                                   "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as dst:\n"
                                   "    for n, data in items:\n"
                                   "        if n == 'Case3/Case.xml':\n"
                                   "            data = data.replace(b'>Description.html<', ('>' + sys.argv[3] + '<').encode())\n"
                                   "        dst.writestr(n, data)\n",
                                   {original, m_path, std::string("") + name});
        ASSERT_EQ(r.rc, 0) << r.out;
        File file;
        ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
        ASSERT_EQ(file.fileCaseCount(), 2u);
        // The entry of case 5 exists, so following the first name would have returned "another
        // case's". The case itself still opens, with an empty description, and case 5 keeps its
        // own.
        EXPECT_EQ(file.fileCase(0)->description(), zek::Str());
        EXPECT_EQ(file.fileCase(1)->description(), zek::Str("another case's"));
        const std::vector<std::string> warnings = takeErrors();
        ASSERT_EQ(warnings.size(), 1u);
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(warnings[0].rfind("Case description '", 0), 0u) << warnings[0];
        // The close ends this round's use of m_path before the next round writes the archive anew.
        EXPECT_TRUE(file.close());
    }
}

TEST_F(CaseTest, EmptyNameAtCloseAndDisabledDerivedResults)
{
    Case fileCase(&m_file, "Named", 7, 1);
    // The constructor refuses an empty name, but the setter takes one. The close then writes "Case
    // " and the id, here "Case 7", into both documents.
    fileCase.setName("");
    fileCase.setDerivedResultsDisabled(true);
    ASSERT_TRUE(m_file.close());

    const std::string caseXml = entry("Case7/Case.xml");
    // The QMFxProperties attribute is written even though no properties were set and, as the
    // folder listing below shows, no such entry exists. FullDatabase is the opposite of the
    // disabled flag.
    EXPECT_EQ(attributesOf(caseXml, "Case"),
              (std::vector<std::string>{"xmlns=http://www.zek.com/QMFx", "ID=7", "Name=Case 7", "DatabaseID=1",
                                        "Folder=Case7", "QMFxProperties=QMFxProperties.xml", "FullDatabase=false"}));
    EXPECT_EQ(caseXml.find("<Description"), std::string::npos);
    EXPECT_EQ(caseXml.find("<Snapshot"), std::string::npos);
    EXPECT_EQ(attributesOf(entry("QMF.xml"), "Case"),
              (std::vector<std::string>{"ID=7", "Name=Case 7", "DatabaseID=1", "Folder=Case7", "FullDatabase=false"}));
    std::vector<std::string> inFolder;
    for (const std::string& name : ZipEntryNames(m_dir, m_path))
        if (name.rfind("Case7/", 0) == 0) inFolder.push_back(name);
    EXPECT_EQ(inFolder, std::vector<std::string>{"Case7/Case.xml"});

    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    ASSERT_EQ(file.fileCaseCount(), 1u);
    EXPECT_EQ(file.fileCase(0)->name(), zek::Str("Case 7"));
    EXPECT_EQ(file.fileCase(0)->description(), zek::Str());
    // The document names a properties entry that is not in the container; open accepts this and
    // leaves the properties null.
    EXPECT_EQ(file.fileCase(0)->properties(), nullptr);
}

TEST_F(CaseTest, FailedChecksAreLoggedAndLeaveTheCaseUnregistered)
{
    // Neither created nor opened, which makes it the file in an invalid state for the last row.
    File closed;
    struct Row {
        File* file;
        const char* name;
        int caseId;
        int databaseId;
        const char* message;
    } rows[] = {
        {nullptr, "A", 1, 0, "Given file pointer was NULL. (case id 1)."},
        {&m_file, "", 4, 0, "Given case name was empty. (case id 4)."},
        {&m_file, "A", -2, 0, "Given case id was negative. (case id -2)."},
        {&m_file, "A", 1, -3, "Given database id was negative. (case id 1, database id -3)."},
        {&closed, "A", 1, 0,
         "Given file was in invalid state. (case id 1). File must be created or opened for append before adding a "
         "case."},
    };
    for (const Row& row : rows) {
        // A failed check does not stop the construction: the object exists with the id and name it
        // was given, but it is not registered and has no link to a container.
        Case fileCase(row.file, row.name, row.caseId, row.databaseId);
        EXPECT_EQ(takeErrors(), std::vector<std::string>{row.message});
        EXPECT_EQ(fileCase.id(), row.caseId);
        EXPECT_EQ(fileCase.name(), zek::Str(row.name));
        // No container link: nothing is written and the write is refused.
        EXPECT_FALSE(fileCase.addImage("x", makeImage(1, 1).get()));
        EXPECT_TRUE(logged("Case document did not exist, call create() before if using delayed writing."));
        qdltest::ExpectAsserts asserts;
        // The reads answer with nothing and a failed assertion on m_access, whereas addImage above
        // logs an error and returns false.
        EXPECT_EQ(fileCase.imageCount(), 0u);
        EXPECT_EQ(fileCase.snapshot(), nullptr);
        EXPECT_TRUE(asserts.saw("m_access"));
        // Empties the log, because the next row compares the whole list with its single message.
        takeErrors();
    }
    // Four of the rows did not use a null pointer, yet neither file lists a case, and m_file can
    // still be closed normally.
    EXPECT_EQ(m_file.fileCaseCount(), 0u);
    EXPECT_EQ(closed.fileCaseCount(), 0u);
    EXPECT_TRUE(m_file.close());
}

TEST_F(CaseTest, SecondCaseWithSameIdIsRefusedAndNotWritten)
{
    Case first(&m_file, "First", 2, 0);
    Case second(&m_file, "Second", 2, 0);
    // One refusal gives two messages in this order: first the file's reason, then the
    // constructor's report that names the case id.
    EXPECT_EQ(takeErrors(),
              (std::vector<std::string>{"Case with id 2 already registered.",
                                        "Could not register case instance. (case id 2)."}));
    EXPECT_EQ(m_file.fileCaseCount(), 1u);
    ASSERT_TRUE(m_file.close());
    const std::string mainDocument = entry("QMF.xml");
    EXPECT_NE(mainDocument.find("Name=\"First\""), std::string::npos);
    EXPECT_EQ(mainDocument.find("Name=\"Second\""), std::string::npos);
}

TEST_F(CaseTest, InvalidPropertiesAreRefusedAndThePreviousOnesKept)
{
    Case fileCase(&m_file, "Props", 1, 0);
    const zek::PtrRef<zek::PropertySetCollection> valid = cameraProperties(45.0);
    ASSERT_TRUE(fileCase.setProperties(valid.get()));
    // Pointer equality: the case hands back the very collection it was given, not a copy.
    EXPECT_EQ(fileCase.properties(), valid.get());

    // Group names are compared with letter case, so "Camera" is unknown although "camera" exists.
    const zek::PtrRef<zek::PropertySetCollection> unknownGroup = cameraProperties(1.0, "Camera");
    EXPECT_FALSE(fileCase.setProperties(unknownGroup.get()));
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Property group 'Camera' does not exist."});
    EXPECT_EQ(fileCase.properties(), valid.get());

    zek::PtrRef<zek::PropertySet> wrongType(new zek::PropertySet("camera"));
    // The literal 2.0f makes a Float variant, and the check does not widen it to the required
    // Double.
    wrongType->setValue("field_of_view_y_degrees", zek::Variant(2.0f));
    wrongType->setValue("no_such_key", zek::Variant(1));
    zek::PtrRef<zek::PropertySetCollection> bad(new zek::PropertySetCollection);
    bad->addPropertySet(wrongType.get());
    EXPECT_FALSE(fileCase.setProperties(bad.get()));
    // The check goes through the whole set and reports both problems instead of stopping at the
    // first.
    EXPECT_EQ(takeErrors(),
              (std::vector<std::string>{
                  "Property camera::field_of_view_y_degrees has illegal data type. Type is 'Float' but should be "
                  "'Double'.",
                  "Property camera::no_such_key does not exist."}));
    EXPECT_EQ(fileCase.properties(), valid.get());

    ASSERT_TRUE(m_file.close());
    // The refused sets held 1 and 2, so finding 45 shows that the last valid collection is the one
    // written.
    EXPECT_NE(entry("Case1/QMFxProperties.xml").find("45"), std::string::npos);
}

TEST_F(CaseTest, TextureImagesAreWrittenAtOnceAndListed)
{
    Case fileCase(&m_file, "Textures", 3, 0);
    ASSERT_TRUE(fileCase.addImage("Steel", makeImage(2, 2).get()));
    ASSERT_TRUE(fileCase.addImage("Steel", makeImage(3, 2).get()));  // replaces
    // A picture without pixels is accepted and stored as a bare header of 8 bytes; reading it back
    // is what fails, further down.
    ASSERT_TRUE(fileCase.addImage("Empty", makeImage(0, 0).get()));
    // A JPEG texture of another writer is listed and decoded too.
    QMRGBImage wood;
    ASSERT_TRUE(wood.SetSize(8, 8, true));
    // Bypasses addImage and writes straight into the container, with backslashes in the name. The
    // case finds the image by looking at the container's entries, so it lists it without having
    // added it.
    ASSERT_TRUE(m_file.internal_access()->WriteImage(QMString(L"Case3\\Textures\\PartTexture_Wood.jpg"), wood));

    ASSERT_EQ(fileCase.imageCount(), 3u);
    std::vector<zek::Str> names;
    for (size_t i = 0; i < fileCase.imageCount(); ++i) names.push_back(fileCase.imageName(i));
    // Prefix and extension are cut from the entry name: PartTexture_Wood.jpg lists as "Wood". The
    // second "Steel" took the place of the first, which leaves three images.
    EXPECT_EQ(names, (std::vector<zek::Str>{"Steel", "Empty", "Wood"}));
    std::unique_ptr<const zek::Image> steel(fileCase.image(0));
    ASSERT_NE(steel, nullptr);
    EXPECT_EQ(rgbOf(*steel), rgbOf(*makeImage(3, 2)));
    std::unique_ptr<const zek::Image> jpeg(fileCase.image(2));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->width(), 8u);

    // The empty picture is stored, but reads as nothing.
    EXPECT_EQ(fileCase.image(1), nullptr);
    EXPECT_TRUE(logged("Not able to read image: Case3/Textures/PartTexture_Empty.raw"));
    takeErrors();
    EXPECT_EQ(fileCase.imageName(3), zek::Str());
    EXPECT_EQ(fileCase.image(3), nullptr);
    // Two identical messages, one from imageName and one from image: index 3 is one past the last
    // of three images.
    EXPECT_EQ(takeErrors(),
              (std::vector<std::string>{"No image was found at index 3", "No image was found at index 3"}));

    EXPECT_FALSE(fileCase.addImage("Null", nullptr));
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Image object is invalid. Image pointer is NULL."});
    // An image name becomes part of an entry name, so separators, a bare ".." and control
    // characters are refused. The first one would otherwise lead into the folder of case 4.
    for (const wchar_t* name : {L"..\\Case4\\x", L"a/b", L"a\\b", L"..", L"tab\there"}) {
        EXPECT_FALSE(fileCase.addImage(zek::Str(name), makeImage(1, 1).get()));
        const std::vector<std::string> errors = takeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("Invalid image name", 0), 0u) << errors[0];
    }
    EXPECT_EQ(fileCase.imageCount(), 3u);

    ASSERT_TRUE(m_file.close());
    const std::string steelEntry = entry("Case3/Textures/PartTexture_Steel.raw");
    // Width and height take 4 bytes each, then come 3 bytes per pixel: 8 + 3 * 2 * 3 = 26.
    ASSERT_EQ(steelEntry.size(), 8u + 3 * 2 * 3);
    // Little-endian width 3 and height 2. The explicit length is needed because the literal holds
    // zero bytes, at which a plain C string would end.
    EXPECT_EQ(steelEntry.substr(0, 8), std::string("\x03\0\0\0\x02\0\0\0", 8));
    EXPECT_EQ(entry("Case3/Textures/PartTexture_Empty.raw"), std::string(8, '\0'));
    for (const std::string& name : ZipEntryNames(m_dir, m_path)) EXPECT_EQ(name.find("Case4"), std::string::npos);
}

// Only a leading "PartTexture_" (the prefix addImage writes, in any letter
// case as the look-ups match it) is cut from an image's name, and no two
// images list under one name: beside an entry of another writer that would
// list under an image's name, the image that addImage of the name replaces
// keeps it and the other lists under its file name (its entry's name where
// that is shared too). Stored entries keep their names; each image reads its
// own pixels.
TEST_F(CaseTest, ImagesListUnderNamesOfTheirOwn)
{
    {
        Case fileCase(&m_file, "Textures", 3, 0);
        const char* names[] = {"Steel", "PartTexture_Steel", "xPartTexture_y", "Glass"};
        // The width tells the images apart later: Steel is 1 wide, PartTexture_Steel 2,
        // xPartTexture_y 3 and Glass 4.
        for (unsigned int i = 0; i < std::size(names); ++i)
            ASSERT_TRUE(fileCase.addImage(names[i], makeImage(i + 1, 1).get()));
        std::vector<zek::Str> listed;
        for (size_t i = 0; i < fileCase.imageCount(); ++i) listed.push_back(fileCase.imageName(i));
        EXPECT_EQ(listed, (std::vector<zek::Str>{"Steel", "PartTexture_Steel", "xPartTexture_y", "Glass"}));
        EXPECT_EQ(takeErrors(), std::vector<std::string>());
        // The warning names the replaced image as the listing does.
        ASSERT_TRUE(fileCase.addImage("partTexture_steel", makeImage(2, 2).get()));
        // The old name was stored behind a second prefix, and only the leading one is cut, so the
        // message says PartTexture_Steel and not Steel.
        EXPECT_EQ(takeErrors(), std::vector<std::string>{"Image 'partTexture_steel' of case 3 replaces the image "
                                                         "'PartTexture_Steel': image names ignore letter case."});
        ASSERT_TRUE(m_file.close());
    }
    // Another writer's entries: one that would list as "Steel", a prefix in
    // other letter case, another extension, and one that would list as
    // "Glass" and whose file name is another image's name.
    const RunResult r = Python(m_dir,
                               "import struct, sys, zipfile\n"
                               "def raw(w):\n"
                               "    return struct.pack('<ii', w, 1) + bytes(range(3 * w))\n"
                               "with zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                               "    z.writestr('Case3/Textures/Steel.raw', raw(5))\n"
                               "    z.writestr('Case3/Textures/parttexture_glass.RAW.raw', raw(6))\n"
                               "    z.writestr('Case3/Textures/PARTTEXTURE_Glass.jpg', b'')\n"
                               "    z.writestr('Case3/Textures/Glass.RAW', raw(7))\n",
                               {m_path});
    ASSERT_EQ(r.rc, 0) << r.out;
    std::vector<std::string> textures;
    for (const std::string& name : ZipEntryNames(m_dir, m_path))
        if (name.rfind("Case3/Textures", 0) == 0) textures.push_back(name);
    // In archive order: the replacement stands after Glass because its entry was written last, and
    // the other writer's four entries follow it.
    EXPECT_EQ(textures, (std::vector<std::string>{
                            "Case3/Textures/PartTexture_Steel.raw", "Case3/Textures/PartTexture_xPartTexture_y.raw",
                            "Case3/Textures/PartTexture_Glass.raw", "Case3/Textures/PartTexture_partTexture_steel.raw",
                            "Case3/Textures/Steel.raw", "Case3/Textures/parttexture_glass.RAW.raw",
                            "Case3/Textures/PARTTEXTURE_Glass.jpg", "Case3/Textures/Glass.RAW"}));

    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    ASSERT_EQ(file.fileCaseCount(), 1u);
    const Case& fileCase = *file.fileCase(0);
    std::vector<zek::Str> listed;
    for (size_t i = 0; i < fileCase.imageCount(); ++i) listed.push_back(fileCase.imageName(i));
    // Steel.raw would list as "Steel", which is taken, so it keeps its file name.
    // parttexture_glass.RAW.raw loses the prefix and one extension. PARTTEXTURE_Glass.jpg would be
    // "Glass", also taken, so it keeps its file name too. Glass.RAW would be "Glass" as well, and
    // its file name equals "glass.RAW" when letter case is ignored, so it falls back to the full
    // entry name.
    EXPECT_EQ(listed, (std::vector<zek::Str>{"Steel", "xPartTexture_y", "Glass", "partTexture_steel", "Steel.raw",
                                             "glass.RAW", "PARTTEXTURE_Glass.jpg", "Case3/Textures/Glass.RAW"}));
    // The widths in listing order; 0 stands for the empty JPEG, which the loop handles by its
    // index 6.
    const unsigned int widths[] = {1, 3, 4, 2, 5, 6, 0, 7};
    ASSERT_EQ(listed.size(), std::size(widths));
    for (size_t i = 0; i < std::size(widths); ++i) {
        std::unique_ptr<const zek::Image> image(fileCase.image(i));
        if (i == 6) {
            EXPECT_EQ(image, nullptr);  // the empty JPEG reads as nothing
            continue;
        }
        // Fatal on purpose, since the next line dereferences the pointer.
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(image->width(), widths[i]) << i;
    }
    takeErrors();
}

TEST_F(CaseTest, SnapshotReadsOnlyWhatTheContainerHolds)
{
    Case fileCase(&m_file, "Snap", 1, 0);
    fileCase.setSnapshot(makeImage(4, 4).get());
    // setSnapshot keeps the picture for the close, while snapshot() reads the container, which
    // holds none yet. An image given to addImage could be read back at this point.
    EXPECT_EQ(fileCase.snapshot(), nullptr);
    EXPECT_TRUE(logged("Not able to read snapshot image"));
}

TEST_F(CaseTest, CaseDestroyedBeforeCloseIsTakenOffTheFile)
{
    {
        // Ends with the scope, and its destructor takes it off the file, so the close below does
        // not touch a dead object.
        Case gone(&m_file, "Gone", 1, 0);
        ASSERT_EQ(m_file.fileCaseCount(), 1u);
    }
    EXPECT_EQ(m_file.fileCase(0), nullptr);
    Case kept(&m_file, "Kept", 2, 0);
    ASSERT_TRUE(m_file.close());
    // Attribute 1 is the name, after the ID. Only the first Case element is looked at, so an entry
    // for "Gone", registered earlier, would show up here.
    EXPECT_EQ(attributesOf(entry("QMF.xml"), "Case")[1], "Name=Kept");

    // After the close the case no longer reaches the container.
    qdltest::ExpectAsserts asserts;
    // The object is still alive, but the close has cut its link to the container, so reads and
    // writes fail with the assertion.
    EXPECT_EQ(kept.imageCount(), 0u);
    EXPECT_FALSE(kept.addImage("late", makeImage(1, 1).get()));
    EXPECT_TRUE(asserts.saw("m_access"));
}

TEST_F(CaseTest, CaseMadeByOpenOutlivesTheCloseWhenHeld)
{
    {
        Case fileCase(&m_file, "Held", 1, 0);
        fileCase.setDescription("kept");
        ASSERT_TRUE(fileCase.addImage("Steel", makeImage(1, 1).get()));
        ASSERT_TRUE(m_file.close());
    }
    zek::PtrRef<Case> held;
    {
        File file;
        ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
        // Takes a second reference beside the file's own, which is what keeps the case alive after
        // the close.
        held = file.fileCase(0);
        EXPECT_EQ(held->imageCount(), 1u);
        ASSERT_TRUE(file.close());
        // Exactly one reference is left, the one in held: the file has released its own.
        EXPECT_EQ(held->refCount(), 1);
    }
    // The description lives in the case itself and survives. The images stay in the container, so
    // the count that was 1 before the close is 0 below.
    EXPECT_EQ(held->description(), zek::Str("kept"));
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(held->imageCount(), 0u);
    EXPECT_EQ(held->image(0), nullptr);
    EXPECT_TRUE(asserts.saw("m_access"));
}

TEST_F(CaseTest, AppendRewritesOnlyChangedCases)
{
    {
        Case a(&m_file, "A", 1, 0);
        a.setDescription("first");
        Case b(&m_file, "B", 2, 0);
        b.setDescription("second");
        ASSERT_TRUE(m_file.close());
    }
    // Kept to compare byte for byte after the append.
    const std::string caseXml = entry("Case1/Case.xml");
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(m_path.c_str())));
        ASSERT_EQ(file.fileCaseCount(), 2u);
        file.fileCase(0)->setDescription("changed");
        file.fileCase(0)->setName("Renamed");  // not stored: the case document is not rewritten
        // Declared after the file, so it is destroyed first, and registered behind the two cases
        // that were read, which gives it index 2.
        Case added(&file, "C", 3, 0);
        ASSERT_TRUE(file.close());
    }
    // A changed description replaces its own entry; the document that names it is still the old
    // one, since the entry name has not changed.
    EXPECT_EQ(entry("Case1/Description.html"), std::string("changed") + '\0');
    EXPECT_EQ(entry("Case2/Description.html"), std::string("second") + '\0');
    EXPECT_EQ(entry("Case1/Case.xml"), caseXml);
    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    ASSERT_EQ(file.fileCaseCount(), 3u);
    EXPECT_EQ(file.fileCase(0)->name(), zek::Str("A"));
    EXPECT_EQ(file.fileCase(0)->description(), zek::Str("changed"));
    EXPECT_EQ(file.fileCase(2)->name(), zek::Str("C"));
}

// Image names ignore letter case, as every entry's: one added in another case
// replaces the image, in the session and across appends, with a warning.
TEST_F(CaseTest, AnImageNameInAnotherCaseReplacesTheImageWithAWarning)
{
    {
        Case fileCase(&m_file, "Mesh view", 3, 0);
        ASSERT_TRUE(fileCase.addImage("Mesh", makeImage(2, 2).get()));
        // Drops whatever was logged so far, so that the next check sees nothing but the warning.
        takeErrors();
        ASSERT_TRUE(fileCase.addImage("mesh", makeImage(3, 2).get()));
        EXPECT_EQ(takeErrors(), std::vector<std::string>{"Image 'mesh' of case 3 replaces the image 'Mesh': image "
                                                         "names ignore letter case."});
        ASSERT_TRUE(fileCase.addImage("mesh", makeImage(3, 2).get()));  // the same name: no word
        ASSERT_TRUE(fileCase.addImage("Other", makeImage(1, 1).get()));
        EXPECT_EQ(takeErrors(), std::vector<std::string>());
        ASSERT_TRUE(m_file.close());
    }
    File file;
    ASSERT_TRUE(file.openForAppend(zek::Str(m_path.c_str())));
    ASSERT_EQ(file.fileCaseCount(), 1u);
    Case* fileCase = file.fileCase(0);
    takeErrors();
    ASSERT_TRUE(fileCase->addImage("MESH", makeImage(1, 2).get()));
    // The old name is the one last stored, "mesh" from the previous session, and not the "Mesh" it
    // had replaced there.
    EXPECT_EQ(takeErrors(), std::vector<std::string>{"Image 'MESH' of case 3 replaces the image 'mesh': image "
                                                     "names ignore letter case."});
    ASSERT_TRUE(file.close());
    std::vector<std::string> textures;
    for (const std::string& name : ZipEntryNames(m_dir, m_path))
        if (name.rfind("Case3/Textures/", 0) == 0) textures.push_back(name);
    // Sorted because the position of the replaced entry in the archive is not what is tested. Two
    // entries mean that neither earlier spelling was left behind.
    std::sort(textures.begin(), textures.end());
    EXPECT_EQ(textures, (std::vector<std::string>{"Case3/Textures/PartTexture_MESH.raw",
                                                  "Case3/Textures/PartTexture_Other.raw"}));
}

} // namespace

} // namespace test_zekqmfxCase
