/*
 * Writes a model, a case with properties and an image, and a user text file into one archive, then
 * reads all of it back and compares. The writing objects live in an inner scope, so they are gone
 * before anything reads the path. Between the two halves, command line tools and QMFxAccess
 * examine the same archive without going through File. The test runs once for each combination of
 * the three mode flags, and the reading half depends on the password the writing half used.
 */
#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "QMFxAccess.h"
#include "zekImage.h"
#include "zekPropertySet.h"
#include "zekPropertySetCollection.h"
#include "zekVariant.h"
#include "zekqmfxCase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace test_zekqmfxRoundTrip {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// binary, password, signature
typedef std::tuple<bool, bool, bool> Mode;

// The accessors read the tuple by position, so they, modeName and the Combine arguments must keep
// one order.
class RoundTripTest : public ApiTest, public ::testing::WithParamInterface<Mode> {
protected:
    bool binary() const { return std::get<0>(GetParam()); }
    // The space and the non-ASCII letter exercise quoting and text encoding. An empty string
    // stands for no password, which the test body checks with isEmpty.
    zek::Str password() const { return std::get<1>(GetParam()) ? zek::Str(L"p\u00e4ss word") : zek::Str(); }
    bool signature() const { return std::get<2>(GetParam()); }
};

TEST_P(RoundTripTest, EveryBlockTypeCaseAndUserTextFileComeBack)
{
    const std::string path = m_dir.file("round trip.qmfx");
    const zek::Str name(path.c_str());
    std::vector<unsigned char> rgb(6 * 4 * 3);
    // The 72 bytes wrap modulo 256: index 36 gives 252 and index 37 gives 3. Neighbouring bytes
    // differ, so swapped channels or shifted pixels fail the comparison.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7);
    {
        // Declared before the database and the case, which are given its address, so it is
        // destroyed after them.
        File file;
        FileSettings settings;
        settings.binary = binary();
        settings.password = password();
        settings.createDigitalSignature = signature();
        settings.vendorName = "Varnok";
        settings.applicationName = "Round trip";
        ASSERT_TRUE(file.create(name, settings));
        Database database(&file, "Model", 0, Database::SIMULATION_TYPE_THERMAL, Database::SOLUTION_TYPE_TRANSIENT);
        writeModel(database);
        Case fileCase(&file, "View", 0, 0);
        fileCase.setDescription("<h1>View</h1>");
        zek::PtrRef<zek::PropertySet> camera(new zek::PropertySet("camera"));
        camera->setValue("field_of_view_y_degrees", zek::Variant(35.0));
        zek::PtrRef<zek::PropertySetCollection> properties(new zek::PropertySetCollection);
        properties->addPropertySet(camera.get());
        ASSERT_TRUE(fileCase.setProperties(properties.get()));
        zek::PtrRef<zek::Image> texture(new zek::Image);
        texture->setFromRgb(rgb.data(), 6, 4);
        ASSERT_TRUE(fileCase.addImage("Steel", texture.get()));
        ASSERT_TRUE(file.addUserTextFile("notes", zek::Str(L"line 1\nlin\u00e9 2")));
        ASSERT_TRUE(file.close());
    }
    EXPECT_TRUE(takeErrors().empty());

    // Independent peers read the archive.
    if (HaveTool("7z")) {
        // With a password switch 7z does not stop to ask for one, so an unexpectedly encrypted
        // archive fails instead of waiting. The quotes keep the space inside one argument.
        const std::string pw = password().isEmpty() ? std::string("-p-") : "'-p" + password().toUtf8() + "'";
        const RunResult r = Shell("7z t " + pw + " '" + path + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
    }
    // This command passes no password, so it runs just for archives without one.
    if (password().isEmpty() && HaveTool("unzip")) {
        const RunResult r = Shell("unzip -tq '" + path + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
    }
    if (signature()) {
        QMFxAccess access;
        ASSERT_TRUE(access.Open(QMString(path.c_str()), QM_ZIP_READ_ONLY));
        if (!password().isEmpty()) {
            ASSERT_TRUE(access.SetPassword(QMString(password().c_str())));
        }
        EXPECT_TRUE(access.VerifyDigitalSignature());
    }

    File file;
    ASSERT_TRUE(password().isEmpty() ? file.open(name) : file.open(name, password()));
    ASSERT_EQ(file.databaseCount(), 1u);
    Database* database = file.database(0);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->id(), 0);
    EXPECT_EQ(database->name(), zek::Str("Model"));
    checkModel(*database);

    ASSERT_EQ(file.fileCaseCount(), 1u);
    const Case* fileCase = file.fileCase(0);
    EXPECT_EQ(fileCase->name(), zek::Str("View"));
    EXPECT_EQ(fileCase->description(), zek::Str("<h1>View</h1>"));
    ASSERT_NE(fileCase->properties(), nullptr);
    EXPECT_EQ(fileCase->properties()->count(), 1u);
    ASSERT_EQ(fileCase->imageCount(), 1u);
    // The caller owns the returned image, hence the unique_ptr.
    std::unique_ptr<const zek::Image> image(fileCase->image(0));
    ASSERT_NE(image, nullptr);
    std::vector<unsigned char> back(rgb.size());
    image->getAsRgb(back.data(), back.size());
    EXPECT_EQ(back, rgb);

    ASSERT_EQ(file.userTextFileCount(), 1u);
    EXPECT_EQ(file.userTextFileContent(0), zek::Str(L"line 1\nlin\u00e9 2"));
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(takeErrors().empty());
}

// GoogleTest needs unique names of letters, digits and underscores; true, false, true gives
// BinarySigned.
std::string modeName(const ::testing::TestParamInfo<Mode>& info)
{
    return std::string(std::get<0>(info.param) ? "Binary" : "Text") + (std::get<1>(info.param) ? "Password" : "") +
           (std::get<2>(info.param) ? "Signed" : "");
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTripTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Bool()), modeName);

} // namespace

} // namespace test_zekqmfxRoundTrip
