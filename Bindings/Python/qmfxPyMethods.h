#pragma once
// The parts of the module's method table, one per class or container family, each
// ending with an empty entry. The module joins them in the order of the table.

#include "qmfxPyRuntime.h"

namespace qmfxpy {

extern PyMethodDef iteratorMethods[];
PyMethodDef* coreContainerMethodTable();
PyMethodDef* elementTypeArrMethodTable();
extern PyMethodDef fileSettingsMethods[];
extern PyMethodDef caseMethods[];
extern PyMethodDef fileMethods[];
extern PyMethodDef blockMethods[];
extern PyMethodDef databaseMethods[];
extern PyMethodDef geometryBlockMethods[];
extern PyMethodDef geometryInfoBlockMethods[];
extern PyMethodDef nodeBlockMethods[];
extern PyMethodDef elementBlockMethods[];
extern PyMethodDef resultBlockMethods[];
extern PyMethodDef resultValuesBlockMethods[];
extern PyMethodDef setItemGroupMethods[];
extern PyMethodDef setBlockMethods[];
extern PyMethodDef stateInfoBlockMethods[];
extern PyMethodDef transformationResultBlockMethods[];
extern PyMethodDef transformationResultValuesBlockMethods[];
extern PyMethodDef componentMethods[];

} // namespace qmfxpy
