// The block factory: a table of one creator per block type.

#include "QMFxBlockFactory.h"

#include "qdlAssert.h"

namespace {

// Types that have a name but can have no block class.
bool CanHaveClass(int iBlockType)
{
    return iBlockType >= 0 && iBlockType < QMFX_NUM_BLOCK_TYPES && iBlockType != QMFX_TEXTURE &&
           iBlockType != QMFX_USER && iBlockType != QMFX_DIRECTIONS && iBlockType != QMFX_PER_ELEMENT_PROPERTIES;
}

// Built on first use, so that registrations from static initialisers of any
// order find it.
QMFxBlockCreator* Creators()
{
    static QMFxBlockCreator s_apCreators[QMFX_NUM_BLOCK_TYPES] = {};
    return s_apCreators;
}

} // namespace

QMFxBlock* QMFxCreateBlock(int iBlockType, QMFxDatabase* pDatabase, int iID)
{
    if (!QMFxHasBlockClass(iBlockType)) {
        QDL_FAIL_MSG("Block type not implemented");
        return nullptr;
    }
    return Creators()[iBlockType](pDatabase, iID);
}

bool QMFxHasBlockClass(int iBlockType) { return CanHaveClass(iBlockType) && Creators()[iBlockType] != nullptr; }

QMFxBlockCreator QMFxRegisterBlockClass(int iBlockType, QMFxBlockCreator pCreator)
{
    if (!CanHaveClass(iBlockType)) {
        QDL_FAIL_MSG("Block type cannot have a block class");
        return nullptr;
    }
    const QMFxBlockCreator pOld = Creators()[iBlockType];
    Creators()[iBlockType] = pCreator;
    return pOld;
}
