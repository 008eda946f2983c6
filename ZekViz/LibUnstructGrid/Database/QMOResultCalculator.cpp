/*
 * Supplies the out-of-line destructor of the abstract calculator, with an empty body.
 */
#include "QMOResultCalculator.h"

QMResultCalculator::~QMResultCalculator() {}
