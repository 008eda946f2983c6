// The registry of data interface factories.
#include "QMODataInterfaceDirectory.h"

#include "qdlAssert.h"

// Keeps the registered factories in an ordered array and answers lookups by scanning it from the
// front. Adding and inserting both refuse a type that is already present, so a lookup by type has
// at most one match. Order matters only where several types could serve, as when choosing a reader
// for given files or listing descriptions and masks.
QMDataInterfaceDirectory::QMDataInterfaceDirectory(void* pParentDataManager)
    : m_pParentDataManager(pParentDataManager)
{
    QDL_ASSERT(pParentDataManager);
}

QMDataInterfaceDirectory::~QMDataInterfaceDirectory() { RemoveAllFactories(); }

int QMDataInterfaceDirectory::FindFactoryIndex(int type) const
{
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i) {
        const QMDataInterfaceFactory* pFactory = m_apInterfaces.GetAt(i);
        if (pFactory && pFactory->GetType() == type) return i;
    }
    return -1;
}

// The first factory to accept wins. If types 4 and 7 are registered in that order and both accept
// the files, the result is 4; had 7 been put in with InsertFactory, it would be 7.
int QMDataInterfaceDirectory::GetInterfaceType(const QMStringArray& asFileNames) const
{
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i) {
        const QMDataInterfaceFactory* pFactory = m_apInterfaces.GetAt(i);
        if (pFactory && pFactory->CanOpen(asFileNames)) return pFactory->GetType();
    }
    return 0;
}

QMDataInterface* QMDataInterfaceDirectory::CreateInterface(int type) const
{
    const QMDataInterfaceFactory* pFactory = GetFactory(type);
    return pFactory ? pFactory->CreateInterface() : nullptr;
}

QMDataInterfaceFactory* QMDataInterfaceDirectory::GetFactory(int type)
{
    const int iIndex = FindFactoryIndex(type);
    return iIndex >= 0 ? m_apInterfaces.GetAt(iIndex) : nullptr;
}

const QMDataInterfaceFactory* QMDataInterfaceDirectory::GetFactory(int type) const
{
    const int iIndex = FindFactoryIndex(type);
    return iIndex >= 0 ? m_apInterfaces.GetAt(iIndex) : nullptr;
}

QMDataInterfaceFactory* QMDataInterfaceDirectory::GetFactoryAt(int iIndex) { return m_apInterfaces.GetAt(iIndex); }

const QMDataInterfaceFactory* QMDataInterfaceDirectory::GetFactoryAt(int iIndex) const
{
    return m_apInterfaces.GetAt(iIndex);
}

bool QMDataInterfaceDirectory::AddFactory(QMDataInterfaceFactory* pInterfaceFactory)
{
    QDL_ASSERT(pInterfaceFactory);
    // The duplicate check must precede the storing, since the array itself does not know about
    // types. On false the caller still has to delete the factory.
    if (!pInterfaceFactory || FindFactoryIndex(pInterfaceFactory->GetType()) >= 0) return false;
    return m_apInterfaces.Add(pInterfaceFactory) >= 0;
}

bool QMDataInterfaceDirectory::InsertFactory(QMDataInterfaceFactory* pInterfaceFactory)
{
    QDL_ASSERT(pInterfaceFactory);
    if (!pInterfaceFactory || FindFactoryIndex(pInterfaceFactory->GetType()) >= 0) return false;
    return m_apInterfaces.InsertAt(0, pInterfaceFactory);
}

bool QMDataInterfaceDirectory::RemoveFactory(int type)
{
    const int iIndex = FindFactoryIndex(type);
    if (iIndex < 0) return false;
    QMDataInterfaceFactory* pFactory = m_apInterfaces.GetAt(iIndex);
    // The slot goes first, so the array never holds a pointer to a deleted factory; the pointer
    // was fetched beforehand because the index is no longer valid for it afterwards.
    m_apInterfaces.RemoveAt(iIndex);
    delete pFactory;
    return true;
}

bool QMDataInterfaceDirectory::RemoveAllFactories()
{
    // Deleting a null entry is harmless. The slots dangle until RemoveAll empties the array.
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i) delete m_apInterfaces.GetAt(i);
    return m_apInterfaces.RemoveAll();
}

// The member pointer selects which text of the info is appended, so descriptions and masks share
// one loop and come out in the same order.
void QMDataInterfaceDirectory::AppendInfoTexts(QMString QMDataInterfaceInfo::*pText, QMStringArray* pasTexts) const
{
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i) {
        if (const QMDataInterfaceFactory* pFactory = m_apInterfaces.GetAt(i)) pasTexts->Append(pFactory->GetInfo().*pText);
    }
}

void QMDataInterfaceDirectory::GetFileDescriptions(QMStringArray* pasFileDescriptions) const
{
    QDL_ASSERT(pasFileDescriptions);
    if (pasFileDescriptions) AppendInfoTexts(&QMDataInterfaceInfo::sFileDescription, pasFileDescriptions);
}

void QMDataInterfaceDirectory::GetFileMasks(QMStringArray* pasFileMasks) const
{
    QDL_ASSERT(pasFileMasks);
    if (pasFileMasks) AppendInfoTexts(&QMDataInterfaceInfo::sFileMask, pasFileMasks);
}
