/*
 * Lets C# callers fill an element block and read its groups back. A member export first checks the
 * object pointer, then passes it through csqmfx::block, which refuses a block of another class,
 * and only then calls the operation. Input lists are checked because they are dereferenced here,
 * while output lists and raw arrays go on as plain pointers. The add and set exports come in forms
 * with and without element ids, and the queries about an element type need no block at all.
 */
#include "csElementBlock.h"

using zek::qmfx::ElementBlock;

namespace {

// The one place where an int from the caller becomes an element type. It checks no range, so a
// number that names no type is left for the operation to deal with.
ElementBlock::ElementType elementBlockType(int value)
{
    return static_cast<ElementBlock::ElementType>(value);
}

} // namespace

// The header expands the same macro with CS_FORM_DECLARE, so the other arguments must stay equal
// in both places or the definitions no longer match their declarations.
CS_LIST_EXPORTS(CS_QMFX, ElementTypeArr, zek::qmfx::ElementBlock::ElementType, CS_FORM_DEFINE)

CS_EXPORT ElementBlock* CS_QMFX(new_ElementBlock)(int blockId, unsigned int withElementIds,
                                                  unsigned int referNodesByIds)
{
    // There is no object to check yet, hence the empty list. cs::flag turns the two unsigned ints
    // into the flags the constructor takes, and cs::counted takes the reference that
    // delete_ElementBlock returns.
    return cs::run({}, [&] {
        return cs::counted(new ElementBlock(blockId, cs::flag(withElementIds), cs::flag(referNodesByIds)));
    });
}

CS_EXPORT void CS_QMFX(delete_ElementBlock)(ElementBlock* self)
{
    cs::release(self);
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_ElementCount_get)(const ElementBlock* self)
{
    // The pointer may have come from a database read as a plain Block, so its declared type proves
    // nothing. Calling a member straight on self would skip the class check that csqmfx::block
    // makes; the other member exports follow the same pattern.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).elementCount(); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_ElementNodeCount_get)(const ElementBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).elementNodeCount(); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_ElementGroupCount_get)(const ElementBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).elementGroupCount(); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_HasElementIds_get)(const ElementBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).hasElementIds(); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_ReferNodesByIds_get)(const ElementBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).referNodesByIds(); });
}

CS_EXPORT int CS_QMFX(ElementBlock_NodeBlockId_get)(const ElementBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).nodeBlockId(); });
}

CS_EXPORT void CS_QMFX(ElementBlock_NodeBlockId_set)(ElementBlock* self, int nodeBlockId)
{
    cs::run({cs::self(self)}, [&] { csqmfx::block(self).setNodeBlockId(nodeBlockId); });
}

CS_EXPORT int CS_QMFX(ElementBlock_elementGroupType)(const ElementBlock* self, unsigned int groupIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).elementGroupType(groupIndex); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_elementGroupElementCount)(const ElementBlock* self,
                                                                      unsigned int groupIndex)
{
    // The 4294967295 that stands for a bad index is an ordinary unsigned value to the caller, who
    // must compare with it before using the count as a loop limit or a size.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).elementGroupElementCount(groupIndex); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_elementGroupElementNodeCount)(const ElementBlock* self,
                                                                          unsigned int groupIndex)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).elementGroupElementNodeCount(groupIndex); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_elementGroup)(const ElementBlock* self, unsigned int groupIndex,
                                                          std::vector<int>* elementNodes,
                                                          std::vector<int>* elementIds)
{
    // The two output lists are not dereferenced here and so are missing from the checks. A null
    // list therefore comes back as a false result of the operation, not as a failed check of the
    // binding.
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).elementGroup(groupIndex, elementNodes, elementIds); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_elementIndices)(const ElementBlock* self, unsigned int groupIndex,
                                                            std::vector<int>* elementIndices)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).elementIndices(groupIndex, elementIndices); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_polyhedronsFaceCounts)(ElementBlock* self, unsigned int groupIndex,
                                                                   std::vector<int>* out)
{
    // The four polyhedron exports take a non-const block, unlike elementGroup, so a caller needs
    // write access even to read these lists.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).polyhedronsFaceCounts(groupIndex, out); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_polyhedronsFaceNodeCounts)(ElementBlock* self, unsigned int groupIndex,
                                                                       std::vector<int>* out)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).polyhedronsFaceNodeCounts(groupIndex, out); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_polyhedronsLocalNodes)(ElementBlock* self, unsigned int groupIndex,
                                                                   std::vector<int>* out)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).polyhedronsLocalNodes(groupIndex, out); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_polyhedronsElementNodeCounts)(ElementBlock* self,
                                                                          unsigned int groupIndex,
                                                                          std::vector<int>* out)
{
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).polyhedronsElementNodeCounts(groupIndex, out); });
}

CS_EXPORT void CS_QMFX(ElementBlock_setElements__SWIG_0)(ElementBlock* self,
                                                         const std::vector<ElementBlock::ElementType>* elementTypes,
                                                         const std::vector<int>* elementNodes,
                                                         const std::vector<int>* elementIds)
{
    // All three lists are dereferenced in the body, so each must be listed here; one left out
    // would be read through null when the caller passes none. The export returns nothing, so a
    // caller sees no failure in a result.
    cs::run({cs::self(self), cs::cref(elementTypes), cs::cref(elementNodes), cs::cref(elementIds)},
            [&] { csqmfx::block(self).setElements(*elementTypes, *elementNodes, *elementIds); });
}

CS_EXPORT void CS_QMFX(ElementBlock_setElements__SWIG_1)(ElementBlock* self,
                                                         const std::vector<ElementBlock::ElementType>* elementTypes,
                                                         const std::vector<int>* elementNodes)
{
    // Calls the shorter form instead of passing an empty id list, which leaves it to ElementBlock
    // what absent ids mean.
    cs::run({cs::self(self), cs::cref(elementTypes), cs::cref(elementNodes)},
            [&] { csqmfx::block(self).setElements(*elementTypes, *elementNodes); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElements__SWIG_0)(ElementBlock* self, int type,
                                                                 const std::vector<int>* elementNodes,
                                                                 const std::vector<int>* elementIds)
{
    // A null id list does not mean "no ids" in this form, since it fails the check; callers
    // without ids use the form below.
    return cs::run({cs::self(self), cs::cref(elementNodes), cs::cref(elementIds)},
                   [&] { return csqmfx::block(self).addElements(elementBlockType(type), *elementNodes, *elementIds); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElements__SWIG_1)(ElementBlock* self, int type,
                                                                 const std::vector<int>* elementNodes)
{
    return cs::run({cs::self(self), cs::cref(elementNodes)},
                   [&] { return csqmfx::block(self).addElements(elementBlockType(type), *elementNodes); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElements__SWIG_2)(ElementBlock* self, int type,
                                                                 const int* elementNodes,
                                                                 unsigned int elementNodeCount,
                                                                 const int* elementIds)
{
    return cs::run({cs::self(self)}, [&] {
        // Only the block is checked, and the arrays are not copied here, so both must stay in
        // place until the call returns. The count is in node values, not elements: two elements of
        // a type with 4 nodes need a count of 8, and an id array, if given, of 2 values.
        return csqmfx::block(self).addElements(elementBlockType(type), elementNodes, elementNodeCount, elementIds);
    });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElements__SWIG_3)(ElementBlock* self, int type,
                                                                 const int* elementNodes,
                                                                 unsigned int elementNodeCount)
{
    return cs::run({cs::self(self)}, [&] {
        return csqmfx::block(self).addElements(elementBlockType(type), elementNodes, elementNodeCount);
    });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElement__SWIG_0)(ElementBlock* self, int type,
                                                                const std::vector<int>* elementNodes, int elementId)
{
    // Here the id is a plain int for the one element, so only the node list needs a check.
    return cs::run({cs::self(self), cs::cref(elementNodes)},
                   [&] { return csqmfx::block(self).addElement(elementBlockType(type), *elementNodes, elementId); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElement__SWIG_1)(ElementBlock* self, int type,
                                                                const std::vector<int>* elementNodes)
{
    return cs::run({cs::self(self), cs::cref(elementNodes)},
                   [&] { return csqmfx::block(self).addElement(elementBlockType(type), *elementNodes); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElement__SWIG_2)(ElementBlock* self, int type,
                                                                const int* elementNodes, unsigned int count,
                                                                int elementId)
{
    // The count is the number of nodes of this single element, for example 4 for a type with 4
    // nodes. It is passed on without being compared with the type here.
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).addElement(elementBlockType(type), elementNodes, count, elementId); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_addElement__SWIG_3)(ElementBlock* self, int type,
                                                                const int* elementNodes, unsigned int count)
{
    return cs::run({cs::self(self)},
                   [&] { return csqmfx::block(self).addElement(elementBlockType(type), elementNodes, count); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_checkValidity)(const ElementBlock* self)
{
    // Block_checkValidity accepts a block of any class; this one refuses a block that is not an
    // element block before asking for the verdict.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).checkValidity(); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_nodesPerElement)(int type)
{
    // Works on the type alone, so no object is checked. Test for the polyhedron value before
    // multiplying: 4294967295 times 2 wraps to 4294967294 in 32 bits and looks like a real total.
    return cs::run({}, [&] { return ElementBlock::nodesPerElement(elementBlockType(type)); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_isVolumeElement)(int type)
{
    return cs::run({}, [&] { return ElementBlock::isVolumeElement(elementBlockType(type)); });
}

CS_EXPORT unsigned int CS_QMFX(ElementBlock_surfacesPerElement)(int type)
{
    return cs::run({}, [&] { return ElementBlock::surfacesPerElement(elementBlockType(type)); });
}

CS_EXPORT std::vector<unsigned int>* CS_QMFX(ElementBlock_elementSurface)(int type, unsigned int surfaceIndex)
{
    // Unlike the group accessors, which fill a list the caller owns already, this returns a new
    // list at each call, and it leaks unless the caller frees it.
    return cs::run({}, [&] { return ElementBlock::elementSurface(elementBlockType(type), surfaceIndex); });
}
