"""The zek package: the QMFx container API (zek.qmfx over the extension module
zek._qmfx) and the core library's classes (zek.core)."""
