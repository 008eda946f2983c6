#pragma once
// A fixed-function table for tests: records every call into a GLCallRecorder (its own, or that
// of the main recording table so that both kinds of calls stand in one log). Results are 0
// unless a hook or a scripted result says otherwise.

#include "qdlGLCallRecorder.h"
#include "qdlGLTypeNames.h"
#include "qdlOpenGLFixedFunctions.h"

namespace qdltest {

class RecordingOpenGLFixedFunctions : public qdl::OpenGLFixedFunctions {
public:
    // Records into recorder, which must outlive the table; null records into a log of its own.
    explicit RecordingOpenGLFixedFunctions(GLCallRecorder* recorder = nullptr);
    ~RecordingOpenGLFixedFunctions() override;

    GLCallRecorder& recorder() { return *m_recorder; }

#define QDL_RECORDING_FIXED_DECLARE(number, result, name, params, args, nullResult) result name params override;
    QDL_OPENGL_FIXED_FUNCTION_SLOTS(QDL_RECORDING_FIXED_DECLARE)
#undef QDL_RECORDING_FIXED_DECLARE

private:
    GLCallRecorder m_ownRecorder;
    GLCallRecorder* m_recorder;
};

} // namespace qdltest
