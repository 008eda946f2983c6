#pragma once
// The slots of OpenGLFixedFunctions in table order, one list for the interface and the tests'
// implementations: ENTRY(number, result, name, (parameters), (arguments), null result), each
// the fixed-function OpenGL (or, for slot 42, GLU) function of that name. Numbers run 1..42
// without gaps; slot 0 is the virtual destructor.

#define QDL_OPENGL_FIXED_FUNCTION_SLOTS(ENTRY)                                                                    \
    ENTRY(1, void, glBegin, (GLenum mode), (mode), )                                                               \
    ENTRY(2, void, glEnd, (), (), )                                                                                \
    ENTRY(3, void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), )                                     \
    ENTRY(4, void, glVertex3fv, (const GLfloat* v), (v), )                                                         \
    ENTRY(5, void, glNormal3fv, (const GLfloat* v), (v), )                                                         \
    ENTRY(6, void, glColor3ubv, (const GLubyte* v), (v), )                                                         \
    ENTRY(7, void, glColor4ubv, (const GLubyte* v), (v), )                                                         \
    ENTRY(8, void, glColor3fv, (const GLfloat* v), (v), )                                                          \
    ENTRY(9, void, glColor4fv, (const GLfloat* v), (v), )                                                          \
    ENTRY(10, void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t), )                                                \
    ENTRY(11, void, glTexCoord2fv, (const GLfloat* v), (v), )                                                      \
    ENTRY(12, void, glNormal3f, (GLfloat nx, GLfloat ny, GLfloat nz), (nx, ny, nz), )                              \
    ENTRY(13, void, glColor3f, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue), )                   \
    ENTRY(14, void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), ) \
    ENTRY(15, void, glVertex2f, (GLfloat x, GLfloat y), (x, y), )                                                  \
    ENTRY(16, void, glVertex2fv, (const GLfloat* v), (v), )                                                        \
    ENTRY(17, void, glTexCoord1f, (GLfloat s), (s), )                                                              \
    ENTRY(18, void, glTexCoord1fv, (const GLfloat* v), (v), )                                                      \
    ENTRY(19, void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params), )      \
    ENTRY(20, void, glLightModelfv, (GLenum pname, const GLfloat* params), (pname, params), )                      \
    ENTRY(21, void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params), )     \
    ENTRY(22, void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),             \
          (size, type, stride, pointer), )                                                                         \
    ENTRY(23, void, glNormalPointer, (GLenum type, GLsizei stride, const GLvoid* pointer), (type, stride, pointer), ) \
    ENTRY(24, void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),           \
          (size, type, stride, pointer), )                                                                         \
    ENTRY(25, void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),              \
          (size, type, stride, pointer), )                                                                         \
    ENTRY(26, void, glEnableClientState, (GLenum array), (array), )                                                \
    ENTRY(27, void, glDisableClientState, (GLenum array), (array), )                                               \
    ENTRY(28, void, glColorMaterial, (GLenum face, GLenum mode), (face, mode), )                                   \
    ENTRY(29, void, glShadeModel, (GLenum mode), (mode), )                                                         \
    ENTRY(30, void, glMatrixMode, (GLenum mode), (mode), )                                                         \
    ENTRY(31, void, glLoadIdentity, (), (), )                                                                      \
    ENTRY(32, void, glLoadMatrixf, (const GLfloat* m), (m), )                                                      \
    ENTRY(33, void, glLoadMatrixd, (const GLdouble* m), (m), )                                                     \
    ENTRY(34, void, glMultMatrixf, (const GLfloat* m), (m), )                                                      \
    ENTRY(35, void, glPushMatrix, (), (), )                                                                        \
    ENTRY(36, void, glPopMatrix, (), (), )                                                                         \
    ENTRY(37, void, glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param), )               \
    ENTRY(38, void, glAlphaFunc, (GLenum func, GLclampf refValue), (func, refValue), )                         \
    ENTRY(39, void, glPushAttrib, (GLbitfield mask), (mask), )                                                     \
    ENTRY(40, void, glPopAttrib, (), (), )                                                                         \
    ENTRY(41, void, glClientActiveTexture, (GLenum texture), (texture), )                                          \
    ENTRY(42, GLint, gluBuild2DMipmaps,                                                                            \
          (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,         \
           const void* data),                                                                                      \
          (target, internalFormat, width, height, format, type, data), 0)
