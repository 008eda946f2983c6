/*
 * Managed access to a NodeBlock, which holds node coordinates and, optionally, node ids. Nodes go
 * in either as a whole list through setNodes or one at a time through addNode, and come back as
 * new lists. C exports cannot be overloaded, so each C++ overload or shortened form has its own
 * numbered name, and the managed side must pick the number that matches its argument types. Member
 * exports test the block's class inside the guarded lambda before forwarding.
 */
#include "csNodeBlock.h"

using zek::qmfx::NodeBlock;

CS_EXPORT NodeBlock* CS_QMFX(new_NodeBlock)(int blockId, unsigned int withNodeIds)
{
    // The flag arrives as a 32-bit integer and is turned into a bool here, so the constructor does
    // not see the raw number.
    return cs::run({}, [&] { return cs::counted(new NodeBlock(blockId, cs::flag(withNodeIds))); });
}

CS_EXPORT void CS_QMFX(delete_NodeBlock)(NodeBlock* self)
{
    cs::release(self);
}

CS_EXPORT std::vector<int>* CS_QMFX(NodeBlock_nodeIds)(const NodeBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).nodeIds(); });
}

CS_EXPORT std::vector<zek::Vec3f>* CS_QMFX(NodeBlock_nodes)(const NodeBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).nodes(); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_setNodes__SWIG_0)(NodeBlock* self, const std::vector<float>* coordinates,
                                                           const std::vector<int>* nodeIds)
{
    // The element type of the list selects the C++ overload: this form takes loose floats, SWIG_2
    // takes whole Vec3f values.
    return cs::run({cs::self(self), cs::cref(coordinates), cs::cref(nodeIds)},
                   [&] { return csqmfx::block(self).setNodes(*coordinates, *nodeIds); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_setNodes__SWIG_1)(NodeBlock* self, const std::vector<float>* coordinates)
{
    // Leaves out the ids, so the default empty id list applies.
    return cs::run({cs::self(self), cs::cref(coordinates)},
                   [&] { return csqmfx::block(self).setNodes(*coordinates); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_setNodes__SWIG_2)(NodeBlock* self,
                                                           const std::vector<zek::Vec3f>* coordinates,
                                                           const std::vector<int>* nodeIds)
{
    return cs::run({cs::self(self), cs::cref(coordinates), cs::cref(nodeIds)},
                   [&] { return csqmfx::block(self).setNodes(*coordinates, *nodeIds); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_setNodes__SWIG_3)(NodeBlock* self, const std::vector<zek::Vec3f>* coordinates)
{
    return cs::run({cs::self(self), cs::cref(coordinates)},
                   [&] { return csqmfx::block(self).setNodes(*coordinates); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_allocateNodes)(NodeBlock* self, unsigned int numNodes)
{
    // The unsigned count is narrowed to int on the way in: 3000000000 arrives as -1294967296,
    // which is among the refused counts.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).allocateNodes(numNodes); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_addNode__SWIG_0)(NodeBlock* self, float x, float y, float z, int nodeId)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).addNode(x, y, z, nodeId); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_addNode__SWIG_1)(NodeBlock* self, float x, float y, float z)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).addNode(x, y, z); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_addNode__SWIG_2)(NodeBlock* self, const zek::Vec3f* node, int nodeId)
{
    // The node is a by-value argument, hence cs::val instead of cs::cref; the caller's vector is
    // needed only during the call.
    return cs::run({cs::self(self), cs::val(node)}, [&] { return csqmfx::block(self).addNode(*node, nodeId); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_addNode__SWIG_3)(NodeBlock* self, const zek::Vec3f* node)
{
    // No id is given, so the default of -1 is passed, as in SWIG_1.
    return cs::run({cs::self(self), cs::val(node)}, [&] { return csqmfx::block(self).addNode(*node); });
}

CS_EXPORT int CS_QMFX(NodeBlock_nodeIndex)(NodeBlock* self, int nodeId)
{
    // Self is not const here, unlike in the other queries, so block deduces the mutable class and
    // nodeIndex is called on a mutable NodeBlock.
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).nodeIndex(nodeId); });
}

CS_EXPORT unsigned int CS_QMFX(NodeBlock_NodeCount_get)(const NodeBlock* self)
{
    return cs::run({cs::self(self)}, [&] { return csqmfx::block(self).nodeCount(); });
}
