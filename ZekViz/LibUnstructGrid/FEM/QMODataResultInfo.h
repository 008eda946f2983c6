#pragma once
// QMDataResultInfo: one result a database offers, without its values; and
// QMDataResultInfoINPArray, the owning array of result infos with the
// lookup by ID string.
//
// Derive operations (how a result is obtained from its base result): 0 none;
// 1, 2, 3 the X, Y, Z component; 4 the magnitude; 5 to 10 the tensor
// components XX, YY, ZZ, XY, YZ, ZX; 11 von Mises; 12 to 14 the first to
// third principal value; 15 to 17 the first to third principal vector; 18
// the displacement vector; 99 not determined.

#include "QMODataInfo.h"

class QMDataResultInfo {
public:
    int m_iID = -1;
    QMString m_sIDString; // when blank, GetIDString builds one
    QMString m_sName;     // used in the database's messages
    QMString m_sText3;
    QMFEMResultType m_resultType = QM_RESTYPE_SCALAR;
    QMFEMStrainType m_strainType = 0;
    QMFEMResultMappingType m_mapping = QMFEM_RESMAPPING_UNKNOWN;
    QMIntArray m_aiSectionIDs;  // empty: the result has no sections
    QMIntArray m_aiFEMModelIDs; // empty: every FEM model
    float m_fScaleFactor = 1.0f;
    QMString m_sText4;
    int m_iBaseResultID = -1;
    QMFEMResultType m_baseResultType = QM_RESTYPE_NONE;
    int m_iDeriveOperation = 0;
    QMString m_sCalculatorID; // the result calculator that produces it
    QMString m_sText6{""};
    bool m_bFlag = false;
    int m_iInteger = -1;
    // The database reads the values of a scalar result only when it is set.
    bool m_bRead = true;
    QMDataInfoAttributes m_attributes;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    QMString GetName() const { return m_sName; }
    void SetName(const QMString& sName) { m_sName = sName; }
    void SetResultType(QMFEMResultType type) { m_resultType = type; }
    void SetMapping(QMFEMResultMappingType mapping) { m_mapping = mapping; }
    QMIntArray* GetSectionIDs() { return &m_aiSectionIDs; }
    const QMIntArray* GetSectionIDs() const { return &m_aiSectionIDs; }
    QMString GetCalculatorID() const { return m_sCalculatorID; }
    void SetCalculatorID(const QMString& sCalculatorID) { m_sCalculatorID = sCalculatorID; }
    void SetIDString(const QMString& sIDString) { m_sIDString = sIDString; }
    // The stored ID string; when it is blank, BuildIDString of name and mapping.
    QMString GetIDString() const;
    // The name upper-cased, blanks as underscores, and the mapping's suffix
    // ("_N", "_E", "_EL", "_ES", "_UN"; none for other values).
    static QMString BuildIDString(const QMString& sName, QMFEMResultMappingType mapping);
    // "X", "Y", "Z", "All", "XX", ..., "vonMises", "1st Principal", ...; the
    // empty text for 0, 18 and any other operation.
    QMString GetDerivedLabel() const;
    // The name becomes the label, a blank and sText, without leading white space.
    void SetNameWithDerivedLabel(const QMString& sText);
    // The ID string becomes sBase, "." and the label (when there is one),
    // upper-cased with blanks as underscores.
    void SetIDStringWithDerivedLabel(const QMString& sBase);
    // Operations 1 to 14 make a scalar, 15 to 18 a vector result.
    void SetResultTypeFromDeriveOperation();
    // 1, 3, 3, 6 for scalar, vector, displacement, tensor; 0 otherwise
    // (element results report "Unhandled result type").
    int GetNumComponents() const;

    void SetAttribute(const QMString& sName, const QMString& sValue) { m_attributes.SetAttribute(sName, sValue); }
    // A missing name gives one shared empty text, alive until the program ends.
    const QMString& GetAttribute(const QMString& sName) const;
    QMStringArray GetAttributeNames() const { return m_attributes.GetAttributeNames(); }
    int GetNumAttributes() const { return m_attributes.GetNumAttributes(); }
};

class QMDataResultInfoINPArray : public QMTemplateINPArray_NRP<QMDataResultInfo*> {
public:
    // The first non-null info (in index order, or in the order of the index
    // list) whose GetIDString equals sIDString exactly; -1 when none. A listed
    // index outside the array reports "iIdx >= 0 && iIdx < this->GetSize()"
    // and is skipped.
    int FindIndexByIDString(const QMString& sIDString, const QMIntArray* paiInclIdx = nullptr) const;
    QMDataResultInfo* FindByIDString(const QMString& sIDString, const QMIntArray* paiInclIdx = nullptr);
    const QMDataResultInfo* FindByIDString(const QMString& sIDString, const QMIntArray* paiInclIdx = nullptr) const;
};
