#pragma once
// Index arrays of an indexed face set for drawing: its surfaces as
// triangles, its lines and its points, each as a new counted
// qdl::Array<unsigned int> (null when the set has none of that kind), with
// the item each primitive came from. The set is not changed.
//
// The optional outputs are the caller's arrays; each is assigned (its
// contents replaced) only when it gets at least one entry. Values are
// unsigned 32-bit: a source index of -1 arrives as 0xFFFFFFFF.

#include "qdlArray.h"
#include "qdlObject.h"

class QMIFS;

// Three corners per triangle: a polygon of n >= 3 vertices c gives the fan
// (c[0], c[k + 1], c[k + 2]), k = 0 .. n - 3. pEltIndices gets each
// triangle's polygon source index (the polygon index when the set has no
// source indices); pPolygonNodeIndices each corner's position in the set's
// connects.
qdl::ref<qdl::Array<unsigned int> > QMIFSCreateTriangleIndices(const QMIFS& ifs, qdl::Array<unsigned int>* pEltIndices,
                                                               qdl::Array<unsigned int>* pPolygonNodeIndices);
// Two ends per polygon of exactly 2 vertices; pEltIndices gets the source
// index (-1 without source indices).
qdl::ref<qdl::Array<unsigned int> > QMIFSCreateLineIndices(const QMIFS& ifs, qdl::Array<unsigned int>* pEltIndices);
// The vertex of every polygon of exactly 1 vertex; pEltIndices as for lines.
qdl::ref<qdl::Array<unsigned int> > QMIFSCreatePointIndices(const QMIFS& ifs, qdl::Array<unsigned int>* pEltIndices);
