#pragma once
// The OpenGL enum values as constants of namespace qdl (GL_ARRAY_BUFFER, ...). A translation
// unit that includes a system GL header must not include this one: its macros of the same
// names would replace ours.

#include "qdlOpenGLConstantList.h"
#include "qdlOpenGLTypes.h"

namespace qdl {

#define QDL_OPENGL_CONSTANT_DEFINE(name, value) constexpr GLenum name = value;
QDL_OPENGL_CONSTANTS(QDL_OPENGL_CONSTANT_DEFINE)
#undef QDL_OPENGL_CONSTANT_DEFINE

} // namespace qdl
