#pragma once
// Marks the classes that the shared library ZekQMFx exports.

#if defined(_WIN32)
#define ZEKQMFX_EXPORT
#else
#define ZEKQMFX_EXPORT __attribute__((visibility("default")))
#endif
