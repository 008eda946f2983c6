// Packed objects ("SwigPyPacked"): values carried by copy, with their type record. The
// module makes none itself; they come from the constant table and from peer modules.

#include "qmfxPyGuard.h"
#include "qmfxPyRuntime.h"

#include <cstdlib>
#include <cstring>

namespace qmfxpy {

namespace {

void packedDealloc(PyObject* v)
{
    std::free(reinterpret_cast<PackedObject*>(v)->pack);
    PyObject_Free(v);
}

// The text as a new str; MemoryError when it cannot be made.
PyObject* packedTextObject(PyObject* v, const char* before, const char* after)
{
    auto* p = reinterpret_cast<PackedObject*>(v);
    try {
        const std::string text = before + packedText(p->pack, p->size, p->ty ? p->ty->name : "") + after;
        return PyUnicode_FromString(text.c_str());
    } catch (...) {
        mapNativeException(false);
        return nullptr;
    }
}

PyObject* packedRepr(PyObject* v)
{
    return packedTextObject(v, "<Swig Packed at ", ">");
}

PyObject* packedStr(PyObject* v)
{
    return packedTextObject(v, "", "");
}

PyTypeObject* packedType()
{
    static PyTypeObject storage;
    static PyTypeObject* type = staticType(storage, [](PyTypeObject& t) {
        t.tp_name = "SwigPyPacked";
        t.tp_basicsize = sizeof(PackedObject);
        t.tp_dealloc = packedDealloc;
        t.tp_repr = packedRepr;
        t.tp_str = packedStr;
        t.tp_doc = "Swig object carries a C/C++ instance pointer";
    });
    return type;
}

// This module's type or a peer's: any type named exactly "SwigPyPacked".
bool isPackedObject(PyObject* op)
{
    PyTypeObject* own = packedType();
    return (own && Py_TYPE(op) == own) || std::strcmp(Py_TYPE(op)->tp_name, "SwigPyPacked") == 0;
}

} // namespace

static_assert(sizeof(PackedObject) == 40, "packed object layout of the shared runtime");

std::string packedText(const void* data, size_t size, const char* name)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(1, '_');
    text.reserve(1 + 2 * size + std::strlen(name));
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0xF]);
    }
    return text + name;
}

PyObject* newPackedObj(const void* data, size_t size, TypeRecord* ty)
{
    PyTypeObject* t = packedType();
    if (!t) return nullptr;
    void* pack = std::malloc(size ? size : 1);
    if (!pack) return PyErr_NoMemory();
    if (size) std::memcpy(pack, data, size);
    PackedObject* p = PyObject_New(PackedObject, t);
    if (!p) {
        std::free(pack);
        return nullptr;
    }
    p->pack = pack;
    p->ty = ty;
    p->size = size;
    return reinterpret_cast<PyObject*>(p);
}

int convertPacked(PyObject* obj, void* out, size_t size, TypeRecord* expected)
{
    if (!obj || !isPackedObject(obj)) return ERROR;
    auto* p = reinterpret_cast<PackedObject*>(obj);
    if (p->size != size || !p->ty || !expected) return ERROR;
    if (p->ty != expected) {
        // Accepted when the expected type lists it (by mangled name, as for pointers).
        bool accepted = false;
        for (CastRecord* c = expected->cast; c && !accepted; c = c->next)
            accepted = c->type && std::strcmp(c->type->name, p->ty->name) == 0;
        if (!accepted) return ERROR;
    }
    if (size) std::memcpy(out, p->pack, size);
    return OK;
}

} // namespace qmfxpy
