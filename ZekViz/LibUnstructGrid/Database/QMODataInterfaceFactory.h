#pragma once
// QMDataInterfaceFactory: the base of every data interface: the interface
// type it creates (0: no type), the option that has the database derive
// node averages of element-based scalar and vector results, and the factory
// operations that each implementation supplies. QMDataInterfaceInfo
// describes an interface type.

#include "QMOArray.h"
#include "QMOString.h"

class QMDataInterface;

struct QMDataInterfaceInfo {
    QMDataInterfaceInfo() : sName(L"UNKNOWN") {}
    QMString sName;
    QMString sFileDescription;
    QMString sFileMask;
};

class QMDataInterfaceFactory {
public:
    virtual ~QMDataInterfaceFactory();

    virtual QMDataInterfaceInfo GetInfo() const = 0;
    // Whether this type reads the files.
    virtual bool CanOpen(const QMStringArray& asFileNames) const = 0;
    // A new interface of this type, owned by the caller.
    virtual QMDataInterface* CreateInterface() const = 0;

    int GetType() const { return m_type; }
    bool GetComputeNodeAverageData() const { return m_bComputeNodeAverageData; }
    void SetComputeNodeAverageData(bool bCompute) { m_bComputeNodeAverageData = bCompute; }
    bool GetOption2() const { return m_bOption2; }
    // Takes the node-average option of the factory (interface). Reports
    // "pFactory" ("pInterface") and "m_type == pFactory->GetType()"; a
    // factory of another type is copied all the same.
    void CopySettings(const QMDataInterfaceFactory* pFactory);
    void CopySettings(const QMDataInterface* pInterface);

protected:
    explicit QMDataInterfaceFactory(int type = 0) : m_type(type), m_bComputeNodeAverageData(true), m_bOption2(false)
    {
    }

private:
    int m_type;
    bool m_bComputeNodeAverageData;
    bool m_bOption2;
};
