// Beam cross sections: the factory, parameter lists, values, scaling and
// outer sizes.
#include "QMOBeamCrossSection.h"
#include "QMOBeamCrossSectionChannel.h"
#include "QMOBeamCrossSectionCone.h"
#include "QMOBeamCrossSectionL.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test_QMOBeamCrossSection {

namespace {

typedef std::unique_ptr<QMBeamCrossSection> SectionPtr;

QMFloatArray Floats(const std::vector<float>& values)
{
    QMFloatArray a;
    for (float v : values) a.Append(v);
    return a;
}

std::vector<float> ToVector(const QMFloatArray& a)
{
    std::vector<float> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a.Get(i));
    return v;
}

// A null conversion result becomes an empty string here, because building a std::string from a
// null character pointer is undefined.
std::string Text(QMString s)
{
    const QMAsciiText text = s.ToAscii();
    return text.IsNull() ? std::string() : std::string(text.c_str());
}

// GetParameters fills names and values together, so the values are fetched as well and then
// dropped. The names come back with the two offsets first, followed by the section's own
// parameters.
std::vector<std::string> Names(const QMBeamCrossSection& section)
{
    QMStringArray asNames;
    QMFloatArray afValues;
    section.GetParameters(&asNames, &afValues);
    std::vector<std::string> names;
    for (int i = 0; i < asNames.GetNumItems(); ++i) names.push_back(Text(asNames.Get(i)));
    return names;
}

// Each row's position equals its type code. The number of names also decides how many values the
// factory test passes, so a missing name shortens the value list as well.
const struct {
    int iType;
    std::vector<std::string> names; // after "OffsetY", "OffsetZ"
} kSectionTable[] = {
    {0, {"Height", "WidthTop", "ThicknessTop", "ThicknessWeb", "WidthBottom", "ThicknessBottom"}},
    {1, {"OuterDiameter", "Thickness"}},
    {2, {"Height", "Width", "ThicknessTop", "ThicknessWebs", "ThicknessBottom"}},
    {3, {"OuterDiameter"}},
    {4, {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}},
    {5, {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}},
    {6, {"Height", "WidthTop", "WidthBottom"}},
    {7,
     {"Height", "ThicknessWeb", "WidthTop", "WidthTopPos", "ThicknessTop", "WidthBottom", "WidthBottomPos",
      "ThicknessBottom"}},
    {8, {"OuterDiameter1", "OuterDiameter2"}},
};

// Values 1, 2, 3, ... in the order of GetParameters, for a section of the type.
std::vector<float> CountingValues(size_t numOwn)
{
    std::vector<float> v;
    // The extra 2 makes room for OffsetY and OffsetZ, which lead the list. A cone with two own
    // parameters therefore gets 1, 2, 3, 4.
    for (size_t i = 0; i < 2 + numOwn; ++i) v.push_back(static_cast<float>(i + 1));
    return v;
}

// The values are all different, so two parameters swapped between reading and listing would show
// up. They are also whole numbers, which lets the integer Orientation of types 4 and 5 come back
// unchanged as 7.
TEST(QMOBeamCrossSection, FactoryMakesEveryTypeWithItsParameters)
{
    for (const auto& c : kSectionTable) {
        SCOPED_TRACE(c.iType);
        const std::vector<float> values = CountingValues(c.names.size());
        SectionPtr section(QMCreateBeamCrossSection(c.iType, Floats(values)));
        ASSERT_TRUE(section);
        EXPECT_EQ(section->GetExpansionType(), 0);
        EXPECT_EQ(section->GetSubType(), c.iType);

        std::vector<std::string> names{"OffsetY", "OffsetZ"};
        names.insert(names.end(), c.names.begin(), c.names.end());
        EXPECT_EQ(Names(*section), names);

        // A list in the order of GetParameters sets every parameter.
        EXPECT_EQ(section->GetOffsetY(), 1.0f);
        EXPECT_EQ(section->GetOffsetZ(), 2.0f);
        // The own values leave out the two offsets, so they match the list from its third entry
        // on.
        EXPECT_EQ(ToVector(section->GetOwnValues()), std::vector<float>(values.begin() + 2, values.end()));
        QMStringArray asNames;
        QMFloatArray afValues;
        section->GetParameters(&asNames, &afValues);
        EXPECT_EQ(ToVector(afValues), values);
    }
}

// Codes outside the table give a null pointer silently, but -999 also raises an assert. The first
// group is checked for zero asserts before -999 is tried, since the recorder keeps counting across
// calls.
TEST(QMOBeamCrossSection, FactoryRefusesOtherCodes)
{
    qdltest::ExpectAsserts asserts;
    for (int iType : {9, -1, 100}) EXPECT_EQ(QMCreateBeamCrossSection(iType, Floats({})), nullptr);
    EXPECT_EQ(asserts.count(), 0u);

    EXPECT_EQ(QMCreateBeamCrossSection(-999, Floats({})), nullptr);
    const std::vector<std::string> seen = asserts.exprs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("Unhandled cross section type"), std::string::npos) << seen[0];
}

TEST(QMOBeamCrossSection, NewSectionsListZerosAndAppendToTheirLists)
{
    QMBeamCrossSectionChannel channel;
    QMStringArray asNames;
    QMFloatArray afValues;
    asNames.Append(QMString("Earlier"));
    afValues.Append(5.0f);
    channel.GetParameters(&asNames, &afValues);
    // One earlier entry, two offsets and five own parameters make 8, with Orientation last at
    // index 7. Replacing the list instead of appending would give 7.
    ASSERT_EQ(asNames.GetNumItems(), 8);
    EXPECT_EQ(Text(asNames.Get(0)), "Earlier");
    EXPECT_EQ(Text(asNames.Get(7)), "Orientation");
    EXPECT_EQ(ToVector(afValues), (std::vector<float>{5, 0, 0, 0, 0, 0, 0, 0}));
}

// Negative fractions tell truncation from rounding down: -0.5 becomes 0 and -1.7 becomes -1, where
// a floor would give -1 and -2.
TEST(QMOBeamCrossSection, OrientationIsTruncatedTowardZero)
{
    const struct {
        float fValue;
        int iOrientation;
    } cases[] = {{1.9f, 1}, {-0.5f, 0}, {2.0f, 2}, {-1.7f, -1}};
    for (const auto& c : cases) {
        QMBeamCrossSectionL section;
        section.SetValues(Floats({0, 0, 10, 4, 1, 1, c.fValue}));
        EXPECT_EQ(section.GetOrientation(), c.iOrientation) << c.fValue;
        // Orientation is entry 6 of the full list and entry 4 of the own values, once the two
        // offsets are taken off. It reads back as the truncated number, not as the float that was
        // passed in.
        EXPECT_EQ(section.GetOwnValues().Get(4), static_cast<float>(c.iOrientation));
    }
}

// The required count is two offsets plus the own parameters, such as 2 + 6 = 8 for type 0 and 2 +
// 8 = 10 for type 7. A short list is reported once, and the section is still created.
TEST(QMOBeamCrossSection, ShortValueListIsReportedAndOnlyItsValuesRead)
{
    const struct {
        int iType;
        const char* szCondition;
    } cases[] = {{0, "afValues.GetNumItems() >= 8"}, {1, "afValues.GetNumItems() >= 4"},
                 {2, "afValues.GetNumItems() >= 7"}, {7, "afValues.GetNumItems() >= 10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iType);
        qdltest::ExpectAsserts asserts;
        SectionPtr section(QMCreateBeamCrossSection(c.iType, Floats({4, 5, 6})));
        ASSERT_TRUE(section);
        EXPECT_EQ(asserts.exprs(), std::vector<std::string>{c.szCondition});
        EXPECT_EQ(section->GetOffsetY(), 4.0f);
        EXPECT_EQ(section->GetOffsetZ(), 5.0f);
        // With the list 4, 5, 6 the offsets use up the first two entries, so 6 lands in the first
        // own parameter. The others keep their initial zero.
        const std::vector<float> own = ToVector(section->GetOwnValues());
        EXPECT_EQ(own[0], 6.0f);
        for (size_t i = 1; i < own.size(); ++i) EXPECT_EQ(own[i], 0.0f);
    }
}

// Sections of types 0 and 4 report -1 as outer size. Type 1 reports its scaled diameter, 10 * 2 =
// 20, while type 3 reports half of it, 10. The cone reports the larger of its two scaled
// diameters, so 4, 6 and 6, 4 both give 12.
TEST(QMOBeamCrossSection, ScaleAndOuterSize)
{
    const struct {
        int iType;
        std::vector<float> values;
        float fOuterSize; // after scaling by 2
    } cases[] = {
        {0, {1, 2, 10, 8, 1, 1, 6, 1}, -1},
        {1, {1, 2, 10, 1}, 20},
        {3, {1, 2, 10}, 10},
        {4, {1, 2, 10, 8, 1, 1, 1}, -1},
        {8, {1, 2, 4, 6}, 12},
        {8, {1, 2, 6, 4}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iType);
        SectionPtr section(QMCreateBeamCrossSection(c.iType, Floats(c.values)));
        ASSERT_TRUE(section);
        section->Scale(2.0f);
        EXPECT_EQ(section->GetOuterSize(), c.fOuterSize);
        QMStringArray asNames;
        QMFloatArray afValues;
        section->GetParameters(&asNames, &afValues);
        for (int i = 0; i < afValues.GetNumItems(); ++i) {
            // Orientation is a choice and not a length, so scaling must leave it alone. All other
            // parameters, the offsets included, are doubled.
            const bool bOrientation = Text(asNames.Get(i)) == "Orientation";
            EXPECT_EQ(afValues.Get(i), c.values[i] * (bOrientation ? 1.0f : 2.0f)) << i;
        }
    }
    // The slice count is not a length either: it stays at 8 after scaling by 3.
    QMBeamCrossSectionCone cone;
    cone.Scale(3.0f);
    EXPECT_EQ(cone.GetNumSlices(), 8);
}

} // namespace

} // namespace test_QMOBeamCrossSection
