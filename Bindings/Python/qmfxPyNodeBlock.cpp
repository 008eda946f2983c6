// Entries of NodeBlock.

#include "qmfxPyContainers.h"
#include "qmfxPyMethods.h"

#include "zekVec3f.h"
#include "zekqmfxNodeBlock.h"

using zek::Vec3f;
using zek::qmfx::NodeBlock;

namespace qmfxpy {

namespace {

// These texts go to the argument helpers as the expected C++ type. The three vector texts match
// the argument types spelled out in the prototypes of setNodes, so keep the two in step.
const char* const NODE_PTR = "zek::qmfx::NodeBlock *";
const char* const CONST_NODE = "zek::qmfx::NodeBlock const *";
const char* const FLOAT_VECTOR = "std::vector< float,std::allocator< float > > const &";
const char* const VEC3F_VECTOR = "std::vector< zek::Vec3f,std::allocator< zek::Vec3f > > const &";
const char* const INT_VECTOR = "std::vector< int,std::allocator< int > > const &";

// Only the type text depends on isConst; the conversion itself is the same either way. Callers
// pass it as it should read in an error, not to get a const pointer.
bool nodeSelf(Args& a, PyObject* obj, bool isConst, NodeBlock** out)
{
    return a.self(obj, T_zek__qmfx__NodeBlock, isConst ? CONST_NODE : NODE_PTR, out);
}

// A vector the dispatcher has already converted (null for None).
template <typename T>
bool converted(Args& a, const std::vector<T>* v, int argNo, const char* typeText)
{
    // None passes the dispatcher's test and arrives here as a null pointer, so the error is raised
    // at this point, before setNodesWith dereferences it.
    if (v) return true;
    nullRefError(a.entry(), argNo, typeText);
    return false;
}

PyObject* newNodeBlock(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("new_NodeBlock");
    int blockId;
    bool withNodeIds;
    // The order of the tests matters: o is filled only when unpack succeeds, and each converter
    // writes its output before the next one runs. A false result means that the Python error is
    // already set.
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !a.integer(o[0], 1, &blockId) || !a.boolean(o[1], 2, &withNodeIds))
        return nullptr;
    // The pointer stays null unless the constructor returns, so the early return after a failed
    // guard has nothing to free.
    NodeBlock* b = nullptr;
    if (!guarded([&] { b = new NodeBlock(blockId, withNodeIds); })) return nullptr;
    return ownedNew(b, T_zek__qmfx__NodeBlock);
}

// The table lists this entry as METH_VARARGS. A class that uses it as __swig_destroy__ therefore
// gets delargs set in registerClass, and proxyDealloc passes it a temporary proxy.
PyObject* deleteNodeBlock(PyObject*, PyObject* args)
{
    return releaseEntry<NodeBlock>(args, "delete_NodeBlock", T_zek__qmfx__NodeBlock, NODE_PTR);
}

PyObject* nodeCount(PyObject*, PyObject* args)
{
    PyObject* o[1];
    Args a("NodeBlock_nodeCount");
    NodeBlock* b;
    if (unpack(args, a.entry(), 1, 1, o) < 0 || !nodeSelf(a, o[0], true, &b)) return nullptr;
    // The result is declared outside the lambda so that it outlives the guarded call; it becomes a
    // Python object only after the call has succeeded.
    size_t r = 0;
    if (!guardedOn(b, [&] { r = b->nodeCount(); })) return nullptr;
    return fromSizeT(r);
}

// Shared body of the getters that return a vector. OP is a template argument, so each getter gets
// its own instance, and its signature admits only const methods that return by value. The tuple is
// thus built from a local copy, and later changes to the block don't show in it.
template <typename T, std::vector<T> (NodeBlock::*OP)() const>
PyObject* nodeValues(PyObject* args, const char* entry)
{
    PyObject* o[1];
    Args a(entry);
    NodeBlock* b;
    if (unpack(args, entry, 1, 1, o) < 0 || !nodeSelf(a, o[0], true, &b)) return nullptr;
    std::vector<T> r;
    if (!guardedOn(b, [&] { r = (b->*OP)(); })) return nullptr;
    return toTuple(r);
}

PyObject* nodeIds(PyObject*, PyObject* args)
{
    return nodeValues<int, &NodeBlock::nodeIds>(args, "NodeBlock_nodeIds");
}

PyObject* nodes(PyObject*, PyObject* args)
{
    return nodeValues<Vec3f, &NodeBlock::nodes>(args, "NodeBlock_nodes");
}

// One form of setNodes, with the vectors the dispatcher converted.
template <typename C>
PyObject* setNodesWith(PyObject* self, const std::vector<C>* coordinates, const char* coordinatesType,
                       const std::vector<int>* ids)
{
    // self is converted a second time here, now through Args, which reports errors; the dispatcher
    // only tested it. Argument numbers count self as 1, so the coordinates are 2 and the ids 3.
    Args a("NodeBlock_setNodes");
    NodeBlock* b;
    if (!nodeSelf(a, self, false, &b) || !converted(a, coordinates, 2, coordinatesType) ||
        !converted(a, ids, 3, INT_VECTOR))
        return nullptr;
    bool r = false;
    // The type C picks the C++ overload, packed floats or Vec3f. When Python gave no ids, the
    // dispatcher's empty vector is passed instead of a shorter call.
    if (!guardedOn(b, [&] { r = b->setNodes(*coordinates, *ids); })) return nullptr;
    return fromBool(r);
}

// Packed floats win with two arguments, vectors of Vec3f with three; each test
// converts the whole sequence once and the form called uses that copy.
PyObject* setNodes(PyObject*, PyObject* args)
{
    // Candidate signatures for the error of noOverload, ended by the null pointer. They are text
    // only; the choice of overload is made by the code below.
    static const char* const prototypes[] = {
        "zek::qmfx::NodeBlock::setNodes(std::vector< float,std::allocator< float > > const &,"
        "std::vector< int,std::allocator< int > > const &)",
        "zek::qmfx::NodeBlock::setNodes(std::vector< float,std::allocator< float > > const &)",
        "zek::qmfx::NodeBlock::setNodes(std::vector< zek::Vec3f,std::allocator< zek::Vec3f > > const &,"
        "std::vector< int,std::allocator< int > > const &)",
        "zek::qmfx::NodeBlock::setNodes(std::vector< zek::Vec3f,std::allocator< zek::Vec3f > > const &)",
        nullptr};
    const char* const entry = "NodeBlock_setNodes";
    if (!PyTuple_Check(args)) return noOverload(entry, prototypes);
    // The count includes self: 2 means coordinates alone, 3 means coordinates and ids.
    const Py_ssize_t n = PyTuple_GET_SIZE(args);
    if (n < 2 || n > 3) return noOverload(entry, prototypes);
    PyObject* self = PyTuple_GET_ITEM(args, 0);
    PyObject* coordinates = PyTuple_GET_ITEM(args, 1);
    // self is tested before the sequences, so a wrong object doesn't cost a conversion of long
    // lists. None passes this test, because convertPtr accepts it as a null pointer.
    if (!canConvertPtr(self, type(T_zek__qmfx__NodeBlock))) return noOverload(entry, prototypes);
    // This must come before the overload tests: a refusal returns with its own error, where a
    // failed overload test would end in the general noOverload message.
    if (refusedTextForNumbers(entry, coordinates, 2, FLOAT_VECTOR) ||
        (n == 3 && refusedTextForNumbers(entry, PyTuple_GET_ITEM(args, 2), 3, INT_VECTOR)))
        return nullptr;

    // The locals are storage that asVector may fill, while f, v and ids say where the result is.
    // Use the pointers, and keep the locals alive until setNodesWith returns. ids starts at the
    // empty idTmp, which is what the two-argument forms pass on.
    std::vector<float> floats;
    std::vector<Vec3f> vectors;
    std::vector<int> idTmp;
    const std::vector<float>* f = nullptr;
    const std::vector<Vec3f>* v = nullptr;
    const std::vector<int>* ids = &idTmp;
    // The order decides cases that fit both forms. With None as coordinates, the float form is
    // taken here and the error names the float vector; with ids given, the Vec3f form is tried
    // first and the error names that type.
    if (n == 2) {
        if (asVector(coordinates, floats, &f) == OK) return setNodesWith(self, f, FLOAT_VECTOR, ids);
        if (asVector(coordinates, vectors, &v) == OK) return setNodesWith(self, v, VEC3F_VECTOR, ids);
        return noOverload(entry, prototypes);
    }
    PyObject* idArg = PyTuple_GET_ITEM(args, 2);
    // The ids are converted only once the coordinates fit. If the ids fail, the float form is
    // still tried, and the call ends in noOverload when that fails too.
    if (asVector(coordinates, vectors, &v) == OK && asVector(idArg, idTmp, &ids) == OK)
        return setNodesWith(self, v, VEC3F_VECTOR, ids);
    if (asVector(coordinates, floats, &f) == OK && asVector(idArg, idTmp, &ids) == OK)
        return setNodesWith(self, f, FLOAT_VECTOR, ids);
    return noOverload(entry, prototypes);
}

PyObject* allocateNodes(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("NodeBlock_allocateNodes");
    NodeBlock* b;
    size_t numNodes;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !nodeSelf(a, o[0], false, &b) || !a.size(o[1], 2, &numNodes))
        return nullptr;
    // Two kinds of failure stay apart: a failed guard raises in Python, while a false from
    // allocateNodes is returned as False.
    bool r = false;
    if (!guardedOn(b, [&] { r = b->allocateNodes(numNodes); })) return nullptr;
    return fromBool(r);
}

// One form per argument count: (node), (node, id), (x, y, z), (x, y, z, id).
PyObject* addNode(PyObject*, PyObject* args)
{
    static const char* const prototypes[] = {"zek::qmfx::NodeBlock::addNode(float,float,float,int)",
                                             "zek::qmfx::NodeBlock::addNode(float,float,float)",
                                             "zek::qmfx::NodeBlock::addNode(zek::Vec3f,int)",
                                             "zek::qmfx::NodeBlock::addNode(zek::Vec3f)", nullptr};
    const char* const entry = "NodeBlock_addNode";
    if (!PyTuple_Check(args)) return noOverload(entry, prototypes);
    const Py_ssize_t n = PyTuple_GET_SIZE(args);
    // Zero-filled and copied up to five items, so a longer tuple can't overrun the array; fits
    // then rejects it by its count.
    PyObject* o[5] = {};
    for (Py_ssize_t i = 0; i < n && i < 5; ++i) o[i] = PyTuple_GET_ITEM(args, i);
    // Tests the arguments without keeping the values, so that a mismatch is reported with the list
    // of prototypes. The real conversions follow below. Counts include self: 3 is (self, node,
    // id), while 4 is (self, x, y, z).
    auto fits = [&] {
        if (n < 2 || n > 5 || !canConvertPtr(o[0], type(T_zek__qmfx__NodeBlock))) return false;
        int id;
        float c;
        if (n <= 3) return canConvertPtr(o[1], type(T_zek__Vec3f)) && (n == 2 || asInt(o[2], &id) == OK);
        for (int i = 1; i < 4; ++i) {
            if (asFloat(o[i], &c) != OK) return false;
        }
        return n == 4 || asInt(o[4], &id) == OK;
    };
    if (!fits()) return noOverload(entry, prototypes);

    Args a(entry);
    NodeBlock* b;
    // Passed on when no id is given, so the forms with and without an id share one C++ call. It
    // has to match the nodeId=-1 in the method table's text.
    int nodeId = -1;
    bool r = false;
    if (!nodeSelf(a, o[0], false, &b)) return nullptr;
    if (n <= 3) {
        Vec3f* node;
        // The id is argument 3 after a Vec3f but argument 5 after three coordinates; the numbers
        // given to Args follow the Python call.
        if (!a.ref(o[1], 2, T_zek__Vec3f, "zek::Vec3f", &node) || (n == 3 && !a.integer(o[2], 3, &nodeId)))
            return nullptr;
        if (!guardedOn(b, [&] { r = b->addNode(*node, nodeId); })) return nullptr;
        return fromBool(r);
    }
    float x, y, z;
    if (!a.real(o[1], 2, &x) || !a.real(o[2], 3, &y) || !a.real(o[3], 4, &z) ||
        (n == 5 && !a.integer(o[4], 5, &nodeId)))
        return nullptr;
    if (!guardedOn(b, [&] { r = b->addNode(x, y, z, nodeId); })) return nullptr;
    return fromBool(r);
}

PyObject* nodeIndex(PyObject*, PyObject* args)
{
    PyObject* o[2];
    Args a("NodeBlock_nodeIndex");
    NodeBlock* b;
    int nodeId;
    if (unpack(args, a.entry(), 2, 2, o) < 0 || !nodeSelf(a, o[0], false, &b) || !a.integer(o[1], 2, &nodeId))
        return nullptr;
    int r = 0;
    if (!guardedOn(b, [&] { r = b->nodeIndex(nodeId); })) return nullptr;
    return fromInt(r);
}

// Takes the Python proxy class and stores it in the type's record, where newPointerObj finds it to
// build instances.
PyObject* registerNodeBlock(PyObject*, PyObject* args)
{
    return registerClass(T_zek__qmfx__NodeBlock, args);
}

} // namespace

// The names are those Python looks up in the module. The last row of nulls ends the table, so new
// rows go above it.
PyMethodDef nodeBlockMethods[] = {
    {"new_NodeBlock", newNodeBlock, METH_VARARGS, "new_NodeBlock(int blockId, bool withNodeIds) -> NodeBlock"},
    {"delete_NodeBlock", deleteNodeBlock, METH_VARARGS, "delete_NodeBlock(NodeBlock self)"},
    {"NodeBlock_nodeCount", nodeCount, METH_VARARGS, "NodeBlock_nodeCount(NodeBlock self) -> size_t"},
    {"NodeBlock_nodeIds", nodeIds, METH_VARARGS, "NodeBlock_nodeIds(NodeBlock self) -> IntArr"},
    {"NodeBlock_nodes", nodes, METH_VARARGS, "NodeBlock_nodes(NodeBlock self) -> Vec3fArr"},
    {"NodeBlock_setNodes", setNodes, METH_VARARGS,
     "\nsetNodes(FloatArr coordinates, IntArr nodeIds) -> bool\n"
     "setNodes(FloatArr coordinates) -> bool\n"
     "setNodes(Vec3fArr coordinates, IntArr nodeIds) -> bool\n"
     "NodeBlock_setNodes(NodeBlock self, Vec3fArr coordinates) -> bool\n"},
    {"NodeBlock_allocateNodes", allocateNodes, METH_VARARGS,
     "NodeBlock_allocateNodes(NodeBlock self, size_t numNodes) -> bool"},
    {"NodeBlock_addNode", addNode, METH_VARARGS,
     "\naddNode(float x, float y, float z, int nodeId=-1) -> bool\n"
     "addNode(float x, float y, float z) -> bool\n"
     "addNode(Vec3f node, int nodeId=-1) -> bool\n"
     "NodeBlock_addNode(NodeBlock self, Vec3f node) -> bool\n"},
    {"NodeBlock_nodeIndex", nodeIndex, METH_VARARGS, "NodeBlock_nodeIndex(NodeBlock self, int nodeId) -> int"},
    {"NodeBlock_swigregister", registerNodeBlock, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
