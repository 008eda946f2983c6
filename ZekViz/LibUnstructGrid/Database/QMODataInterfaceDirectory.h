#pragma once
// QMDataInterfaceDirectory: a registry of data interface factories, at most
// one per type, owned by the directory in registration order (an insertion
// at the front comes first). It picks the type that accepts an input,
// creates interfaces by type and collects the file descriptions and masks
// of every type. Null entries are skipped.

#include "QMODataInterface.h"
#include "QMOTemplateArray.h"

class QMDataInterfaceDirectory {
public:
    // pParentDataManager: the owner, only stored; reports
    // "pParentDataManager" for null.
    explicit QMDataInterfaceDirectory(void* pParentDataManager);
    // Deletes every factory.
    virtual ~QMDataInterfaceDirectory();
    QMDataInterfaceDirectory(const QMDataInterfaceDirectory&) = delete;
    QMDataInterfaceDirectory& operator=(const QMDataInterfaceDirectory&) = delete;

    void* GetParentDataManager() const { return m_pParentDataManager; }
    // The type of the first factory, in order, that accepts the files; 0
    // when none does.
    int GetInterfaceType(const QMStringArray& asFileNames) const;
    // A new interface (owned by the caller) from the factory of the type;
    // null without one.
    QMDataInterface* CreateInterface(int type) const;
    // Borrowed; null without a factory of the type.
    QMDataInterfaceFactory* GetFactory(int type);
    const QMDataInterfaceFactory* GetFactory(int type) const;
    int GetNumFactories() const { return m_apInterfaces.GetSize(); }
    // Borrowed; an index outside is reported by the array (null then).
    QMDataInterfaceFactory* GetFactoryAt(int iIndex);
    const QMDataInterfaceFactory* GetFactoryAt(int iIndex) const;
    // Take ownership of the factory, appended (inserted at the front). False,
    // the factory staying the caller's, for null (reported
    // "pInterfaceFactory") or a type already registered.
    bool AddFactory(QMDataInterfaceFactory* pInterfaceFactory);
    bool InsertFactory(QMDataInterfaceFactory* pInterfaceFactory);
    // Deletes the factory of the type; false when there is none.
    bool RemoveFactory(int type);
    // Deletes every factory and empties the registry.
    bool RemoveAllFactories();
    // Append the file description (mask) of every type, in order; the array
    // is not cleared. Report "pasFileDescriptions" ("pasFileMasks").
    void GetFileDescriptions(QMStringArray* pasFileDescriptions) const;
    void GetFileMasks(QMStringArray* pasFileMasks) const;

private:
    int FindFactoryIndex(int type) const;
    // Appends the text of GetInfo of every factory, in order.
    void AppendInfoTexts(QMString QMDataInterfaceInfo::*pText, QMStringArray* pasTexts) const;

    void* m_pParentDataManager;
    QMOArray<QMDataInterfaceFactory*, QMDataInterfaceFactory*> m_apInterfaces;
};
