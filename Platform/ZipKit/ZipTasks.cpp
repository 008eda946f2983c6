/*
 * Forwards the thread count of the piecewise deflate code to callers.
 */
#include "ZipTasks.h"

#include "detail/ZipParallelDeflate.h"

namespace zipkit {

int TaskThreads() { return detail::PieceThreads(); }

} // namespace zipkit
