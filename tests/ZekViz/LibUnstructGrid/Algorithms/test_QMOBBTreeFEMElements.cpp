// The element tree over a finite-element part: leaves from element boxes and
// the search for the element under a point.
#include "QMOBBTreeFEMElements.h"
#include "QMOBoundingBox.h"
#include "qdlTestSupport.h"
#include "../FEM/test_QMOFEMGeometryModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace test_QMOBBTreeFEMElements {

namespace {

using namespace qmfemgeo;

TEST(QMOBBTreeFEMElements, FindsTheElementUnderRandomPointsOfAGrid)
{
    const int nx = 6, ny = 5, nz = 4;
    Model m;
    AddHexGrid(m, nx, ny, nz);
    QMAABBFEMElementsTree tree(&m.elements, &m.nodes);
    EXPECT_TRUE(tree.GetUseLeafGroups());
    EXPECT_EQ(tree.GetLeafGroupThreshold(), 33);
    tree.BuildTree();
    EXPECT_EQ(tree.GetNumLeaves(), nx * ny * nz);
    QMBoundingBox box;
    EXPECT_TRUE(tree.GetBoundingBox(&box));
    EXPECT_EQ(box, QMBoundingBox(0, 0, 0, nx, ny, nz));

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> cell(0.05, 0.95);
    for (int n = 0; n < 200; ++n) {
        const int i = static_cast<int>(rng() % nx), j = static_cast<int>(rng() % ny), k = static_cast<int>(rng() % nz);
        const QMVector p(i + cell(rng), j + cell(rng), k + cell(rng));
        int iElement = -1;
        ASSERT_TRUE(tree.FindElement(p, &iElement, 1e-12));
        EXPECT_EQ(iElement, i + nx * (j + ny * k));
    }

    // A hit without an output; a miss leaves the output alone.
    EXPECT_TRUE(tree.FindElement(QMVector(0.5, 0.5, 0.5), nullptr, 1e-12));
    int iUntouched = 77;
    EXPECT_FALSE(tree.FindElement(QMVector(-0.5, 0.5, 0.5), &iUntouched, 1e-12));
    EXPECT_FALSE(tree.FindElement(QMVector(3.5, 2.5, 4.1), &iUntouched, 0.05));
    EXPECT_EQ(iUntouched, 77);
    // Within the tolerance of the top face.
    EXPECT_TRUE(tree.FindElement(QMVector(3.5, 2.5, 4.1), &iUntouched, 0.2));
    EXPECT_EQ(iUntouched, 3 + nx * (2 + ny * 3));
}

TEST(QMOBBTreeFEMElements, SkipsShellsAndElementsOutsideTheNodeSet)
{
    Model m;
    m.AddElement(QMFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 99}); // node 99 does not exist
    AddUnitElement(m, QMFEM_QUADS, QMVector(0, 0, 0.5));       // a shell through the cube
    AddUnitElement(m, QMFEM_HEXAHEDRONS);
    QMAABBFEMElementsTree tree(&m.elements, &m.nodes);
    tree.BuildTree();
    QMBoundingBox box;
    EXPECT_TRUE(tree.GetBoundingBox(&box));
    EXPECT_EQ(box, QMBoundingBox(0, 0, 0, 1, 1, 1));
    int iElement = -1;
    EXPECT_TRUE(tree.FindElement(QMVector(0.5, 0.5, 0.5), &iElement, 1e-12));
    EXPECT_EQ(iElement, 2);
}

TEST(QMOBBTreeFEMElements, TheFirstElementInWalkOrderWins)
{
    // Three coincident cubes: the equal centres leave slots 1, 2, 0 with the
    // split after slot 1. As a group on the left, 1 and 2 come first; as
    // leaves, the left pair swaps again and 2 comes first.
    Model m;
    for (int i = 0; i < 3; ++i) AddUnitElement(m, QMFEM_HEXAHEDRONS);
    QMAABBFEMElementsTree tree(&m.elements, &m.nodes);
    tree.BuildTree();
    int iElement = -1;
    EXPECT_TRUE(tree.FindElement(QMVector(0.5, 0.5, 0.5), &iElement, 1e-12));
    EXPECT_EQ(iElement, 1);
    tree.SetUseLeafGroups(false);
    tree.BuildTree();
    EXPECT_TRUE(tree.FindElement(QMVector(0.5, 0.5, 0.5), &iElement, 1e-12));
    EXPECT_EQ(iElement, 2);
}

TEST(QMOBBTreeFEMElements, AnswersForTheCoordinatesOfTheLastBuild)
{
    Model m;
    AddUnitElement(m, QMFEM_TETRAHEDRONS);
    QMAABBFEMElementsTree tree(&m.elements, &m.nodes);
    int iElement = -1;
    EXPECT_FALSE(tree.FindElement(QMVector(0.1, 0.1, 0.1), &iElement, 1e-12));
    tree.BuildTree();
    EXPECT_TRUE(tree.FindElement(QMVector(0.1, 0.1, 0.1), &iElement, 1e-12));
    m.nodes.Translate(QMVector(10, 0, 0));
    // The tree still holds the old box; the element test sees the moved nodes.
    EXPECT_FALSE(tree.FindElement(QMVector(10.1, 0.1, 0.1), &iElement, 1e-12));
    tree.BuildTree();
    EXPECT_TRUE(tree.FindElement(QMVector(10.1, 0.1, 0.1), &iElement, 1e-12));

    QMAABBFEMElementsTree none(nullptr, &m.nodes);
    qdltest::ExpectAsserts expect;
    none.BuildTree();
    EXPECT_TRUE(expect.saw("m_pElements && m_pNodes"));
    EXPECT_EQ(none.GetNumLeaves(), 0);
}

} // namespace

} // namespace test_QMOBBTreeFEMElements
