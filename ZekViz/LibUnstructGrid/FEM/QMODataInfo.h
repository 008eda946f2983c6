#pragma once
// The meta-data info records of a database: FEM models, states, geometries
// and their parts, sets, transformation results, result sections, section
// groups and element properties, and the owning info arrays that hold them.
// The result infos are in QMODataResultInfo.h.
//
// The records are plain classes without a base class or virtual functions;
// their fields are public and read and written directly by the meta data,
// the data interface and the database. Every one but the geometry info
// starts with an int ID, -1 (no ID) at construction. Texts start as null
// strings unless said otherwise. The info arrays own their records (they
// delete them on release); adding a record without an ID is reported
// ("CheckID(pObj)").

#include "QMOArray.h"
#include "QMOColor.h"
#include "QMOFEMTypeTexts.h"
#include "QMOString.h"
#include "QMOTemplateIDNameArray.h"
#include "qdlAssert.h"

#include <map>

// Result type codes of the database model.
enum QMFEMResultType : QMint {
    QM_RESTYPE_NONE = 0,
    QM_RESTYPE_SCALAR = 1,       // one component
    QM_RESTYPE_VECTOR = 2,       // three components
    QM_RESTYPE_DISPLACEMENT = 3, // three components
    QM_RESTYPE_VISIBILITY = 4,
    QM_RESTYPE_TENSOR = 5,       // six components
    QM_RESTYPE_ELEMENT = 6
};

// 0 none, 1 engineering strain, 2 standard strain.
typedef int QMFEMStrainType;

// Where the values of a result live.
enum QMFEMResultMappingType : QMint {
    QMFEM_RESMAPPING_NODES = 1,            // one per node of the part
    QMFEM_RESMAPPING_ELEMENT = 2,          // one per element
    QMFEM_RESMAPPING_ELEMENT_NODES = 3,    // one per element-node entry
    QMFEM_RESMAPPING_ELEMENT_SURFACES = 4, // one per element surface
    QMFEM_RESMAPPING_UNKNOWN = 99
};

// The value of an attribute not set (made when the library loads).
const QMString& EmptyAttribute();

// The (name, value) attributes of a part info or a result info, ordered by
// QMString::operator< (null and empty names are one key).
class QMDataInfoAttributes {
public:
    // Inserts the pair; a name present already keeps its old value.
    void SetAttribute(const QMString& sName, const QMString& sValue);
    // The value; for a missing name the one shared empty text of sEmpty's owner.
    const QMString& GetAttribute(const QMString& sName, const QMString& sEmpty) const;
    // Every name in ascending order.
    QMStringArray GetAttributeNames() const;
    int GetNumAttributes() const { return static_cast<int>(m_attributes.size()); }

private:
    struct Less {
        bool operator()(const QMString& a, const QMString& b) const { return a < b; }
    };
    std::map<QMString, QMString, Less> m_attributes;
};

// ===========================================================================
// Records
// ===========================================================================

class QMDataFEMModelInfo {
public:
    int m_iID = -1;
    QMString m_sName;
    // The database builds this FEM model into a state only when it is set.
    bool m_bLoad = false;

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
};

class QMDataStateInfo {
public:
    QMDataStateInfo();
    QMDataStateInfo(const QMDataStateInfo& other);
    QMDataStateInfo& operator=(const QMDataStateInfo& other);
    ~QMDataStateInfo();

    int m_iID = -1;              // states and state groups share one ID space
    int m_iParentID = -1;        // the state group this state belongs to
    bool m_bGroup = false;       // the info describes a group of states
    QMString m_sName;
    double m_dReferenceValue = 0.0;
    QMFEMReferenceType m_referenceType = 0;
    QMIntArray m_aiFEMModelIDs;    // the FEM models present in the state
    QMIntArray m_aiFEMGeometryIDs; // item i: the geometry FEM model i uses

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
    bool IsGroup() const { return m_bGroup; }
    // "Time", "Frequency", "Load case"; the empty text for other types.
    QMString GetReferenceTypeText() const;
    const QMIntArray& GetFEMModelIDs() const { return m_aiFEMModelIDs; }
    const QMIntArray& GetFEMGeometryIDs() const { return m_aiFEMGeometryIDs; }
    void SetFEMModelIDs(const QMIntArray& aiIDs);
    void SetFEMGeometryIDs(const QMIntArray& aiIDs);

    // The result IDs present in the state, per result type; null when not
    // given.
    QMIntArray* GetScalarResultIDs() const { return m_paiScalarResultIDs; }
    QMIntArray* GetVectorResultIDs() const { return m_paiVectorResultIDs; }
    QMIntArray* GetDisplacementResultIDs() const { return m_paiDisplacementResultIDs; }
    QMIntArray* GetTensorResultIDs() const { return m_paiTensorResultIDs; }
    QMIntArray* GetElementResultIDs() const { return m_paiElementResultIDs; }
    QMIntArray* GetVisibilityResultIDs() const { return m_paiVisibilityResultIDs; }
    // A copy of the list (the owned list is created when missing), or null
    // to delete it.
    void SetScalarResultIDs(const QMIntArray* paiIDs) { SetList(m_paiScalarResultIDs, paiIDs); }
    void SetVectorResultIDs(const QMIntArray* paiIDs) { SetList(m_paiVectorResultIDs, paiIDs); }
    void SetDisplacementResultIDs(const QMIntArray* paiIDs) { SetList(m_paiDisplacementResultIDs, paiIDs); }
    void SetTensorResultIDs(const QMIntArray* paiIDs) { SetList(m_paiTensorResultIDs, paiIDs); }
    void SetElementResultIDs(const QMIntArray* paiIDs) { SetList(m_paiElementResultIDs, paiIDs); }
    void SetVisibilityResultIDs(const QMIntArray* paiIDs) { SetList(m_paiVisibilityResultIDs, paiIDs); }
    // Adds the ID unless the list holds it. Report the list's member name
    // ("m_paiScalarResultIDs", ...) when it was never set, and add nothing then.
    void AddScalarResultID(int iResultID) { AddToList(m_paiScalarResultIDs, iResultID, "m_paiScalarResultIDs"); }
    void AddVectorResultID(int iResultID) { AddToList(m_paiVectorResultIDs, iResultID, "m_paiVectorResultIDs"); }
    void AddDisplacementResultID(int iResultID)
    {
        AddToList(m_paiDisplacementResultIDs, iResultID, "m_paiDisplacementResultIDs");
    }
    void AddTensorResultID(int iResultID) { AddToList(m_paiTensorResultIDs, iResultID, "m_paiTensorResultIDs"); }

    // Sorts the result IDs into the six lists by the type under which the
    // meta data knows them (scalar, vector, displacement, tensor, element,
    // visibility: the first that holds the ID); null sets all six to null.
    // Reports "pDBMeta", "pScl || pVec || pDis || pTns || pElm || pVis" and
    // "iNumCat == 1"; an ID of no type is left out ("Unhandled condition").
    // META offers GetResultInfos (result type) returning an info array with
    // FindByID (ID) (the database meta data).
    template <class META>
    void SetResultIDs(const META* pDBMeta, const QMIntArray* paiResultIDs);

private:
    static void SetList(QMIntArray*& paiList, const QMIntArray* paiIDs);
    static void AddToList(QMIntArray* paiList, int iResultID, const char* szMember);
    QMIntArray* m_paiScalarResultIDs;
    QMIntArray* m_paiVectorResultIDs;
    QMIntArray* m_paiDisplacementResultIDs;
    QMIntArray* m_paiTensorResultIDs;
    QMIntArray* m_paiElementResultIDs;
    QMIntArray* m_paiVisibilityResultIDs;
};

class QMDataFEMPartInfo {
public:
    int m_iID = -1;
    QMString m_sName;
    QMString m_sText2;
    QMRGBAColor m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    bool m_bFlag = false;
    int m_iInteger = -1;
    QMDataInfoAttributes m_attributes;

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
    void SetPartID(int iID) { m_iID = iID; }
    void SetName(QMString sName) { m_sName = sName; }
    void SetFlag(bool bFlag) { m_bFlag = bFlag; }

    void SetAttribute(const QMString& sName, const QMString& sValue) { m_attributes.SetAttribute(sName, sValue); }
    // A missing name gives one shared empty text, alive until the program ends.
    const QMString& GetAttribute(const QMString& sName) const;
    QMStringArray GetAttributeNames() const { return m_attributes.GetAttributeNames(); }
    int GetNumAttributes() const { return m_attributes.GetNumAttributes(); }
};

// The part infos of a geometry info, with an ID-to-index map that every
// change of the array keeps current; lookups by ID search the map.
class QMDataFEMPartInfoINPArray : public QMTemplateINPArray_NRP<QMDataFEMPartInfo*> {
    typedef QMTemplateINPArray_NRP<QMDataFEMPartInfo*> Base;

public:
    QMDataFEMPartInfoINPArray() {}
    ~QMDataFEMPartInfoINPArray() override {}

    int Add(QMDataFEMPartInfo* pInfo);
    void SetAt(int nIndex, QMDataFEMPartInfo* pInfo, bool bReleaseOld);
    bool SetAtGrow(int nIndex, QMDataFEMPartInfo* pInfo, bool bReleaseOld);
    // Refused: reports "Not supported"; false, the array unchanged.
    bool InsertAt(int nIndex, QMDataFEMPartInfo* pInfo, int nCount = 1);
    void RemoveAt(int nIndex, int nCount, bool bRelease);
    bool SetSize(int nNewSize, int nGrowBy = -1);
    bool RemoveByID(int iID);
    void RemoveAll();
    // The mapped info; without a mapping the base search (through the index
    // list when given).
    QMDataFEMPartInfo* FindByID(int iID, const QMIntArray* paiInclIdx = nullptr);
    const QMDataFEMPartInfo* FindByID(int iID, const QMIntArray* paiInclIdx = nullptr) const;
    // The mapped index, -1 when the map does not hold iID.
    int FindIndexByID(int iID) const;
    QMDataFEMPartInfo* GetAt(int nIndex) const { return Base::GetAt(nIndex); }

private:
    void RebuildMap() const;
    // A mapped index that no longer holds an info with that ID (the info's
    // ID was changed in place) makes the map be rebuilt.
    int MappedIndex(int iID) const;
    mutable std::map<int, int> m_idToIndex;
};

class QMDataFEMGeometryInfo {
public:
    QMDataFEMGeometryInfo() {}
    // Copies the ID list, the texts and a new copy of every part info.
    QMDataFEMGeometryInfo(const QMDataFEMGeometryInfo& other);
    QMDataFEMGeometryInfo& operator=(const QMDataFEMGeometryInfo& other);

    QMIntArray m_aiFEMGeometryIDs; // empty: every geometry
    QMString m_sText1;
    QMString m_sText2;

    // True when the ID list is empty or holds iID.
    bool HasID(int iID) const;
    const QMIntArray& GetFEMGeometryIDs() const { return m_aiFEMGeometryIDs; }
    // Item count 0; the allocation stays.
    void ClearFEMGeometryIDs() { m_aiFEMGeometryIDs.SetNumItems(0); }
    // The list holds exactly iID.
    void SetFEMGeometryID(int iID);
    void SetFEMGeometryIDs(const QMIntArray& aiIDs);
    // The IDs of the part infos, each once, in index order. Reports "paiPartIDs".
    void GetPartIDs(QMIntArray* paiPartIDs) const;
    QMDataFEMPartInfoINPArray* GetPartInfos() { return &m_apPartInfos; }
    const QMDataFEMPartInfoINPArray* GetPartInfos() const { return &m_apPartInfos; }

private:
    void CopyPartInfos(const QMDataFEMGeometryInfo& other);
    QMDataFEMPartInfoINPArray m_apPartInfos;
};

class QMDataSetInfo {
public:
    int m_iID = -1;
    QMString m_sName;
    QMString m_sDescription;
    int m_iInteger = 0;

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
};

class QMDataTransformationInfo {
public:
    int m_iID = -1;
    QMString m_sName;
    QMIntArray m_aiFEMModelIDs; // empty: every FEM model
    bool m_bFlag = false;

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
    QMIntArray* GetFEMModelIDs() { return &m_aiFEMModelIDs; }
    const QMIntArray* GetFEMModelIDs() const { return &m_aiFEMModelIDs; }
};

class QMDataResultSectionInfo {
public:
    int m_iID = -1;
    int m_iInteger = 0;
    QMString m_sName; // names a section that a result does not have in messages
    QMString m_sText2;

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
};

class QMDataResultSectionGroupInfo {
public:
    int m_iID = -1;
    QMString m_sName;
    QMIntArray m_aiSectionIDs; // the sections of the group

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
};

class QMDataElementPropertyName {
public:
    int m_iID = -1;
    QMString m_sName;

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
};

class QMDataElementPropertyNameINPArray : public QMTemplateINPArray_NRP<QMDataElementPropertyName*> {};

class QMDataElementPropertyInfo {
public:
    QMDataElementPropertyInfo() {}
    // Copies the ID, the name and a new copy of every property name.
    QMDataElementPropertyInfo(const QMDataElementPropertyInfo& other);
    QMDataElementPropertyInfo& operator=(const QMDataElementPropertyInfo& other);

    int m_iID = -1;
    QMString m_sName;
    QMDataElementPropertyNameINPArray m_apNames;

    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
};

// ===========================================================================
// The info arrays of the meta data (each owns its records)
// ===========================================================================

class QMDataFEMModelInfoINPArray : public QMTemplateINPArray_NRP<QMDataFEMModelInfo*> {};
class QMDataStateInfoINPArray : public QMTemplateINPArray_NRP<QMDataStateInfo*> {};
// A geometry info matches every ID of its list, and every ID when the list
// is empty; one whose list is empty or holds -1 counts as having no ID.
class QMDataFEMGeometryInfoINPArray : public QMTemplateINPArray_NRP<QMDataFEMGeometryInfo*> {};
class QMDataTransformationInfoINPArray : public QMTemplateINPArray_NRP<QMDataTransformationInfo*> {};
class QMDataSetInfoINPArray : public QMTemplateINPArray_NRP<QMDataSetInfo*> {};
class QMDataResultSectionInfoINPArray : public QMTemplateINPArray_NRP<QMDataResultSectionInfo*> {};
class QMDataResultSectionGroupInfoINPArray : public QMTemplateINPArray_NRP<QMDataResultSectionGroupInfo*> {};
class QMDataElementPropertiesINPArray : public QMTemplateINPArray_NRP<QMDataElementPropertyInfo*> {};

// ===========================================================================
// QMDataStateInfo::SetResultIDs
// ===========================================================================

template <class META>
void QMDataStateInfo::SetResultIDs(const META* pDBMeta, const QMIntArray* paiResultIDs)
{
    QDL_ASSERT(pDBMeta);
    if (!pDBMeta) return;
    if (!paiResultIDs) {
        for (QMIntArray** ppaiList : {&m_paiScalarResultIDs, &m_paiVectorResultIDs, &m_paiDisplacementResultIDs,
                                      &m_paiTensorResultIDs, &m_paiElementResultIDs, &m_paiVisibilityResultIDs})
            SetList(*ppaiList, nullptr);
        return;
    }
    // The result types in the order the lists are searched.
    static const QMFEMResultType aTypes[6] = {QM_RESTYPE_SCALAR, QM_RESTYPE_VECTOR,  QM_RESTYPE_DISPLACEMENT,
                                              QM_RESTYPE_TENSOR, QM_RESTYPE_ELEMENT, QM_RESTYPE_VISIBILITY};
    QMIntArray aiLists[6];
    for (int i = 0; i < paiResultIDs->GetNumItems(); ++i) {
        const int iID = paiResultIDs->Get(i);
        bool abFound[6];
        for (int t = 0; t < 6; ++t) {
            const auto* pInfos = pDBMeta->GetResultInfos(aTypes[t]);
            abFound[t] = pInfos && pInfos->FindIndexByID(iID) >= 0;
        }
        const bool pScl = abFound[0], pVec = abFound[1], pDis = abFound[2], pTns = abFound[3], pElm = abFound[4],
                   pVis = abFound[5];
        QDL_ASSERT(pScl || pVec || pDis || pTns || pElm || pVis);
        const int iNumCat = pScl + pVec + pDis + pTns + pElm + pVis;
        QDL_ASSERT(iNumCat == 1);
        int t = 0;
        while (t < 6 && !abFound[t]) ++t;
        if (t == 6) {
            QDL_FAIL_MSG("Unhandled condition");
            continue;
        }
        aiLists[t].Append(iID);
    }
    SetList(m_paiScalarResultIDs, &aiLists[0]);
    SetList(m_paiVectorResultIDs, &aiLists[1]);
    SetList(m_paiDisplacementResultIDs, &aiLists[2]);
    SetList(m_paiTensorResultIDs, &aiLists[3]);
    SetList(m_paiElementResultIDs, &aiLists[4]);
    SetList(m_paiVisibilityResultIDs, &aiLists[5]);
}
