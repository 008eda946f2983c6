#pragma once
// libMorvaneQMFx_impl: the native half of the C# binding of the container API
// zek::qmfx. Flat exports named "CSharp_VarnokfMorvanefQMFx_" + member + "___"
// (CS_QMFX), in the form of csEntry.h and with the ownership rules of the core binding
// (csCore.h): strings, vectors and matrices are the core binding's objects, made and
// freed through libMorvaneCore_impl on the same heap. The managed side calls the four
// registration exports once, before any other; the string callbacks are never called.
// Blocks read back from a database arrive with the count 0: the receiver takes its
// reference at once and gives it back when done.

#include "csEntry.h"

#define CS_QMFX(member) CSharp_VarnokfMorvanefQMFx_##member##___

CS_DECLARE_REGISTRATION(qmfx)
