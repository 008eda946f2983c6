// The counted, ID-searchable set array of a set manager.
#include "QMODataSetIPArray.h"

QMDataSetIPArray::~QMDataSetIPArray() {}
