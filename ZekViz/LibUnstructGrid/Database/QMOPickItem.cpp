// Pick items: a selection item with its pick distance.
#include "QMOPickItem.h"

QMPickItem::QMPickItem() : m_dDistance(static_cast<double>(1e30f)), m_iTag1(1), m_iTag2(0), m_iTag3(0) {}

QMPickItem::~QMPickItem() {}
