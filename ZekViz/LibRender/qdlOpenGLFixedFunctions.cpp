/*
 * Stops the build if the fixed-function slot list loses its numbering, and gives the abstract
 * table its one out-of-line member, the destructor.
 */
#include "qdlOpenGLFixedFunctions.h"
#include "qdlOpenGLSlotCheck.h"

namespace qdl {

namespace {
constexpr int kOpenGLFixedFunctionSlotNumbers[] = {QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_OPENGL_SLOT_NUMBER)};
static_assert(internal::openGLSlotsRunFromOne(kOpenGLFixedFunctionSlotNumbers, 42),
              "the fixed-function table's slots run 1..42 in list order");
} // namespace

OpenGLFixedFunctions::~OpenGLFixedFunctions() {}

} // namespace qdl
