// Includes the system GL headers, so none of ours that define GL_ constants.
#include "qdlMesaProcLoader.h"

#include <GL/glu.h>
#include <cstring>

namespace qdltest {

MesaProc mesaGluProcAddress(const char* name)
{
    if (name && std::strcmp(name, "gluBuild2DMipmaps") == 0) return reinterpret_cast<MesaProc>(&gluBuild2DMipmaps);
    return nullptr;
}

} // namespace qdltest
