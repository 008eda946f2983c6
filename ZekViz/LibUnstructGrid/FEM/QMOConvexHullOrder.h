#pragma once
// Convex hull order of the vertices of one planar polygon: the vertices are
// projected onto the polygon's plane and ordered by a Graham scan whose
// tolerances scale with the polygon's size.

#include "QMOArray.h"
#include "QMOVector.h"

// Positions (0 .. n-1) of the vertices on the hull, counter-clockwise about
// the unit normal, starting at the lowest point; points inside the hull and
// all but the farthest of a collinear run from the pivot are dropped. Empty
// when fewer than 3 points remain or the vertices span no direction.
// Reports "nodes", "numNodes >= 3" and
// "QMFeq(normal.L2Norm(), static_cast<QMreal>(1.0))".
QMIntArray QMComputeConvexHullOrder(const QMVector* nodes, int numNodes, const QMVector& normal);
