#pragma once
// The table from block type to the creator of its block class, which each
// block class fills from its own source file with QMF_REGISTER_BLOCK_CLASS
// during static initialisation; QMFParser::CreateBlock consults it, so the
// parser names no class. A program linking the layer statically must link it
// whole (the shared library holds every object).

#include "QMOQMFCommon.h"

class QMFBlock;
class QMFParser;

// Builds the block for a type found in a file (the type is passed for
// classes that serve several types), with a count of 0.
typedef QMFBlock* (*QMFBlockCreator)(QMFParser* pParser, QMFBlockType type, int iID);

// Makes pCreator (null: none) the creator of the type and returns the one it
// replaces. bBinaryForm false: the class has an ASCII form only, and the
// parser skips the type's frames in a binary file as unknown blocks. The
// types 1, 24, 36 and values outside 0 to 36 cannot have a class: reported
// ("Block type cannot have a block class"), nothing changes, null.
QMFBlockCreator QMFRegisterBlockClass(QMFBlockType type, QMFBlockCreator pCreator, bool bBinaryForm = true);

// The creator of the type, or null.
QMFBlockCreator QMFGetBlockCreator(QMFBlockType type);

// False only for a type whose registered class has no binary form.
bool QMFBlockHasBinaryForm(QMFBlockType type);

template <class BLOCK>
QMFBlock* QMFNewBlock(QMFParser* pParser, QMFBlockType, int iID)
{
    return new BLOCK(pParser, iID);
}

// In the source file of a block class: CREATOR builds the blocks of TYPE;
// NAME makes the registration's name unique within the layer.
#define QMF_REGISTER_BLOCK_CREATOR(NAME, TYPE, CREATOR)                                   \
    namespace {                                                                        \
    const bool s_bQMFRegistered##NAME = (QMFRegisterBlockClass((TYPE), (CREATOR)), true); \
    }

// In the source file of a block class: BLOCK (constructed with (parser, ID)) for TYPE.
#define QMF_REGISTER_BLOCK_CLASS(BLOCK, TYPE) QMF_REGISTER_BLOCK_CREATOR(BLOCK##TYPE, TYPE, &QMFNewBlock<BLOCK>)

// The same for a class with an ASCII form only.
#define QMF_REGISTER_TEXT_BLOCK_CLASS(BLOCK, TYPE)                                          \
    namespace {                                                                          \
    const bool s_bQMFRegistered##BLOCK##TYPE =                                           \
        (QMFRegisterBlockClass((TYPE), &QMFNewBlock<BLOCK>, false), true);               \
    }
