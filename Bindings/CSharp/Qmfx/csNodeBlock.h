#pragma once
// Exports of zek::qmfx::NodeBlock. new_NodeBlock takes one reference for the caller,
// delete_NodeBlock gives it back. The member exports take a node block made here or one
// read back (its Block pointer); a block of another class is refused (csQmfx.h). The
// lists are the core binding's FloatArr, Vec3fArr and IntArr, read in place; the shorter
// forms pass an empty id list or the node id -1.

#include "csQmfx.h"

#include "zekqmfxNodeBlock.h"

CS_EXPORT zek::qmfx::NodeBlock* CS_QMFX(new_NodeBlock)(int blockId, unsigned int withNodeIds);
CS_EXPORT void CS_QMFX(delete_NodeBlock)(zek::qmfx::NodeBlock* self);
// New lists, freed by the caller (delete_IntArr, delete_Vec3fArr).
CS_EXPORT std::vector<int>* CS_QMFX(NodeBlock_nodeIds)(const zek::qmfx::NodeBlock* self);
CS_EXPORT std::vector<zek::Vec3f>* CS_QMFX(NodeBlock_nodes)(const zek::qmfx::NodeBlock* self);
CS_EXPORT unsigned int CS_QMFX(NodeBlock_setNodes__SWIG_0)(zek::qmfx::NodeBlock* self,
                                                           const std::vector<float>* coordinates,
                                                           const std::vector<int>* nodeIds);
CS_EXPORT unsigned int CS_QMFX(NodeBlock_setNodes__SWIG_1)(zek::qmfx::NodeBlock* self,
                                                           const std::vector<float>* coordinates);
CS_EXPORT unsigned int CS_QMFX(NodeBlock_setNodes__SWIG_2)(zek::qmfx::NodeBlock* self,
                                                           const std::vector<zek::Vec3f>* coordinates,
                                                           const std::vector<int>* nodeIds);
CS_EXPORT unsigned int CS_QMFX(NodeBlock_setNodes__SWIG_3)(zek::qmfx::NodeBlock* self,
                                                           const std::vector<zek::Vec3f>* coordinates);
// The operation takes the count as an int: 2147483648 and more are refused.
CS_EXPORT unsigned int CS_QMFX(NodeBlock_allocateNodes)(zek::qmfx::NodeBlock* self, unsigned int numNodes);
CS_EXPORT unsigned int CS_QMFX(NodeBlock_addNode__SWIG_0)(zek::qmfx::NodeBlock* self, float x, float y, float z,
                                                          int nodeId);
CS_EXPORT unsigned int CS_QMFX(NodeBlock_addNode__SWIG_1)(zek::qmfx::NodeBlock* self, float x, float y, float z);
// The vector is copied in.
CS_EXPORT unsigned int CS_QMFX(NodeBlock_addNode__SWIG_2)(zek::qmfx::NodeBlock* self, const zek::Vec3f* node,
                                                          int nodeId);
CS_EXPORT unsigned int CS_QMFX(NodeBlock_addNode__SWIG_3)(zek::qmfx::NodeBlock* self, const zek::Vec3f* node);
CS_EXPORT int CS_QMFX(NodeBlock_nodeIndex)(zek::qmfx::NodeBlock* self, int nodeId);
CS_EXPORT unsigned int CS_QMFX(NodeBlock_NodeCount_get)(const zek::qmfx::NodeBlock* self);
