/*
 * Supplies the calculator factory's out-of-line destructor, with an empty body.
 */
#include "QMOResultCalculatorFactory.h"

QMResultCalculatorFactory::~QMResultCalculatorFactory() {}
