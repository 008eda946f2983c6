// The block creators by type.

#include "QMOQMFBlockFactory.h"

#include "qdlAssert.h"

namespace {

// Keeps two arrays indexed by block type, one of creators and one of text-only flags. Registration
// writes both together, and the lookups read them behind the same type check, so a rejected type
// never indexes either array.
bool QMFCanHaveBlockClass(int type)
{
    return type >= 0 && type < QMF_NUM_BLOCK_TYPES && type != QMF_DUMMY1 && type != QMF_DUMMY2 &&
           type != QMF_UNKNOWN;
}

// Built on first use, so registrations from static initialisers of any order find them.
QMFBlockCreator* QMFBlockCreators()
{
    static QMFBlockCreator s_apCreators[QMF_NUM_BLOCK_TYPES] = {};
    return s_apCreators;
}

bool* QMFBlockTextOnlyFlags()
{
    static bool s_abTextOnly[QMF_NUM_BLOCK_TYPES] = {};
    return s_abTextOnly;
}

} // namespace

QMFBlockCreator QMFRegisterBlockClass(QMFBlockType type, QMFBlockCreator pCreator, bool bBinaryForm)
{
    if (!QMFCanHaveBlockClass(type)) {
        QDL_FAIL_MSG("Block type cannot have a block class");
        return nullptr;
    }
    const QMFBlockCreator pOld = QMFBlockCreators()[type];
    QMFBlockCreators()[type] = pCreator;
    // Registering a null creator also clears the flag, so a type left without a class counts as
    // having a binary form again.
    QMFBlockTextOnlyFlags()[type] = pCreator && !bBinaryForm;
    return pOld;
}

QMFBlockCreator QMFGetBlockCreator(QMFBlockType type)
{
    return QMFCanHaveBlockClass(type) ? QMFBlockCreators()[type] : nullptr;
}

bool QMFBlockHasBinaryForm(QMFBlockType type)
{
    return !QMFCanHaveBlockClass(type) || !QMFBlockTextOnlyFlags()[type];
}
