#pragma once
// The four description strings a function table reports when it is initialised.

#include "qdlString.h"

namespace qdl {

class OpenGLInfo {
public:
    OpenGLInfo();

    String version() const;
    String vendor() const;
    String renderer() const;
    String backendDetails() const;

    void setOpenGLStrings(String version, String vendor, String renderer);
    void setBackendDetails(String backendDetails);

private:
    String m_version;
    String m_vendor;
    String m_renderer;
    String m_backendDetails;
};

} // namespace qdl
