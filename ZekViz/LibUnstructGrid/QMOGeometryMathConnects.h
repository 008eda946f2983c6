#pragma once
// Removal of repeated connects from one polygon's node list.

// Writes the connects of a polygon without repeats to piRetConn and returns
// how many were written; 0 for one connect or none. With consecutive set,
// runs of equal consecutive connects become one entry, and the last run is
// dropped when it equals the first entry written (the polygon is closed):
// 5 5 6 7 7 5 gives 5 6 7; all connects equal gives 0. Without it, all
// connects are copied unless they are all equal (then 0). piRetConn may point
// into piConn at or before the read position. Reports "piConn && piRetConn"
// and "iNumConn >= 0".
int QMRemoveDuplicateConnects(const int* piConn, int iNumConn, bool consecutive, int* piRetConn);

// The name under which the indexed face set calls it.
inline int QMRemoveRepeatedConnects(const int* piConn, int iNumConn, bool bRemoveRepeated, int* piRetConn)
{
    return QMRemoveDuplicateConnects(piConn, iNumConn, bRemoveRepeated, piRetConn);
}
