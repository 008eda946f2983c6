#pragma once
// QMFEMQueryItem: one item of a result query, the element type of a query
// request's item list: the part (index, ID), the item within it (index, ID)
// and a sub-item carried unchanged (255: none).
#include "QMOIds.h"

class QMFEMQueryItem {
public:
    QMFEMQueryItem() : iSubItem(255) {}
    QMFEMQueryItem(const QMIndexID& partIn, const QMIndexID& itemIn, int iSubItemIn)
        : part(partIn), item(itemIn), iSubItem(iSubItemIn)
    {
    }
    // Back to the defaults: both pairs (-1, -1), sub-item 255.
    void Reset() { *this = QMFEMQueryItem(); }

    QMIndexID part;
    QMIndexID item;
    int iSubItem;
};
