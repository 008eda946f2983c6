#pragma once
// The OpenGL parameter types under their plain names in namespace qdltest, so that the slot lists
// expand there as they do in namespace qdl.

#include "qdlOpenGLTypes.h"

namespace qdltest {

using qdl::GLbitfield;
using qdl::GLboolean;
using qdl::GLbyte;
using qdl::GLchar;
using qdl::GLclampd;
using qdl::GLclampf;
using qdl::GLdouble;
using qdl::GLenum;
using qdl::GLfloat;
using qdl::GLint;
using qdl::GLintptr;
using qdl::GLshort;
using qdl::GLsizei;
using qdl::GLsizeiptr;
using qdl::GLubyte;
using qdl::GLuint;
using qdl::GLushort;
using qdl::GLvoid;

} // namespace qdltest
