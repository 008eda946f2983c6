#pragma once
// QMRequiredResultIDs: the native results a state load must read, as the
// calculator manager sorts a state request: the requested results no
// calculator produces, and the inputs of the calculators that must run.

#include "QMOArray.h"

struct QMRequiredResultIDs {
    QMResultIDArray scalarResultIDs;
    QMResultIDArray vectorResultIDs;
    QMResultIDArray tensorResultIDs;
    QMIntArray displacementResultIDs;
};
