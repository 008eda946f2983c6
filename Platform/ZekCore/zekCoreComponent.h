#pragma once
// Start-up of the core and its process-wide services.

#include "zekInitializationOptions.h"
#include "zekInstance.h"
#include "zekLogManager.h"
#include "zekPtrRef.h"

namespace zek {

class CoreComponent {
public:
    // Starts the core with the options: from now on a failed assertion in the core acts by
    // the options' failed-assert action (an unknown value is reported and means continue).
    // Gives a new instance for the components to be initialised with; the core keeps no
    // reference on it.
    static PtrRef<Instance> initialize(const InitializationOptions& options);

    // The core's log manager, one per process, made on first use.
    static PtrRef<LogManager> logManager();
};

} // namespace zek
