// The module's constant table: the "swig_ptr: " scan of the method table's texts and the
// installation of the constants in the module's dictionary.

#include "qmfxPyRuntime.h"

#include <cstring>
#include <deque>

namespace qmfxpy {

namespace {

const char* const constantsMarker = "swig_ptr: ";

// The pointer constant whose name starts the text, or null.
const ConstantInfo* constantsNamedAt(const ConstantInfo* constants, const char* text)
{
    for (const ConstantInfo* c = constants; c && c->name; ++c) {
        const size_t n = std::strlen(c->name);
        const char next = text[n];
        const bool wordEnds = !(next == '_' || (next >= '0' && next <= '9') || (next >= 'a' && next <= 'z') ||
                                (next >= 'A' && next <= 'Z'));
        if (c->kind == ConstantInfo::POINTER && std::strncmp(text, c->name, n) == 0 && wordEnds) return c;
    }
    return nullptr;
}

} // namespace

void fixMethods(PyMethodDef* methods, const ConstantInfo* constants)
{
    // The new texts live as long as the module.
    static std::deque<std::string> texts;
    for (PyMethodDef* m = methods; m && m->ml_name; ++m) {
        if (!m->ml_doc) continue;
        const char* marker = std::strstr(m->ml_doc, constantsMarker);
        if (!marker) continue;
        const char* name = marker + std::strlen(constantsMarker);
        const ConstantInfo* c = constantsNamedAt(constants, name);
        if (!c || !c->value) continue;
        const void* address = c->value;
        std::string text(m->ml_doc, static_cast<size_t>(marker - m->ml_doc));
        text += packedText(&address, sizeof address, type(c->type)->name);
        text += name + std::strlen(c->name);
        texts.push_back(std::move(text));
        m->ml_doc = texts.back().c_str();
    }
}

bool installConstants(PyObject* dict, const ConstantInfo* constants)
{
    for (const ConstantInfo* c = constants; c && c->name; ++c) {
        PyObject* value = nullptr;
        switch (c->kind) {
        case ConstantInfo::POINTER: value = newPointerObj(c->value, type(c->type), false); break;
        case ConstantInfo::BINARY: value = newPackedObj(c->value, c->size, type(c->type)); break;
        default: continue;
        }
        if (!value || PyDict_SetItemString(dict, c->name, value) < 0) {
            Py_XDECREF(value);
            return false;
        }
        Py_DECREF(value);
    }
    return true;
}

} // namespace qmfxpy
