/*
 * Names the property set that holds a calculator's parameters.
 */
#include "QMOResultCalculatorParams.h"

QMResultCalculatorParams::QMResultCalculatorParams() : m_values(qdl::String("QMResultCalculatorParams")) {}
