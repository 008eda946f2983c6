#pragma once
// The calls running on every thread, what each took, and the deletions held over them.
// Header only: the core library's generated module takes it too, and both modules use
// the table of the one that started first (published beside the shared type table), so
// that a deletion of either module waits for a call of either.
//
// Each call of either module is entered before it converts its arguments and left when
// it returns. Every pointer it takes from a proxy (a conversion of either module's
// runtime) is noted on it. A deletion (a `delete_<Class>` entry, or a proxy with a
// companion that goes) clears its proxy at once, so that no later call takes the
// pointer, and frees at once unless a call that was running when it was made (on any
// thread, the deletion's own outer calls included) took that pointer; then it is held
// and runs once every such call has left. A call thus keeps what it took until it
// returns, whichever thread deletes it meanwhile, and argument conversions that run
// Python code (a number's __index__, a path's __fspath__, which may let other threads
// run) change nothing there.
//
// No thread ever waits on this: it is used under the interpreter lock, holds no lock of
// its own, and a held deletion runs on the thread whose call leaves last. In a forked
// child only the forking thread goes on, so the calls of the parent's other threads are
// dropped there (a fork handler marks the child) and what they held runs.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <pthread.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace qmfxpy {

struct TypeRecord;

// The "this" of a Python-level proxy, in the layout both modules' proxy objects share
// (SWIG's "SwigPyObject").
struct ProxyObject {
    PyObject_HEAD
    void* ptr;
    TypeRecord* ty;
    int own;
    PyObject* next;
};

// What a non-owning proxy object keeps beside its pointer, dropped when the proxy object
// goes or is deleted: a reference on the object it shows (an accessor's result kept
// alive past its owner), or the life of the file the object belongs to. drop tells the
// kind.
struct Companion {
    void* data = nullptr;
    void (*drop)(void* data) = nullptr;
};

inline bool isProxyObject(PyObject* op)
{
    return std::strcmp(Py_TYPE(op)->tp_name, "SwigPyObject") == 0;
}

// The interned name "this", made under the interpreter lock by the first call that
// needs it (the module's initialiser).
inline PyObject* g_thisName = nullptr;

inline PyObject* thisName()
{
    if (!g_thisName) g_thisName = PyUnicode_InternFromString("this");
    return g_thisName;
}

// The proxy object behind a Python object (following "this"), or null.
inline ProxyObject* proxyOf(PyObject* obj)
{
    for (int depth = 0; obj && depth < 16; ++depth) {
        if (isProxyObject(obj)) return reinterpret_cast<ProxyObject*>(obj);
        PyObject* name = thisName();
        PyObject* inner = name ? PyObject_GetAttr(obj, name) : nullptr;
        if (!inner) {
            PyErr_Clear();
            return nullptr;
        }
        // The owner's attribute keeps "this" alive.
        Py_DECREF(inner);
        if (inner == obj) return nullptr;
        obj = inner;
    }
    return nullptr;
}

// The proxy object of the object's chain (its "this" and those appended to it) that
// shows the pointer, or null.
inline ProxyObject* proxyShowing(PyObject* obj, const void* pointer)
{
    ProxyObject* s = proxyOf(obj);
    for (int depth = 0; s && depth < 16; ++depth) {
        if (s->ptr == pointer) return s;
        s = (s->next && isProxyObject(s->next)) ? reinterpret_cast<ProxyObject*>(s->next) : nullptr;
    }
    return nullptr;
}

namespace calls {

// What a deletion entry does once it converted its object: FREE it, nothing more
// (DONE: its companion was dropped, or the deletion is held), or fail (FAILED, the
// Python error set).
enum Deletion { FAILED = -1, FREE = 0, DONE = 1 };

struct Table {
    // Enters a call of the guarded function `capsule` (METH_O when `takesOne`); false
    // with MemoryError when it cannot be noted.
    bool (*enter)(PyObject* capsule, bool takesOne);
    // Leaves the thread's innermost call and runs what no running call holds any more.
    void (*leave)();
    // The thread's innermost call took the pointer.
    void (*take)(const void* pointer);
    // The deletion of `pointer`, which a deletion entry converted from `input`.
    int (*deletion)(PyObject* input, void* pointer);
    // A proxy object that showed `pointer` went: its companion is dropped, or held.
    void (*dropCompanion)(Companion companion, const void* pointer);
    bool (*attach)(PyObject* obj, Companion companion);
    Companion (*find)(PyObject* obj);
    Companion (*detach)(const ProxyObject* proxy);
};

namespace own {

constexpr int TAKEN = 6;

struct Call {
    std::uint64_t order;  // when it was entered
    int outer;            // the thread's enclosing call, -1 for none
    pthread_t thread;
    PyObject* capsule;  // borrowed: the function lives through its call
    bool takesOne;
    bool active;
    bool many;  // took more than TAKEN pointers: holds every deletion
    int count;
    const void* taken[TAKEN];
};

struct Held {
    PyObject* capsule;  // the deletion entry, called again with args; null for a companion
    PyObject* args;
    Companion companion;
    const void* pointer;
    std::uint64_t order;  // the calls entered before it hold it
};

struct State {
    std::vector<Call> calls;
    std::vector<int> unused;
    std::vector<Held> held;
    std::unordered_map<const ProxyObject*, Companion> companions;
    std::uint64_t order = 0;
    PyObject* (*recall)(PyObject* capsule, PyObject* args) = nullptr;
    // Set in a forked child by the fork handler: the calls of other threads are gone.
    volatile std::sig_atomic_t forked = 0;
    pthread_t forkedBy{};
};

// Made when the module loads, never freed (proxy objects may go as late as the
// interpreter's end); only the publishing module's is used.
inline State& g_state = *new State;
inline thread_local int t_call = -1;
// Set while a held deletion runs: it is not held again.
inline thread_local bool t_running = false;

inline void afterForkInChild()
{
    g_state.forkedBy = pthread_self();
    g_state.forked = 1;
}

inline void dropOtherThreads()
{
    if (!g_state.forked) return;
    g_state.forked = 0;
    for (size_t i = 0; i < g_state.calls.size(); ++i) {
        Call& c = g_state.calls[i];
        if (c.active && !pthread_equal(c.thread, g_state.forkedBy)) {
            c.active = false;
            g_state.unused.push_back(static_cast<int>(i));
        }
    }
}

// Whether a call other than `except`, entered before `order`, took the pointer.
inline bool heldByCall(const void* pointer, std::uint64_t order, int except)
{
    dropOtherThreads();
    for (size_t i = 0; i < g_state.calls.size(); ++i) {
        const Call& c = g_state.calls[i];
        if (!c.active || static_cast<int>(i) == except || c.order >= order) continue;
        if (c.many) return true;
        for (int k = 0; k < c.count; ++k) {
            if (c.taken[k] == pointer) return true;
        }
    }
    return false;
}

inline bool enter(PyObject* capsule, bool takesOne)
{
    dropOtherThreads();
    int i;
    try {
        if (g_state.unused.empty()) {
            g_state.calls.push_back(Call{});
            g_state.unused.reserve(g_state.calls.size());
            i = static_cast<int>(g_state.calls.size()) - 1;
        } else {
            i = g_state.unused.back();
            g_state.unused.pop_back();
        }
    } catch (const std::bad_alloc&) {
        PyErr_SetString(PyExc_MemoryError, "Memory error");
        return false;
    }
    Call& c = g_state.calls[static_cast<size_t>(i)];
    c.order = g_state.order++;
    c.outer = t_call;
    c.thread = pthread_self();
    c.capsule = capsule;
    c.takesOne = takesOne;
    c.active = true;
    c.many = false;
    c.count = 0;
    t_call = i;
    return true;
}

inline void take(const void* pointer)
{
    if (t_call < 0 || !pointer) return;
    Call& c = g_state.calls[static_cast<size_t>(t_call)];
    for (int k = 0; k < c.count; ++k) {
        if (c.taken[k] == pointer) return;
    }
    if (c.count < TAKEN)
        c.taken[c.count++] = pointer;
    else
        c.many = true;
}

// Runs, one at a time, the held deletions that no running call holds any more (each
// may let other threads run), the Python error kept.
inline void runFreed()
{
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    for (;;) {
        size_t k = 0;
        while (k < g_state.held.size() && heldByCall(g_state.held[k].pointer, g_state.held[k].order, -1)) ++k;
        if (k == g_state.held.size()) break;
        const Held h = g_state.held[k];
        g_state.held.erase(g_state.held.begin() + static_cast<std::ptrdiff_t>(k));
        if (!h.capsule) {
            h.companion.drop(h.companion.data);
            continue;
        }
        const bool running = t_running;
        t_running = true;
        PyObject* r = g_state.recall(h.capsule, h.args);
        t_running = running;
        if (!r) PyErr_WriteUnraisable(h.capsule);
        Py_XDECREF(r);
        Py_DECREF(h.args);
        Py_DECREF(h.capsule);
    }
    PyErr_Restore(type, value, trace);
}

inline void leave()
{
    dropOtherThreads();
    if (t_call < 0) return;
    Call& c = g_state.calls[static_cast<size_t>(t_call)];
    c.active = false;
    g_state.unused.push_back(t_call);  // (reserved when the call was made)
    t_call = c.outer;
    if (!g_state.held.empty()) runFreed();
}

inline bool attach(PyObject* obj, Companion companion)
{
    const ProxyObject* s = proxyOf(obj);
    if (!s) return false;
    g_state.companions[s] = companion;
    return true;
}

inline Companion find(PyObject* obj)
{
    const ProxyObject* s = proxyOf(obj);
    const auto it = s ? g_state.companions.find(s) : g_state.companions.end();
    return it == g_state.companions.end() ? Companion() : it->second;
}

inline Companion detach(const ProxyObject* s)
{
    if (!s || g_state.companions.empty()) return Companion();
    const auto it = g_state.companions.find(s);
    if (it == g_state.companions.end()) return Companion();
    const Companion companion = it->second;
    g_state.companions.erase(it);
    return companion;
}

// Holds the deletion entry's call again with a proxy object of its own showing the
// pointer (and carrying the companion). False with the Python error set.
inline bool holdDeletion(const ProxyObject* shown, void* pointer, Companion companion)
{
    // (copied: an allocation may run a collection, whose finalisers may make calls)
    const Call self = g_state.calls[static_cast<size_t>(t_call)];
    ProxyObject* carrier = PyObject_New(ProxyObject, Py_TYPE(shown));
    if (!carrier) return false;
    carrier->ptr = pointer;
    carrier->ty = shown->ty;
    carrier->own = 0;
    carrier->next = nullptr;
    PyObject* args = self.takesOne ? reinterpret_cast<PyObject*>(carrier)
                                   : PyTuple_Pack(1, reinterpret_cast<PyObject*>(carrier));
    if (!self.takesOne) Py_DECREF(carrier);
    if (!args) return false;
    try {
        if (companion.drop) g_state.companions[carrier] = companion;
        g_state.held.push_back(Held{self.capsule, args, Companion(), pointer, g_state.order});
    } catch (const std::bad_alloc&) {
        g_state.companions.erase(carrier);
        Py_DECREF(args);
        PyErr_SetString(PyExc_MemoryError, "Memory error");
        return false;
    }
    Py_INCREF(self.capsule);
    return true;
}

inline int deletion(PyObject* input, void* pointer)
{
    ProxyObject* shown = pointer ? proxyShowing(input, pointer) : nullptr;
    if (!shown) return FREE;
    const Companion companion = detach(shown);
    const int own = shown->own;
    shown->ptr = nullptr;
    shown->own = 0;
    if (!t_running && t_call >= 0 && heldByCall(pointer, g_state.order, t_call)) {
        if (holdDeletion(shown, pointer, companion)) return DONE;
        shown->ptr = pointer;
        shown->own = own;
        if (companion.drop) g_state.companions[shown] = companion;
        return FAILED;
    }
    if (!companion.drop) return FREE;
    companion.drop(companion.data);
    return DONE;
}

inline void dropCompanion(Companion companion, const void* pointer)
{
    if (!companion.drop) return;
    if (!t_running && heldByCall(pointer, g_state.order, -1)) {
        try {
            g_state.held.push_back(Held{nullptr, nullptr, companion, pointer, g_state.order});
            return;
        } catch (const std::bad_alloc&) {
            return;  // kept for good rather than dropped under a running call
        }
    }
    companion.drop(companion.data);
}

inline const Table& table()
{
    static const Table t = {enter, leave, take, deletion, dropCompanion, attach, find, detach};
    return t;
}

} // namespace own

// The table in use: this module's until publish() found the shared one.
inline const Table* g_table = nullptr;

inline const Table& table()
{
    return g_table ? *g_table : own::table();
}

inline const char* capsuleName()
{
    return "qmfxpy.calls";
}

// Finds the table the other module published, or publishes this module's, whose held
// deletions are called again through `recall`. 0, or -1 with the Python error set.
inline int publish(PyObject* (*recall)(PyObject* capsule, PyObject* args))
{
    PyObject* holder = PyImport_AddModule("swig_runtime_data4");  // borrowed
    if (!holder) return -1;
    PyObject* found = PyObject_GetAttrString(holder, "qmfxpy_calls");
    if (found) {
        const auto* shared = static_cast<const Table*>(PyCapsule_GetPointer(found, capsuleName()));
        Py_DECREF(found);
        if (!shared) return -1;
        g_table = shared;
        return 0;
    }
    PyErr_Clear();
    own::g_state.recall = recall;
    if (pthread_atfork(nullptr, nullptr, own::afterForkInChild) != 0) {
        PyErr_SetString(PyExc_RuntimeError, "The fork handler of the calls could not be set.");
        return -1;
    }
    PyObject* capsule = PyCapsule_New(const_cast<Table*>(&own::table()), capsuleName(), nullptr);
    if (!capsule) return -1;
    const int status = PyObject_SetAttrString(holder, "qmfxpy_calls", capsule);
    Py_DECREF(capsule);
    if (status == 0) g_table = &own::table();
    return status;
}

// The running call took the pointer: a deletion of it waits for the call.
inline void take(const void* pointer)
{
    table().take(pointer);
}

// What a `delete_<Class>` entry calls once it converted its object (disowned): the
// proxy's pointer is cleared; a companion is dropped, or the deletion held while a
// running call took the pointer. FREE: the entry frees the object now.
inline int deletion(PyObject* input, void* pointer)
{
    return table().deletion(input, pointer);
}

} // namespace calls
} // namespace qmfxpy
