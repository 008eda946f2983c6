#pragma once
// LongWorkNotice: for a binding whose calls keep an interpreter lock while
// they are short. While a notice lives, the calls of its thread announce,
// once, that the work they have reached may take long: reading or writing
// entries of many bytes (256 KiB within the notice's life, counted before
// they are inflated or deflated). The binding then lets go of its lock for
// the rest of the call. The handler runs on the calling thread, inside the
// call, with the call's locks held: it may release the binding's lock but
// take none. A notice made inside another one replaces it until it goes.

#include "zekqmfxExport.h"

#include <cstdint>

namespace zek {
namespace qmfx {

class ZEKQMFX_EXPORT LongWorkNotice {
public:
    using Handler = void (*)(void* context);
    LongWorkNotice(Handler handler, void* context);
    ~LongWorkNotice();
    LongWorkNotice(const LongWorkNotice&) = delete;
    LongWorkNotice& operator=(const LongWorkNotice&) = delete;

private:
    Handler m_previousHandler;
    void* m_previousContext;
    std::uint64_t m_previousBytes;
};

} // namespace qmfx
} // namespace zek
