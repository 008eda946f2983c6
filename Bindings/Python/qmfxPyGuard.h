#pragma once
// No native exception reaches the interpreter (one escaping a call would end the
// process in std::terminate): the mapping of native exceptions to Python errors, and
// the guard each module puts around every function of its method table. Header only:
// the core library's generated module takes it too.
//
// Each guarded call is entered and left in the table of running calls (qmfxPyCalls.h),
// which holds a deletion while a running call took what it deletes.
//
// The one thing let through is the forced unwind (abi::__forced_unwind) with which the
// interpreter ends a daemon thread that wants its lock back after the program ended:
// swallowed, it aborts the process ("FATAL: exception not rethrown"). Every catch-all
// between Python and native code rethrows it.

#include "qmfxPyCalls.h"

#include <cxxabi.h>

#include <new>
#include <stdexcept>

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
};

inline const char* capsuleName()
{
    return "qmfxpy.guarded_entry";
}

QMFXPY_CATCHES_FORCED_UNWIND inline PyObject* call(PyObject* capsule, PyObject* args)
{
    auto* e = static_cast<Entry*>(PyCapsule_GetPointer(capsule, capsuleName()));
    if (!e) return nullptr;
    const calls::Table& running = calls::table();
    if (!running.enter(capsule, (e->def.ml_flags & METH_O) != 0)) return nullptr;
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
    if (calls::publish(guard::call) < 0) return -1;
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
        auto* e = new (std::nothrow) guard::Entry{*m, m->ml_meth, PyCFunction_GET_SELF(plain)};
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
