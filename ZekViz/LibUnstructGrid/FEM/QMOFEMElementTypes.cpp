// The element-type table and its free functions.
#include "QMOFEMElementTypes.h"

#include "QMOArray.h"
#include "QMOIFS.h"
#include "qdlAssert.h"

namespace {

// Marks polygons that belong to no surface, as in the beam and point lists. Each polygon record
// below holds its surface number, its node count and then local node numbers, which callers
// translate through the element's own node list.
constexpr unsigned char NS = QMFEM_NO_SURFACE;

// ---------------------------------------------------------------------------
// Display polygons
// ---------------------------------------------------------------------------

const QMFEMElementPolygon kBeamPolygons[] = {{NS, 2, {0, 1}}};
// Node 1 lies between the ends here, so the beam is drawn as two lines, 0-1 and 1-2. The ends are
// local nodes 0 and 2, not 0 and 1, which is why corner-only drawing treats this type separately.
const QMFEMElementPolygon kBeam3Polygons[] = {{NS, 2, {0, 1}}, {NS, 2, {1, 2}}};
const QMFEMElementPolygon kPointPolygons[] = {{NS, 1, {0}}};
const QMFEMElementPolygon kTrianglePolygons[] = {{0, 3, {0, 1, 2}}};
// Nodes 3, 4 and 5 sit on the sides 0-1, 1-2 and 2-0. Three triangles cut off the corners and {3,
// 4, 5} fills the middle.
const QMFEMElementPolygon kTriangle6Polygons[] = {
    {0, 3, {0, 3, 5}}, {0, 3, {3, 1, 4}}, {0, 3, {4, 2, 5}}, {0, 3, {3, 4, 5}}};
const QMFEMElementPolygon kQuadPolygons[] = {{0, 3, {0, 1, 2}}, {0, 3, {0, 2, 3}}};
// Nodes 4 to 7 sit on the sides 0-1, 1-2, 2-3 and 3-0. Four triangles cut off the corners, and the
// remaining inner quad 4-5-6-7 is split along 5-7.
const QMFEMElementPolygon kQuad8Polygons[] = {{0, 3, {0, 4, 7}}, {0, 3, {4, 1, 5}}, {0, 3, {5, 2, 6}},
                                              {0, 3, {6, 3, 7}}, {0, 3, {4, 5, 7}}, {0, 3, {5, 6, 7}}};
// The first four triangles are those of the 8-node quad; the inner quad is split into four
// triangles that meet at centre node 8, so the centre value shows in the display.
const QMFEMElementPolygon kQuad9Polygons[] = {{0, 3, {0, 4, 7}}, {0, 3, {4, 1, 5}}, {0, 3, {5, 2, 6}},
                                              {0, 3, {6, 3, 7}}, {0, 3, {4, 8, 7}}, {0, 3, {4, 5, 8}},
                                              {0, 3, {5, 6, 8}}, {0, 3, {6, 7, 8}}};
// The surface number of each polygon must match the position of the same face in the surface list,
// because callers select polygons by that number. Here polygon 2, {1, 2, 3}, carries surface 2,
// which is also {1, 2, 3} in kTetraSurfaces.
const QMFEMElementPolygon kTetraPolygons[] = {
    {0, 3, {0, 2, 1}}, {1, 3, {0, 1, 3}}, {2, 3, {1, 2, 3}}, {3, 3, {0, 3, 2}}};
// Each face is cut like the 6-node triangle, giving 4 faces x 4 triangles = 16 polygons. A changed
// number of rows needs the matching polygon count in the description table, since loops run to
// that count and not to the array size.
const QMFEMElementPolygon kTetra10Polygons[] = {
    {0, 3, {0, 6, 4}}, {0, 3, {6, 5, 4}}, {0, 3, {6, 2, 5}}, {0, 3, {4, 5, 1}},
    {1, 3, {0, 4, 7}}, {1, 3, {4, 8, 7}}, {1, 3, {4, 1, 8}}, {1, 3, {7, 8, 3}},
    {2, 3, {1, 5, 8}}, {2, 3, {5, 9, 8}}, {2, 3, {5, 2, 9}}, {2, 3, {8, 9, 3}},
    {3, 3, {2, 6, 9}}, {3, 3, {6, 7, 9}}, {3, 3, {6, 0, 7}}, {3, 3, {9, 7, 3}}};
// Two triangles per face, both starting at the first node of the face loop: surface 2 with loop 0,
// 1, 5, 4 becomes {0, 1, 5} and {0, 5, 4}.
const QMFEMElementPolygon kHexaPolygons[] = {
    {0, 3, {0, 3, 2}}, {0, 3, {0, 2, 1}}, {1, 3, {4, 5, 6}}, {1, 3, {4, 6, 7}},
    {2, 3, {0, 1, 5}}, {2, 3, {0, 5, 4}}, {3, 3, {1, 2, 6}}, {3, 3, {1, 6, 5}},
    {4, 3, {2, 3, 7}}, {4, 3, {2, 7, 6}}, {5, 3, {0, 4, 7}}, {5, 3, {0, 7, 3}}};
// Six triangles per face, 36 in all. Nodes 8 to 11 lie on the sides of face 0, 12 to 15 on those
// of face 1, and 16 to 19 on the edges 0-4, 1-5, 2-6 and 3-7.
const QMFEMElementPolygon kHexa20Polygons[] = {
    {0, 3, {3, 10, 11}},  {0, 3, {10, 9, 11}},  {0, 3, {10, 2, 9}},   {0, 3, {11, 8, 0}},
    {0, 3, {11, 9, 8}},   {0, 3, {8, 9, 1}},    {1, 3, {4, 12, 15}},  {1, 3, {12, 13, 15}},
    {1, 3, {12, 5, 13}},  {1, 3, {15, 14, 7}},  {1, 3, {15, 13, 14}}, {1, 3, {14, 13, 6}},
    {2, 3, {0, 8, 16}},   {2, 3, {8, 17, 16}},  {2, 3, {8, 1, 17}},   {2, 3, {16, 12, 4}},
    {2, 3, {16, 17, 12}}, {2, 3, {12, 17, 5}},  {3, 3, {1, 9, 17}},   {3, 3, {9, 18, 17}},
    {3, 3, {9, 2, 18}},   {3, 3, {17, 13, 5}},  {3, 3, {17, 18, 13}}, {3, 3, {13, 18, 6}},
    {4, 3, {2, 10, 18}},  {4, 3, {10, 19, 18}}, {4, 3, {10, 3, 19}},  {4, 3, {18, 14, 6}},
    {4, 3, {18, 19, 14}}, {4, 3, {14, 19, 7}},  {5, 3, {3, 11, 19}},  {5, 3, {11, 16, 19}},
    {5, 3, {11, 0, 16}},  {5, 3, {19, 15, 7}},  {5, 3, {19, 16, 15}}, {5, 3, {15, 16, 4}}};
const QMFEMElementPolygon kPentaPolygons[] = {{0, 3, {0, 2, 1}}, {1, 3, {3, 4, 5}}, {2, 3, {0, 1, 4}},
                                              {2, 3, {0, 4, 3}}, {3, 3, {1, 2, 5}}, {3, 3, {1, 5, 4}},
                                              {4, 3, {0, 3, 5}}, {4, 3, {0, 5, 2}}};
// The two triangular faces take 4 triangles each and the three quad faces 6 each: 2 x 4 + 3 x 6 =
// 26, the polygon count in the description table.
const QMFEMElementPolygon kPenta15Polygons[] = {
    {0, 3, {0, 8, 6}},    {0, 3, {8, 7, 6}},   {0, 3, {8, 2, 7}},   {0, 3, {6, 7, 1}},    {1, 3, {5, 11, 10}},
    {1, 3, {11, 9, 10}},  {1, 3, {11, 3, 9}},  {1, 3, {10, 9, 4}},  {2, 3, {0, 6, 12}},   {2, 3, {6, 1, 13}},
    {2, 3, {12, 6, 9}},   {2, 3, {6, 13, 9}},  {2, 3, {12, 9, 3}},  {2, 3, {9, 13, 4}},   {3, 3, {1, 7, 13}},
    {3, 3, {7, 2, 14}},   {3, 3, {13, 7, 10}}, {3, 3, {7, 14, 10}}, {3, 3, {13, 10, 4}},  {3, 3, {10, 14, 5}},
    {4, 3, {2, 8, 14}},   {4, 3, {8, 0, 12}},  {4, 3, {14, 8, 11}}, {4, 3, {8, 12, 11}},  {4, 3, {14, 11, 5}},
    {4, 3, {11, 12, 3}}};
const QMFEMElementPolygon kPyramidPolygons[] = {{0, 3, {0, 3, 2}}, {0, 3, {0, 2, 1}}, {1, 3, {0, 1, 4}},
                                                {2, 3, {1, 2, 4}}, {3, 3, {2, 3, 4}}, {4, 3, {0, 4, 3}}};
// The quad base takes 6 triangles and the four sides 4 each: 6 + 4 x 4 = 22. Nodes 5 to 8 lie on
// the base sides, 9 to 12 on the edges up to node 4.
const QMFEMElementPolygon kPyramid13Polygons[] = {
    {0, 3, {1, 5, 6}},   {0, 3, {5, 8, 6}},   {0, 3, {5, 0, 8}},   {0, 3, {6, 7, 2}},   {0, 3, {6, 8, 7}},
    {0, 3, {7, 8, 3}},   {1, 3, {0, 5, 9}},   {1, 3, {5, 10, 9}},  {1, 3, {5, 1, 10}},  {1, 3, {9, 10, 4}},
    {2, 3, {1, 6, 10}},  {2, 3, {6, 11, 10}}, {2, 3, {6, 2, 11}},  {2, 3, {10, 11, 4}}, {3, 3, {2, 7, 11}},
    {3, 3, {7, 12, 11}}, {3, 3, {7, 3, 12}},  {3, 3, {11, 12, 4}}, {4, 3, {3, 8, 12}},  {4, 3, {8, 9, 12}},
    {4, 3, {8, 0, 9}},   {4, 3, {12, 9, 4}}};

// ---------------------------------------------------------------------------
// Surfaces (full loops; the linear rows' loops are their corner loops too)
// ---------------------------------------------------------------------------

const QMFEMElementSurface kTriangleSurfaces[] = {{3, {0, 1, 2}}};
// Full loops of quadratic types alternate corner and mid-side nodes in walking order: 0, 3, 1, 4,
// 2, 5. Taking each second node from the start gives the corner loop 0, 1, 2.
const QMFEMElementSurface kTriangle6Surfaces[] = {{6, {0, 3, 1, 4, 2, 5}}};
const QMFEMElementSurface kQuadSurfaces[] = {{4, {0, 1, 2, 3}}};
// Also serves the 9-node quad, whose centre node 8 is on no side and so is missing from its
// surface loop; that is why that type has 9 nodes but 8 surface nodes.
const QMFEMElementSurface kQuad8Surfaces[] = {{8, {0, 4, 1, 5, 2, 6, 3, 7}}};
// Neighbouring faces run along their shared edge in opposite directions: face 0 goes 1 to 0, face
// 1 goes 0 to 1. This keeps the winding of a volume element's faces consistent, so a loop must not
// be reversed on its own.
const QMFEMElementSurface kTetraSurfaces[] = {{3, {0, 2, 1}}, {3, {0, 1, 3}}, {3, {1, 2, 3}}, {3, {0, 3, 2}}};
const QMFEMElementSurface kTetra10Surfaces[] = {
    {6, {0, 6, 2, 5, 1, 4}}, {6, {0, 4, 1, 8, 3, 7}}, {6, {1, 5, 2, 9, 3, 8}}, {6, {0, 7, 3, 9, 2, 6}}};
const QMFEMElementSurface kHexaSurfaces[] = {{4, {0, 3, 2, 1}}, {4, {4, 5, 6, 7}}, {4, {0, 1, 5, 4}},
                                             {4, {1, 2, 6, 5}}, {4, {2, 3, 7, 6}}, {4, {0, 4, 7, 3}}};
const QMFEMElementSurface kHexa20Surfaces[] = {
    {8, {0, 11, 3, 10, 2, 9, 1, 8}},  {8, {4, 12, 5, 13, 6, 14, 7, 15}}, {8, {0, 8, 1, 17, 5, 12, 4, 16}},
    {8, {1, 9, 2, 18, 6, 13, 5, 17}}, {8, {2, 10, 3, 19, 7, 14, 6, 18}}, {8, {0, 16, 4, 15, 7, 19, 3, 11}}};
// Faces of one element can differ in node count: two loops of 3 come first, then three of 4. Code
// that walks them has to read the count of each record.
const QMFEMElementSurface kPentaSurfaces[] = {
    {3, {0, 2, 1}}, {3, {3, 4, 5}}, {4, {0, 1, 4, 3}}, {4, {1, 2, 5, 4}}, {4, {0, 3, 5, 2}}};
const QMFEMElementSurface kPenta15Surfaces[] = {{6, {0, 8, 2, 7, 1, 6}},
                                                {6, {3, 9, 4, 10, 5, 11}},
                                                {8, {0, 6, 1, 13, 4, 9, 3, 12}},
                                                {8, {1, 7, 2, 14, 5, 10, 4, 13}},
                                                {8, {0, 12, 3, 11, 5, 14, 2, 8}}};
const QMFEMElementSurface kPyramidSurfaces[] = {
    {4, {0, 3, 2, 1}}, {3, {0, 1, 4}}, {3, {1, 2, 4}}, {3, {2, 3, 4}}, {3, {0, 4, 3}}};
const QMFEMElementSurface kPyramid13Surfaces[] = {{8, {0, 8, 3, 7, 2, 6, 1, 5}},
                                                  {6, {0, 5, 1, 10, 4, 9}},
                                                  {6, {1, 6, 2, 11, 4, 10}},
                                                  {6, {2, 7, 3, 12, 4, 11}},
                                                  {6, {0, 9, 4, 12, 3, 8}}};

// ---------------------------------------------------------------------------
// Edges
// ---------------------------------------------------------------------------

const QMFEMElementEdge kBeamEdges[] = {{{0, 1}}};
// Joins the two end nodes 0 and 2 and skips the middle node 1.
const QMFEMElementEdge kBeam3Edges[] = {{{0, 2}}};
// Edges name corner nodes only. The quadratic types share the lists of their linear forms, which
// works because their corners have the same local numbers; mid-side nodes have to come from the
// surface loops.
const QMFEMElementEdge kTriangleEdges[] = {{{0, 1}}, {{1, 2}}, {{2, 0}}};
const QMFEMElementEdge kQuadEdges[] = {{{0, 1}}, {{1, 2}}, {{2, 3}}, {{3, 0}}};
const QMFEMElementEdge kTetraEdges[] = {{{0, 3}}, {{0, 1}}, {{1, 3}}, {{1, 2}}, {{0, 2}}, {{2, 3}}};
// The order of the edges follows neither the faces nor the node numbers, so an edge index has a
// meaning only through this list: edge 0 is 1-5, edge 1 is 0-1.
const QMFEMElementEdge kHexaEdges[] = {{{1, 5}}, {{0, 1}}, {{0, 4}}, {{0, 3}}, {{1, 2}}, {{2, 6}},
                                       {{5, 6}}, {{4, 5}}, {{4, 7}}, {{3, 7}}, {{6, 7}}, {{2, 3}}};
const QMFEMElementEdge kPentaEdges[] = {{{1, 4}}, {{0, 1}}, {{0, 3}}, {{0, 2}}, {{1, 2}},
                                        {{2, 5}}, {{4, 5}}, {{3, 4}}, {{3, 5}}};
const QMFEMElementEdge kPyramidEdges[] = {{{0, 1}}, {{1, 2}}, {{2, 3}}, {{0, 3}},
                                          {{0, 4}}, {{1, 4}}, {{2, 4}}, {{3, 4}}};

} // namespace

// clang-format off
const QMFEMElementDescription QMFEM_ELEMENT_DESCRIPTIONS[QMFEM_NUM_ELEMENT_TYPES] = {
    // type, nodes, corners, polygons, polygon connects, surfaces, surface nodes, edges, volume,
    // name, keyword, polygons, surfaces, corner surfaces, edges
    {QMFEM_BEAMS, 2, 2, 1, 2, 0, 0, 1, false, "Beam", "%BEAMS",
     kBeamPolygons, nullptr, nullptr, kBeamEdges},
    {QMFEM_BEAMS_3, 3, 2, 2, 4, 0, 0, 1, false, "Beam_3", "%BEAMS_3",
     kBeam3Polygons, nullptr, nullptr, kBeam3Edges},
    {QMFEM_TRIANGLES, 3, 3, 1, 3, 1, 3, 3, false, "Triangle", "%TRIANGLES",
     kTrianglePolygons, kTriangleSurfaces, kTriangleSurfaces, kTriangleEdges},
    {QMFEM_TRIANGLES_6, 6, 3, 4, 12, 1, 6, 3, false, "Triangle_6", "%TRIANGLES_6",
     kTriangle6Polygons, kTriangle6Surfaces, kTriangleSurfaces, kTriangleEdges},
    {QMFEM_QUADS, 4, 4, 2, 4, 1, 4, 4, false, "Quad", "%QUADS",
     kQuadPolygons, kQuadSurfaces, kQuadSurfaces, kQuadEdges},
    {QMFEM_QUADS_8, 8, 4, 6, 18, 1, 8, 4, false, "Quad_8", "%QUADS_8",
     kQuad8Polygons, kQuad8Surfaces, kQuadSurfaces, kQuadEdges},
    {QMFEM_QUADS_9, 9, 4, 8, 24, 1, 8, 4, false, "Quad_9", "%QUADS_9",
     kQuad9Polygons, kQuad8Surfaces, kQuadSurfaces, kQuadEdges},
    {QMFEM_TETRAHEDRONS, 4, 4, 4, 12, 4, 12, 6, true, "Tetrahedron", "%TETRAHEDRONS",
     kTetraPolygons, kTetraSurfaces, kTetraSurfaces, kTetraEdges},
    {QMFEM_TETRAHEDRONS_10, 10, 4, 16, 24, 4, 24, 6, true, "Tetrahedron_10", "%TETRAHEDRONS_10",
     kTetra10Polygons, kTetra10Surfaces, kTetraSurfaces, kTetraEdges},
    {QMFEM_HEXAHEDRONS, 8, 8, 12, 24, 6, 24, 12, true, "Hexahedron", "%HEXAHEDRONS",
     kHexaPolygons, kHexaSurfaces, kHexaSurfaces, kHexaEdges},
    {QMFEM_HEXAHEDRONS_20, 20, 8, 36, 48, 6, 48, 12, true, "Hexahedron_20", "%HEXAHEDRONS_20",
     kHexa20Polygons, kHexa20Surfaces, kHexaSurfaces, kHexaEdges},
    {QMFEM_PENTAHEDRONS, 6, 6, 8, 18, 5, 18, 9, true, "Pentahedron", "%PENTAHEDRONS",
     kPentaPolygons, kPentaSurfaces, kPentaSurfaces, kPentaEdges},
    {QMFEM_PENTAHEDRONS_15, 15, 6, 26, 36, 5, 36, 9, true, "Pentahedron_15", "%PENTAHEDRONS_15",
     kPenta15Polygons, kPenta15Surfaces, kPentaSurfaces, kPentaEdges},
    {QMFEM_BRICK, 8, 8, 12, 24, 6, 12, 12, true, "Brick", "%BRICK",
     kHexaPolygons, kHexaSurfaces, kHexaSurfaces, kHexaEdges},
    {QMFEM_THICKSHELL, 8, 8, 12, 24, 6, 12, 12, true, "Thick shell", "%THICKSHELL",
     kHexaPolygons, kHexaSurfaces, kHexaSurfaces, kHexaEdges},
    {QMFEM_SHELL, 4, 4, 2, 4, 1, 4, 4, false, "Shell", "%SHELL",
     kQuadPolygons, kQuadSurfaces, kQuadSurfaces, kQuadEdges},
    {QMFEM_RIGIDSHELL, 4, 4, 2, 4, 1, 4, 4, false, "Rigid Shell", "%RIGIDSHELL",
     kQuadPolygons, kQuadSurfaces, kQuadSurfaces, kQuadEdges},
    {QMFEM_POINTS, 1, 1, 1, 1, 0, 0, 0, false, "Point", "%POINTS",
     kPointPolygons, nullptr, nullptr, nullptr},
    {QMFEM_PYRAMIDS, 5, 5, 6, 16, 5, 16, 8, true, "Pyramid", "%PYRAMIDS",
     kPyramidPolygons, kPyramidSurfaces, kPyramidSurfaces, kPyramidEdges},
    {QMFEM_PYRAMIDS_13, 13, 5, 22, 32, 5, 32, 8, true, "Pyramid_13", "%PYRAMIDS_13",
     kPyramid13Polygons, kPyramid13Surfaces, kPyramidSurfaces, kPyramidEdges},
    {QMFEM_POLYHEDRONS, 0, 0, 0, 0, 0, 0, 0, true, "Polyhedron", "%POLYHEDRONS",
     nullptr, nullptr, nullptr, nullptr},
    {QMFEM_UNKNOWN, 0, 0, 0, 0, 0, 0, 0, false, "Unknown", "%UNKNOWN",
     nullptr, nullptr, nullptr, nullptr},
    {QMFEM_NULL_ELEMENT, 0, 0, 0, 0, 0, 0, 0, false, "NULL", "NULL",
     nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

namespace {

const char* const kTopologyText = "type != QMFEM_POLYHEDRONS && QMFEMIsValidElementType(type)";

// The row of a type with table topology, null (reported) for Polyhedron and
// invalid codes.
const QMFEMElementDescription* TopologyRow(QMFEMElementType type)
{
    // Polyhedron is reported but, being a valid code, still gets its row, whose counts are all 0.
    // Only an invalid code gives null, since it would index outside the table.
    const bool bOk = type != QMFEM_POLYHEDRONS && QMFEMIsValidElementType(type);
    QDL_ASSERT_EXPR(bOk, kTopologyText);
    if (!QMFEMIsValidElementType(type)) return nullptr;
    // The code itself is the row index, so the rows of the table must stand in the order of the
    // type codes.
    return &QMFEM_ELEMENT_DESCRIPTIONS[type];
}

// One count of the row of a type with table topology; 0 after a report.
int RowCount(QMFEMElementType type, unsigned char QMFEMElementDescription::*pubCount)
{
    // The pointer to member picks the column, so all count getters share one check and one lookup.
    const QMFEMElementDescription* pRow = TopologyRow(type);
    return pRow ? pRow->*pubCount : 0;
}

// The row of any valid code, null (reported) otherwise.
const QMFEMElementDescription* ValidRow(QMFEMElementType type)
{
    // Unlike TopologyRow this accepts Polyhedron without a report: its name, keyword and volume
    // flag are meaningful although it has no fixed node layout.
    const bool bValid = QMFEMIsValidElementType(type);
    QDL_ASSERT_EXPR(bValid, "QMFEMIsValidElementType(type)");
    return bValid ? &QMFEM_ELEMENT_DESCRIPTIONS[type] : nullptr;
}

// Picks one face from the full loops or from the corner loops. Both lists of a row have the same
// faces in the same order, so one surface number and one range check serve both.
const QMFEMElementSurface* SurfaceRecord(QMFEMElementType type, unsigned char ubSurface, bool bCorner)
{
    // "No surface" is a legitimate value, as carried by beam polygons, and gives null without a
    // report; this has to come before the range check, which would report it.
    if (ubSurface == QMFEM_NO_SURFACE) return nullptr;
    const bool bValid = QMFEMIsValidElementType(type);
    // The validity test must come first: it keeps an invalid code from indexing the table. Such a
    // code then fails both checks below and is reported twice.
    const bool bInRange = bValid && ubSurface < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces;
    QDL_ASSERT_EXPR(bInRange, "ubSurface < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces");
    QDL_ASSERT_EXPR(bValid, "QMFEMIsValidElementType(type)");
    if (!bInRange) return nullptr;
    const QMFEMElementDescription& row = QMFEM_ELEMENT_DESCRIPTIONS[type];
    const QMFEMElementSurface* pList = bCorner ? row.pCornerSurfaces : row.pSurfaces;
    return pList ? pList + ubSurface : nullptr;
}

// Record ubIndex of one of a row's lists; null (reported with szRangeText
// and the validity text) outside the list.
template <class RECORD>
const RECORD* RecordAt(QMFEMElementType type, unsigned char ubIndex, unsigned char QMFEMElementDescription::*pubCount,
                       const RECORD* QMFEMElementDescription::*ppList, const char* szRangeText)
{
    // The count and the list passed in must belong together, as the count is the only bound on the
    // index. A row without records has count 0, so its null list is never offset.
    const bool bValid = QMFEMIsValidElementType(type);
    const bool bInRange = bValid && ubIndex < QMFEM_ELEMENT_DESCRIPTIONS[type].*pubCount;
    QDL_ASSERT_EXPR(bInRange, szRangeText);
    QDL_ASSERT_EXPR(bValid, "QMFEMIsValidElementType(type)");
    return bInRange ? QMFEM_ELEMENT_DESCRIPTIONS[type].*ppList + ubIndex : nullptr;
}

// Calls visit (local node numbers, node count, surface) for every polygon
// that one element of the type gives to a face set for surface iSurf (-1:
// the whole element); false as soon as a visit is. Unknown gives none.
template <class VISIT>
bool ForEachElementPolygon(QMFEMElementType type, int iSurf, bool bCornerNodesOnly, VISIT visit)
{
    // Succeeds with nothing visited, so an unknown element does not make a caller fail; an invalid
    // code on the next line does.
    if (type == QMFEM_UNKNOWN) return true;
    if (!QMFEMIsValidElementType(type)) return false;
    const QMFEMElementDescription& row = QMFEM_ELEMENT_DESCRIPTIONS[type];

    if (bCornerNodesOnly) {
        if (iSurf >= 0) {
            // Must precede the cast to unsigned char, which would wrap a large number onto a real
            // surface: 256 would become 0.
            if (iSurf >= QMFEM_NO_SURFACE) return false;
            const unsigned char ubSurf = static_cast<unsigned char>(iSurf);
            const QMFEMElementSurface* pSurf = QMFEMGetElementCornerSurface(type, ubSurf);
            // A surface the type lacks is a failure here, whereas the full-detail loop below just
            // finds no matching polygon and returns true.
            if (!pSurf) return false;
            // The whole corner loop goes out as one polygon: surface 2 of a hexahedron is a single
            // visit with the 4 nodes 0, 1, 5, 4, not two triangles.
            return visit(pSurf->aubNodes, pSurf->ubNumNodes, ubSurf);
        }
        // The first polygon of this type is only the half 0-1, so the line between the real ends
        // is given explicitly.
        if (type == QMFEM_BEAMS_3) {
            static const unsigned char aubEnds[2] = {0, 2};
            return visit(aubEnds, 2, QMFEM_NO_SURFACE);
        }
        // Types without polygons have a null list, which must not be read below; giving nothing
        // counts as success.
        if (row.ubNumPolygons == 0) return true;
        const QMFEMElementPolygon& poly = row.pPolygons[0];
        return visit(poly.aubNodes, poly.ubNumNodes, poly.ubSurface);
    }

    for (int i = 0; i < row.ubNumPolygons; ++i) {
        const QMFEMElementPolygon& poly = row.pPolygons[i];
        // With -1 every polygon passes, including those marked as belonging to no surface. With
        // surface 3 a hexahedron passes {1, 2, 6} and {1, 6, 5} only.
        if (iSurf != -1 && poly.ubSurface != iSurf) continue;
        if (!visit(poly.aubNodes, poly.ubNumNodes, poly.ubSurface)) return false;
    }
    return true;
}

} // namespace

bool QMFEMIsValidElementType(QMFEMElementType type)
{
    // Both ends are tested because the code is used directly as a table index, and a cast integer
    // may be negative.
    return static_cast<QMint>(type) >= 0 && static_cast<QMint>(type) < QMFEM_NUM_ELEMENT_TYPES;
}

// The count getters built on RowCount return 0 for Polyhedron, with a report, since its node count
// is not fixed by the type.
int QMFEMGetNumElementNodes(QMFEMElementType type) { return RowCount(type, &QMFEMElementDescription::ubNumNodes); }

// In the quadratic surface types the corners are the first local nodes, 0 to 7 for Hexahedron_20.
// Beam_3 is the exception: it has 2 corners, but they are nodes 0 and 2.
int QMFEMGetNumElementCornerNodes(QMFEMElementType type)
{
    return RowCount(type, &QMFEMElementDescription::ubNumCornerNodes);
}

int QMFEMGetNumElementPolygons(QMFEMElementType type)
{
    return RowCount(type, &QMFEMElementDescription::ubNumPolygons);
}

// Gives the figure stored in the table and does not add up the polygon list;
// QMFEMGetNumSurfacePolygons and QMFEMCountElementPolygonsToIFS do the adding.
int QMFEMGetNumElementPolygonConnects(QMFEMElementType type)
{
    return RowCount(type, &QMFEMElementDescription::ubNumPolygonConnects);
}

int QMFEMGetNumElementSurfaces(QMFEMElementType type)
{
    return RowCount(type, &QMFEMElementDescription::ubNumSurfaces);
}

int QMFEMGetNumElementSurfaceNodes(QMFEMElementType type)
{
    return RowCount(type, &QMFEMElementDescription::ubNumSurfaceNodes);
}

int QMFEMGetNumElementEdges(QMFEMElementType type) { return RowCount(type, &QMFEMElementDescription::ubNumEdges); }

// Polyhedron answers true without a report, because the flag is read through ValidRow; an invalid
// code is reported and answers false.
bool QMFEMIsVolumeElement(QMFEMElementType type)
{
    const QMFEMElementDescription* pRow = ValidRow(type);
    return pRow && pRow->bVolumeElement;
}

// Counts the full loop, mid-side nodes included: 3 for surface 0 of a pentahedron, 4 for its
// surface 2, and 8 for that surface of Pentahedron_15. "No surface" has no quiet exit here as it
// has in SurfaceRecord.
int QMFEMGetNumSurfaceNodes(QMFEMElementType type, unsigned char ubSurface)
{
    const QMFEMElementDescription* pRow = TopologyRow(type);
    const bool bInRange = pRow && ubSurface < pRow->ubNumSurfaces;
    QDL_ASSERT_EXPR(bInRange, "ubSurface < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces");
    return bInRange ? pRow->pSurfaces[ubSurface].ubNumNodes : 0;
}

// The record points into the static tables: it stays valid for the whole run and must not be
// freed. For Quad_8 this gives all 8 nodes of the loop, the corner version below just 0, 1, 2, 3.
const QMFEMElementSurface* QMFEMGetElementSurface(QMFEMElementType type, unsigned char ubSurface)
{
    return SurfaceRecord(type, ubSurface, false);
}

const QMFEMElementSurface* QMFEMGetElementCornerSurface(QMFEMElementType type, unsigned char ubSurface)
{
    return SurfaceRecord(type, ubSurface, true);
}

// The index counts through all polygons of the element, not within one surface: polygon 7 of a
// hexahedron is the second triangle of surface 3. The record's own surface number tells where it
// belongs.
const QMFEMElementPolygon* QMFEMGetElementPolygon(QMFEMElementType type, unsigned char ubPolygon)
{
    return RecordAt(type, ubPolygon, &QMFEMElementDescription::ubNumPolygons, &QMFEMElementDescription::pPolygons,
                    "ubPolygon < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumPolygons");
}

// Both nodes are corner numbers, also for quadratic types: edge 0 of Triangle_6 is 0-1, without
// its mid-side node 3.
const QMFEMElementEdge* QMFEMGetElementEdge(QMFEMElementType type, unsigned char ubEdge)
{
    return RecordAt(type, ubEdge, &QMFEMElementDescription::ubNumEdges, &QMFEMElementDescription::pEdges,
                    "ubEdge < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumEdges");
}

QMString QMFEMGetElementName(QMFEMElementType type)
{
    const QMFEMElementDescription* pRow = ValidRow(type);
    return pRow ? QMString(pRow->pszName) : QMString();
}

QMString QMFEMGetElementKeyword(QMFEMElementType type)
{
    const QMFEMElementDescription* pRow = ValidRow(type);
    return pRow ? QMString(pRow->pszKeyword) : QMString();
}

// A name that matches no row gives the same result as the name "Unknown", so callers can't tell
// the two apart. The row number is returned as the code, which again relies on the row order.
QMFEMElementType QMFEMElementTypeFromName(QMString sName)
{
    for (int i = 0; i < QMFEM_NUM_ELEMENT_TYPES; ++i) {
        if (sName == QMString(QMFEM_ELEMENT_DESCRIPTIONS[i].pszName)) return static_cast<QMFEMElementType>(i);
    }
    return QMFEM_UNKNOWN;
}

// A failed search ends in QMFEM_NULL_ELEMENT here, not in QMFEM_UNKNOWN as for names; callers must
// test for the right one.
QMFEMElementType QMFEMElementTypeFromKeyword(QMString sKeyword)
{
    for (int i = 0; i < QMFEM_NUM_ELEMENT_TYPES; ++i) {
        if (sKeyword == QMString(QMFEM_ELEMENT_DESCRIPTIONS[i].pszKeyword)) return static_cast<QMFEMElementType>(i);
    }
    return QMFEM_NULL_ELEMENT;
}

// The largest fixed node count in the table, 20 from Hexahedron_20. Polyhedron contributes 0, so
// this is no bound for the nodes of a polyhedron.
int QMFEMGetMaxNumElementNodes()
{
    int iMax = 0;
    for (const QMFEMElementDescription& row : QMFEM_ELEMENT_DESCRIPTIONS) {
        if (row.ubNumNodes > iMax) iMax = row.ubNumNodes;
    }
    return iMax;
}

// Counts what one surface, or the whole element for -1, needs in polygons and node references. A
// hexahedron surface gives 2 and 6 in full detail but 1 and 4 with corner nodes only; the whole
// hexahedron gives 12 and 36.
void QMFEMGetNumSurfacePolygons(QMFEMElementType type, int iSurf, int* piNumPolys, int* piNumConnects,
                                bool bCornerNodesOnly)
{
    QDL_ASSERT(type != QMFEM_POLYHEDRONS);
    QDL_ASSERT(piNumPolys && piNumConnects);
    // From here on both outputs are set to 0 before the type and the surface are checked, so each
    // later early return leaves defined counts.
    if (!piNumPolys || !piNumConnects) return;
    *piNumPolys = 0;
    *piNumConnects = 0;
    const QMFEMElementDescription* pRow = ValidRow(type);
    if (!pRow || type == QMFEM_POLYHEDRONS) return;

    if (bCornerNodesOnly) {
        // Corner-only counting needs a definite surface; -1 is reported and leaves both counts at
        // 0.
        QDL_ASSERT(iSurf >= 0);
        if (iSurf < 0 || iSurf >= QMFEM_NO_SURFACE) return;
        const QMFEMElementSurface* pSurf = QMFEMGetElementCornerSurface(type, static_cast<unsigned char>(iSurf));
        if (!pSurf) return;
        *piNumPolys = 1;
        *piNumConnects = pSurf->ubNumNodes;
        return;
    }
    for (int i = 0; i < pRow->ubNumPolygons; ++i) {
        const QMFEMElementPolygon& poly = pRow->pPolygons[i];
        // The surface number is compared as an int, so a number the type does not have matches
        // nothing and the counts stay 0 without a report.
        if (iSurf == -1 || poly.ubSurface == iSurf) {
            ++*piNumPolys;
            *piNumConnects += poly.ubNumNodes;
        }
    }
}

// Gives the offset of each surface's first node when the full loops are stored one after the
// other. A pentahedron with loops of 3, 3, 4, 4 and 4 nodes gets 0, 3, 6, 10, 14; the total of 18
// is not stored.
bool QMFEMGetSurfaceNodeStarts(QMFEMElementType type, QMIntArray* paiElementSurfaceStart)
{
    QDL_ASSERT(type != QMFEM_POLYHEDRONS);
    const bool bValid = QMFEMIsValidElementType(type);
    QDL_ASSERT(QMFEMIsValidElementType(type) && paiElementSurfaceStart);
    if (!bValid || !paiElementSurfaceStart) return false;
    const QMFEMElementDescription& row = QMFEM_ELEMENT_DESCRIPTIONS[type];
    // Beams, points and other types without surfaces return false before the list is touched, so
    // it keeps its old content.
    if (row.ubNumSurfaces == 0) return false;

    paiElementSurfaceStart->Alloc(row.ubNumSurfaces, -1, true);
    int iStart = 0;
    for (int s = 0; s < row.ubNumSurfaces; ++s) {
        // The start is stored before the surface's own nodes are added, which makes the first
        // entry 0.
        paiElementSurfaceStart->Set(s, iStart);
        iStart += row.pSurfaces[s].ubNumNodes;
    }
    return true;
}

// piNodeIndices is indexed by local node number, so it needs an entry for each local node the
// chosen polygons use. With nodes 10, 11, 12, 13 a quad's surface 0 refers to 10, 11, 12 and 10,
// 12, 13. A refused polygon ends the walk with false, and this function does not take back those
// added before it.
bool QMFEMAddElementPolygonsToIFS(QMFEMElementType type, const int* piNodeIndices, QMIFS* pIFS, int iElementIndex,
                                  int iSurf, bool bCornerNodesOnly)
{
    QDL_ASSERT(piNodeIndices);
    QDL_ASSERT(pIFS);
    if (!piNodeIndices || !pIFS) return false;
    return ForEachElementPolygon(type, iSurf, bCornerNodesOnly,
                                 [&](const unsigned char* pubLocal, int iNumNodes, unsigned char ubSurface) {
                                     // The narrowing cast loses nothing: display polygons have at
                                     // most 3 nodes and corner loops at most 4.
                                     return pIFS->AddPolygonIndirect(piNodeIndices, pubLocal,
                                                                     static_cast<unsigned char>(iNumNodes),
                                                                     iElementIndex, ubSurface);
                                 });
}

// Runs the same walk as QMFEMAddElementPolygonsToIFS, so with the same type, surface and corner
// flag it counts exactly the polygons that function tries to add. A change to the walk reaches
// both.
void QMFEMCountElementPolygonsToIFS(QMFEMElementType type, int iSurf, bool bCornerNodesOnly, int* piNumPolys,
                                    int* piNumConnects)
{
    int iNumPolys = 0;
    int iNumConnects = 0;
    // The result of the walk is dropped: an invalid type or a missing corner surface simply leaves
    // the counts at 0.
    ForEachElementPolygon(type, iSurf, bCornerNodesOnly, [&](const unsigned char*, int iNumNodes, unsigned char) {
        ++iNumPolys;
        iNumConnects += iNumNodes;
        return true;
    });
    // Counting in locals lets a caller pass null for the count it doesn't need.
    if (piNumPolys) *piNumPolys = iNumPolys;
    if (piNumConnects) *piNumConnects = iNumConnects;
}

// Appends three node indices per triangle, already translated through piNodeIndices, and returns
// the number of triangles added. The list is not emptied, so triangles of several elements can be
// gathered in it. A single surface is required; -1 is reported and gives 0.
int QMFEMGetSurfaceTriangles(QMIntArray* pTrianglesIndices, QMFEMElementType elementType, const int* piNodeIndices,
                             int iSurf, bool bCornerNodesOnly)
{
    QDL_ASSERT(piNodeIndices);
    QDL_ASSERT(pTrianglesIndices);
    QDL_ASSERT(iSurf >= 0);
    if (!piNodeIndices || !pTrianglesIndices || iSurf < 0) return 0;
    if (elementType == QMFEM_UNKNOWN) return 0;
    const QMFEMElementDescription* pRow = ValidRow(elementType);
    if (!pRow) return 0;

    int iNumTriangles = 0;
    if (!bCornerNodesOnly) {
        for (int i = 0; i < pRow->ubNumPolygons; ++i) {
            const QMFEMElementPolygon& poly = pRow->pPolygons[i];
            if (poly.ubSurface != iSurf) continue;
            QDL_ASSERT_EXPR(poly.ubNumNodes == 3,
                            "QMFEM_ELEMENT_DESCRIPTIONS[elementType].pPolygons[i].ubNumNodes == 3");
            // Guards the fixed loop of three below. Line and point polygons are marked as having
            // no surface, so an ordinary surface number filters them out before this.
            if (poly.ubNumNodes != 3) continue;
            for (int k = 0; k < 3; ++k) pTrianglesIndices->Append(piNodeIndices[poly.aubNodes[k]]);
            ++iNumTriangles;
        }
        return iNumTriangles;
    }

    // As in ForEachElementPolygon, stops numbers that the cast to unsigned char would wrap onto a
    // real surface.
    if (iSurf >= QMFEM_NO_SURFACE) return 0;
    const QMFEMElementSurface* pSurf = QMFEMGetElementCornerSurface(elementType, static_cast<unsigned char>(iSurf));
    if (!pSurf) return 0;
    const unsigned char ubNumNodes = pSurf->ubNumNodes;
    QDL_ASSERT(ubNumNodes == 3 || ubNumNodes == 4);
    if (ubNumNodes != 3 && ubNumNodes != 4) return 0;
    // Positions in the corner loop, not node numbers. A quad is split along the diagonal from its
    // first to its third corner: surface 2 of a hexahedron, loop 0, 1, 5, 4, gives 0, 1, 5 and 0,
    // 5, 4, the same triangles and winding as in kHexaPolygons.
    static const int aiTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    // A three-node loop uses the first row only, since the second refers to a fourth corner.
    const int iCount = ubNumNodes == 4 ? 2 : 1;
    for (int t = 0; t < iCount; ++t) {
        // Three lookups in a row: triangle corner to loop position, loop position to local node,
        // local node to the caller's index.
        for (int k = 0; k < 3; ++k) pTrianglesIndices->Append(piNodeIndices[pSurf->aubNodes[aiTriangles[t][k]]]);
        ++iNumTriangles;
    }
    return iNumTriangles;
}
