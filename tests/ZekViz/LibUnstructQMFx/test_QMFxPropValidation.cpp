/*
 * Builds property sets in memory, runs them through QMFxPropDefs::Validate and compares both the
 * verdict and the exact wording of the messages. Single-key cases go through validateOne, which
 * repeats each validation without a message list; tests about groups, order or several sets build
 * their collection by hand. Messages are turned into UTF-8 std::string before they are compared,
 * so the expected texts are plain literals and any change of wording, quoting or order fails here.
 * The last test needs no collection: it checks the marker filling of QMFxPropFillMarkers directly.
 */
#include "QMFxPropClassDefs.h"
#include "QMFxPropDefs.h"
#include "QMFxPropText.h"
#include "qdlPropertySetCollection.h"
#include "qdlTestSupport.h"
#include "qdlVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMFxPropValidation {

namespace {

using qdl::PropertySet;
using qdl::PropertySetCollection;
using qdl::String;
using qdl::Variant;

// Despite the name nothing is reduced to ASCII: each message becomes UTF-8, so a character such as
// U+00E9 arrives as the two bytes C3 A9. The order of the messages is kept.
std::vector<std::string> ascii(const std::vector<String>& messages)
{
    std::vector<std::string> out;
    for (const String& m : messages) out.push_back(m.toStdUtf8());
    return out;
}

// Validates a collection of one set holding key = value, with and without a list.
struct OneKeyResult {
    bool valid;
    std::vector<std::string> messages;
};

// Puts one key into one set, validates it and returns the verdict with the messages. The set is
// created with new and handed to the collection; nothing here deletes it afterwards.
OneKeyResult validateOne(const char* classType, const String& key, const Variant& value)
{
    PropertySetCollection collection;
    PropertySet* set = new PropertySet(String(classType));
    set->setValue(key, value);
    collection.addPropertySet(set);
    std::vector<String> messages;
    const bool valid = QMFxPropDefs::Validate(collection, &messages);
    // The message list is optional. Passing null must not alter the verdict, and since each
    // single-key case comes through here, that is checked for all of them.
    EXPECT_EQ(QMFxPropDefs::Validate(collection, nullptr), valid);
    return OneKeyResult{valid, ascii(messages)};
}

struct OneKeyCase {
    const char* classType;
    const char* key;
    // The C++ type of the literal decides the type stored in the Variant, and validation compares
    // that type: 3 is an Int, 3u a Uint, 0.5 a Double and 1.5f a Float.
    Variant value;
    const char* message; // null: the value is valid
};

TEST(QMFxPropValidation, OneKeyCases)
{
    // Rows of one property stand together, so that a legal value and its near misses can be
    // compared. Text must match exactly: a leading or trailing blank, another case or an empty
    // text is refused. The type check does not convert, so overlay_plot::width refuses 3 and takes
    // 3u, and isovolume::opacity refuses the Double 0.5 because it wants a Float. Legal values
    // belong to the class and key together: cutting_plane::draw_style has its own list.
    const OneKeyCase cases[] = {
        {"camera", "projection_type", Variant("perspective"), nullptr},
        {"camera", "projection_type", Variant("ortho"), nullptr},
        {"camera", "projection_type", Variant("orthographic"),
         "Property camera::projection_type has illegal value. Value is 'orthographic', but legal values are "
         "'perspective, ortho'."},
        {"overlay_color_legend", "visibility_mode", Variant("always"), nullptr},
        {"overlay_color_legend", "visibility_mode", Variant(" always"),
         "Property overlay_color_legend::visibility_mode has illegal value. Value is ' always', but legal values are "
         "'auto, always, never'."},
        {"overlay_color_legend", "visibility_mode", Variant("always "),
         "Property overlay_color_legend::visibility_mode has illegal value. Value is 'always ', but legal values are "
         "'auto, always, never'."},
        {"overlay_color_legend", "visibility_mode", Variant("Always"),
         "Property overlay_color_legend::visibility_mode has illegal value. Value is 'Always', but legal values are "
         "'auto, always, never'."},
        {"overlay_color_legend", "visibility_mode", Variant(""),
         "Property overlay_color_legend::visibility_mode has illegal value. Value is '', but legal values are "
         "'auto, always, never'."},
        {"overlay_color_legend", "numeric_format", Variant("G"), nullptr},
        {"overlay_color_legend", "numeric_format", Variant("g"), nullptr},
        {"overlay_color_legend", "numeric_format", Variant("x"),
         "Property overlay_color_legend::numeric_format has illegal value. Value is 'x', but legal values are "
         "'g, G, e, E, f, F'."},
        // Legal values of an ARRAY property are documentation only.
        {"overlay_color_legend", "marker_position", Variant(std::vector<Variant>{Variant("sideways")}), nullptr},
        // A STRING property without legal values takes any text.
        {"viewer", "view_title", Variant(""), nullptr},
        {"viewer", "view_title", Variant("anything"), nullptr},
        {"overlay_color_legend", "max_num_tick_marks", Variant(5), nullptr},
        {"part_settings", "contour_lines_single_color", Variant(qdl::Color3f(1.0f, 0.0f, 0.0f)), nullptr},
        {"part_settings", "draw_style", Variant("hidden_line_removed"), nullptr},
        {"cutting_plane", "draw_style", Variant("point"),
         "Property cutting_plane::draw_style has illegal value. Value is 'point', but legal values are 'surface, "
         "surface_mesh, surface_outline_mesh, line, outline'."},
        {"isovolume", "opacity", Variant(0.5),
         "Property isovolume::opacity has illegal data type. Type is 'Double' but should be 'Float'."},
        {"overlay_plot", "width", Variant(3),
         "Property overlay_plot::width has illegal data type. Type is 'Int' but should be 'Uint'."},
        {"overlay_plot", "width", Variant(3u), nullptr},
        {"camera", "projection_type", Variant(1),
         "Property camera::projection_type has illegal data type. Type is 'Int' but should be 'String'."},
        {"camera", "eye", Variant(),
         "Property camera::eye has illegal data type. Type is 'Invalid' but should be 'Vec3d'."},
        {"particle_trace_group", "comet_length", Variant(1.0),
         "Property particle_trace_group::comet_length does not exist."},
        {"background", "Single_background_color", Variant(qdl::Color3f()),
         "Property background::Single_background_color does not exist."},
    };
    for (const OneKeyCase& c : cases) {
        // Names the class and key in a failure. Several rows share both, so the value has to be
        // told from the message in the failure output.
        SCOPED_TRACE(std::string(c.classType) + "::" + c.key);
        const OneKeyResult r = validateOne(c.classType, String(c.key), c.value);
        EXPECT_EQ(r.valid, c.message == nullptr);
        if (c.message) {
            // Comparing the whole vector also proves that one bad key gives exactly one message: a
            // wrong type is not reported a second time as an illegal value.
            EXPECT_EQ(r.messages, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(r.messages.empty());
        }
    }
}

TEST(QMFxPropValidation, EmptyInputsAreValid)
{
    PropertySetCollection empty;
    // One list serves both calls, so the single check at the end covers the empty collection as
    // well as the known group without keys.
    std::vector<String> messages;
    EXPECT_TRUE(QMFxPropDefs::Validate(empty, &messages));
    PropertySetCollection noKeys;
    noKeys.addPropertySet(new PropertySet(String("viewer")));
    EXPECT_TRUE(QMFxPropDefs::Validate(noKeys, &messages));
    EXPECT_TRUE(messages.empty());
}

TEST(QMFxPropValidation, UnknownGroupsAreReportedAsGivenAndTheirKeysAreNotChecked)
{
    PropertySetCollection collection;
    // Group names are matched exactly, as keys are: another case, a trailing blank and an empty
    // name all count as unknown.
    for (const char* classType : {"Background", "background ", ""}) {
        PropertySet* set = new PropertySet(String(classType));
        // This key would add a message of its own if the keys of an unknown group were looked at.
        // Three messages for three sets show that they are not.
        set->setValue(String("no_such_key"), Variant(1));
        collection.addPropertySet(set);
    }
    // The list starts with an entry because Validate appends to it and must not clear what the
    // caller already has.
    std::vector<String> messages{String("kept")};
    EXPECT_FALSE(QMFxPropDefs::Validate(collection, &messages));
    EXPECT_FALSE(QMFxPropDefs::Validate(collection, nullptr));
    EXPECT_EQ(ascii(messages), (std::vector<std::string>{"kept", "Property group 'Background' does not exist.",
                                                         "Property group 'background ' does not exist.",
                                                         "Property group '' does not exist."}));
}

// Validation does not stop at the first offence. Messages follow the order of the sets in the
// collection and, within a set, the order of its keys.
TEST(QMFxPropValidation, EveryOffenceOfEverySetIsReportedInOrder)
{
    PropertySetCollection collection;
    PropertySet* first = new PropertySet(String("overlay_color_legend"));
    // Set first but reported third, after bar_width and direction, so the order of the calls to
    // setValue does not count.
    first->setValue(String("zzz_unknown"), Variant(true));
    first->setValue(String("bar_width"), Variant(2));                 // Int for Uint
    first->setValue(String("direction"), Variant("diagonal"));        // not a legal value
    // A legal value between the offences; it must leave no message.
    first->setValue(String("above_below_range_marker_mode"), Variant("never"));
    collection.addPropertySet(first);
    PropertySet* unknown = new PropertySet(String("lights"));
    collection.addPropertySet(unknown);
    // A second set of a class already seen is checked on its own, and its message comes after that
    // of the unknown group between them.
    PropertySet* second = new PropertySet(String("overlay_color_legend"));
    second->setValue(String("line_width"), Variant(1.5f));
    collection.addPropertySet(second);
    // A good set at the end must not turn the result back to true.
    PropertySet* good = new PropertySet(String("camera"));
    good->setValue(String("eye"), Variant(qdl::Vector3<double>(0, 0, 1)));
    collection.addPropertySet(good);

    std::vector<String> messages;
    EXPECT_FALSE(QMFxPropDefs::Validate(collection, &messages));
    // Keys come in the set's own key order.
    EXPECT_EQ(ascii(messages),
              (std::vector<std::string>{
                  "Property overlay_color_legend::bar_width has illegal data type. Type is 'Int' but should be 'Uint'.",
                  "Property overlay_color_legend::direction has illegal value. Value is 'diagonal', but legal values "
                  "are 'horizontal, vertical'.",
                  "Property overlay_color_legend::zzz_unknown does not exist.",
                  "Property group 'lights' does not exist.",
                  "Property overlay_color_legend::line_width has illegal data type. Type is 'Float' but should be "
                  "'Uint'.",
              }));
}

TEST(QMFxPropValidation, PercentSignsInKeysAndValuesComeOutUnchanged)
{
    // The key holds sequences that look like markers. Filling the message text in several passes
    // would replace the %1 or %2 that came in with the key.
    const OneKeyResult unknownKey = validateOne("viewer", String("a%2b%1c%4"), Variant(1));
    EXPECT_EQ(unknownKey.messages, std::vector<std::string>{"Property viewer::a%2b%1c%4 does not exist."});

    const OneKeyResult value = validateOne("camera", String("projection_type"), Variant("%4%3 100%"));
    EXPECT_EQ(value.messages,
              std::vector<std::string>{"Property camera::projection_type has illegal value. Value is '%4%3 100%', but "
                                       "legal values are 'perspective, ortho'."});

    PropertySetCollection collection;
    collection.addPropertySet(new PropertySet(String("%1%2")));
    std::vector<String> messages;
    EXPECT_FALSE(QMFxPropDefs::Validate(collection, &messages));
    EXPECT_EQ(ascii(messages), std::vector<std::string>{"Property group '%1%2' does not exist."});
}

TEST(QMFxPropValidation, TextOutsideAsciiIsComparedAndQuotedUnchanged)
{
    // The key differs from the existing camera::eye only by its last character, so it must be
    // unknown and not be cut or folded to the known name.
    const String key(u"eye\u00e9");
    const OneKeyResult r = validateOne("camera", key, Variant(1));
    EXPECT_EQ(r.messages, std::vector<std::string>{"Property camera::eye\xC3\xA9 does not exist."});
    // U+2009 is a thin space. It is not trimmed, so the text differs from the legal value ortho.
    // Only the verdict is checked here.
    const OneKeyResult v = validateOne("camera", String("projection_type"), Variant(String(u"ortho\u2009")));
    EXPECT_FALSE(v.valid);
}

TEST(QMFxPropText, FillMarkersInOnePass)
{
    // Inserted text is not scanned again: %1 gives a, %2 gives the text %1, which stays as it is,
    // and the last %1 gives a.
    EXPECT_EQ(QMFxPropFillMarkers(String("%1-%2-%1"), {String("a"), String("%1")}), String("a-%1-a"));
    // With one value there is nothing for %3, so it stays. A percent sign without a number after
    // it is ordinary text.
    EXPECT_EQ(QMFxPropFillMarkers(String("100% %3 %x %"), {String("a")}), String("100% %3 %x %"));
    // All digits after the sign belong to the number: %10 asks for value ten, which is not there,
    // and is not %1 followed by a zero.
    EXPECT_EQ(QMFxPropFillMarkers(String("%10|%1"), {String("a")}), String("%10|a"));
    EXPECT_EQ(QMFxPropFillMarkers(String(""), {String("a")}), String(""));
}

} // namespace

} // namespace test_QMFxPropValidation
