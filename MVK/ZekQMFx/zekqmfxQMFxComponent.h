#pragma once
// QMFxComponent: start-up of the component with the core library's instance,
// and the component's version. An application calls initialize before it
// creates, opens or appends to any File; any thread may call it, also several
// at once and again later.

#include "zekqmfxExport.h"
#include "zekStr.h"

namespace zek {
class Instance;

namespace qmfx {

class ZEKQMFX_EXPORT QMFxComponent {
public:
    // True once initialize has succeeded; never reset.
    static bool isInitialized();
    // Asserts a non-null instance of this component's version. The first
    // successful call takes the failed-assertion action from the instance's
    // options and makes the core's framework log manager this library's one;
    // later calls return true at once. Calls from several threads at once
    // start it once: each returns once it is started. False only for a null
    // instance.
    static bool initialize(zek::Instance* instance);
    // 0x030B00: 3.11.0, most significant part first.
    static unsigned int version();
    static zek::Str versionString();

    QMFxComponent() = delete;
};

} // namespace qmfx
} // namespace zek
