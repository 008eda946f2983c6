/*
 * Keeps one notice per thread, so threads never mix their counts, and hands back the replaced
 * state so that a caller can restore it and nest notices.
 */
#include "QMFxLongWork.h"

namespace {

thread_local QMFxLongWorkState t_notice;

} // namespace

QMFxLongWorkState QMFxSwapLongWork(const QMFxLongWorkState& state)
{
    const QMFxLongWorkState previous = t_notice;
    t_notice = state;
    return previous;
}

void QMFxCountEntryBytes(std::uint64_t uNumBytes)
{
    QMFxLongWorkState& notice = t_notice;
    if (!notice.handler)
        return;
    notice.uBytes += uNumBytes;
    if (notice.uBytes < QMFX_LONG_WORK_BYTES)
        return;
    // Once: the handler goes before it is called.
    const QMFxLongWorkHandler handler = notice.handler;
    // Entry bytes counted from inside the handler then stop at the null check above.
    notice.handler = nullptr;
    handler(notice.pContext);
}
