#pragma once
// QMCutSurface: a surface built apart from a part, whose nodes lie inside it,
// and the result values that the part maps onto the surface's nodes. A
// plain record; the caller owns it and everything it points to.

class QMDataPartScalarResult;
class QMDataPartVectorResult;
class QMIFS;
class QMNodes;

struct QMCutSurface {
    QMNodes* pNodes = nullptr;                 // surface node coordinates (required)
    QMIFS* pIFS = nullptr;                     // surface polygons (required)
    QMDataPartScalarResult* pFringes = nullptr; // one scalar per surface node
    QMDataPartVectorResult* pVectors = nullptr; // one vector per surface node
};
