#pragma once
// The slots of OpenGLFunctions in table order, as one list that generates the interface, the
// null implementation and the tests' recording and Mesa implementations. Each row is
//   KIND(number, result, name, (parameters), (arguments), null result)
// SPECIAL rows are written by hand in each implementation, ENTRY rows stand for the OpenGL
// function of that name with its published parameters, RESERVED rows are kept for the table's
// layout and called by nothing. The null result is what the null implementation returns (empty
// for void). Numbers run 1..97 without gaps; slot 0 is the virtual destructor.

#define QDL_OPENGL_FUNCTION_SLOTS(SPECIAL, ENTRY, RESERVED)                                                        \
    SPECIAL(1, bool, initialize, (OpenGLContext* currentContext, OpenGLCapabilities* capabilities, OpenGLInfo* info), \
            (currentContext, capabilities, info), true)                                                            \
    SPECIAL(2, OpenGLFixedFunctions*, fixedFunctions, (), (), nullptr)                                             \
    RESERVED(3, GLenum, reserved3, (), (), 0)                                                                      \
    ENTRY(4, void, glDisable, (GLenum cap), (cap), )                                                               \
    ENTRY(5, void, glEnable, (GLenum cap), (cap), )                                                                \
    ENTRY(6, GLenum, glGetError, (), (), GL_NO_ERROR)                                                              \
    ENTRY(7, GLboolean, glIsEnabled, (GLenum cap), (cap), GL_TRUE)                                                 \
    ENTRY(8, void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data), )                                    \
    ENTRY(9, void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), )         \
    ENTRY(10, void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), ) \
    ENTRY(11, void, glClearDepth, (GLdouble depth), (depth), )                                                     \
    ENTRY(12, void, glStencilMask, (GLuint mask), (mask), )                                                        \
    ENTRY(13, void, glClearStencil, (GLint s), (s), )                                                              \
    ENTRY(14, void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), )         \
    ENTRY(15, void, glClear, (GLbitfield mask), (mask), )                                                          \
    RESERVED(16, void, reserved16, (GLint a), (a), )                                                               \
    RESERVED(17, void, reserved17, (GLint a, const GLvoid* b), (a, b), )                                           \
    ENTRY(18, void, glVertexAttribPointer,                                                                         \
          (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const GLvoid* pointer),    \
          (index, size, type, normalized, stride, pointer), )                                                      \
    ENTRY(19, void, glEnableVertexAttribArray, (GLuint index), (index), )                                          \
    ENTRY(20, void, glDisableVertexAttribArray, (GLuint index), (index), )                                         \
    RESERVED(21, void, reserved21, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    ENTRY(22, void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),              \
          (mode, count, type, indices), )                                                                          \
    ENTRY(23, void, glDrawRangeElements,                                                                           \
          (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const GLvoid* indices),             \
          (mode, start, end, count, type, indices), )                                                              \
    ENTRY(24, void, glUniform1f, (GLint location, GLfloat v0), (location, v0), )                                   \
    ENTRY(25, void, glUniform1i, (GLint location, GLint v0), (location, v0), )                                     \
    ENTRY(26, void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), ) \
    ENTRY(27, void, glUniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value), )   \
    ENTRY(28, void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), ) \
    ENTRY(29, void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), ) \
    ENTRY(30, void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value), ) \
    ENTRY(31, void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), \
          (location, count, transpose, value), )                                                                   \
    ENTRY(32, void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), \
          (location, count, transpose, value), )                                                                   \
    ENTRY(33, void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer), )                              \
    ENTRY(34, void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers), )                                    \
    ENTRY(35, void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers), )                           \
    ENTRY(36, void, glBufferData, (GLenum target, GLsizeiptr size, const GLvoid* data, GLenum usage),              \
          (target, size, data, usage), )                                                                           \
    ENTRY(37, GLuint, glCreateShader, (GLenum type), (type), 1)                                                    \
    ENTRY(38, void, glDeleteShader, (GLuint shader), (shader), )                                                   \
    ENTRY(39, void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length), \
          (shader, count, string, length), )                                                                       \
    ENTRY(40, void, glCompileShader, (GLuint shader), (shader), )                                                  \
    ENTRY(41, GLboolean, glIsShader, (GLuint shader), (shader), GL_TRUE)                                           \
    ENTRY(42, void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),        \
          (shader, bufSize, length, infoLog), )                                                                    \
    ENTRY(43, void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params), )        \
    ENTRY(44, GLuint, glCreateProgram, (), (), 0)                                                                  \
    ENTRY(45, void, glDeleteProgram, (GLuint program), (program), )                                                \
    ENTRY(46, void, glAttachShader, (GLuint program, GLuint shader), (program, shader), )                          \
    ENTRY(47, void, glLinkProgram, (GLuint program), (program), )                                                  \
    ENTRY(48, void, glValidateProgram, (GLuint program), (program), )                                              \
    ENTRY(49, GLboolean, glIsProgram, (GLuint program), (program), GL_TRUE)                                        \
    ENTRY(50, void, glUseProgram, (GLuint program), (program), )                                                   \
    ENTRY(51, void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),      \
          (program, bufSize, length, infoLog), )                                                                   \
    ENTRY(52, void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params), )     \
    ENTRY(53, GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name), 0)               \
    ENTRY(54, void, glGetActiveUniform,                                                                            \
          (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name), \
          (program, index, bufSize, length, size, type, name), )                                                   \
    ENTRY(55, GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name), 0)                \
    ENTRY(56, void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name), ) \
    ENTRY(57, void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures), )                                 \
    ENTRY(58, void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures), )                        \
    ENTRY(59, void, glTexImage2D,                                                                                  \
          (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,         \
           GLenum format, GLenum type, const GLvoid* pixels),                                                      \
          (target, level, internalformat, width, height, border, format, type, pixels), )                          \
    ENTRY(60, void, glGenerateMipmap, (GLenum target), (target), )                                                 \
    ENTRY(61, void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param), )         \
    ENTRY(62, void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params), ) \
    ENTRY(63, void, glBindTexture, (GLenum target, GLuint texture), (target, texture), )                           \
    RESERVED(64, void, reserved64, (GLint a), (a), )                                                               \
    RESERVED(65, void, reserved65, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    RESERVED(66, void, reserved66, (GLint a, GLint b), (a, b), )                                                   \
    RESERVED(67, void, reserved67, (GLint a, GLint b), (a, b), )                                                   \
    RESERVED(68, void, reserved68, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    RESERVED(69, void, reserved69, (GLint a), (a), )                                                               \
    RESERVED(70, void, reserved70, (GLint a, GLint b), (a, b), )                                                   \
    RESERVED(71, void, reserved71, (GLfloat a, GLfloat b, GLfloat c), (a, b, c), )                                 \
    RESERVED(72, void, reserved72, (GLint a), (a), )                                                               \
    ENTRY(73, void, glDepthMask, (GLboolean flag), (flag), )                                                       \
    ENTRY(74, void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),                \
          (red, green, blue, alpha), )                                                                             \
    RESERVED(75, void, reserved75, (GLint a), (a), )                                                               \
    RESERVED(76, void, reserved76, (GLint a), (a), )                                                               \
    ENTRY(77, void, glLineWidth, (GLfloat width), (width), )                                                       \
    RESERVED(78, void, reserved78, (GLfloat a), (a), )                                                             \
    RESERVED(79, void, reserved79, (GLint a, GLint b), (a, b), )                                                   \
    RESERVED(80, void, reserved80, (GLint a, GLint b), (a, b), )                                                   \
    RESERVED(81, void, reserved81, (GLfloat a, GLfloat b), (a, b), )                                               \
    RESERVED(82, void, reserved82, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    RESERVED(83, void, reserved83, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    ENTRY(84, void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers), )                  \
    ENTRY(85, void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers), )         \
    RESERVED(86, void, reserved86, (GLint a, GLint b), (a, b), )                                                   \
    RESERVED(87, void, reserved87, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    RESERVED(88, void, reserved88, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    ENTRY(89, void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers), )                     \
    ENTRY(90, void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers), )            \
    RESERVED(91, void, reserved91, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    RESERVED(92, void, reserved92, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    RESERVED(93, void, reserved93, (GLint a, GLint b), (a, b), )                                                   \
    ENTRY(94, GLenum, glCheckFramebufferStatus, (GLenum target), (target), GL_FRAMEBUFFER_COMPLETE)                \
    RESERVED(95, void, reserved95, (GLint a, GLint b, GLint c), (a, b, c), )                                       \
    ENTRY(96, void, glVertexAttribIPointer, (GLuint index, GLint size, GLenum type, GLsizei stride, const GLvoid* pointer), \
          (index, size, type, stride, pointer), )                                                                  \
    ENTRY(97, void, glTexImage2DMultisample,                                                                       \
          (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height,                   \
           GLboolean fixedsamplelocations),                                                                        \
          (target, samples, internalformat, width, height, fixedsamplelocations), )
