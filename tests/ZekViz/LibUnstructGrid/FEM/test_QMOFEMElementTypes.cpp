// The element-type table and its free functions.
#include "QMOArray.h"
#include "QMOFEMElementTypes.h"
#include "QMOIFS.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test_QMOFEMElementTypes {

namespace {

using namespace qmfemtest;

// Compares the element-type table and the free functions that read it with expected values written
// out by hand. A Row holds what one entry must contain, and kRows is indexed by type code, so its
// order must follow the enum. The first test walks all rows and checks counts, lookups and node
// lists against each other. The later ones pin chosen topology, the results for a failed lookup,
// the answers to bad arguments, and the triangles and polygons built from an element's global node
// numbers.
struct Row {
    const char* name;
    const char* keyword;
    // The columns are independent numbers and can't be derived from one another. A Hexahedron has
    // 12 polygons but 24 polygonConnects, the 6 surfaces times 4 nodes, whereas counting its
    // triangles gives 12 x 3 = 36, as the SurfacePolygonCounts test expects.
    int nodes, corners, polygons, polygonConnects, surfaces, surfaceNodes, edges;
    bool volume;
};

// The table as the file formats and the public API know it, in code order.
const Row kRows[QMFEM_NUM_ELEMENT_TYPES] = {
    {"Beam", "%BEAMS", 2, 2, 1, 2, 0, 0, 1, false},
    {"Beam_3", "%BEAMS_3", 3, 2, 2, 4, 0, 0, 1, false},
    {"Triangle", "%TRIANGLES", 3, 3, 1, 3, 1, 3, 3, false},
    {"Triangle_6", "%TRIANGLES_6", 6, 3, 4, 12, 1, 6, 3, false},
    {"Quad", "%QUADS", 4, 4, 2, 4, 1, 4, 4, false},
    {"Quad_8", "%QUADS_8", 8, 4, 6, 18, 1, 8, 4, false},
    {"Quad_9", "%QUADS_9", 9, 4, 8, 24, 1, 8, 4, false},
    {"Tetrahedron", "%TETRAHEDRONS", 4, 4, 4, 12, 4, 12, 6, true},
    {"Tetrahedron_10", "%TETRAHEDRONS_10", 10, 4, 16, 24, 4, 24, 6, true},
    {"Hexahedron", "%HEXAHEDRONS", 8, 8, 12, 24, 6, 24, 12, true},
    {"Hexahedron_20", "%HEXAHEDRONS_20", 20, 8, 36, 48, 6, 48, 12, true},
    {"Pentahedron", "%PENTAHEDRONS", 6, 6, 8, 18, 5, 18, 9, true},
    {"Pentahedron_15", "%PENTAHEDRONS_15", 15, 6, 26, 36, 5, 36, 9, true},
    {"Brick", "%BRICK", 8, 8, 12, 24, 6, 12, 12, true},
    {"Thick shell", "%THICKSHELL", 8, 8, 12, 24, 6, 12, 12, true},
    {"Shell", "%SHELL", 4, 4, 2, 4, 1, 4, 4, false},
    {"Rigid Shell", "%RIGIDSHELL", 4, 4, 2, 4, 1, 4, 4, false},
    {"Point", "%POINTS", 1, 1, 1, 1, 0, 0, 0, false},
    {"Pyramid", "%PYRAMIDS", 5, 5, 6, 16, 5, 16, 8, true},
    {"Pyramid_13", "%PYRAMIDS_13", 13, 5, 22, 32, 5, 32, 8, true},
    {"Polyhedron", "%POLYHEDRONS", 0, 0, 0, 0, 0, 0, 0, true},
    {"Unknown", "%UNKNOWN", 0, 0, 0, 0, 0, 0, 0, false},
    {"NULL", "NULL", 0, 0, 0, 0, 0, 0, 0, false},
};

// Also used to make codes outside the table, such as -1 and 23, for the precondition test.
QMFEMElementType T(int i) { return static_cast<QMFEMElementType>(i); }

// Copies a node loop so that whole loops can be compared in one check. A null surface becomes an
// empty loop, so a missing surface shows up as a mismatch and isn't dereferenced.
std::vector<int> SurfaceNodes(const QMFEMElementSurface* pSurf)
{
    return pSurf ? std::vector<int>(pSurf->aubNodes, pSurf->aubNodes + pSurf->ubNumNodes) : std::vector<int>();
}

// The index i serves as row number and as type code at once, which holds only while kRows, the
// table and the enum share one order.
TEST(QMOFEMElementTypes, EveryRowHasItsCountsNamesAndConsistentLists)
{
    for (int i = 0; i < QMFEM_NUM_ELEMENT_TYPES; ++i) {
        // Adds the row's name to each failure message, since the checks below look the same for
        // every row.
        SCOPED_TRACE(kRows[i].name);
        const QMFEMElementDescription& d = QMFEM_ELEMENT_DESCRIPTIONS[i];
        const Row& r = kRows[i];
        // The table is indexed directly by type code, so an entry out of place would give another
        // type's data to every caller.
        EXPECT_EQ(d.type, i);
        EXPECT_EQ(d.ubNumNodes, r.nodes);
        EXPECT_EQ(d.ubNumCornerNodes, r.corners);
        EXPECT_EQ(d.ubNumPolygons, r.polygons);
        EXPECT_EQ(d.ubNumPolygonConnects, r.polygonConnects);
        EXPECT_EQ(d.ubNumSurfaces, r.surfaces);
        EXPECT_EQ(d.ubNumSurfaceNodes, r.surfaceNodes);
        EXPECT_EQ(d.ubNumEdges, r.edges);
        EXPECT_EQ(d.bVolumeElement, r.volume);
        // Converted to std::string so that the text is compared and not the pointers.
        EXPECT_EQ(std::string(d.pszName), r.name);
        EXPECT_EQ(std::string(d.pszKeyword), r.keyword);
        EXPECT_EQ(QMFEMIsVolumeElement(T(i)), r.volume);
        EXPECT_TRUE(QMFEMGetElementName(T(i)) == QMString(r.name));
        EXPECT_TRUE(QMFEMGetElementKeyword(T(i)) == QMString(r.keyword));
        // The way back from name and keyword to code works only if no two rows share a text. For
        // the Unknown row a failed name lookup gives the same code as a match, and likewise for
        // the NULL row and its keyword; the lookup test covers the opposite pairs.
        EXPECT_EQ(QMFEMElementTypeFromName(QMString(r.name)), T(i));
        EXPECT_EQ(QMFEMElementTypeFromKeyword(QMString(r.keyword)), T(i));
        // The count functions report a failed check for Polyhedron, whose faces and edges differ
        // from element to element and are kept in the element collection.
        if (i != QMFEM_POLYHEDRONS) {
            EXPECT_EQ(QMFEMGetNumElementNodes(T(i)), r.nodes);
            EXPECT_EQ(QMFEMGetNumElementCornerNodes(T(i)), r.corners);
            EXPECT_EQ(QMFEMGetNumElementPolygons(T(i)), r.polygons);
            EXPECT_EQ(QMFEMGetNumElementPolygonConnects(T(i)), r.polygonConnects);
            EXPECT_EQ(QMFEMGetNumElementSurfaces(T(i)), r.surfaces);
            EXPECT_EQ(QMFEMGetNumElementSurfaceNodes(T(i)), r.surfaceNodes);
            EXPECT_EQ(QMFEMGetNumElementEdges(T(i)), r.edges);
        }

        // Every local node number lies within the element; every polygon of a
        // type with surfaces is a triangle on one of them; a surface's corner
        // loop is its full loop's corner nodes in loop order.
        int iSurfaceNodeSum = 0;
        for (int s = 0; s < d.ubNumSurfaces; ++s) {
            // The full loop includes mid-side nodes, the corner loop doesn't. Both lists are
            // indexed by the same surface number.
            const std::vector<int> full = SurfaceNodes(d.pSurfaces + s);
            const std::vector<int> corner = SurfaceNodes(d.pCornerSurfaces + s);
            iSurfaceNodeSum += static_cast<int>(full.size());
            std::vector<int> cornersOfFull;
            for (int n : full) {
                EXPECT_LT(n, d.ubNumNodes);
                // Works because the types that have surfaces number their corners first. For
                // surface 5 of Hexahedron_20 the loop 0 16 4 15 7 19 3 11 keeps only the numbers
                // below 8, which gives 0 4 7 3. Beam_3 has corners 0 and 2 and would break the
                // rule, but it has no surfaces.
                if (n < d.ubNumCornerNodes) cornersOfFull.push_back(n);
            }
            EXPECT_EQ(cornersOfFull, corner);
        }
        for (int p = 0; p < d.ubNumPolygons; ++p) {
            const QMFEMElementPolygon& poly = d.pPolygons[p];
            for (int k = 0; k < poly.ubNumNodes; ++k) EXPECT_LT(poly.aubNodes[k], d.ubNumNodes);
            // Beams and points have display polygons but no surfaces, so their polygons must carry
            // the no-surface mark and may have fewer than three nodes.
            if (d.ubNumSurfaces > 0) {
                EXPECT_EQ(poly.ubNumNodes, 3);
                EXPECT_LT(poly.ubSurface, d.ubNumSurfaces);
            } else {
                EXPECT_EQ(poly.ubSurface, QMFEM_NO_SURFACE);
            }
        }
        for (int e = 0; e < d.ubNumEdges; ++e) {
            EXPECT_LT(d.pEdges[e].aubNodes[0], d.ubNumNodes);
            EXPECT_LT(d.pEdges[e].aubNodes[1], d.ubNumNodes);
        }
        // The surface-node column matches the lists except where it undercounts.
        if (i == QMFEM_BRICK || i == QMFEM_THICKSHELL) EXPECT_EQ(iSurfaceNodeSum, 24);
        else EXPECT_EQ(iSurfaceNodeSum, r.surfaceNodes);
    }
    // The largest count in the table, from Hexahedron_20. Polyhedron has 0 in its row and so
    // doesn't affect it, although a polyhedron can have more nodes.
    EXPECT_EQ(QMFEMGetMaxNumElementNodes(), 20);
}

TEST(QMOFEMElementTypes, TopologyOfSelectedRows)
{
    // Hexahedron edges in list order, shared by Hexahedron_20, Brick and Thick shell.
    const std::vector<std::pair<int, int>> hexEdges = {{1, 5}, {0, 1}, {0, 4}, {0, 3}, {1, 2}, {2, 6},
                                                       {5, 6}, {4, 5}, {4, 7}, {3, 7}, {6, 7}, {2, 3}};
    // These types number their corners alike, so one edge list serves for all four. Both the order
    // of the edges and the order within each pair are fixed.
    for (QMFEMElementType t : {QMFEM_HEXAHEDRONS, QMFEM_HEXAHEDRONS_20, QMFEM_BRICK, QMFEM_THICKSHELL}) {
        for (int e = 0; e < 12; ++e) {
            const QMFEMElementEdge* pEdge = QMFEMGetElementEdge(t, static_cast<unsigned char>(e));
            // Stops the test here on a null edge, before the next line reads through it.
            ASSERT_TRUE(pEdge);
            EXPECT_EQ(std::make_pair(int(pEdge->aubNodes[0]), int(pEdge->aubNodes[1])), hexEdges[e]);
        }
    }
    // Hexahedron_20: full and corner loops of surface 5.
    EXPECT_EQ(SurfaceNodes(QMFEMGetElementSurface(QMFEM_HEXAHEDRONS_20, 5)),
              (std::vector<int>{0, 16, 4, 15, 7, 19, 3, 11}));
    EXPECT_EQ(SurfaceNodes(QMFEMGetElementCornerSurface(QMFEM_HEXAHEDRONS_20, 5)), (std::vector<int>{0, 4, 7, 3}));
    // Surfaces 0 and 1 of a Pentahedron_15 are triangles with 6 nodes; surface 2 is the first
    // quadrilateral, with 4 corners and 4 mid-side nodes.
    EXPECT_EQ(QMFEMGetNumSurfaceNodes(QMFEM_PENTAHEDRONS_15, 2), 8);
    // Beam_3: two corners (0 and 2), its one edge 0-2, the lines 0-1 and 1-2.
    EXPECT_EQ(QMFEMGetElementEdge(QMFEM_BEAMS_3, 0)->aubNodes[1], 2);
    EXPECT_EQ(QMFEMGetElementPolygon(QMFEM_BEAMS_3, 1)->aubNodes[0], 1);
    EXPECT_EQ(QMFEMGetElementPolygon(QMFEM_BEAMS_3, 1)->aubNodes[1], 2);
    // Quad_9: the centre node 8 is on no surface loop, but on four display triangles.
    EXPECT_EQ(SurfaceNodes(QMFEMGetElementSurface(QMFEM_QUADS_9, 0)), (std::vector<int>{0, 4, 1, 5, 2, 6, 3, 7}));
    int iWithCentre = 0;
    for (int p = 0; p < 8; ++p) {
        const QMFEMElementPolygon* pPoly = QMFEMGetElementPolygon(QMFEM_QUADS_9, static_cast<unsigned char>(p));
        // Each comparison adds 0 or 1, so the sum counts how often node 8 occurs among the 24
        // triangle corners.
        for (int k = 0; k < 3; ++k) iWithCentre += pPoly->aubNodes[k] == 8;
    }
    EXPECT_EQ(iWithCentre, 4);
}

// A failed lookup gives a different code in each direction: QMFEM_UNKNOWN for a name,
// QMFEM_NULL_ELEMENT for a keyword. Callers that test for failure must use the matching one.
TEST(QMOFEMElementTypes, LookupsAreExactAndCaseSensitive)
{
    EXPECT_EQ(QMFEMElementTypeFromName(QMString("Beam_3")), QMFEM_BEAMS_3);
    EXPECT_EQ(QMFEMElementTypeFromName(QMString("beam")), QMFEM_UNKNOWN);
    // A real match, as a miss would give QMFEM_UNKNOWN.
    EXPECT_EQ(QMFEMElementTypeFromName(QMString("NULL")), QMFEM_NULL_ELEMENT);
    EXPECT_EQ(QMFEMElementTypeFromName(QMString()), QMFEM_UNKNOWN);
    EXPECT_EQ(QMFEMGetElementTypeFromName(QMString("Thick shell")), QMFEM_THICKSHELL);
    EXPECT_EQ(QMFEMElementTypeFromKeyword(QMString("%BEAMS")), QMFEM_BEAMS);
    // Again a match and not a miss, because an unmatched keyword gives the null element.
    EXPECT_EQ(QMFEMElementTypeFromKeyword(QMString("%UNKNOWN")), QMFEM_UNKNOWN);
    EXPECT_EQ(QMFEMElementTypeFromKeyword(QMString("BEAMS")), QMFEM_NULL_ELEMENT);
    // Nothing is trimmed: one trailing space is enough to miss.
    EXPECT_EQ(QMFEMGetElementTypeFromKeyword(QMString("%QUADS_8 ")), QMFEM_NULL_ELEMENT);
}

// The texts given to saw are the conditions of the checks inside the functions, so rewording such
// a condition means changing the text here too.
TEST(QMOFEMElementTypes, PreconditionsReportAndGiveNeutralValues)
{
    // Surface 255 is no error; Polyhedron is valid, but has no table topology.
    EXPECT_EQ(QMFEMGetElementSurface(QMFEM_HEXAHEDRONS, 255), nullptr);
    EXPECT_TRUE(QMFEMIsVolumeElement(QMFEM_POLYHEDRONS));
    {
        qdltest::ExpectAsserts expect;
        // A Hexahedron has surfaces 0 to 5, so 6 is the first number out of range.
        EXPECT_EQ(QMFEMGetElementSurface(QMFEM_HEXAHEDRONS, 6), nullptr);
        EXPECT_TRUE(expect.saw("ubSurface < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces"));
    }
    {
        qdltest::ExpectAsserts expect;
        EXPECT_EQ(QMFEMGetNumElementNodes(QMFEM_POLYHEDRONS), 0);
        EXPECT_TRUE(expect.saw("type != QMFEM_POLYHEDRONS && QMFEMIsValidElementType(type)"));
    }
    // Invalid codes never read outside the table.
    for (int iType : {-1, 23, 1000000}) {
        // The table has 23 rows, codes 0 to 22, which makes 23 the first code past its end. Counts
        // come back as 0, pointers as null and the name as a null string.
        qdltest::ExpectAsserts expect;
        EXPECT_FALSE(QMFEMIsValidElementType(T(iType)));
        EXPECT_EQ(QMFEMGetNumElementEdges(T(iType)), 0);
        EXPECT_EQ(QMFEMGetNumSurfaceNodes(T(iType), 0), 0);
        EXPECT_FALSE(QMFEMIsVolumeElement(T(iType)));
        EXPECT_EQ(QMFEMGetElementCornerSurface(T(iType), 0), nullptr);
        EXPECT_EQ(QMFEMGetElementPolygon(T(iType), 0), nullptr);
        EXPECT_EQ(QMFEMGetElementEdge(T(iType), 0), nullptr);
        EXPECT_TRUE(QMFEMGetElementName(T(iType)).IsNull());
        EXPECT_TRUE(expect.saw("QMFEMIsValidElementType(type)"));
    }
    qdltest::ExpectAsserts expect;
    // A Quad has edges 0 to 3 and polygons 0 and 1, so both calls ask for the first number past
    // the end.
    EXPECT_EQ(QMFEMGetElementEdge(QMFEM_QUADS, 4), nullptr);
    EXPECT_EQ(QMFEMGetElementPolygon(QMFEM_QUADS, 2), nullptr);
    EXPECT_TRUE(expect.saw("ubEdge < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumEdges"));
    EXPECT_TRUE(expect.saw("ubPolygon < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumPolygons"));
}

TEST(QMOFEMElementTypes, SurfacePolygonCounts)
{
    // A surf of -1 asks for the whole element. With corner set, a surface counts as one polygon
    // through its corners; otherwise its display triangles are counted.
    struct Case {
        QMFEMElementType type;
        int surf;
        bool corner;
        int polys, connects;
    };
    // Surface 2 of Hexahedron_20 has 8 nodes, drawn as 6 triangles with 18 connects, or as one
    // polygon of 4 corners. Beam_3 has no surface 0, so both counts are 0 there.
    const Case cases[] = {
        {QMFEM_HEXAHEDRONS_20, 2, false, 6, 18}, {QMFEM_HEXAHEDRONS_20, 2, true, 1, 4},
        {QMFEM_BEAMS, -1, false, 1, 2},          {QMFEM_HEXAHEDRONS, -1, false, 12, 36},
        {QMFEM_BRICK, 0, false, 2, 6},           {QMFEM_PYRAMIDS_13, 1, true, 1, 3},
        {QMFEM_QUADS_9, 0, false, 8, 24},        {QMFEM_BEAMS_3, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Started at -1, which is no valid count, so a call that leaves an output unwritten fails
        // even where 0 is expected.
        int iPolys = -1, iConnects = -1;
        QMFEMGetNumSurfacePolygons(c.type, c.surf, &iPolys, &iConnects, c.corner);
        EXPECT_EQ(iPolys, c.polys) << c.type << " " << c.surf;
        EXPECT_EQ(iConnects, c.connects) << c.type << " " << c.surf;
    }
}

TEST(QMOFEMElementTypes, SurfaceNodeStarts)
{
    QMIntArray aiStarts;
    EXPECT_TRUE(QMFEMGetSurfaceNodeStarts(QMFEM_PENTAHEDRONS_15, &aiStarts));
    // Running sums of the surface sizes 6, 6, 8, 8, 8. The total of 36 isn't appended, so there
    // are as many entries as surfaces.
    EXPECT_EQ(Items(aiStarts), (std::vector<int>{0, 6, 12, 20, 28}));
    // Brick: from the lists, not from its surface-node column.
    EXPECT_TRUE(QMFEMGetSurfaceNodeStarts(QMFEM_BRICK, &aiStarts));
    // The array still held the five starts of the call before; the exact match shows that they
    // were replaced.
    EXPECT_EQ(Items(aiStarts), (std::vector<int>{0, 4, 8, 12, 16, 20}));
    QMIntArray aiUntouched;
    aiUntouched.Append(7);
    // A type without surfaces gives false and leaves the caller's array as it was.
    EXPECT_FALSE(QMFEMGetSurfaceNodeStarts(QMFEM_BEAMS, &aiUntouched));
    EXPECT_EQ(Items(aiUntouched), (std::vector<int>{7}));
}

TEST(QMOFEMElementTypes, SurfaceTriangles)
{
    // Global number = local number + 100, so a local number that slips through untranslated is
    // easy to see.
    const int aiGlobal[20] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                              110, 111, 112, 113, 114, 115, 116, 117, 118, 119};
    QMIntArray aiTriangles;
    // Corner loop of surface 2 of a Hexahedron (0 1 5 4): (0, 1, 2) and (0, 2, 3) of the loop.
    EXPECT_EQ(QMFEMGetSurfaceTriangles(&aiTriangles, QMFEM_HEXAHEDRONS, aiGlobal, 2, true), 2);
    // The loop 0 1 5 4 becomes 100 101 105 104, and both triangles start at its first node.
    EXPECT_EQ(Items(aiTriangles), (std::vector<int>{100, 101, 105, 100, 105, 104}));
    aiTriangles.Free();
    // A six-node triangular surface is split into 4 triangles, hence 12 indices below; the first
    // one is local node 2, given as 102.
    EXPECT_EQ(QMFEMGetSurfaceTriangles(&aiTriangles, QMFEM_TETRAHEDRONS_10, aiGlobal, 3, false), 4);
    EXPECT_EQ(aiTriangles.GetNumItems(), 12);
    EXPECT_EQ(aiTriangles.Get(0), 102);
    aiTriangles.Free();
    EXPECT_EQ(QMFEMGetSurfaceTriangles(&aiTriangles, QMFEM_UNKNOWN, aiGlobal, 0, false), 0);
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(QMFEMGetSurfaceTriangles(&aiTriangles, QMFEM_HEXAHEDRONS, aiGlobal, -1, false), 0);
    EXPECT_EQ(QMFEMGetSurfaceTriangles(nullptr, QMFEM_HEXAHEDRONS, aiGlobal, 0, false), 0);
    EXPECT_TRUE(expect.saw("iSurf >= 0"));
    EXPECT_TRUE(expect.saw("pTrianglesIndices"));
}

TEST(QMOFEMElementTypes, ElementPolygonsIntoAFaceSet)
{
    const int aiGlobal[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    QMIFS ifs;
    // Room for 20 polygons and 60 connects, chosen so that the last add of this test runs out.
    ifs.Allocate(20, 60, true, 0, true, false, false);
    // All display polygons of a Hexahedron, then surface 1 as its corner loop.
    EXPECT_TRUE(QMFEMAddElementPolygonsToIFS(QMFEM_HEXAHEDRONS, aiGlobal, &ifs, 7, -1, false));
    EXPECT_TRUE(QMFEMAddElementPolygonsToIFS(QMFEM_HEXAHEDRONS, aiGlobal, &ifs, 7, 1, true));
    // Must hold before polygons 11 and 12 are read below: 12 triangles and one corner loop.
    ASSERT_EQ(ifs.GetNumPolygons(), 13);
    EXPECT_EQ(ifs.GetSourceIndex(12), 7);
    // Two triangles for each of the 6 surfaces, so the twelfth triangle lies on surface 5. The
    // sub-index records the surface, the source index the element number passed in.
    EXPECT_EQ(ifs.GetSourceSubIndex(11), 5);
    EXPECT_EQ(ifs.GetSourceSubIndex(12), 1);
    EXPECT_EQ(ifs.GetNumPolygonVertices(12), 4);
    const int* piLoop = ifs.GetPolygonConnects(12);
    EXPECT_EQ(std::vector<int>(piLoop, piLoop + 4), (std::vector<int>{14, 15, 16, 17}));
    // A Beam_3 drawn by its corners is the line of its two ends.
    EXPECT_TRUE(QMFEMAddElementPolygonsToIFS(QMFEM_BEAMS_3, aiGlobal, &ifs, 8, -1, true));
    EXPECT_EQ(ifs.GetNumPolygonVertices(13), 2);
    EXPECT_EQ(ifs.GetPolygonConnects(13)[1], 12);
    // The line lies on no surface, which the sub-index shows as 255.
    EXPECT_EQ(ifs.GetSourceSubIndex(13), 255);
    // Unknown adds nothing; a face set without room refuses the polygons.
    EXPECT_TRUE(QMFEMAddElementPolygonsToIFS(QMFEM_UNKNOWN, aiGlobal, &ifs, 9, -1, false));
    EXPECT_EQ(ifs.GetNumPolygons(), 14);
    qdltest::ExpectAsserts expect;
    // By now 14 polygons and 36 + 4 + 2 = 42 connects are in use. Another 12 triangles would need
    // 26 polygons and 78 connects, more than was allocated.
    EXPECT_FALSE(QMFEMAddElementPolygonsToIFS(QMFEM_HEXAHEDRONS, aiGlobal, &ifs, 9, -1, false));
    EXPECT_GT(expect.count(), 0u);
    EXPECT_LE(ifs.GetNumConnects(), ifs.GetConnects().GetNumAllocated());
    // Even after a refused add, each polygon must still have its own source index.
    EXPECT_EQ(ifs.GetSourceIndexArray()->GetNumItems(), ifs.GetNumPolygons());
}

} // namespace

} // namespace test_QMOFEMElementTypes
