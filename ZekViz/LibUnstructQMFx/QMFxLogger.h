#pragma once
// The logger that container storage and blocks write their messages to.

inline constexpr const char kQMFxLoggerName[] = "zek.qdl.unstruct.qmfx";
