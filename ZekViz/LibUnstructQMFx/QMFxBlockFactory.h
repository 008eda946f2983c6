#pragma once
// The block factory: one creator per block type that has a block class.
//
// Each block class registers its creator from its own source file with
// QMFX_REGISTER_BLOCK_CLASS, during static initialisation. A program that
// links the storage library statically must therefore link the objects of the
// block classes it reads (the shared library holds every object). Types 6, 7,
// 9 and 13 never have a class.

#include "QMFxBlock.h"

typedef QMFxBlock* (*QMFxBlockCreator)(QMFxDatabase* pDatabase, int iID);

// A new block of the class registered for the type, built with (database, ID)
// and with a count of 0, which the caller takes over; null after the
// assertion "Block type not implemented" when the type has no class.
QMFxBlock* QMFxCreateBlock(int iBlockType, QMFxDatabase* pDatabase, int iID);

// Whether a class is registered for the type. Asserts nothing.
bool QMFxHasBlockClass(int iBlockType);

// Makes pCreator (null: none) the creator of the type and returns the one it
// replaces. A type that cannot have a class is reported and left alone; null.
QMFxBlockCreator QMFxRegisterBlockClass(int iBlockType, QMFxBlockCreator pCreator);

template <class BLOCK>
QMFxBlock* QMFxNewBlock(QMFxDatabase* pDatabase, int iID)
{
    return new BLOCK(pDatabase, iID);
}

// In the source file of a block class: registers BLOCK for TYPE.
#define QMFX_REGISTER_BLOCK_CLASS(BLOCK, TYPE)                                                           \
    namespace {                                                                                         \
    const bool s_bRegistered##BLOCK = (QMFxRegisterBlockClass((TYPE), &QMFxNewBlock<BLOCK>), true);     \
    }
