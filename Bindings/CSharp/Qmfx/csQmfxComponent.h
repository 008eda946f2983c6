#pragma once
// Exports of zek::qmfx::QMFxComponent: static operations only, so no object and no
// constructor export.

#include "csQmfx.h"

#include "zekqmfxQMFxComponent.h"

namespace zek {
class Instance;
} // namespace zek

CS_EXPORT unsigned int CS_QMFX(QMFxComponent_isInitialized)();
// The instance is passed on as given, null included (the component refuses it).
CS_EXPORT unsigned int CS_QMFX(QMFxComponent_initialize)(zek::Instance* instance);
CS_EXPORT unsigned int CS_QMFX(QMFxComponent_version)();
// A new string each call, freed by the caller (delete_Str of the core binding).
CS_EXPORT zek::Str* CS_QMFX(QMFxComponent_versionString)();
// No object of the class can be made; null does nothing.
CS_EXPORT void CS_QMFX(delete_QMFxComponent)(zek::qmfx::QMFxComponent* self);
