// Request specifications: defaults, copies, and the counted geometry
// references of the result and set requests.
#include "QMOFEMGeometrySpec.h"
#include "QMOFEMResultSpec.h"
#include "QMOFEMSetSpec.h"
#include "qdlObject.h"

#include <gtest/gtest.h>

namespace test_QMOFEMRequestSpecs {

// Checks that request specifications start out unspecified, keep their values when copied, and
// count references to the geometries they hold. The reference tests follow the exact count of each
// geometry through setting, copying, assigning and leaving a block, so an added or removed holder
// changes the numbers further down. A local variable accounts for one reference throughout.
qdl::ref<QMDataFEMGeometry> Geometry(int iID)
{
    qdl::ref<QMDataFEMGeometry> geometry(new QMDataFEMGeometry);
    geometry->SetID(iID);
    return geometry;
}

TEST(QMOFEMRequestSpecs, DefaultsAreUnspecifiedAndCopiesKeepTheValues)
{
    QMFEMGeometrySpec geometry;
    EXPECT_EQ(-1, geometry.GetGeometryID());
    EXPECT_EQ(-1, geometry.GetStateID());
    EXPECT_EQ(-1, geometry.GetFEMModelID());
    geometry.SetGeometryID(1);
    geometry.SetStateID(2);
    geometry.SetFEMModelID(3);
    const QMFEMGeometrySpec geometryCopy(geometry);
    EXPECT_EQ(1, geometryCopy.GetGeometryID());
    EXPECT_EQ(2, geometryCopy.GetStateID());
    EXPECT_EQ(3, geometryCopy.GetFEMModelID());

    const QMFEMResultSpec result;
    // The list copies result into its first element, so both rounds read the defaults through a
    // copy.
    for (const QMFEMResultSpec& r : {result, QMFEMResultSpec(result)}) {
        EXPECT_EQ(-1, r.GetStateID());
        EXPECT_EQ(-1, r.GetFEMModelID());
        EXPECT_EQ(-1, r.GetResultID());
        EXPECT_EQ(-1, r.GetSectionID());
        // The option starts at 1, unlike the IDs, which start at -1.
        EXPECT_EQ(1, r.GetOption());
        EXPECT_EQ(nullptr, r.GetFEMGeometry());
    }
    EXPECT_EQ(-1, QMFEMSetSpec().GetSetID());
    EXPECT_EQ(0, QMFEMSetSpec().GetNumFEMGeometries());
}

TEST(QMOFEMRequestSpecs, AResultSpecCountsItsGeometryAndCopiesTakeTheirOwn)
{
    qdl::ref<QMDataFEMGeometry> first = Geometry(1);
    qdl::ref<QMDataFEMGeometry> second = Geometry(2);
    {
        QMFEMResultSpec spec;
        spec.SetFEMGeometry(first.p());
        spec.SetFEMGeometry(first.p());
        EXPECT_EQ(2, first->refCount());
        spec.SetStateID(4);
        spec.SetResultID(5);
        spec.SetSectionID(6);
        spec.SetFEMModelID(7);
        spec.SetOption(0);
        {
            QMFEMResultSpec copy(spec);
            EXPECT_EQ(3, first->refCount());
            EXPECT_EQ(4, copy.GetStateID());
            EXPECT_EQ(5, copy.GetResultID());
            EXPECT_EQ(6, copy.GetSectionID());
            EXPECT_EQ(7, copy.GetFEMModelID());
            EXPECT_EQ(0, copy.GetOption());
            QMFEMResultSpec assigned;
            assigned.SetFEMGeometry(second.p());
            // Assignment has to drop the old geometry and take the new one: second falls from 2 to
            // 1 and first rises from 3 to 4.
            assigned = copy;
            EXPECT_EQ(1, second->refCount());
            EXPECT_EQ(4, first->refCount());
            // Self-assignment must leave the count at 4; one lost or extra reference would show
            // here.
            assigned = assigned;
            EXPECT_EQ(4, first->refCount());
        }
        // Both copy and assigned are gone, which takes the count from 4 to 2.
        EXPECT_EQ(2, first->refCount());
        spec.SetFEMGeometry(second.p());
        EXPECT_EQ(1, first->refCount());
        EXPECT_EQ(2, second->refCount());
    }
    EXPECT_EQ(1, second->refCount());
}

TEST(QMOFEMRequestSpecs, ASetSpecHoldsItsGeometriesAndFindsTheFirstWithAnID)
{
    qdl::ref<QMDataFEMGeometry> a = Geometry(3);
    qdl::ref<QMDataFEMGeometry> b = Geometry(3);
    qdl::ref<QMDataFEMGeometry> c = Geometry(4);
    QMFEMSetSpec::GeometryArray geometries;
    geometries.Add(a.p());
    // The null entry is kept and counted, hence 3 below, and the search for ID 4 has to pass it.
    geometries.Add(nullptr);
    geometries.Add(b.p());
    {
        QMFEMSetSpec spec;
        spec.SetSetID(8);
        EXPECT_EQ(3, spec.SetFEMGeometries(geometries));
        // Held by the local variable, the geometries array and the spec.
        EXPECT_EQ(3, a->refCount());
        // Geometries a and b share ID 3; the earlier entry wins.
        EXPECT_EQ(a.p(), spec.GetFEMGeometry(3));
        EXPECT_EQ(nullptr, spec.GetFEMGeometry(4));
        QMFEMSetSpec copy(spec);
        EXPECT_EQ(8, copy.GetSetID());
        EXPECT_EQ(4, a->refCount());

        QMFEMSetSpec::GeometryArray others;
        others.Add(c.p());
        // Replaces the copy's list instead of extending it, so a loses one reference while the
        // original spec keeps its own.
        EXPECT_EQ(1, copy.SetFEMGeometries(others));
        EXPECT_EQ(3, a->refCount());
        EXPECT_EQ(c.p(), copy.GetFEMGeometry(4));
        copy = copy;
        EXPECT_EQ(1, copy.GetNumFEMGeometries());
    }
    // The geometries array lives outside the block and still holds a and b, whereas others ended
    // inside it, leaving c with its local reference.
    EXPECT_EQ(2, a->refCount());
    EXPECT_EQ(2, b->refCount());
    EXPECT_EQ(1, c->refCount());
}

} // namespace test_QMOFEMRequestSpecs
