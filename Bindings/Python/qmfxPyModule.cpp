// The module _qmfx: method table, integer constants and initialiser.

#include "qmfxPyGuard.h"
#include "qmfxPyMethods.h"

#include "zekqmfxBlock.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <vector>

using namespace zek::qmfx;

namespace qmfxpy {
namespace {

// Ends with an empty entry like the other parts, because methodTable() walks each part up to its
// first null name.
PyMethodDef s_first[] = {
    {"SWIG_PyInstanceMethod_New", instanceMethodNew, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// In the order of the method table: the instance-method helper, the iterator, the core
// containers, then the API classes in declaration order.
std::vector<PyMethodDef*> parts()
{
    // A part left out of this list never reaches the module, even when its table is declared and
    // filled. The two container parts come from function calls, the others are plain arrays.
    return {s_first,     iteratorMethods, coreContainerMethodTable(), fileSettingsMethods,        caseMethods,
            fileMethods, blockMethods,    databaseMethods,            geometryBlockMethods, geometryInfoBlockMethods,
            nodeBlockMethods, elementBlockMethods, elementTypeArrMethodTable(),
            resultBlockMethods, resultValuesBlockMethods, setItemGroupMethods, setBlockMethods, stateInfoBlockMethods,
            transformationResultBlockMethods, transformationResultValuesBlockMethods, componentMethods};
}

// Joins the parts into one contiguous array, built at the first call. Python keeps pointers into
// this array for as long as the functions exist, so the vector must stay alive and must not grow
// after its data() was handed out.
std::vector<PyMethodDef>& methodTable()
{
    // If building throws, the static stays uninitialised and the exception travels up to
    // PyInit__qmfx; a later call would build the table again.
    static std::vector<PyMethodDef> table = [] {
        std::vector<PyMethodDef> all;
        for (PyMethodDef* part : parts()) {
            // The loop stops before copying a part's empty entry. A copied one would end the
            // joined table there for Python: after s_first, for example, only its single function
            // would be visible.
            for (PyMethodDef* m = part; m->ml_name; ++m) all.push_back(*m);
        }
        // The one terminator of the joined table, at which Python stops reading.
        all.push_back({nullptr, nullptr, 0, nullptr});
        return all;
    }();
    return table;
}

// One integer to publish in the module; the name is a string literal, so nothing has to be freed.
struct Constant {
    const char* name;
    long value;
};

// Values come from the C++ enumerators, so a renumbering there carries over at the next build.
// Names must be unique, since a repeated one would replace the earlier value in the module's
// dictionary.
const Constant s_constants[] = {
    {"Block_NODES", Block::NODES},
    {"Block_ELEMENTS", Block::ELEMENTS},
    {"Block_GEOMETRY", Block::GEOMETRY},
    {"Block_GEOMETRYINFO", Block::GEOMETRYINFO},
    {"Block_RESULT", Block::RESULT},
    {"Block_RESULTVALUES", Block::RESULTVALUES},
    {"Block_TRANSFORMATIONRESULT", Block::TRANSFORMATIONRESULT},
    {"Block_TRANSFORMATIONRESULTVALUES", Block::TRANSFORMATIONRESULTVALUES},
    {"Block_STATEINFO", Block::STATEINFO},
    {"Block_SET", Block::SET},
    {"Block_ILLEGAL", Block::ILLEGAL},
    {"Database_SIMULATION_TYPE_STRUCTURAL", Database::SIMULATION_TYPE_STRUCTURAL},
    {"Database_SIMULATION_TYPE_THERMAL", Database::SIMULATION_TYPE_THERMAL},
    {"Database_SIMULATION_TYPE_ELECTRIC", Database::SIMULATION_TYPE_ELECTRIC},
    {"Database_SIMULATION_TYPE_MAGNETIC", Database::SIMULATION_TYPE_MAGNETIC},
    {"Database_SIMULATION_TYPE_FLUID", Database::SIMULATION_TYPE_FLUID},
    {"Database_SIMULATION_TYPE_ACOUSTIC", Database::SIMULATION_TYPE_ACOUSTIC},
    {"Database_SIMULATION_TYPE_DIFFUSION", Database::SIMULATION_TYPE_DIFFUSION},
    {"Database_SIMULATION_TYPE_OTHER", Database::SIMULATION_TYPE_OTHER},
    {"Database_SOLUTION_TYPE_STATIC", Database::SOLUTION_TYPE_STATIC},
    {"Database_SOLUTION_TYPE_STEADY_STATE", Database::SOLUTION_TYPE_STEADY_STATE},
    {"Database_SOLUTION_TYPE_VIBRATION", Database::SOLUTION_TYPE_VIBRATION},
    {"Database_SOLUTION_TYPE_BUCKLING", Database::SOLUTION_TYPE_BUCKLING},
    {"Database_SOLUTION_TYPE_TRANSIENT", Database::SOLUTION_TYPE_TRANSIENT},
    {"Database_SOLUTION_TYPE_SUPERELEMENT", Database::SOLUTION_TYPE_SUPERELEMENT},
    {"Database_SOLUTION_TYPE_FREQRESPONSE", Database::SOLUTION_TYPE_FREQRESPONSE},
    {"Database_SOLUTION_TYPE_COMPLEXEIGEN", Database::SOLUTION_TYPE_COMPLEXEIGEN},
    {"Database_SOLUTION_TYPE_QUASISTATIC", Database::SOLUTION_TYPE_QUASISTATIC},
    {"Database_SOLUTION_TYPE_OUTPUT", Database::SOLUTION_TYPE_OUTPUT},
    {"Database_SOLUTION_TYPE_SINGULAR", Database::SOLUTION_TYPE_SINGULAR},
    {"Database_SOLUTION_TYPE_OTHER", Database::SOLUTION_TYPE_OTHER},
    {"ElementBlock_POINTS", ElementBlock::POINTS},
    {"ElementBlock_BEAMS", ElementBlock::BEAMS},
    {"ElementBlock_BEAMS_3", ElementBlock::BEAMS_3},
    {"ElementBlock_TRIANGLES", ElementBlock::TRIANGLES},
    {"ElementBlock_TRIANGLES_6", ElementBlock::TRIANGLES_6},
    {"ElementBlock_QUADS", ElementBlock::QUADS},
    {"ElementBlock_QUADS_8", ElementBlock::QUADS_8},
    {"ElementBlock_QUADS_9", ElementBlock::QUADS_9},
    {"ElementBlock_PYRAMIDS", ElementBlock::PYRAMIDS},
    {"ElementBlock_PYRAMIDS_13", ElementBlock::PYRAMIDS_13},
    {"ElementBlock_TETRAHEDRONS", ElementBlock::TETRAHEDRONS},
    {"ElementBlock_TETRAHEDRONS_10", ElementBlock::TETRAHEDRONS_10},
    {"ElementBlock_HEXAHEDRONS", ElementBlock::HEXAHEDRONS},
    {"ElementBlock_HEXAHEDRONS_20", ElementBlock::HEXAHEDRONS_20},
    {"ElementBlock_PENTAHEDRONS", ElementBlock::PENTAHEDRONS},
    {"ElementBlock_PENTAHEDRONS_15", ElementBlock::PENTAHEDRONS_15},
    {"ElementBlock_POLYHEDRONS", ElementBlock::POLYHEDRONS},
    {"ElementBlock_UNKNOWN_ELEMENT", ElementBlock::UNKNOWN_ELEMENT},
    {"ResultBlock_UNKNOWN_TYPE", ResultBlock::UNKNOWN_TYPE},
    {"ResultBlock_SCALAR", ResultBlock::SCALAR},
    {"ResultBlock_VECTOR", ResultBlock::VECTOR},
    {"ResultBlock_DISPLACEMENT", ResultBlock::DISPLACEMENT},
    {"ResultBlock_TENSOR", ResultBlock::TENSOR},
    {"ResultBlock_UNKNOWN_MAPPING", ResultBlock::UNKNOWN_MAPPING},
    {"ResultBlock_NODE_MAPPING", ResultBlock::NODE_MAPPING},
    {"ResultBlock_ELEMENT_MAPPING", ResultBlock::ELEMENT_MAPPING},
    {"ResultBlock_ELEMENT_NODE_MAPPING", ResultBlock::ELEMENT_NODE_MAPPING},
    {"ResultBlock_ELEMENT_FACE_MAPPING", ResultBlock::ELEMENT_FACE_MAPPING},
    {"ResultBlock_STRAINTYPE_NONE", ResultBlock::STRAINTYPE_NONE},
    {"ResultBlock_STRAINTYPE_ENGINEERING", ResultBlock::STRAINTYPE_ENGINEERING},
    {"ResultBlock_STRAINTYPE_STANDARD", ResultBlock::STRAINTYPE_STANDARD},
    {"ResultValuesBlock_SCALAR1D", ResultValuesBlock::SCALAR1D},
    {"ResultValuesBlock_VECTOR3D", ResultValuesBlock::VECTOR3D},
    {"ResultValuesBlock_TENSOR6D", ResultValuesBlock::TENSOR6D},
    {"SetBlock_ELEMENT", SetBlock::ELEMENT},
    {"SetBlock_UNKNOWN_ITEM_TYPE", SetBlock::UNKNOWN_ITEM_TYPE},
    {"StateInfoBlock_TIME", StateInfoBlock::TIME},
    {"StateInfoBlock_FREQUENCY", StateInfoBlock::FREQUENCY},
    {"StateInfoBlock_LOADCASE", StateInfoBlock::LOADCASE},
    {"StateInfoBlock_OTHER", StateInfoBlock::OTHER},
};
// Breaks the build when an entry is added or removed without adjusting the number. By class, in
// table order: 11 + 20 + 18 + 13 + 3 + 2 + 4 = 71.
static_assert(sizeof(s_constants) / sizeof(s_constants[0]) == 71, "one constant per enumerator");

// The module's constant table: it has no pointer or packed constants.
const ConstantInfo s_constantTable[] = {{0, nullptr, nullptr, 0, TYPE_COUNT}};

// The method slot starts null and is filled in createModule(). The size of -1 tells Python that
// the module keeps its state in globals and cannot be set up separately for sub-interpreters. The
// definition has to be static, as the module refers to it throughout its life.
PyModuleDef s_moduleDef = {PyModuleDef_HEAD_INIT, "_qmfx", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

// Returns a new reference to the finished module, or null after dropping the partly built one. The
// table must be complete before the module is created, and the guard needs the module's functions
// to exist.
PyObject* createModule()
{
    // Must come before PyModule_Create2, which makes the function objects from this pointer.
    s_moduleDef.m_methods = methodTable().data();
    fixMethods(s_moduleDef.m_methods, s_constantTable);
    // The second argument is the C API version the module declares; Python compares it with its
    // own and warns when they differ.
    PyObject* module = PyModule_Create2(&s_moduleDef, 1013);
    if (!module) return nullptr;
    // Every entry runs inside the guard: none lets a native exception out.
    if (guardModuleFunctions(module) < 0) {
        // The module is owned here until it is returned, so each later failure path has to drop
        // it.
        Py_DECREF(module);
        return nullptr;
    }
    // A borrowed reference, valid while the module lives; it must not be released.
    PyObject* dict = PyModule_GetDict(module);
    registerTypes(module);
    if (!installConstants(dict, s_constantTable)) {
        Py_DECREF(module);
        return nullptr;
    }
    for (const Constant& c : s_constants) {
        PyObject* value = PyLong_FromLong(c.value);
        // The dictionary takes a reference of its own, so the one from PyLong_FromLong is still
        // ours to drop on both paths.
        if (!value || PyDict_SetItemString(dict, c.name, value) < 0) {
            // The X form is needed because value is null when creating the integer was what
            // failed.
            Py_XDECREF(value);
            Py_DECREF(module);
            return nullptr;
        }
        Py_DECREF(value);
    }
    return module;
}

} // namespace
} // namespace qmfxpy

// Python finds this function by name: PyInit_ followed by the module name _qmfx, hence the double
// underscore. C linkage keeps the name unmangled, and default visibility exports it even when the
// build hides symbols.
extern "C" __attribute__((visibility("default"))) PyObject* PyInit__qmfx()
{
    // The caller is Python's import code, written in C, so no C++ exception may pass this point.
    try {
        return qmfxpy::createModule();
    } catch (...) {
        // (the method table is built here: its names and texts allocate)
        qmfxpy::mapNativeException(false);
        // Null reports a failed import to Python.
        return nullptr;
    }
}
