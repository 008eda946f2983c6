// Removal of repeated connects from one polygon's node list.
#include "QMOGeometryMathConnects.h"

#include "qdlAssert.h"

#include <cstring>

int QMRemoveDuplicateConnects(const int* piConn, int iNumConn, bool consecutive, int* piRetConn)
{
    QDL_ASSERT(piConn && piRetConn);
    QDL_ASSERT(iNumConn >= 0);
    if (!piConn || !piRetConn || iNumConn <= 1) return 0;

    if (!consecutive) {
        int i = 1;
        while (i < iNumConn && piConn[i] == piConn[0]) ++i;
        if (i == iNumConn) return 0;
        std::memmove(piRetConn, piConn, static_cast<size_t>(iNumConn) * sizeof(int));
        return iNumConn;
    }

    // The write position never passes the read position, so the output may
    // overwrite the input in place.
    int iNumRetConn = 0;
    int iCurrConn = piConn[0];
    for (int i = 1; i < iNumConn; ++i) {
        if (piConn[i] == iCurrConn) continue;
        piRetConn[iNumRetConn++] = iCurrConn;
        iCurrConn = piConn[i];
    }
    if (iNumRetConn == 0) return 0;
    if (iCurrConn != piRetConn[0]) {
        QDL_ASSERT(iCurrConn != piRetConn[iNumRetConn - 1]);
        piRetConn[iNumRetConn++] = iCurrConn;
    }
    return iNumRetConn;
}
