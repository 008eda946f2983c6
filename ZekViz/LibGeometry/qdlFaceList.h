#pragma once
// Reading a face list: per face its vertex count, then that many vertex indices. A count of 0 or
// a face running past the end is reported and ends the reading.

#include "qdlArray.h"

namespace qdl {

// Calls face(firstIndex, count) for every face in order.
template <typename FaceFunction>
void forEachFaceInFaceList(const Array<unsigned int>& faceList, FaceFunction face)
{
    const size_t numFaceListEntries = faceList.size();
    size_t i = 0;
    while (i < numFaceListEntries) {
        const unsigned int numVerticesInFace = faceList.get(i);
        const bool fits = numVerticesInFace <= numFaceListEntries - i - 1;
        QDL_ASSERT(numVerticesInFace > 0);
        QDL_ASSERT_EXPR(fits, "i + numVerticesInFace <= numFaceListEntries");
        if (numVerticesInFace == 0 || !fits) return;
        face(faceList.data() + i + 1, numVerticesInFace);
        i += static_cast<size_t>(numVerticesInFace) + 1;
    }
}

} // namespace qdl
