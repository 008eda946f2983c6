/*
 * Expands the fixed-function slot list into methods that record the call, let respond apply hooks
 * and queued results to the stored entry, and return what that entry then holds.
 */
#include "qdlRecordingOpenGLFixedFunctions.h"

namespace qdltest {

RecordingOpenGLFixedFunctions::RecordingOpenGLFixedFunctions(GLCallRecorder* recorder)
    : m_recorder(recorder ? recorder : &m_ownRecorder)
{
}

RecordingOpenGLFixedFunctions::~RecordingOpenGLFixedFunctions() {}

// args carries its own parentheses, so it completes the make_tuple call. nullResult is not used.
#define QDL_RECORDING_FIXED_DEFINE(number, result, name, params, args, nullResult)         \
    result RecordingOpenGLFixedFunctions::name params                                      \
    {                                                                                      \
        GLCall& call = m_recorder->record(number, #name, std::make_tuple args);            \
        m_recorder->respond(call);                                                         \
        return GLCallResult<result>::get(call);                                            \
    }
QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_RECORDING_FIXED_DEFINE)
#undef QDL_RECORDING_FIXED_DEFINE

} // namespace qdltest
