#pragma once
// How the Mesa tables find their entry points: by name, as eglGetProcAddress does (GLU's
// gluBuild2DMipmaps from the linked GLU library). Null when there is none.

namespace qdltest {

typedef void (*MesaProc)();
MesaProc mesaProcAddress(const char* name);
// The GLU function, kept in a file of its own: it includes the system GL headers.
MesaProc mesaGluProcAddress(const char* name);

} // namespace qdltest
