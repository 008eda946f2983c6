// The parts of the module's runtime that its own method and constant tables leave idle:
// type lookup by readable name, the "swig_ptr: " scan, constants and packed objects.
// An embedded interpreter with the runtime's type table registered, as the module
// initialiser does.
#include "qmfxPyRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_pyRuntime {

using namespace qmfxpy;

namespace {

class PyRuntimeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Py_IsInitialized()) Py_InitializeEx(0);
        registerTypes(nullptr);
    }
    void TearDown() override
    {
        if (PyErr_Occurred()) {
            PyErr_Print();
            ADD_FAILURE() << "a Python error was left set";
        }
    }
};

std::string pyText(PyObject* o, bool repr)
{
    PyObject* s = repr ? PyObject_Repr(o) : PyObject_Str(o);
    std::string out = s ? PyUnicode_AsUTF8(s) : "(error)";
    Py_XDECREF(s);
    return out;
}

TEST_F(PyRuntimeTest, TypesByMangledOrReadableName)
{
    const struct {
        const char* name;
        TypeRecord* expected;
    } cases[] = {
        {"_p_zek__Vec2d", type(T_zek__Vec2d)},
        {"zek::Vec2d *", type(T_zek__Vec2d)},
        {"zek::Vec2d*", type(T_zek__Vec2d)},            // blanks do not count
        {" zek :: Vec2d  * ", type(T_zek__Vec2d)},
        {"std::map< zek::Str,zek::Str >::mapped_type *", type(T_zek__Str)},  // an inner alternative
        {"zek::Str *", type(T_zek__Str)},
        {"std::vector<zek::Str>*", type(T_std__vectorT_zek__Str_std__allocatorT_zek__Str_t_t)},
        {"zek::Vec2 *", nullptr},                        // a prefix of a name is no name
        {"zek::Vec2d **", nullptr},
        {"_p_zek__Vec2", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(queryType(c.name), c.expected) << '"' << c.name << '"';
    EXPECT_STREQ(readableName(T_zek__Str), "zek::Str *");
}

TEST_F(PyRuntimeTest, PointerMarkersInTextsBecomeThePackedPointer)
{
    static double origin = 0.0;
    const ConstantInfo constants[] = {
        {ConstantInfo::POINTER, "ORIGIN", &origin, 0, T_zek__Vec3d},
        {ConstantInfo::BINARY, "PACKED", &origin, sizeof origin, T_zek__Vec3d},
        {0, nullptr, nullptr, 0, TYPE_COUNT},
    };
    PyMethodDef methods[] = {
        {"a", nullptr, METH_VARARGS, "a(x) swig_ptr: ORIGIN, then more"},
        {"b", nullptr, METH_VARARGS, "b() swig_ptr: ORIGINAL"},  // another name
        {"c", nullptr, METH_VARARGS, "c() swig_ptr: PACKED"},    // not a pointer constant
        {"d", nullptr, METH_VARARGS, "d() plain"},
        {"e", nullptr, METH_VARARGS, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
    fixMethods(methods, constants);
    const void* address = &origin;
    const std::string packed = packedText(&address, sizeof address, "_p_zek__Vec3d");
    EXPECT_EQ(std::string(methods[0].ml_doc), "a(x) " + packed + ", then more");
    EXPECT_STREQ(methods[1].ml_doc, "b() swig_ptr: ORIGINAL");
    EXPECT_STREQ(methods[2].ml_doc, "c() swig_ptr: PACKED");
    EXPECT_STREQ(methods[3].ml_doc, "d() plain");
    EXPECT_EQ(methods[4].ml_doc, nullptr);

    // The address's bytes in memory order.
    const unsigned char bytes[3] = {0x0a, 0xff, 0x10};
    EXPECT_EQ(packedText(bytes, 3, "_p_char"), "_0aff10_p_char");

    // An empty table changes nothing.
    const ConstantInfo none[] = {{0, nullptr, nullptr, 0, TYPE_COUNT}};
    PyMethodDef again[] = {{"a", nullptr, METH_VARARGS, "a() swig_ptr: ORIGIN"}, {nullptr, nullptr, 0, nullptr}};
    fixMethods(again, none);
    EXPECT_STREQ(again[0].ml_doc, "a() swig_ptr: ORIGIN");
}

TEST_F(PyRuntimeTest, ConstantsAndPackedObjects)
{
    static double value = 2.5;
    const ConstantInfo constants[] = {
        {ConstantInfo::POINTER, "VALUE_PTR", &value, 0, T_zek__Vec3d},
        {ConstantInfo::BINARY, "VALUE_BYTES", &value, sizeof value, T_zek__Vec3d},
        {0, nullptr, nullptr, 0, TYPE_COUNT},
    };
    PyObject* dict = PyDict_New();
    ASSERT_TRUE(installConstants(dict, constants));
    PyObject* pointer = PyDict_GetItemString(dict, "VALUE_PTR");  // borrowed
    PyObject* packed = PyDict_GetItemString(dict, "VALUE_BYTES");
    ASSERT_NE(pointer, nullptr);
    ASSERT_NE(packed, nullptr);

    void* p = nullptr;
    EXPECT_EQ(convertPtr(pointer, &p, type(T_zek__Vec3d)), OK);
    EXPECT_EQ(p, &value);
    EXPECT_EQ(convertPtr(packed, &p, type(T_zek__Vec3d)), ERROR);  // a packed value is no pointer

    // A copy of the bytes, handed out for its type and size only.
    value = 7.0;
    EXPECT_STREQ(Py_TYPE(packed)->tp_name, "SwigPyPacked");
    EXPECT_EQ(Py_TYPE(packed)->tp_basicsize, 40);
    double out = 0.0;
    EXPECT_EQ(convertPacked(packed, &out, sizeof out, type(T_zek__Vec3d)), OK);
    EXPECT_EQ(out, 2.5);
    EXPECT_EQ(convertPacked(packed, &out, sizeof out, type(T_zek__Vec3f)), ERROR);
    EXPECT_EQ(convertPacked(packed, &out, 4, type(T_zek__Vec3d)), ERROR);
    EXPECT_EQ(convertPacked(pointer, &out, sizeof out, type(T_zek__Vec3d)), ERROR);
    const double two = 2.5;
    const std::string text = packedText(&two, sizeof two, "_p_zek__Vec3d");
    EXPECT_EQ(pyText(packed, false), text);
    EXPECT_EQ(pyText(packed, true), "<Swig Packed at " + text + ">");

    // A derived type's value passes where its base is expected, as for pointers.
    PyObject* shared = newPackedObj(&two, sizeof two, type(T_zek__SharedMemorySymmetricTensor));
    EXPECT_EQ(convertPacked(shared, &out, sizeof out, type(T_zek__SymmetricTensor)), OK);
    EXPECT_EQ(convertPacked(shared, &out, sizeof out, type(T_zek__Vec3d)), ERROR);
    Py_DECREF(shared);
    Py_DECREF(dict);
}

} // namespace

} // namespace test_pyRuntime
