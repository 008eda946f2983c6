#pragma once
// The element-type table QMFEM_ELEMENT_DESCRIPTIONS and its free functions.
//
// One static, read-only row per element type code describes the type's
// topology: node and corner-node counts, the surfaces (full node loops and
// corner-node loops), the edges, the display polygons (triangles, lines or a
// point), the display name and the keyword of the older block format. The
// local node numbers of a row fix the node order of an element's
// connectivity, which is the order in which files store element nodes.
//
// Polyhedron (20) is a volume type whose row holds no topology: each
// polyhedron element carries its own faces and edges (QMDataFEMElements).
// Unknown (21) and NULL (22) have none either; NULL is the type of a
// collection without a common type.
//
// Preconditions are reported through the framework's assertion with the
// texts given below. After a report the functions return a neutral value
// (0, false, null or an empty string) and never read outside the table.

#include "QMOString.h"
#include "QMOTypes.h"

class QMIntArray;
class QMIFS;

// Element type codes; the value indexes the table.
enum QMFEMElementType : QMint {
    QMFEM_BEAMS = 0,
    QMFEM_BEAMS_3 = 1,
    QMFEM_TRIANGLES = 2,
    QMFEM_TRIANGLES_6 = 3,
    QMFEM_QUADS = 4,
    QMFEM_QUADS_8 = 5,
    QMFEM_QUADS_9 = 6,
    QMFEM_TETRAHEDRONS = 7,
    QMFEM_TETRAHEDRONS_10 = 8,
    QMFEM_HEXAHEDRONS = 9,
    QMFEM_HEXAHEDRONS_20 = 10,
    QMFEM_PENTAHEDRONS = 11,
    QMFEM_PENTAHEDRONS_15 = 12,
    QMFEM_BRICK = 13,
    QMFEM_THICKSHELL = 14,
    QMFEM_SHELL = 15,
    QMFEM_RIGIDSHELL = 16,
    QMFEM_POINTS = 17,
    QMFEM_PYRAMIDS = 18,
    QMFEM_PYRAMIDS_13 = 19,
    QMFEM_POLYHEDRONS = 20,
    QMFEM_UNKNOWN = 21,
    QMFEM_NULL_ELEMENT = 22
};

// Number of rows of the table (valid codes are 0 .. QMFEM_NUM_ELEMENT_TYPES - 1).
constexpr int QMFEM_NUM_ELEMENT_TYPES = 23;
// Capacity of a surface record's node list.
constexpr int QM_MAX_ELEMENT_SURFACE_NODES = 100;
// Surface (or polygon surface) index meaning "no surface".
constexpr unsigned char QMFEM_NO_SURFACE = 255;

// One display polygon: a triangle (3 nodes), a line (2) or a point (1).
struct QMFEMElementPolygon {
    unsigned char ubSurface;   // the surface it lies on, 255 = none
    unsigned char ubNumNodes;
    unsigned char aubNodes[8]; // local node numbers, unused ones 0
};

// One surface as a closed loop of local node numbers.
struct QMFEMElementSurface {
    unsigned char ubNumNodes;
    unsigned char aubNodes[QM_MAX_ELEMENT_SURFACE_NODES];
};

// One edge: two local corner node numbers.
struct QMFEMElementEdge {
    unsigned char aubNodes[2];
};

struct QMFEMElementDescription {
    QMint type;                         // the row's own code
    unsigned char ubNumNodes;
    unsigned char ubNumCornerNodes;
    unsigned char ubNumPolygons;
    // Connect count of the element drawn as polygons: the sum of the surface
    // node counts for solids, quadrilaterals and triangles, the sum of the
    // polygon node counts for beams, points and higher-order shells. Not the
    // size of the display triangles of a solid: size buffers from the lists.
    unsigned char ubNumPolygonConnects;
    unsigned char ubNumSurfaces;
    // Sum of the full surfaces' node counts; 12 (not 24) for Brick and
    // Thick shell, whose lists hold 24.
    unsigned char ubNumSurfaceNodes;
    unsigned char ubNumEdges;
    bool bVolumeElement;
    const char* pszName;
    const char* pszKeyword;
    const QMFEMElementPolygon* pPolygons;       // ubNumPolygons records or null
    const QMFEMElementSurface* pSurfaces;       // ubNumSurfaces records or null
    const QMFEMElementSurface* pCornerSurfaces; // ubNumSurfaces records or null
    const QMFEMElementEdge* pEdges;             // ubNumEdges records or null
};

extern const QMFEMElementDescription QMFEM_ELEMENT_DESCRIPTIONS[QMFEM_NUM_ELEMENT_TYPES];

// True for the codes 0 to 22.
bool QMFEMIsValidElementType(QMFEMElementType type);

// The row's counts. Each reports
// "type != QMFEM_POLYHEDRONS && QMFEMIsValidElementType(type)"; Polyhedron
// gives its row's 0, an invalid code 0.
int QMFEMGetNumElementNodes(QMFEMElementType type);
int QMFEMGetNumElementCornerNodes(QMFEMElementType type);
int QMFEMGetNumElementPolygons(QMFEMElementType type);
int QMFEMGetNumElementPolygonConnects(QMFEMElementType type);
int QMFEMGetNumElementSurfaces(QMFEMElementType type);
int QMFEMGetNumElementSurfaceNodes(QMFEMElementType type);
int QMFEMGetNumElementEdges(QMFEMElementType type);

// The volume flag (true for Polyhedron); reports "QMFEMIsValidElementType(type)".
bool QMFEMIsVolumeElement(QMFEMElementType type);

// Node count of one full surface; reports the polyhedron text above, then
// "ubSurface < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces". 0 after a report.
int QMFEMGetNumSurfaceNodes(QMFEMElementType type, unsigned char ubSurface);

// The full / corner-node surface record. Surface 255 gives null without a
// report; otherwise reports "ubSurface < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces"
// and "QMFEMIsValidElementType(type)" and gives null after a report.
const QMFEMElementSurface* QMFEMGetElementSurface(QMFEMElementType type, unsigned char ubSurface);
const QMFEMElementSurface* QMFEMGetElementCornerSurface(QMFEMElementType type, unsigned char ubSurface);

// Reports "ubPolygon < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumPolygons" and
// "QMFEMIsValidElementType(type)"; null after a report.
const QMFEMElementPolygon* QMFEMGetElementPolygon(QMFEMElementType type, unsigned char ubPolygon);
// Reports "ubEdge < QMFEM_ELEMENT_DESCRIPTIONS[type].ubNumEdges" and
// "QMFEMIsValidElementType(type)"; null after a report.
const QMFEMElementEdge* QMFEMGetElementEdge(QMFEMElementType type, unsigned char ubEdge);

// Name and keyword as new strings; report "QMFEMIsValidElementType(type)"
// and give the null string then.
QMString QMFEMGetElementName(QMFEMElementType type);
QMString QMFEMGetElementKeyword(QMFEMElementType type);

// The first row (in code order) whose name / keyword equals the text exactly
// (case-sensitive); Unknown (21) / NULL (22) when none does.
QMFEMElementType QMFEMElementTypeFromName(QMString sName);
QMFEMElementType QMFEMElementTypeFromKeyword(QMString sKeyword);
// The names under which the container and older-format readers call them.
inline QMFEMElementType QMFEMGetElementTypeFromName(const QMString& sName) { return QMFEMElementTypeFromName(sName); }
inline QMFEMElementType QMFEMGetElementTypeFromKeyword(const QMString& sKeyword)
{
    return QMFEMElementTypeFromKeyword(sKeyword);
}

// The largest node count of all rows (20).
int QMFEMGetMaxNumElementNodes();

// Polygons and connects of one surface (iSurf -1: every display polygon).
// With bCornerNodesOnly the surface (0 or more) counts as one polygon of its
// corner loop; otherwise every display polygon on the surface counts.
// Reports "type != QMFEM_POLYHEDRONS" and "piNumPolys && piNumConnects";
// the counts are 0 after a report.
void QMFEMGetNumSurfacePolygons(QMFEMElementType type, int iSurf, int* piNumPolys, int* piNumConnects,
                                bool bCornerNodesOnly);

// Fills paiElementSurfaceStart with the running sum of the full-surface node
// counts (one item per surface, entry 0 is 0). False, and the array is left
// alone, for a type without surfaces. Reports "type != QMFEM_POLYHEDRONS" and
// "QMFEMIsValidElementType(type) && paiElementSurfaceStart".
bool QMFEMGetSurfaceNodeStarts(QMFEMElementType type, QMIntArray* paiElementSurfaceStart);

// Appends the display polygons of one surface (-1: all) of one element to
// pIFS through QMIFS::AddPolygonIndirect, mapping local numbers through
// piNodeIndices (the element's global node indices), with iElementIndex as
// source index and the polygon's surface as source sub-index. With
// bCornerNodesOnly a surface is added as its corner loop. True when every
// polygon was added. Reports "piNodeIndices" and "pIFS".
bool QMFEMAddElementPolygonsToIFS(QMFEMElementType type, const int* piNodeIndices, QMIFS* pIFS, int iElementIndex,
                                  int iSurf, bool bCornerNodesOnly);
// The polygons and connects that QMFEMAddElementPolygonsToIFS adds for the
// same type, surface and flag (0 and 0 where it adds nothing).
void QMFEMCountElementPolygonsToIFS(QMFEMElementType type, int iSurf, bool bCornerNodesOnly, int* piNumPolys,
                                    int* piNumConnects);

// Appends the triangles of surface iSurf as global node triples to
// pTrianglesIndices (growing it); the number of triangles appended. Without
// bCornerNodesOnly the display triangles of the surface, with it the corner
// loop split into (0, 1, 2) and, for four corners, (0, 2, 3). Reports
// "piNodeIndices", "pTrianglesIndices", "iSurf >= 0",
// "QMFEM_ELEMENT_DESCRIPTIONS[elementType].pPolygons[i].ubNumNodes == 3" and
// "ubNumNodes == 3 || ubNumNodes == 4".
int QMFEMGetSurfaceTriangles(QMIntArray* pTrianglesIndices, QMFEMElementType elementType, const int* piNodeIndices,
                             int iSurf, bool bCornerNodesOnly);
