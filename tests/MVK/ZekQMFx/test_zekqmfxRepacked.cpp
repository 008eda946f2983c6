// Files that users unpack and pack again with the tool at hand: Info-ZIP zip
// in several forms, 7z, bsdtar, Python's zipfile and jar, with the names in
// another letter case, "./" names, other orders, data descriptors. Each form
// is read whole, value by value against what the SDK wrote, appended to, and
// tested by unzip and zipfile after the append; the forms that cannot be read
// are refused, naming what is not read, and stay as they were.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "qdlTestSupport.h"
#include "zekImage.h"
#include "zekPropertySet.h"
#include "zekPropertySetCollection.h"
#include "zekVariant.h"
#include "zekqmfxCase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace test_zekqmfxRepacked {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

struct Form {
    const char* name;
    // Run in a copy of the unpacked file's folder ("work"); writes "$OUT".
    // $SRC is the file the SDK wrote, $REPACK the zipfile packer.
    const char* command;
    // Null: the file is read whole. Else the start of a message the open
    // logs (on the API's or the storage layer's logger) when it refuses.
    const char* refusal = nullptr;
    // Java's stream reader takes no stored entries with data descriptors.
    bool jarStreams = true;
    // What the append says where the form stored the names of the user text
    // and the image in another letter case: the writes replace them.
    std::vector<std::string> appendWarnings = {};
};

// Shown by its name in gtest's messages.
void PrintTo(const Form& form, std::ostream* os) { *os << form.name; }

const Form kForms[] = {
    {"ZipRecursive", "zip -qr \"$OUT\" ."},
    {"ZipWithoutFolderEntries", "zip -qrD \"$OUT\" ."},
    {"ZipStored", "zip -qr0 \"$OUT\" ."},
    {"ZipBest", "zip -qr9 \"$OUT\" ."},
    {"ZipReordered", "find . -type f | sort -r | zip -q \"$OUT\" -@"},
    {"ZipMainDocumentFirst", "zip -qD \"$OUT\" QMF.xml && zip -qrD \"$OUT\" ."},
    {"ZipFoldersRenamedInOtherCase",
     "mv UserData userdata && mv Case0/Textures Case0/TEXTURES && mv Database000 database000 && zip -qr \"$OUT\" ."},
    {"ZipToAPipe", "zip -qr - . | cat > \"$OUT\""},
    {"ZipStoredToAPipe", "zip -qr0 - . | cat > \"$OUT\"", nullptr, false},
    {"SevenZipDeflate", "7z a -tzip \"$OUT\" . >/dev/null"},
    {"SevenZipStore", "7z a -tzip -mx=0 \"$OUT\" . >/dev/null"},
    {"BsdtarWithDotNames", "bsdtar -cf \"$OUT\" --format zip ."},
    {"PythonStored", "/usr/bin/python3 \"$REPACK\" stored"},
    {"PythonDeflated", "/usr/bin/python3 \"$REPACK\" deflated"},
    {"PythonLowerCaseNames", "/usr/bin/python3 \"$REPACK\" lower", nullptr, true,
     {"Image 'Steel' of case 0 replaces the image 'steel': image names ignore letter case."}},
    {"PythonUpperCaseNames", "/usr/bin/python3 \"$REPACK\" upper", nullptr, true,
     {"User text file 'notes' replaces the user text file 'NOTES': names of user text files ignore letter case.",
      "Image 'Steel' of case 0 replaces the image 'STEEL': image names ignore letter case."}},
    {"Jar", "jar cfM \"$OUT\" ."},
    {"SevenZipDeflate64", "7z a -tzip -mm=Deflate64 \"$OUT\" . >/dev/null",
     "Error returned from file access library : The compression of 'QMF.xml', Deflate64 (method 9), is not "
     "supported: only store, deflate and bzip2 are read."},
    {"SevenZipLzma", "7z a -tzip -mm=LZMA \"$OUT\" . >/dev/null",
     "Error returned from file access library : The compression of 'QMF.xml', LZMA (method 14), is not supported: "
     "only store, deflate and bzip2 are read."},
    {"PythonLzma", "/usr/bin/python3 \"$REPACK\" lzma",
     "Error returned from file access library : The compression of 'QMF.xml', LZMA (method 14), is not supported: "
     "only store, deflate and bzip2 are read."},
    {"ZipTraditionalEncryption", "zip -qr -P s3cret \"$OUT\" .",
     "The file is encrypted with traditional zip encryption (entry '"},
    {"ZipOfTheFolderAround", "cd .. && zip -qr \"$OUT\" work",
     "Unable to read raw data from 'QMF.xml', file not found; the archive holds 'work/QMF.xml' instead."},
};

const char kNotes[] = "Bracket clamped at z = 0.\nLoads from the solver.";
const char kAppendedNotes[] = "Written by the append.";

std::vector<unsigned char> texture(int seed)
{
    std::vector<unsigned char> rgb(6 * 4 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7 + seed);
    return rgb;
}

zek::PtrRef<zek::Image> image(const std::vector<unsigned char>& rgb, unsigned width, unsigned height)
{
    zek::PtrRef<zek::Image> made(new zek::Image);
    made->setFromRgb(rgb.data(), width, height);
    return made;
}

std::vector<unsigned char> pixels(const zek::Image* read)
{
    if (!read) return {};
    std::vector<unsigned char> rgb(static_cast<size_t>(read->width()) * read->height() * 3);
    read->getAsRgb(rgb.data(), rgb.size());
    return rgb;
}

// What a file holds beyond the model of database 0.
struct Content {
    size_t databases;
    std::string notes;
    std::string description;
    std::vector<unsigned char> texture;
    std::vector<unsigned char> snapshot;  // as the SDK's own file reads it
};

class RepackedTest : public ApiTest, public ::testing::WithParamInterface<Form> {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_source = m_dir.file("model.qmfx");
        m_out = m_dir.file("out.qmfx");
        File file;
        ASSERT_TRUE(file.create(zek::Str(m_source.c_str()), FileSettings()));
        Database database(&file, "Model", 0, Database::SIMULATION_TYPE_THERMAL, Database::SOLUTION_TYPE_TRANSIENT);
        writeModel(database);
        Case view(&file, "View", 0, 0);
        view.setDescription("<p>The bracket at full load.</p>");
        zek::PtrRef<zek::PropertySet> camera(new zek::PropertySet("camera"));
        camera->setValue("field_of_view_y_degrees", zek::Variant(35.0));
        zek::PtrRef<zek::PropertySetCollection> properties(new zek::PropertySetCollection);
        properties->addPropertySet(camera.get());
        ASSERT_TRUE(view.setProperties(properties.get()));
        ASSERT_TRUE(view.addImage("Steel", image(texture(0), 6, 4).get()));
        std::vector<unsigned char> shot(16 * 8 * 3);
        for (size_t i = 0; i < shot.size(); ++i) shot[i] = static_cast<unsigned char>(i % 3 == 0 ? 200 : i);
        zek::PtrRef<zek::Image> snapshot = image(shot, 16, 8);
        view.setSnapshot(snapshot.get());
        ASSERT_TRUE(file.addUserTextFile("notes", kNotes));
        ASSERT_TRUE(file.close());
        ASSERT_TRUE(file.open(zek::Str(m_source.c_str())));
        std::unique_ptr<const zek::Image> stored(file.fileCase(0)->snapshot());
        m_stored = {1, kNotes, "<p>The bracket at full load.</p>", texture(0), pixels(stored.get())};
        ASSERT_FALSE(m_stored.snapshot.empty());
        file.close();
        const RunResult unpacked = Shell("mkdir '" + m_dir.file("tree") + "' && cd '" + m_dir.file("tree") +
                                         "' && unzip -q '" + m_source + "'");
        ASSERT_EQ(unpacked.rc, 0) << unpacked.out;
        EXPECT_TRUE(takeErrors().empty());
    }

    // Packs the unpacked folder again in the form; false (and the test
    // failed) when the tool failed.
    bool repack(const Form& form)
    {
        const RunResult r = Shell("cd '" + m_dir.path() + "' && cp -r tree work && cd work && OUT='" + m_out +
                                  "' SRC='" + m_source + "' REPACK='" QMFX_REPACK_SCRIPT "' sh -c '" + form.command +
                                  "'");
        EXPECT_EQ(r.rc, 0) << form.command << "\n" << r.out;
        return r.rc == 0;
    }

    void expectContent(File& file, const Content& c)
    {
        ASSERT_EQ(file.databaseCount(), c.databases);
        ASSERT_NE(file.database(0), nullptr);
        EXPECT_EQ(file.database(0)->name(), zek::Str("Model"));
        checkModel(*file.database(0));
        ASSERT_EQ(file.fileCaseCount(), 1u);
        const Case* view = file.fileCase(0);
        EXPECT_EQ(view->description(), zek::Str(c.description.c_str()));
        const zek::PropertySetCollection* properties = view->properties();
        ASSERT_NE(properties, nullptr);
        ASSERT_EQ(properties->count(), 1u);
        EXPECT_EQ(properties->propertySet(0)->value("field_of_view_y_degrees").getDouble(), 35.0);
        ASSERT_EQ(view->imageCount(), 1u);
        std::string imageName = view->imageName(0).toUtf8();  // in the case the file spells it
        for (char& ch : imageName) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(imageName, "steel");
        std::unique_ptr<const zek::Image> read(view->image(0));
        EXPECT_EQ(pixels(read.get()), c.texture);
        std::unique_ptr<const zek::Image> snapshot(view->snapshot());
        EXPECT_EQ(pixels(snapshot.get()), c.snapshot);
        ASSERT_EQ(file.userTextFileCount(), 1u);
        EXPECT_EQ(file.userTextFileContent(0), zek::Str(c.notes.c_str()));
    }

    // Every message the API and the storage layer logged since the last call.
    std::vector<std::string> messages()
    {
        std::vector<std::string> all = takeErrors();
        for (const std::string& m : m_storage.messages()) all.push_back(m);
        m_storage.take();
        return all;
    }

    std::string m_source, m_out;
    Content m_stored;
    qdltest::CaptureLogger m_storage{"zek.qdl.unstruct.qmfx"};
};

TEST_P(RepackedTest, IsReadWholeAndAppendedToOrRefusedNamingWhatIsNotRead)
{
    const Form& form = GetParam();
    ASSERT_TRUE(repack(form));
    const zek::Str name(m_out.c_str());
    File file;
    if (form.refusal) {
        const std::string before = Shell("cksum < '" + m_out + "'").out;
        for (const bool append : {false, true}) {
            EXPECT_FALSE(append ? file.openForAppend(name) : file.open(name));
            const std::vector<std::string> logged = messages();
            bool found = false;
            for (const std::string& m : logged) found = found || m.rfind(form.refusal, 0) == 0;
            EXPECT_TRUE(found) << form.refusal << "\nlogged:\n" << ::testing::PrintToString(logged);
        }
        // No password opens what is not read.
        EXPECT_FALSE(file.open(name, "s3cret"));
        messages();
        EXPECT_EQ(Shell("cksum < '" + m_out + "'").out, before);
        return;
    }
    expectStreams(m_dir, m_out, form.jarStreams);
    ASSERT_TRUE(File::isQMFxFile(name));
    ASSERT_TRUE(file.open(name));
    expectContent(file, m_stored);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(messages(), std::vector<std::string>{});

    // The append replaces what the file holds, whatever the case of its names.
    ASSERT_TRUE(file.openForAppend(name));
    ASSERT_TRUE(file.addUserTextFile("notes", kAppendedNotes));
    Case* view = file.fileCase(0);
    ASSERT_NE(view, nullptr);
    view->setDescription("<p>Appended.</p>");
    ASSERT_TRUE(view->addImage("Steel", image(texture(1), 6, 4).get()));
    ResultValuesBlock values(MODEL_RESULT_VALUES, ResultValuesBlock::SCALAR1D, false);
    ASSERT_TRUE(values.setMapToBlockId(MODEL_NODES, Block::NODES));
    ASSERT_TRUE(values.setResultValues({1.5f, -2.25f, 3e10f, 0.0f}));
    ASSERT_TRUE(file.database(0)->writeBlock(&values));
    Database added(&file, "Added", 7);
    writeModel(added);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(messages(), form.appendWarnings);

    expectZipToolsPass(m_dir, m_out);
    // A reader from the start sees every entry, also where the append
    // replaced the file's first one.
    expectStreams(m_dir, m_out, form.jarStreams);
    // No name is there twice, letter case and a leading "./" aside.
    EXPECT_EQ(PythonLines(m_dir,
                          "import collections, sys, zipfile\n"
                          "names = [n[2:] if n.startswith('./') else n for n in zipfile.ZipFile(sys.argv[1]).namelist()]\n"
                          "for n, k in collections.Counter(n.lower() for n in names).items():\n"
                          "    if k > 1: print(n)\n",
                          {m_out}),
              std::vector<std::string>{});

    ASSERT_TRUE(file.open(name));
    expectContent(file, {2, kAppendedNotes, "<p>Appended.</p>", texture(1), m_stored.snapshot});
    ASSERT_NE(file.database(1), nullptr);
    EXPECT_EQ(file.database(1)->id(), 7);
    checkModel(*file.database(1));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

std::string formName(const ::testing::TestParamInfo<Form>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Forms, RepackedTest, ::testing::ValuesIn(kForms), formName);

} // namespace

} // namespace test_zekqmfxRepacked
