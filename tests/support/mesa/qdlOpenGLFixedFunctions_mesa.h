#pragma once
// The fixed-function table over Mesa (desktop compatibility contexts), for tests only: every slot
// calls the function of its name; a missing one does nothing and returns 0.

#include "qdlGLTypeNames.h"
#include "qdlOpenGLFixedFunctions.h"

#include <string>
#include <vector>

namespace qdltest {

class OpenGLFixedFunctions_mesa : public qdl::OpenGLFixedFunctions {
public:
    // Loads the entry points; call with the context current.
    OpenGLFixedFunctions_mesa();
    ~OpenGLFixedFunctions_mesa() override;

    const std::vector<std::string>& missingEntryPoints() const { return m_missing; }

#define QDL_MESA_FIXED_DECLARE(number, result, name, params, args, nullResult) result name params override;
    QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_MESA_FIXED_DECLARE)
#undef QDL_MESA_FIXED_DECLARE

private:
    struct EntryPoints {
#define QDL_MESA_FIXED_POINTER(number, result, name, params, args, nullResult) result(*name) params = nullptr;
        QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_MESA_FIXED_POINTER)
#undef QDL_MESA_FIXED_POINTER
    };

    EntryPoints m_entry;
    std::vector<std::string> m_missing;
};

} // namespace qdltest
