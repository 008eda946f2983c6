#pragma once
// Exports of zek::LogManager, the core's log manager (CoreComponent_logManager).

#include "csCore.h"

#include "zekLogManager.h"

CS_EXPORT zek::RefCountedObject* CS_CORE(LogManager_SWIGUpcast)(zek::LogManager* self);
