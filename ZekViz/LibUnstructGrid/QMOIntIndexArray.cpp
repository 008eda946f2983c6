// The storage operations of QMIntIndexArray: each drops the permutation
// before it touches the storage, so the permutation never outlives the items
// it was built from (also when the storage ends up unchanged).

#include "QMOArray.h"

QMIntIndexArray::~QMIntIndexArray()
{
    Free();
}

void QMIntIndexArray::FreeIndices()
{
    delete[] m_piIndices;
    m_piIndices = nullptr;
}

void QMIntIndexArray::Alloc(int iNumItems, int iGrowBy, bool bSetNumItems)
{
    FreeIndices();
    QMIntArray::Alloc(iNumItems, iGrowBy, bSetNumItems);
}

int QMIntIndexArray::Resize(int iNewSize, int iGrowBy, bool bSetNumItems)
{
    FreeIndices();
    return QMIntArray::Resize(iNewSize, iGrowBy, bSetNumItems);
}

void QMIntIndexArray::Free()
{
    FreeIndices();
    QMIntArray::Free();
}
