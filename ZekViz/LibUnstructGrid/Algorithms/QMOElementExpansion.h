#pragma once
// Element expansions: how a line element is drawn with a body of its own
// (a beam with its cross section) instead of a line.
//
// QMElementExpansion is the abstract base of all expansions, a plain heap
// object deleted through its virtual destructor. QMElementExpansionList
// gathers, for the elements of one element collection, which expansion each
// element uses, one direction per element and a fixed number of
// eccentricity vectors per element; it owns its expansions (each held once,
// deleted exactly once) and its eccentricity array. The element collection
// owns the list.
//
// Preconditions are reported through the framework's assertion; the
// operation then goes on without reading or writing outside the arrays.

#include "QMOArray.h"
#include "QMOTemplateArray.h"
#include "QMOVector.h"

class QMElementExpansion {
public:
    QMElementExpansion(int iExpansionType, int iSubType) : m_iExpansionType(iExpansionType), m_iSubType(iSubType) {}
    virtual ~QMElementExpansion() {}
    QMElementExpansion(const QMElementExpansion&) = delete;
    QMElementExpansion& operator=(const QMElementExpansion&) = delete;

    // 0 for every beam cross section.
    int GetExpansionType() const { return m_iExpansionType; }
    // For a beam cross section its cross-section type code.
    int GetSubType() const { return m_iSubType; }

    // The values of the parameters the concrete class adds, in its order.
    virtual QMFloatArray GetOwnValues() const = 0;
    // Appends the name and value of every parameter, base-class ones first.
    virtual void GetParameters(QMStringArray* pasNames, QMFloatArray* pafValues) const = 0;
    // Sets every parameter from values in the order of GetParameters.
    virtual void SetValues(const QMFloatArray& afValues) = 0;
    // Multiplies every length parameter by fScale.
    virtual void Scale(float fScale) = 0;

protected:
    const int m_iExpansionType;
    const int m_iSubType;
};

class QMElementExpansionList {
public:
    // Empty; no eccentricity array yet. With bWithEccentricities reports
    // "iNumEccPerElmt > 0" (the count is stored all the same).
    QMElementExpansionList(bool bWithEccentricities, int iNumEccPerElmt);
    // Deletes the eccentricity array and every expansion.
    ~QMElementExpansionList();
    QMElementExpansionList(const QMElementExpansionList&) = delete;
    QMElementExpansionList& operator=(const QMElementExpansionList&) = delete;

    // Sizes the index and direction arrays for iNumItems elements (zero
    // directions) and, when the list keeps eccentricities, a new array of
    // iNumItems * GetNumEccPerElmt() zero vectors. Every element starts
    // without an expansion (index -1), with or without bResetIndices. A
    // count of 0 or less leaves the arrays without entries. Reports
    // "iNumItems >= 0". Always true.
    bool Allocate(int iNumItems, bool bResetIndices);
    // Takes ownership and appends; the index, or -1. An expansion held
    // already is not added twice: its index is returned.
    int AddExpansion(QMElementExpansion* pExpansion);
    // All entries (bIncludeEmpty) or the non-null ones.
    int GetNumExpansions(bool bIncludeEmpty = true) const;
    QMElementExpansion* GetExpansionAt(int index);
    const QMElementExpansion* GetExpansionAt(int index) const;
    void SetExpansionIndex(int iElementIndex, int iExpansionIndex);
    // The element's expansion, null when it has none (a negative index or
    // one beyond the expansions). In common mode entry 0 for every element
    // (reports "GetNumExpansions() == 1").
    QMElementExpansion* GetExpansion(int iElementIndex);
    const QMElementExpansion* GetExpansion(int iElementIndex) const;
    void SetDirection(int iElementIndex, const QMVector& direction);
    const QMVector& GetDirection(int iElementIndex) const;
    // Reports "m_iNumEccPerElmt > iElementNode" and "m_paEccentricities".
    void SetEccentricity(int iElementIndex, int iElementNode, const QMVector& eccentricity);
    // The zero vector for a node the list keeps no eccentricity for; reports
    // "m_paEccentricities" for a kept node without the array.
    const QMVector& GetEccentricity(int iElementIndex, int iElementNode) const;
    int GetNumEccPerElmt() const { return m_iNumEccPerElmt; }
    QMVectorArray* GetEccentricities() { return m_paEccentricities; }
    const QMVectorArray* GetEccentricities() const { return m_paEccentricities; }
    QMVectorArray* GetDirections() { return &m_aDirections; }
    QMIntArray* GetExpansionIndices() { return &m_aiExpansionIndices; }
    void SetCommonExpansion(bool bCommon) { m_bCommonExpansion = bCommon; }
    bool IsCommonExpansion() const { return m_bCommonExpansion; }
    void SetFlag1(bool bFlag) { m_bFlag1 = bFlag; }
    bool GetFlag1() const { return m_bFlag1; }
    void SetFlag2(bool bFlag) { m_bFlag2 = bFlag; }
    bool GetFlag2() const { return m_bFlag2; }

private:
    const QMElementExpansion* ExpansionOf(int iElementIndex) const;

    QMOArray<QMElementExpansion*, QMElementExpansion*> m_apElementExpansions;
    QMIntArray m_aiExpansionIndices;
    QMVectorArray m_aDirections;
    QMVectorArray* m_paEccentricities;
    int m_iNumEccPerElmt;
    bool m_bCommonExpansion;
    bool m_bFlag1;
    bool m_bFlag2;
};
