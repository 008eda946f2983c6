#pragma once
// QMDataSetIPArray: the sets of a set manager by counted reference (a slot
// may be null), searchable by set ID; the array's parent is the manager, and
// Add links an added set to it. Add and SetAt report "CheckID(pObj)" for a
// set without ID.

#include "QMODataSet.h"
#include "QMOTemplateIDArray.h"

class QMDataSetIPArray
    : public QMAIP<QMDataSet*, QMARC<QMDataSet*>, QMDataSetManager*, QMAP<QMDataSet*, QMDataSetManager*> > {
public:
    QMDataSetIPArray() {}
    ~QMDataSetIPArray() override;
};
