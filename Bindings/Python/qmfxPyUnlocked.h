#pragma once
// The calls that may take long (file I/O, deflating and inflating, the wait
// for a file's lock while another thread uses the file) run with the
// interpreter lock given up, so that other Python threads run meanwhile. Such
// a call touches no Python object: its arguments are converted before it and
// its result after it. What it reaches it holds for its duration: a counted
// reference on each object it calls (another thread may drop the proxy's),
// copies of text that an entry converted into its function-local slots
// (another thread may convert into them meanwhile) and of the settings. No
// native code calls back into Python (the core module has no log destination
// or other callback that Python could implement), so a call never waits for
// the interpreter lock while it holds a file's lock.

#include "qmfxPyGuard.h"

#include <exception>

namespace qmfxpy {

// Runs the native call without the interpreter lock; false when it threw,
// with the Python error set as guarded() sets it.
template <typename F>
bool guardedUnlocked(F&& call)
{
    std::exception_ptr failure;
    Py_BEGIN_ALLOW_THREADS
    try {
        call();
    } catch (...) {
        failure = std::current_exception();
    }
    Py_END_ALLOW_THREADS
    if (!failure) return true;
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        mapNativeException(false);
    }
    return false;
}

} // namespace qmfxpy
