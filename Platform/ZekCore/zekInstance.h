#pragma once
// The core's component instance that every component is initialised with: the core's
// version and the options it was started with.

#include "zekInitializationOptions.h"
#include "zekRefCountedObject.h"
#include "zekStr.h"

namespace zek {

class Instance : public RefCountedObject {
public:
    // 3.11.0: the three low bytes hold 3, 11 and 0, the most significant first.
    static constexpr unsigned int CORE_VERSION = 0x030B00;

    // An application starts the core with CoreComponent::initialize; tests may also make
    // an instance of their own, with any options and version.
    explicit Instance(const InitializationOptions& options, unsigned int version = CORE_VERSION);
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance() override;

    unsigned int version() const { return m_version; }
    // The version as "major.minor.patch" ("3.11.0").
    Str versionString() const;
    const InitializationOptions& initializationOptions() const { return m_options; }

private:
    InitializationOptions m_options;
    unsigned int m_version;
};

} // namespace zek
