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
    // reference on it. Any thread may call it, also several at once and again later:
    // each call sets its action (the one that runs last holds) and gives its own instance.
    static PtrRef<Instance> initialize(const InitializationOptions& options);
    // Whether initialize has been called in this process.
    static bool isInitialized();
    // The core's version (Instance::CORE_VERSION) and its text ("3.11.0").
    static unsigned int version();
    static Str versionString();
    // Logs the version on "zek.core" whatever that logger's level.
    static void logVersionInfo();

    // The core's log manager, one per process, made on first use (by whichever thread).
    static PtrRef<LogManager> logManager();
};

} // namespace zek
