#include "csLogManager.h"

CS_EXPORT zek::RefCountedObject* CS_CORE(LogManager_SWIGUpcast)(zek::LogManager* self)
{
    return self;
}
