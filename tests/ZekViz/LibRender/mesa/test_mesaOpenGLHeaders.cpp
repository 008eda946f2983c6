// Our OpenGL types, enum values and slot signatures against the system GL headers. This file
// includes those headers, so it must not include qdlOpenGLConstants.h.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include "qdlOpenGLConstantList.h"
#include "qdlOpenGLFixedFunctionSlots.h"
#include "qdlOpenGLFunctionSlots.h"
#include "qdlOpenGLTypes.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace qdl {

#define QDL_HEADERS_SAME_TYPE(t) static_assert(std::is_same<t, ::t>::value, #t " is the system type");
QDL_HEADERS_SAME_TYPE(GLenum)
QDL_HEADERS_SAME_TYPE(GLboolean)
QDL_HEADERS_SAME_TYPE(GLbitfield)
QDL_HEADERS_SAME_TYPE(GLbyte)
QDL_HEADERS_SAME_TYPE(GLshort)
QDL_HEADERS_SAME_TYPE(GLint)
QDL_HEADERS_SAME_TYPE(GLsizei)
QDL_HEADERS_SAME_TYPE(GLubyte)
QDL_HEADERS_SAME_TYPE(GLushort)
QDL_HEADERS_SAME_TYPE(GLuint)
QDL_HEADERS_SAME_TYPE(GLfloat)
QDL_HEADERS_SAME_TYPE(GLclampf)
QDL_HEADERS_SAME_TYPE(GLdouble)
QDL_HEADERS_SAME_TYPE(GLclampd)
QDL_HEADERS_SAME_TYPE(GLchar)
QDL_HEADERS_SAME_TYPE(GLintptr)
QDL_HEADERS_SAME_TYPE(GLsizeiptr)
#undef QDL_HEADERS_SAME_TYPE

// Every entry slot has the signature of the OpenGL (or GLU) function of its name, so the Mesa
// tables call them through the right function types.
#define QDL_HEADERS_SKIP(number, result, name, params, args, nullResult)
#define QDL_HEADERS_SAME_SIGNATURE(number, result, name, params, args, nullResult) \
    static_assert(std::is_same<decltype(::name), result params>::value, #name " has the OpenGL signature");
QDL_OPENGL_FUNCTION_SLOTS(QDL_HEADERS_SKIP, QDL_HEADERS_SAME_SIGNATURE, QDL_HEADERS_SKIP)
QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_HEADERS_SAME_SIGNATURE)
#undef QDL_HEADERS_SAME_SIGNATURE
#undef QDL_HEADERS_SKIP

} // namespace qdl

namespace {

struct HeaderConstant {
    const char* name;
    unsigned long long ours;
    unsigned long long system;
};

TEST(OpenGLHeaders, ConstantsEqualTheSystemHeaders)
{
#define QDL_HEADERS_CONSTANT(name, value) {#name, static_cast<unsigned long long>(value), static_cast<unsigned long long>(name)},
    const HeaderConstant constants[] = {QDL_OPENGL_CONSTANTS(QDL_HEADERS_CONSTANT)};
#undef QDL_HEADERS_CONSTANT
    for (const HeaderConstant& c : constants) EXPECT_EQ(c.ours, c.system) << c.name;
}

} // namespace
