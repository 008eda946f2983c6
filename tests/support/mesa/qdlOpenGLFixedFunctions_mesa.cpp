/*
 * Expands one slot list twice: the constructor looks up each entry point by name, and the methods
 * forward to the pointers it stored.
 */
#include "qdlOpenGLFixedFunctions_mesa.h"
#include "qdlMesaProcLoader.h"

namespace qdltest {

OpenGLFixedFunctions_mesa::OpenGLFixedFunctions_mesa()
{
// A failed lookup leaves the pointer null and records the name, so construction goes on and only
// missingEntryPoints() tells of it.
#define QDL_MESA_FIXED_LOAD(number, result, name, params, args, nullResult)          \
    m_entry.name = reinterpret_cast<decltype(m_entry.name)>(mesaProcAddress(#name)); \
    if (!m_entry.name) m_missing.push_back(#name);
    QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_MESA_FIXED_LOAD)
#undef QDL_MESA_FIXED_LOAD
}

OpenGLFixedFunctions_mesa::~OpenGLFixedFunctions_mesa() {}

// The null check keeps a missing function callable.
#define QDL_MESA_FIXED_DEFINE(number, result, name, params, args, nullResult) \
    result OpenGLFixedFunctions_mesa::name params                             \
    {                                                                         \
        if (!m_entry.name) return nullResult;                                 \
        return m_entry.name args;                                             \
    }
QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_MESA_FIXED_DEFINE)
#undef QDL_MESA_FIXED_DEFINE

} // namespace qdltest
