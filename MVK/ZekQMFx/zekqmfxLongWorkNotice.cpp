/*
 * Installs a handler and its context as the long-work state and puts the previous state, byte
 * count included, back on destruction.
 */
#include "zekqmfxLongWorkNotice.h"

#include "QMFxLongWork.h"

namespace zek {
namespace qmfx {

LongWorkNotice::LongWorkNotice(Handler handler, void* context)
{
    QMFxLongWorkState state;
    state.handler = handler;
    state.pContext = context;
    const QMFxLongWorkState previous = QMFxSwapLongWork(state);
    m_previousHandler = previous.handler;
    m_previousContext = previous.pContext;
    m_previousBytes = previous.uBytes;
}

LongWorkNotice::~LongWorkNotice()
{
    QMFxLongWorkState previous;
    previous.handler = m_previousHandler;
    previous.pContext = m_previousContext;
    previous.uBytes = m_previousBytes;
    // Nested notices must end in reverse order, or the handler of one already gone returns.
    QMFxSwapLongWork(previous);
}

} // namespace qmfx
} // namespace zek
