/*
 * Checks the main slot list's numbering at compile time and defines the abstract table's
 * destructor.
 */
#include "qdlOpenGLFunctions.h"
#include "qdlOpenGLSlotCheck.h"

namespace qdl {

namespace {
// One macro serves all three row kinds, so reserved rows count too.
constexpr int kOpenGLFunctionSlotNumbers[] = {
    QDL_OPENGL_FUNCTION_SLOTS(QDL_OPENGL_SLOT_NUMBER, QDL_OPENGL_SLOT_NUMBER, QDL_OPENGL_SLOT_NUMBER)};
static_assert(internal::openGLSlotsRunFromOne(kOpenGLFunctionSlotNumbers, 97),
              "the function table's slots run 1..97 in list order");
} // namespace

OpenGLFunctions::~OpenGLFunctions() {}

} // namespace qdl
