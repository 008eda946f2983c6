// Cut-plane, iso-surface and iso-volume parameters: defaults, the change
// counter, copies, equality and the search by ID.
#include "QMOCutPlaneParameters.h"
#include "QMOIsoSurfaceParameters.h"
#include "QMOIsoVolumeParameters.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace test_QMOFeatureParameters {

namespace {

// NaN differs from itself under ==, which is what the change counting below depends on.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

void ExpectVisibility(const QMFeatureParameters& p, unsigned char ubMask, unsigned char ubCriterion)
{
    // No test expects 99, so a getter that leaves an output unwritten is caught.
    unsigned char mask = 99, criterion = 99;
    p.GetElementVisibility(&mask, &criterion);
    EXPECT_EQ(mask, ubMask);
    EXPECT_EQ(criterion, ubCriterion);
}

TEST(QMOFeatureParameters, Defaults)
{
    const QMCutPlaneParameters cut;
    EXPECT_EQ(cut.GetID(), -1);
    EXPECT_TRUE(cut.GetName() == L"Cutting plane");
    EXPECT_EQ(cut.GetPoint(), QMVector(0, 0, 0));
    EXPECT_EQ(cut.GetNormal(), QMVector(0, 0, 1));
    // The default is the float 0.1f widened to double. A default written as the double 0.1 would
    // break both this line and the next.
    EXPECT_EQ(cut.GetSpacing(), 0.10000000149011612);
    EXPECT_NE(cut.GetSpacing(), 0.1);
    EXPECT_TRUE(cut.GetRelativeSpacing());
    EXPECT_EQ(cut.GetOffsetI(), 0.5);
    EXPECT_EQ(cut.GetOffsetJ(), 0.5);
    EXPECT_EQ(cut.GetRotation(), 0.0);
    EXPECT_EQ(cut.GetTolerance(), 1e-10);
    EXPECT_TRUE(cut.GetMapScalarFlag());
    EXPECT_FALSE(cut.GetContourFlag());
    EXPECT_FALSE(cut.GetVectorFlag());
    EXPECT_FALSE(cut.GetOption1() || cut.GetOption2() || cut.GetOption3() || cut.GetUncountedFlag());
    EXPECT_EQ(cut.GetMatrices().GetNumItems(), 0);
    EXPECT_EQ(cut.GetMapScalarResultID(), QMResultID(-1, -1));
    EXPECT_EQ(cut.GetContourResultID(), QMResultID(-1, -1));
    EXPECT_EQ(cut.GetVectorResultID(), QMResultID(-1, -1));
    // Construction itself does not count as a change.
    EXPECT_EQ(cut.GetChangeCount(), 0);
    ExpectVisibility(cut, 0, 0);

    const QMIsoSurfaceParameters iso;
    EXPECT_TRUE(iso.GetName() == L"Iso surface");
    EXPECT_EQ(iso.GetIsoValue(), 0.0);
    // Unlike the cutting plane, iso surface and iso volume start with the vector flag on.
    EXPECT_TRUE(iso.GetIsoScalarFlag() && iso.GetMapScalarFlag() && iso.GetVectorFlag());
    EXPECT_FALSE(iso.GetContourFlag());
    EXPECT_EQ(iso.GetIsoScalarResultID(), QMResultID(-1, -1));
    EXPECT_EQ(iso.GetContourResultID(), QMResultID(-1, -1));
    ExpectVisibility(iso, 0, 0);

    const QMIsoVolumeParameters volume;
    EXPECT_TRUE(volume.GetName() == L"Iso volume");
    EXPECT_EQ(volume.GetMinIsoValue(), 0.0);
    EXPECT_EQ(volume.GetMaxIsoValue(), 0.0);
    EXPECT_TRUE(volume.GetIsoScalarFlag() && volume.GetMapScalarFlag() && volume.GetVectorFlag());
    EXPECT_FALSE(volume.GetContourFlag());
    EXPECT_EQ(volume.GetID(), -1);
    EXPECT_EQ(volume.GetChangeCount(), 0);
}

TEST(QMOFeatureParameters, OnlyEffectiveChangesCount)
{
    QMCutPlaneParameters cut;
    // The lambdas capture nothing, so they convert to plain function pointers; kNaN can be used
    // inside them because it lives at namespace scope.
    struct Step {
        const char* what;
        void (*apply)(QMCutPlaneParameters&);
        int counted;
    };
    // All steps act on one object, so their order matters: "same spacing" counts 0 because the
    // step before it stored the same pair. A NaN counts each time since it compares unequal to
    // itself. SetMatrices counts even for an empty list over an empty list, and SetUncountedFlag
    // does not count although the value changes.
    const Step steps[] = {
        {"same point", [](QMCutPlaneParameters& p) { p.SetPoint(QMVector(0, 0, 0)); }, 0},
        {"new point", [](QMCutPlaneParameters& p) { p.SetPoint(QMVector(0, 0, 1)); }, 1},
        {"NaN point", [](QMCutPlaneParameters& p) { p.SetPoint(QMVector(0, kNaN, 1)); }, 1},
        {"NaN point again", [](QMCutPlaneParameters& p) { p.SetPoint(QMVector(0, kNaN, 1)); }, 1},
        {"same name", [](QMCutPlaneParameters& p) { p.SetName(QMString(L"Cutting plane")); }, 0},
        {"new name", [](QMCutPlaneParameters& p) { p.SetName(QMString(L"x")); }, 1},
        {"section ID only", [](QMCutPlaneParameters& p) { p.SetMapScalarResultID(QMResultID(-1, 0)); }, 1},
        {"spacing and flag", [](QMCutPlaneParameters& p) { p.SetSpacing(0.5, false); }, 1},
        {"same spacing", [](QMCutPlaneParameters& p) { p.SetSpacing(0.5, false); }, 0},
        {"mask and criterion", [](QMCutPlaneParameters& p) { p.SetElementVisibility(3, 1); }, 1},
        {"criterion only", [](QMCutPlaneParameters& p) { p.SetElementVisibility(3, 2); }, 1},
        {"same matrices", [](QMCutPlaneParameters& p) { p.SetMatrices(QMMatrix4Array()); }, 1},
        {"uncounted flag", [](QMCutPlaneParameters& p) { p.SetUncountedFlag(true); }, 0},
        {"same tolerance", [](QMCutPlaneParameters& p) { p.SetTolerance(1e-10); }, 0},
        {"option 3", [](QMCutPlaneParameters& p) { p.SetOption3(true); }, 1},
        {"ID 0", [](QMCutPlaneParameters& p) { p.SetID(0); }, 1},
    };
    for (const Step& s : steps) {
        // Taking the difference keeps a wrong count in one step from failing all later ones.
        const int before = cut.GetChangeCount();
        s.apply(cut);
        EXPECT_EQ(cut.GetChangeCount() - before, s.counted) << s.what;
    }
    // The flag is stored even though the counter did not move.
    EXPECT_TRUE(cut.GetUncountedFlag());
    // Mask and criterion are one setting: changing the criterion from 1 to 2 while the mask stays
    // 3 counted as a change.
    ExpectVisibility(cut, 3, 2);
    EXPECT_EQ(cut.GetSpacing(), 0.5);
    EXPECT_FALSE(cut.GetRelativeSpacing());

    QMIsoSurfaceParameters iso;
    iso.SetIsoValue(kNaN);
    iso.SetIsoValue(kNaN);
    iso.SetIsoValue(2.0);
    iso.SetIsoValue(2.0);
    // Two changes for NaN, one for 2.0 and none for its repetition.
    EXPECT_EQ(iso.GetChangeCount(), 3);
    QMIsoVolumeParameters volume;
    volume.SetMinIsoValue(5.0);
    volume.SetMaxIsoValue(1.0); // a minimum above the maximum is taken
    volume.SetMaxIsoValue(1.0);
    // One change for 5.0, one for 1.0 and none for the repeated 1.0. The minimum is neither
    // clamped nor swapped, as the next check shows.
    EXPECT_EQ(volume.GetChangeCount(), 2);
    EXPECT_EQ(volume.GetMinIsoValue(), 5.0);
}

TEST(QMOFeatureParameters, AssertingSettersReportAndStore)
{
    qdltest::ExpectAsserts expect;
    QMCutPlaneParameters cut;
    // The assert reports and does not stop the setter: the odd value is stored and counted like a
    // good one.
    cut.SetID(-3);
    cut.SetSpacing(0.0, true);
    // Compares the complete list, so order matters and any further assert would fail the test.
    EXPECT_EQ(expect.exprs(), std::vector<std::string>({"iID >= 0", "fSpacing > 0.0f"}));
    EXPECT_EQ(cut.GetID(), -3);
    EXPECT_EQ(cut.GetSpacing(), 0.0);
    EXPECT_EQ(cut.GetChangeCount(), 2);

    unsigned char mask = 7;
    // Each output is handled by itself: the null criterion raises its assert, yet the mask is
    // still written, from 7 to the default 0.
    cut.GetElementVisibility(&mask, nullptr);
    cut.GetElementVisibility(nullptr, nullptr);
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(expect.saw("pubElementVisibleMask"));
    EXPECT_TRUE(expect.saw("pubElementVisibleCriterion"));
}

TEST(QMOFeatureParameters, CopiesTakeTheCounterNotTheReferenceCount)
{
    qdl::ref<QMCutPlaneParameters> source(new QMCutPlaneParameters);
    source->SetID(4);
    QMMatrix4Array matrices;
    QMMatrix4 m;
    m.SetIdentity();
    // Growing access adds the first item to an empty list.
    matrices.SetGrow(0, m);
    source->SetMatrices(matrices);

    const QMCutPlaneParameters copy(*source);
    // The reference count belongs to the object and not to its values, so a copy starts at 0
    // although the source is held by a ref.
    EXPECT_EQ(copy.refCount(), 0);
    // One change from SetID and one from SetMatrices; the copy takes over the total instead of
    // starting at 0.
    EXPECT_EQ(copy.GetChangeCount(), 2);
    EXPECT_TRUE(copy == *source);

    qdl::ref<QMCutPlaneParameters> target(new QMCutPlaneParameters);
    // A second holder brings the count of the target to 2. If assignment copied the source's
    // count, the target could be deleted while one of its holders still uses it.
    qdl::ref<QMCutPlaneParameters> second(target);
    *target = *source;
    EXPECT_EQ(target->refCount(), 2);
    EXPECT_TRUE(*target == *source);
    *target = *target; // the matrix list is not assigned to itself
    EXPECT_EQ(target->GetMatrices().GetNumItems(), 1);

    // The same values through a different number of changes differ.
    QMCutPlaneParameters twice;
    // Three changes here against two in the source. ID and matrices end up the same, so the
    // counter alone makes the objects unequal.
    twice.SetID(5);
    twice.SetID(4);
    twice.SetMatrices(matrices);
    EXPECT_FALSE(twice == *source);
}

TEST(QMOFeatureParameters, CutPlaneEquality)
{
    // Every object goes through the same three setters, because the change counter takes part in
    // the comparison and a different history would hide what is being tested.
    auto make = [](const QMVector& point, const QMVector& normal, double spacing) {
        QMCutPlaneParameters p;
        p.SetPoint(point);
        p.SetNormal(normal);
        p.SetSpacing(spacing, true);
        return p;
    };
    // The plane is z = 2. Its point may move within the plane, and its normal may change length or
    // sign, without breaking equality. A spacing that is off by 1e-14 still matches, one that is
    // off by 1e-4 does not.
    const QMCutPlaneParameters base = make(QMVector(1, 1, 2), QMVector(0, 0, 2), 0.1);
    EXPECT_TRUE(base == make(QMVector(5, -3, 2), QMVector(0, 0, -1), 0.1)); // same plane, flipped normal
    EXPECT_TRUE(base == make(QMVector(1, 1, 2), QMVector(0, 0, 2), 0.10000000000001));
    EXPECT_FALSE(base == make(QMVector(1, 1, 2), QMVector(0, 0, 2), 0.1001));
    EXPECT_FALSE(base == make(QMVector(1, 1, 2.5), QMVector(0, 0, 2), 0.1));
    EXPECT_FALSE(base == make(QMVector(1, 1, 2), QMVector(0, 1, 2), 0.1));

    QMCutPlaneParameters flagged = base;
    flagged.SetUncountedFlag(true);
    // With equal counters, the inequality that follows must come from the flag itself.
    EXPECT_EQ(flagged.GetChangeCount(), base.GetChangeCount());
    EXPECT_TRUE(flagged != base);

    QMCutPlaneParameters other = base;
    QMMatrix4Array matrices;
    // Setting an empty list looks idle but raises the counter by one, level with withMatrix. What
    // differs is then the list content and not the counter.
    other.SetMatrices(matrices);
    QMCutPlaneParameters withMatrix = base;
    matrices.SetGrow(0, QMMatrix4(2.0));
    withMatrix.SetMatrices(matrices);
    EXPECT_TRUE(other != withMatrix);
}

TEST(QMOFeatureParameters, IsoEquality)
{
    QMIsoSurfaceParameters a, b;
    a.SetIsoValue(0.1);
    // The iso value too is compared with a tolerance; the gap here is 1e-14.
    b.SetIsoValue(0.10000000000001);
    EXPECT_TRUE(a == b);
    // The two result IDs differ just in their second number. Each object has been changed twice,
    // so the counters agree.
    b.SetContourResultID(QMResultID(1, 0));
    a.SetContourResultID(QMResultID(1, 1));
    EXPECT_TRUE(a != b);

    QMIsoVolumeParameters v, w;
    v.SetMaxIsoValue(3.0);
    w.SetMaxIsoValue(3.0);
    EXPECT_TRUE(v == w);
    // Each object turns off one flag, which keeps the counters equal and leaves the flags as the
    // difference.
    v.SetIsoScalarFlag(false);
    w.SetVectorFlag(false);
    EXPECT_TRUE(v != w);
}

TEST(QMOFeatureParameters, FindByIDGivesTheFirstMatch)
{
    QMIsoSurfaceParameters a, b, c;
    a.SetID(1);
    b.SetID(7);
    c.SetID(7);
    QMIsoSurfaceParametersArray array;
    array.Add(&a);
    // A null entry keeps its place and is skipped by the search.
    array.Add(nullptr);
    array.Add(&b);
    array.Add(&c);
    // Two entries carry ID 7, at index 2 and 3; the lower index is returned, and the null at index
    // 1 is counted.
    EXPECT_EQ(array.FindByID(7), 2);
    EXPECT_EQ(array.FindByID(1), 0);
    EXPECT_EQ(array.FindByID(3), -1);
    EXPECT_EQ(QMIsoSurfaceParametersArray().FindByID(-1), -1);

    QMCutPlaneParameters cut;
    QMCutPlaneParametersArray cuts;
    cuts.Add(&cut);
    // The default ID -1 can be searched for like any other. The result 0 is an index, whereas -1
    // as a result means not found.
    EXPECT_EQ(cuts.FindByID(-1), 0);
    QMIsoVolumeParameters volume;
    volume.SetID(2);
    QMIsoVolumeParametersArray volumes;
    volumes.Add(&volume);
    EXPECT_EQ(volumes.FindByID(2), 0);
}

} // namespace

} // namespace test_QMOFeatureParameters
