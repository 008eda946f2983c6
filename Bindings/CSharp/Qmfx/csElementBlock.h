#pragma once
// Exports of zek::qmfx::ElementBlock, and ElementTypeArr, the list of element types that
// setElements takes. new_ElementBlock takes one reference for the caller,
// delete_ElementBlock gives it back. The member exports take an element block made here
// or one read back (its Block pointer); a block of another class is refused (csQmfx.h).
// Element types cross as int, unchecked; connectivity, id and output lists are the core
// binding's IntArr. The output lists of the group accessors reach the operation as
// given (a null one is refused by it with false).
//
// The raw-array forms (addElements__SWIG_2 and __SWIG_3, addElement__SWIG_2 and
// __SWIG_3) take the address of the caller's int array and its number of values, and
// check nothing: the count must not exceed the values of the array (and the ids array,
// when given, must hold one id per element added). A null address with a count is
// refused by the operation (0, logged).

#include "csList.h"
#include "csQmfx.h"

#include "zekqmfxElementBlock.h"

CS_EXPORT zek::qmfx::ElementBlock* CS_QMFX(new_ElementBlock)(int blockId, unsigned int withElementIds,
                                                             unsigned int referNodesByIds);
CS_EXPORT void CS_QMFX(delete_ElementBlock)(zek::qmfx::ElementBlock* self);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_ElementCount_get)(const zek::qmfx::ElementBlock* self);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_ElementNodeCount_get)(const zek::qmfx::ElementBlock* self);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_ElementGroupCount_get)(const zek::qmfx::ElementBlock* self);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_HasElementIds_get)(const zek::qmfx::ElementBlock* self);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_ReferNodesByIds_get)(const zek::qmfx::ElementBlock* self);
CS_EXPORT int CS_QMFX(ElementBlock_NodeBlockId_get)(const zek::qmfx::ElementBlock* self);
CS_EXPORT void CS_QMFX(ElementBlock_NodeBlockId_set)(zek::qmfx::ElementBlock* self, int nodeBlockId);
// A bad index: 17 (UNKNOWN_ELEMENT), and 4294967295 for the two counts.
CS_EXPORT int CS_QMFX(ElementBlock_elementGroupType)(const zek::qmfx::ElementBlock* self, unsigned int groupIndex);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_elementGroupElementCount)(const zek::qmfx::ElementBlock* self,
                                                                      unsigned int groupIndex);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_elementGroupElementNodeCount)(const zek::qmfx::ElementBlock* self,
                                                                          unsigned int groupIndex);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_elementGroup)(const zek::qmfx::ElementBlock* self,
                                                          unsigned int groupIndex, std::vector<int>* elementNodes,
                                                          std::vector<int>* elementIds);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_elementIndices)(const zek::qmfx::ElementBlock* self,
                                                            unsigned int groupIndex, std::vector<int>* elementIndices);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_polyhedronsFaceCounts)(zek::qmfx::ElementBlock* self,
                                                                   unsigned int groupIndex, std::vector<int>* out);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_polyhedronsFaceNodeCounts)(zek::qmfx::ElementBlock* self,
                                                                       unsigned int groupIndex, std::vector<int>* out);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_polyhedronsLocalNodes)(zek::qmfx::ElementBlock* self,
                                                                   unsigned int groupIndex, std::vector<int>* out);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_polyhedronsElementNodeCounts)(zek::qmfx::ElementBlock* self,
                                                                          unsigned int groupIndex,
                                                                          std::vector<int>* out);
CS_EXPORT void CS_QMFX(ElementBlock_setElements__SWIG_0)(
    zek::qmfx::ElementBlock* self, const std::vector<zek::qmfx::ElementBlock::ElementType>* elementTypes,
    const std::vector<int>* elementNodes, const std::vector<int>* elementIds);
CS_EXPORT void CS_QMFX(ElementBlock_setElements__SWIG_1)(
    zek::qmfx::ElementBlock* self, const std::vector<zek::qmfx::ElementBlock::ElementType>* elementTypes,
    const std::vector<int>* elementNodes);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElements__SWIG_0)(zek::qmfx::ElementBlock* self, int elementType,
                                                                 const std::vector<int>* elementNodes,
                                                                 const std::vector<int>* elementIds);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElements__SWIG_1)(zek::qmfx::ElementBlock* self, int elementType,
                                                                 const std::vector<int>* elementNodes);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElements__SWIG_2)(zek::qmfx::ElementBlock* self, int elementType,
                                                                 const int* elementNodes,
                                                                 unsigned int elementNodeCount,
                                                                 const int* elementIds);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElements__SWIG_3)(zek::qmfx::ElementBlock* self, int elementType,
                                                                 const int* elementNodes,
                                                                 unsigned int elementNodeCount);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElement__SWIG_0)(zek::qmfx::ElementBlock* self, int elementType,
                                                                const std::vector<int>* elementNodes, int elementId);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElement__SWIG_1)(zek::qmfx::ElementBlock* self, int elementType,
                                                                const std::vector<int>* elementNodes);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElement__SWIG_2)(zek::qmfx::ElementBlock* self, int elementType,
                                                                const int* elementNodes, unsigned int count,
                                                                int elementId);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElement__SWIG_3)(zek::qmfx::ElementBlock* self, int elementType,
                                                                const int* elementNodes, unsigned int count);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_checkValidity)(const zek::qmfx::ElementBlock* self);
// POLYHEDRONS (16) has no fixed count: 4294967295.
CS_EXPORT unsigned int CS_QMFX(ElementBlock_nodesPerElement)(int elementType);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_isVolumeElement)(int elementType);
CS_EXPORT unsigned int CS_QMFX(ElementBlock_surfacesPerElement)(int elementType);
// A new UIntArr, freed by the caller.
CS_EXPORT std::vector<unsigned int>* CS_QMFX(ElementBlock_elementSurface)(int elementType, unsigned int surfaceIndex);

// The 22 list exports of ElementTypeArr (csList.h); no search or remove by value.
CS_LIST_EXPORTS(CS_QMFX, ElementTypeArr, zek::qmfx::ElementBlock::ElementType, CS_FORM_DECLARE)
