/*
 * Stores the strings that a function table's initialize passes in through two setters and hands
 * them out by value.
 */
#include "qdlOpenGLInfo.h"

namespace qdl {

OpenGLInfo::OpenGLInfo() {}

String OpenGLInfo::version() const { return m_version; }
String OpenGLInfo::vendor() const { return m_vendor; }
String OpenGLInfo::renderer() const { return m_renderer; }
String OpenGLInfo::backendDetails() const { return m_backendDetails; }

// Leaves m_backendDetails unchanged, so initialize in the null table calls setBackendDetails as
// well.
void OpenGLInfo::setOpenGLStrings(String version, String vendor, String renderer)
{
    m_version = version;
    m_vendor = vendor;
    m_renderer = renderer;
}

void OpenGLInfo::setBackendDetails(String backendDetails)
{
    m_backendDetails = backendDetails;
}

} // namespace qdl
