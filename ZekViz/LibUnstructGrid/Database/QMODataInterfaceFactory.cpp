// The base of every data interface.
#include "QMODataInterfaceFactory.h"

#include "QMODataInterface.h"
#include "qdlAssert.h"

// Holds the settings transfer between factories, which copies the node-average option but neither
// the type nor the second option.
QMDataInterfaceFactory::~QMDataInterfaceFactory() {}

void QMDataInterfaceFactory::CopySettings(const QMDataInterfaceFactory* pFactory)
{
    QDL_ASSERT(pFactory);
    if (!pFactory) return;
    QDL_ASSERT(m_type == pFactory->GetType());
    m_bComputeNodeAverageData = pFactory->GetComputeNodeAverageData();
}

void QMDataInterfaceFactory::CopySettings(const QMDataInterface* pInterface)
{
    QDL_ASSERT(pInterface);
    if (!pInterface) return;
    // The cast selects the factory overload; without it this function would call itself endlessly.
    CopySettings(static_cast<const QMDataInterfaceFactory*>(pInterface));
}
