/*
 * Checks the static tables that hold the property definitions of each class type: their sizes,
 * order, texts and lookup by name. The tests reach the 22 class types through a list of uniform
 * records built from their static members, and compare it with counts, type totals and sample rows
 * written out here. Definitions enter a table when their objects are constructed, so these tests
 * just read what is already there. The last test works on a small class type declared in this
 * file, which lets it register and replace entries without changing the real tables.
 */
#include "QMFxPropClassDefs.h"
#include "qdlTestSupport.h"
#include "qdlVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test_QMFxPropRegistry {

namespace {

using qdl::String;
using qdl::Variant;

// Gives the static members of different class types one common form, so tests can loop over them.
// The two texts are copied, but propDefs points at the class's own table, so it is not owned here
// and shows later registrations too.
struct ClassTable {
    std::string classType;
    std::string description;
    const QMFxPropDef* const* propDefs;
    size_t count;
};

// Expands to one record per type argument, in the order given. A type fits if it has classType(),
// sm_classDescription, sm_propDefs and sm_propDefsCount; no common base class is needed.
template <typename... T>
std::vector<ClassTable> tables()
{
    return {ClassTable{T::classType(), T::sm_classDescription, T::sm_propDefs, T::sm_propDefsCount}...};
}

// The order of the types matters: EveryClassTableIsCompleteWithItsCount compares by position, and
// the expected list of hidden names follows the same order. A new class type needs its place here
// and in those expectations, and it changes the totals.
std::vector<ClassTable> allTables()
{
    return tables<QMFxBackgroundPropClassDef, QMFxCameraPropClassDef, QMFxColorMapperContinuousPropClassDef,
                  QMFxColorMapperFilledContoursPropClassDef, QMFxColorMapperFilledContoursUniformPropClassDef,
                  QMFxCuttingPlanePropClassDef, QMFxIsosurfacePropClassDef, QMFxIsovolumePropClassDef,
                  QMFxMirrorSettingsPropClassDef, QMFxOverlayColorLegendPropClassDef, QMFxOverlayImagePropClassDef,
                  QMFxOverlayPlotPropClassDef, QMFxOverlayPlotCurvePropClassDef, QMFxPartSettingsPropClassDef,
                  QMFxParticleTraceGroupPropClassDef, QMFxResultSelectionPropClassDef,
                  QMFxScalarSettingsPropClassDef, QMFxSetSelectionPropClassDef, QMFxStateSelectionPropClassDef,
                  QMFxVectorSettingsPropClassDef, QMFxViewClippingPlanePropClassDef, QMFxViewerPropClassDef>();
}

// Compares the class type exactly and returns null if none fits. The result points into the vector
// passed in, so the caller must keep that vector alive and unchanged while using it.
const ClassTable* tableOf(const std::vector<ClassTable>& all, const std::string& classType)
{
    for (const ClassTable& t : all)
        if (t.classType == classType) return &t;
    return nullptr;
}

// The size of a table is fixed by its count, while its slots are filled one at a time by
// registration, so the two can disagree. Each slot is therefore visited: a gap shows up as null,
// and a name used twice in one class as a failed insert.
TEST(QMFxPropRegistry, EveryClassTableIsCompleteWithItsCount)
{
    // The counts include hidden definitions: overlay_color_legend has 25 slots here but 24 rows in
    // the documentation page.
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"background", 3},
        {"camera", 6},
        {"color_mapper_continuous", 10},
        {"color_mapper_filled_contours", 9},
        {"color_mapper_filled_contours_uniform", 11},
        {"cutting_plane", 22},
        {"isosurface", 13},
        {"isovolume", 16},
        {"mirror_settings", 14},
        {"overlay_color_legend", 25},
        {"overlay_image", 7},
        {"overlay_plot", 26},
        {"overlay_plot_curve", 6},
        {"part_settings", 27},
        {"particle_trace_group", 19},
        {"result_selection", 7},
        {"scalar_settings", 9},
        {"set_selection", 2},
        {"state_selection", 5},
        {"vector_settings", 19},
        {"view_clipping_plane", 2},
        {"viewer", 10},
    };
    const std::vector<ClassTable> all = allTables();
    ASSERT_EQ(all.size(), expected.size());
    size_t total = 0;
    for (size_t c = 0; c < all.size(); ++c) {
        const ClassTable& t = all[c];
        EXPECT_EQ(t.classType, expected[c].first);
        EXPECT_EQ(t.count, expected[c].second) << t.classType;
        EXPECT_FALSE(t.description.empty()) << t.classType;
        std::set<std::string> names;
        for (size_t i = 0; i < t.count; ++i) {
            // Ends the test at an empty slot because the next line dereferences it. The message
            // names the slot, which is the index that was not registered.
            ASSERT_NE(t.propDefs[i], nullptr) << t.classType << " slot " << i;
            EXPECT_TRUE(names.insert(t.propDefs[i]->name()).second) << t.classType << "::" << t.propDefs[i]->name();
        }
        total += t.count;
    }
    EXPECT_EQ(total, 268u);
}

TEST(QMFxPropRegistry, TypeCountsHiddenFlagsAndTextsAcrossAllDefinitions)
{
    // A type met for the first time starts at 0. Map equality compares the keys too, so a
    // definition of a type outside the nine expected ones fails as well.
    std::map<int, int> perType;
    std::vector<std::string> hidden;
    int stringsWithLegalValues = 0;
    for (const ClassTable& t : allTables()) {
        for (size_t i = 0; i < t.count; ++i) {
            const QMFxPropDef* d = t.propDefs[i];
            ++perType[d->type()];
            if (d->isHidden()) hidden.push_back(t.classType + "::" + d->name());
            if (d->type() == Variant::STRING && d->legalValues()[0] != '\0') ++stringsWithLegalValues;
            // Legal values go with strings, with one exception: the array marker_position, which
            // lists above and below. A second definition of another type with legal values would
            // fail here.
            if (d->type() != Variant::STRING && d->legalValues()[0] != '\0') {
                EXPECT_EQ(t.classType + "::" + d->name(), "overlay_color_legend::marker_position");
            }
            // A bool may leave its default empty; otherwise the text must be exactly true or
            // false, so 1 or True would fail.
            if (d->type() == Variant::BOOL && d->defaultValue()[0] != '\0') {
                EXPECT_TRUE(!std::strcmp(d->defaultValue(), "true") || !std::strcmp(d->defaultValue(), "false"));
            }
            // Every text is printable ASCII.
            for (const char* text : {d->name(), d->defaultValue(), d->legalValues(), d->description()}) {
                // Bytes from 128 up fail whether char is signed or not: A0 is -96 when signed and
                // fails the lower bound, or 160 when unsigned and fails the upper one. Class
                // descriptions are not part of this loop, and the one of scalar_settings does hold
                // such bytes.
                for (const char* p = text; *p; ++p) {
                    EXPECT_TRUE(*p >= 32 && *p < 127) << t.classType << "::" << d->name();
                }
            }
        }
    }
    const std::map<int, int> expected = {{Variant::INT, 39},    {Variant::UINT, 15},    {Variant::DOUBLE, 49},
                                         {Variant::FLOAT, 18},  {Variant::BOOL, 58},    {Variant::VEC3D, 7},
                                         {Variant::COLOR3F, 30}, {Variant::STRING, 40}, {Variant::ARRAY, 12}};
    EXPECT_EQ(perType, expected);
    EXPECT_EQ(stringsWithLegalValues, 27);
    // Order counts in this comparison: class types as in allTables(), then slots in ascending
    // order.
    EXPECT_EQ(hidden, (std::vector<std::string>{"overlay_color_legend::max_num_tick_marks",
                                                "part_settings::contour_lines_type",
                                                "part_settings::contour_lines_color_by_scalar",
                                                "part_settings::contour_lines_line_width",
                                                "part_settings::contour_lines_single_color"}));
}

// Expected content of one slot. The index is part of the expectation, so a definition moved to
// another slot fails even if its texts stay the same.
struct Row {
    const char* classType;
    size_t index;
    const char* name;
    int type;
    const char* defaultValue;
    const char* legalValues;
    const char* description;
    bool hidden;
};

// Adjacent literals join without a separator, so each piece but the last has to end in a comma and
// a blank.
const char* const COLOR_SCHEMES = "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, "
                                  "white_to_brown, metal_casting, thermal_1, thermal_2, thermal_3";
const char* const DRAW_STYLES = "surface, surface_mesh, surface_outline_mesh, line, outline";

// At least one row of every class, with the rows whose texts are unusual.
const Row SAMPLE_ROWS[] = {
    {"background", 0, "single_background_color", Variant::COLOR3F, "", "", "Single (uniform) background color", false},
    {"camera", 3, "projection_type", Variant::STRING, "perspective", "perspective, ortho", "Projection type", false},
    {"color_mapper_continuous", 3, "color_scheme", Variant::STRING, "normal", COLOR_SCHEMES, "Built-in color mappings", false},
    {"color_mapper_continuous", 5, "colors_at_values", Variant::ARRAY, "", "",
     "Pairs of &lt;value,color&gt; to configure a custom color scheme", false},
    {"color_mapper_filled_contours", 3, "level_values", Variant::ARRAY, "", "",
     "Values for each tick mark on the color legend. First value is minimum range, last value is maximum range. "
     "The legend will have level_values.size - 1 levels.", false},
    {"color_mapper_filled_contours_uniform", 4, "num_colors", Variant::INT, "10", "", "Number of discrete colors", false},
    {"color_mapper_filled_contours_uniform", 10, "undefined_opacity", Variant::FLOAT, "1.0", "",
     "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = totally opaque, "
     "0.0 = totally transparent.", false},
    {"cutting_plane", 0, "visible", Variant::BOOL, "", "",
     "If true, the cutting plane and its features (vectors, grid, etc) are visible", false},
    {"cutting_plane", 11, "draw_style", Variant::STRING, "", DRAW_STYLES, "Draw style of the cutting plane", false},
    {"cutting_plane", 21, "show_grid_vectors", Variant::BOOL, "true", "",
     "If true, the regular grid specified for the vectors are drawn as mesh lines", false},
    {"isosurface", 12, "specular_intensity", Variant::FLOAT, "0.5", "", "Specular intensity of the isosurface.", false},
    {"isovolume", 14, "texture_image_name", Variant::STRING, "", "",
     "Name of the texture to use. The file name in the QMFx file must be "
     "'IsoVolTexture_&lt;TextureName&gt;.{raw|jpg}'.", false},
    {"mirror_settings", 12, "plane_master_d", Variant::DOUBLE, "", "", "Master mirror plane. D in plane equation.", false},
    {"overlay_color_legend", 5, "marker_position", Variant::ARRAY, "", "above, below", "Array with color marker positions", false},
    {"overlay_color_legend", 9, "numeric_format", Variant::STRING, "", "g, G, e, E, f, F",
     "Numeric format to use when showing the legend tick values", false},
    {"overlay_color_legend", 18, "tickmarks_position", Variant::STRING, "follow_layout",
     "follow_layout, left, right, top, bottom", "The tick marks position on the color legend", false},
    {"overlay_color_legend", 24, "max_num_tick_marks", Variant::INT, "", "",
     "Maximum number of tick marks to draw on the color legend", true},
    {"overlay_image", 4, "layout_direction", Variant::STRING, "", "horizontal, vertical",
     "Direction from the given corner to layout the item ", false},
    {"overlay_plot", 25, "logarithmic_scale_y", Variant::BOOL, "", "", "Use logarithmic scaling (Y axis)", false},
    {"overlay_plot_curve", 5, "plot_data_variable_index_y", Variant::UINT, "", "", "Plot data variable Y index", false},
    {"part_settings", 3, "draw_style", Variant::STRING, "surface",
     "surface, surface_mesh, surface_outline_mesh, line, point, outline, hidden_line_removed, none",
     "Draw style for the part", false},
    {"part_settings", 15, "eye_lift_factor", Variant::FLOAT, "0.0f", "",
     "Eye lift factor. Will move the part slightly towards (if positive) or away (if negative) from the eye/camera.", false},
    {"part_settings", 16, "texture_image_name", Variant::STRING, "", "",
     "Name of the texture to use. The file name in the QMFx file must be 'PartTexture_&lt;TextureName&gt;.{raw|jpg}'", false},
    {"part_settings", 25, "contour_lines_line_width", Variant::INT, "1", "", "Contour lines line width", true},
    {"part_settings", 26, "contour_lines_single_color", Variant::COLOR3F, "", "", "Contour lines color", true},
    {"particle_trace_group", 9, "cometh_length", Variant::DOUBLE, "", "", "Length of the comet", false},
    {"result_selection", 6, "per_part_fringes_result_ids", Variant::ARRAY, "", "",
     "Array with strings describing the part fringes result id map: 'RES_ID,FEM_MODEL_ID,PART_ID'", false},
    {"scalar_settings", 6, "contour_lines_width", Variant::UINT, "1", "", "Contour lines line width", false},
    {"set_selection", 1, "show_complement", Variant::BOOL, "", "", "If true, show complement of visible sets", false},
    {"state_selection", 1, "num_mode_shape_frames", Variant::INT, "0", "",
     "Number of mode shape animation frames. Requires displacements and a single state id specified.", false},
    {"vector_settings", 18, "vector_type", Variant::STRING, "", "arrow, symmetric_arrow, reverse_symmetric_arrow",
     "Visualization type of the vector result", false},
    {"view_clipping_plane", 1, "normal", Variant::VEC3D, "", "", "Plane normal", false},
    {"viewer", 9, "view_title", Variant::STRING, "", "", "Custom description for view", false},
};

// The trace adds class and property name to a failure, because the same checks run for all rows.
// The two ASSERT checks end the whole test, as a missing table or an index past its end would make
// the next access invalid.
TEST(QMFxPropRegistry, SampleRowsHoldTheirTextsExactly)
{
    const std::vector<ClassTable> all = allTables();
    for (const Row& row : SAMPLE_ROWS) {
        SCOPED_TRACE(std::string(row.classType) + "::" + row.name);
        const ClassTable* t = tableOf(all, row.classType);
        ASSERT_NE(t, nullptr);
        ASSERT_LT(row.index, t->count);
        const QMFxPropDef* d = t->propDefs[row.index];
        EXPECT_STREQ(d->name(), row.name);
        EXPECT_EQ(d->type(), row.type);
        EXPECT_STREQ(d->defaultValue(), row.defaultValue);
        EXPECT_STREQ(d->legalValues(), row.legalValues);
        EXPECT_STREQ(d->description(), row.description);
        EXPECT_EQ(d->isHidden(), row.hidden);
    }
}

// Covers what the printable ASCII check leaves out. The texts are compared as they stand,
// spelling, blanks and markup included, since they also appear in the documentation page.
TEST(QMFxPropRegistry, ClassDescriptionsKeepTheirExactBytes)
{
    const std::vector<ClassTable> all = allTables();
    // C2 A0 is a no-break space in UTF-8. PageLayout expects these two bytes as two question marks
    // in the page.
    EXPECT_EQ(tableOf(all, "scalar_settings")->description,
              "Settings for the scalar result with the result id specified in the context_result_id property."
              "\xC2\xA0"
              "This group is used to apply scalar filtering and control if the scalar should be node averaged or not.");
    const std::string continuous = tableOf(all, "color_mapper_continuous")->description;
    // The tail of 31 characters includes the final blank, so a trimmed description would fail.
    EXPECT_EQ(continuous.substr(continuous.size() - 31), "the colors_at_values property. ");
    EXPECT_EQ(tableOf(all, "particle_trace_group")->description,
              "This group defines a group of particle traces sharing the same settings. You have to specify at least "
              "one seed_points and the vector field to compute from in the vector_result_id property.<br>The property "
              "set can have many particle trace groups.");
    EXPECT_EQ(tableOf(all, "camera")->description,
              "Spesification of the default camera configuration to use when the file is opened. Only one camera group "
              "is supported in one property set.");
}

// The lookup returns the pointer held by the table, as the identity with slot 0 shows. The misses
// differ from a real name by case, an added blank, a missing or an additional letter, or are
// empty, and each must give null.
TEST(QMFxPropRegistry, FindPropDefIsExactAndStaysWithinItsClass)
{
    const QMFxPropDef* visible = QMFxCuttingPlanePropClassDef::findPropDef(String("visible"));
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible, QMFxCuttingPlanePropClassDef::sm_propDefs[0]);
    for (const char* miss : {"Visible", " visible", "visible ", "", "visibl", "visiblee"})
        EXPECT_EQ(QMFxCuttingPlanePropClassDef::findPropDef(String(miss)), nullptr) << "'" << miss << "'";
    // A unit that only matches a byte when truncated must not match.
    EXPECT_EQ(QMFxCuttingPlanePropClassDef::findPropDef(String(u"v\u0169sible")), nullptr);

    // The same name in two classes names two independent definitions.
    const QMFxPropDef* partDrawStyle = QMFxPartSettingsPropClassDef::findPropDef(String("draw_style"));
    const QMFxPropDef* planeDrawStyle = QMFxCuttingPlanePropClassDef::findPropDef(String("draw_style"));
    ASSERT_TRUE(partDrawStyle && planeDrawStyle);
    EXPECT_NE(partDrawStyle, planeDrawStyle);
    // The part styles include point and the cutting plane styles do not, so one definition shared
    // by both classes would fail one of these checks. The line_width defaults separate two classes
    // in the same way, 1 against an empty text.
    EXPECT_NE(std::string(partDrawStyle->legalValues()).find("point"), std::string::npos);
    EXPECT_EQ(std::string(planeDrawStyle->legalValues()).find("point"), std::string::npos);
    EXPECT_STREQ(QMFxPartSettingsPropClassDef::findPropDef(String("line_width"))->defaultValue(), "1");
    EXPECT_STREQ(QMFxOverlayColorLegendPropClassDef::findPropDef(String("line_width"))->defaultValue(), "");

    // The name registered in this class is cometh_length, as the sample rows show, and the exact
    // comparison does not bridge the one letter.
    EXPECT_EQ(QMFxParticleTraceGroupPropClassDef::findPropDef(String("comet_length")), nullptr);
    // The name exists in cutting_plane, so a search that strayed into other classes could find it.
    EXPECT_EQ(QMFxBackgroundPropClassDef::findPropDef(String("visible")), nullptr);
}

// A class of the test's own, so registration can be driven without touching real tables.
QMFX_DECLARE_PROP_CLASS_DEF(QMFxTestPropClassDef, 2);
const char* const QMFxTestPropClassDef::sm_classType = "test_class";
const char* const QMFxTestPropClassDef::sm_classDescription = "";
// Static storage is zero before constructors run, so the slots are null when the two entries below
// register, and no later initialization clears them.
const QMFxPropDef* QMFxTestPropClassDef::sm_propDefs[sm_propDefsCount];

// Constructing an entry also registers it. Objects in one source file are initialized in the order
// of their definitions, so slot 1 is filled before slot 0 and the table must follow the index, not
// that order.
const QMFxPropDefEntry<QMFxTestPropClassDef> testSecond(1, "second", Variant::INT, "", "", "", false);
const QMFxPropDefEntry<QMFxTestPropClassDef> testFirst(0, "first", Variant::BOOL, "true", "", "", true);

// The slots are compared by address: the table refers to the entry objects themselves, so an entry
// must live as long as a slot points to it.
TEST(QMFxPropRegistry, RegistrationFillsOwnSlotsWhateverTheOrder)
{
    EXPECT_EQ(QMFxTestPropClassDef::sm_propDefs[0], &testFirst);
    EXPECT_EQ(QMFxTestPropClassDef::sm_propDefs[1], &testSecond);
    EXPECT_EQ(QMFxTestPropClassDef::findPropDef(String("second")), &testSecond);
    EXPECT_STREQ(QMFxTestPropClassDef::classType(), "test_class");

    // No index: a complete record that no table holds.
    const QMFxPropDefEntry<QMFxTestPropClassDef> loose(static_cast<size_t>(-1), "loose", Variant::STRING, "a",
                                                       "a, b", "text", true);
    // The largest size_t value marks an entry without an index. Its fields are set but no slot
    // refers to it, so it can be a local object that ends with this test.
    EXPECT_STREQ(loose.name(), "loose");
    EXPECT_STREQ(loose.legalValues(), "a, b");
    EXPECT_TRUE(loose.isHidden());
    EXPECT_EQ(QMFxTestPropClassDef::findPropDef(String("loose")), nullptr);
    EXPECT_EQ(QMFxTestPropClassDef::sm_propDefs[0], &testFirst);
    EXPECT_EQ(QMFxTestPropClassDef::sm_propDefs[1], &testSecond);

    // An index past the table is reported and stores nothing.
    {
        // The table has 2 slots, so index 2 is the first one outside. The count of 1 shows that
        // the error is reported once, and the block ends the capture before the remaining checks.
        qdltest::ExpectAsserts expect;
        const QMFxPropDefEntry<QMFxTestPropClassDef> outside(2, "outside", Variant::INT, "", "", "", false);
        EXPECT_TRUE(expect.saw("indexOfPropDef < TDerivedPropClassDef::sm_propDefsCount"));
        EXPECT_EQ(expect.count(), 1u);
    }
    EXPECT_EQ(QMFxTestPropClassDef::findPropDef(String("outside")), nullptr);

    // A later registration of the same index replaces the earlier one.
    const QMFxPropDef replacement("first", Variant::INT, "", "", "", false);
    // The replacement has the same name as testFirst, so only the address tells which of the two
    // the lookup found.
    QMFxTestPropClassDef::registerPropDef(0, &replacement);
    EXPECT_EQ(QMFxTestPropClassDef::findPropDef(String("first")), &replacement);
    // Puts the static entry back before the local replacement goes out of scope. The slot would
    // otherwise keep a pointer to a destroyed object, and a repeated run of this test would fail
    // at its first check.
    QMFxTestPropClassDef::registerPropDef(0, &testFirst);
}

} // namespace

} // namespace test_QMFxPropRegistry
