#pragma once
// QMResultSectionIDArray: (result ID, section ID) pairs in two parallel int
// arrays, as the legacy property groups pass them. It is the grid library's
// QMResultIDArray under the name those groups use: GetNumItems (reports
// unequal counts), Get (pair i as a QMResultID), Append and Clear.

#include "QMOArray.h"

class QMResultSectionIDArray : public QMResultIDArray {
public:
    QMResultSectionIDArray() {}
};
