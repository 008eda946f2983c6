#pragma once
// No native exception reaches the interpreter (one escaping a call would end the
// process in std::terminate): the mapping of native exceptions to Python errors, and
// the guard each module puts around every function of its method table. Header only:
// the core library's generated module takes it too.
//
// A deletion (a `delete_<Class>` entry of either module) called while another call of
// the same thread is running, from Python code that the call's argument conversion ran
// (a number's __index__, a path's __fspath__), is held until the outermost call
// returns: an entry may have taken its objects' pointers before it converts its other
// arguments, and each stays valid for the whole call. Such a deletion returns None at
// once and runs after the call, its error (if any) reported as unraisable.
//
// The one thing let through is the forced unwind (abi::__forced_unwind) with which the
// interpreter ends a daemon thread that wants its lock back after the program ended:
// swallowed, it aborts the process ("FATAL: exception not rethrown"). Every catch-all
// between Python and native code rethrows it.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cxxabi.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

// On a function whose handler names the forced unwind: its exception object is no C++
// object, and UndefinedBehaviorSanitizer would report the handler's reference to it.
#define QMFXPY_CATCHES_FORCED_UNWIND __attribute__((no_sanitize("null")))

namespace qmfxpy {

// Sets the Python error for the exception being handled: std::logic_error becomes
// RuntimeError with its text, std::bad_alloc MemoryError "Memory error", anything else
// RuntimeError "UNKNOWN"; for container entries std::out_of_range and
// std::invalid_argument first become IndexError and ValueError. A forced unwind goes on.
QMFXPY_CATCHES_FORCED_UNWIND inline void mapNativeException(bool container)
{
    try {
        throw;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (const std::out_of_range& e) {
        PyErr_SetString(container ? PyExc_IndexError : PyExc_RuntimeError, e.what());
    } catch (const std::invalid_argument& e) {
        PyErr_SetString(container ? PyExc_ValueError : PyExc_RuntimeError, e.what());
    } catch (const std::logic_error& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    } catch (const std::bad_alloc&) {
        PyErr_SetString(PyExc_MemoryError, "Memory error");
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "UNKNOWN");
    }
}

namespace guard {

// The guarded form of one function: its table line with the guard as the function,
// and what the guard calls. The function object's `self` is the capsule holding it.
struct Entry {
    PyMethodDef def;
    PyCFunction call;
    PyObject* self;  // the module: what the function was called with
    bool deletes;    // a `delete_<Class>` entry
};

inline const char* capsuleName()
{
    return "qmfxpy.guarded_entry";
}

PyObject* call(PyObject* capsule, PyObject* args);

// The calls running on each thread and the deletions held over them. Both modules use
// the table of the one that started first (published beside the shared type table),
// so that a deletion of either module waits for a call of either. Used under the
// interpreter lock.
struct Calls {
    int (*depth)();
    void (*enter)();
    void (*leave)();
    void (*hold)(PyObject* capsule, PyObject* args);
};

namespace own {

struct Held {
    PyObject* capsule;  // new references
    PyObject* args;
};

inline thread_local int t_depth = 0;
// Made by the first deletion held, freed once they ran.
inline thread_local std::vector<Held>* t_held = nullptr;

inline int depth()
{
    return t_depth;
}

inline void enter()
{
    ++t_depth;
}

// Runs the deletions held once the outermost call returned, its result or error kept.
inline void leave()
{
    if (--t_depth > 0 || !t_held) return;
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    while (std::vector<Held>* held = t_held) {
        t_held = nullptr;
        for (const Held& h : *held) {
            PyObject* r = call(h.capsule, h.args);
            if (!r) PyErr_WriteUnraisable(h.capsule);
            Py_XDECREF(r);
            Py_DECREF(h.args);
            Py_DECREF(h.capsule);
        }
        delete held;
    }
    PyErr_Restore(type, value, trace);
}

inline void hold(PyObject* capsule, PyObject* args)
{
    if (!t_held) t_held = new std::vector<Held>;
    t_held->push_back(Held{capsule, args});
    Py_INCREF(capsule);
    Py_INCREF(args);
}

inline const Calls& table()
{
    static const Calls calls = {depth, enter, leave, hold};
    return calls;
}

} // namespace own

// The table in use: this module's until guardModuleFunctions found the shared one.
inline const Calls* g_calls = nullptr;

inline const Calls& calls()
{
    return g_calls ? *g_calls : own::table();
}

inline const char* callsCapsuleName()
{
    return "qmfxpy.calls";
}

// Finds the table the other module published, or publishes this module's. 0, or -1
// with the Python error set.
inline int shareCalls()
{
    PyObject* holder = PyImport_AddModule("swig_runtime_data4");  // borrowed
    if (!holder) return -1;
    PyObject* found = PyObject_GetAttrString(holder, "qmfxpy_calls");
    if (found) {
        const auto* shared = static_cast<const Calls*>(PyCapsule_GetPointer(found, callsCapsuleName()));
        Py_DECREF(found);
        if (!shared) return -1;
        g_calls = shared;
        return 0;
    }
    PyErr_Clear();
    PyObject* capsule = PyCapsule_New(const_cast<Calls*>(&own::table()), callsCapsuleName(), nullptr);
    if (!capsule) return -1;
    const int status = PyObject_SetAttrString(holder, "qmfxpy_calls", capsule);
    Py_DECREF(capsule);
    if (status == 0) g_calls = &own::table();
    return status;
}

// A deletion may wait only for an object that lives: one given as the only argument
// (METH_O) by an object's deallocation has no reference left to hold.
inline bool mayHold(const Entry& e, PyObject* args)
{
    return !(e.def.ml_flags & METH_O) || (args && Py_REFCNT(args) > 0);
}

QMFXPY_CATCHES_FORCED_UNWIND inline PyObject* call(PyObject* capsule, PyObject* args)
{
    auto* e = static_cast<Entry*>(PyCapsule_GetPointer(capsule, capsuleName()));
    if (!e) return nullptr;
    const Calls& running = calls();
    if (e->deletes && running.depth() > 0 && mayHold(*e, args)) {
        running.hold(capsule, args);
        Py_RETURN_NONE;
    }
    running.enter();
    PyObject* result = nullptr;
    try {
        result = e->call(e->self, args);
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        mapNativeException(false);
        result = nullptr;
    }
    running.leave();
    return result;
}

inline void release(PyObject* capsule)
{
    auto* e = static_cast<Entry*>(PyCapsule_GetPointer(capsule, capsuleName()));
    if (!e) {
        PyErr_Clear();
        return;
    }
    Py_XDECREF(e->self);
    delete e;
}

} // namespace guard

// Replaces each function of the module's method table in the module's dictionary by
// one that calls it inside the guard, keeping its name, flags and text. Functions
// taking keywords keep their own form (the tables have none). -1 with the Python error
// set when one cannot be made.
inline int guardModuleFunctions(PyObject* module)
{
    if (guard::shareCalls() < 0) return -1;
    PyModuleDef* def = PyModule_GetDef(module);
    PyObject* dict = PyModule_GetDict(module);
    PyObject* moduleName = PyModule_GetNameObject(module);
    if (!def || !dict || !moduleName) {
        Py_XDECREF(moduleName);
        return -1;
    }
    int status = 0;
    for (PyMethodDef* m = def->m_methods; m && m->ml_name && status == 0; ++m) {
        const int form = m->ml_flags & (METH_VARARGS | METH_O | METH_NOARGS | METH_KEYWORDS | METH_FASTCALL);
        if (form != METH_VARARGS && form != METH_O && form != METH_NOARGS) continue;
        PyObject* plain = PyDict_GetItemString(dict, m->ml_name);  // borrowed
        if (!plain || !PyCFunction_Check(plain) || PyCFunction_GET_FUNCTION(plain) != m->ml_meth) continue;
        auto* e = new (std::nothrow) guard::Entry{*m, m->ml_meth, PyCFunction_GET_SELF(plain),
                                                  std::strncmp(m->ml_name, "delete_", 7) == 0};
        if (!e) {
            PyErr_NoMemory();
            status = -1;
            break;
        }
        e->def.ml_meth = guard::call;
        Py_XINCREF(e->self);
        PyObject* capsule = PyCapsule_New(e, guard::capsuleName(), guard::release);
        if (!capsule) {
            Py_XDECREF(e->self);
            delete e;
            status = -1;
            break;
        }
        PyObject* guarded = PyCFunction_NewEx(&e->def, capsule, moduleName);
        Py_DECREF(capsule);
        if (!guarded || PyDict_SetItemString(dict, m->ml_name, guarded) < 0) status = -1;
        Py_XDECREF(guarded);
    }
    Py_DECREF(moduleName);
    return status;
}

} // namespace qmfxpy
