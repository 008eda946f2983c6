#pragma once
// QMPickItem: a selection item made by picking, with the distance from the
// pick ray's origin to the hit and three tags that the system leaves to the
// application.

#include "QMOSelectItem.h"

class QMPickItem : public QMSelectItem {
public:
    // Distance 1e30 in single precision (1.0000000150474662e30), tags 1, 0, 0.
    QMPickItem();
    QMPickItem(const QMPickItem& other) = default;
    QMPickItem& operator=(const QMPickItem& other) = default;
    ~QMPickItem() override;

    double m_dDistance;
    int m_iTag1;
    int m_iTag2;
    int m_iTag3;
};
