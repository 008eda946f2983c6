#pragma once
// QMLegacyPropertyGroupAPI: one group of properties of the older viewer API:
// a class type (what kind of object the properties describe), a context of
// ints whose count the class type fixes (which object), the group's ID, its
// typed values (QMPropertyValue, owned) and any number of sub-groups (shared
// by reference). QMPropertyGroupIPArray is the counted array of sub-groups.
//
// The group is reference counted (QMRefCountClass): it starts at 0, holders
// take and release references, the last release deletes it. The sub-group
// tree never has a cycle: AddGroup refuses a group that holds this one.
//
// One property may carry several values (an array property: one value per
// element, all with its ID, in element order).
//
// Preconditions are reported through the framework's assertion; when the
// action lets execution continue, the operation touches nothing outside its
// arrays and gives null, -1, 0 or false.

#include "QMOArray.h"
#include "QMOColor.h"
#include "QMOIds.h"
#include "QMOMatrix.h"
#include "QMOPropertyValue.h"
#include "QMORefCountClass.h"
#include "QMOResultSectionIDArray.h"
#include "QMOString.h"
#include "QMOTemplateIDArray.h"
#include "QMOTypes.h"
#include "QMOVector.h"

// Class types of property groups; user classes start at QM_CT_USER_CLASS_BASE.
enum QMLegacyClassType {
    QM_CT_VIEW_SETTINGS = 101,
    QM_CT_BACKGROUND = 102,
    QM_CT_ANIMATION_CONTROL = 103,
    QM_CT_ANIMATION_FRAME = 104,
    QM_CT_NAVIGATION_SETUP = 105,
    QM_CT_FRAME_SET_ATTRIBUTES = 107,
    QM_CT_SCALAR_SETTINGS = 108,
    QM_CT_VECTOR_SETTINGS = 109,
    QM_CT_COLOR_LEGEND_SETTINGS = 110,
    QM_CT_COLOR_LEGEND_LEVEL = 111,
    QM_CT_CLIPPING_SETTINGS = 112,
    QM_CT_SET_ATTRIBUTES = 113,
    QM_CT_FRAME_GENERATOR_SETTINGS = 114,
    QM_CT_CUTPLANE = 115,
    QM_CT_ISO_SURFACE = 116,
    QM_CT_PARTICLE_TRACE = 117,
    QM_CT_PARTICLE_TRACE_ATTRIBUTES = 118,
    QM_CT_PART_ATTRIBUTES = 119,
    QM_CT_MIRROR_SETTINGS = 120,
    QM_CT_CUT_SURFACE = 121,
    QM_CT_VIEW_TEXT = 122,
    QM_CT_ANNOTATION = 123,
    QM_CT_PARTICLE_TRACE_METHOD = 124,
    QM_CT_EMBEDDED_2D_PLOT = 125,
    QM_CT_EMBEDDED_2D_PLOT_CURVE = 126,
    QM_CT_NAVIGATION_CUBE = 127,
    QM_CT_LIGHTING = 128,
    QM_CT_USER_CLASS_BASE = 500
};

// A context int that holds this value is not set.
constexpr int QM_CONTEXT_VALUE_UNSET = 2147483646;

class QMLegacyPropertyGroupAPI;

// The sub-groups of a group: the array holds one reference on each.
class QMPropertyGroupIPArray
    : public QMTemplateIPArray_NP<QMLegacyPropertyGroupAPI*, QMARC<QMLegacyPropertyGroupAPI*> > {
public:
    QMPropertyGroupIPArray() {}
};

class QMLegacyPropertyGroupAPI : public QMRefCountClass {
public:
    // Class type -1, ID -1, no values, no context, no sub-groups.
    QMLegacyPropertyGroupAPI();
    // Releases the sub-groups, then frees the context and deletes the values.
    ~QMLegacyPropertyGroupAPI() override;
    QMLegacyPropertyGroupAPI(const QMLegacyPropertyGroupAPI&) = delete;
    QMLegacyPropertyGroupAPI& operator=(const QMLegacyPropertyGroupAPI&) = delete;

    // Class type, ID, user properties.
    // Stores the class type and sizes the context to its count, every int
    // unset (no context for a type without a count). bReportUnhandled false
    // (a type read from a file): no "Unhandled class type" report.
    void SetClassType(int iClassType, bool bReportUnhandled = true);
    int GetClassType() const { return m_iClassType; }
    // 1 to 5 for the class types 100 to 129 but 106; -1 from 500 on; -1
    // after the assertion "Unhandled class type" for any other type.
    static int GetNumContextValues(int iClassType);
    // The same without any report.
    static int FindNumContextValues(int iClassType);
    // Reports "iID >= 0", then sets the ID all the same.
    void SetID(int iID);
    int GetID() const { return m_iID; }
    bool HasID(int iID) const { return m_iID == iID; }
    // 50000 and up, and 15900 to 16000.
    static bool IsUserProperty(int iPropertyID);

    // Context.
    // Reports "(iIndex >= 0) && iIndex < m_aiContext.GetNumItems()".
    void SetContext(int iIndex, int iValue);
    // Copies an equally long array; reports
    // "m_aiContext.GetNumItems() == aiContext.GetNumItems()" and changes
    // nothing for another length.
    void SetContext(const QMIntArray& aiContext);
    const QMIntArray& GetContext() const { return m_aiContext; }
    // The int at iIndex; 0 after the array's index report.
    int GetContext(int iIndex) const { return m_aiContext.Get(iIndex); }
    int GetContextCount() const { return m_aiContext.GetNumItems(); }
    // For user classes: reports "GetClassType() >= QM_CT_USER_CLASS_BASE"
    // (and allocates all the same) and "iNumValues > 0" (then nothing
    // changes); otherwise iNumValues context ints, each unset.
    void AllocUserContext(int iNumValues);
    // For a class type below 500 the count must be the class's; no int may
    // be unset.
    bool IsContextValid() const;

    // Sub-groups (borrowed from the group).
    int GetNumGroups() const { return m_papGroups->GetSize(); }
    // Appends pGroup and takes a reference; a group without an ID (negative)
    // gets GetNextGroupID (). Refused (false) with a report: null ("pGroup"),
    // the group itself ("pGroup != this") and a group that holds this one at
    // any depth ("!pGroup->HoldsGroup(this)"), which would make a cycle.
    bool AddGroup(QMLegacyPropertyGroupAPI* pGroup);
    // Report "iIndex >= 0 && iIndex < m_papGroups->GetSize()" and
    // "(*m_papGroups)[iIndex]"; null then.
    QMLegacyPropertyGroupAPI* GetGroup(int iIndex);
    const QMLegacyPropertyGroupAPI* GetGroup(int iIndex) const;
    // The first sub-group from iStartIndex (a negative start counts as 0)
    // whose ID is iID and whose class type is iGroupType, -1 matching any;
    // -1 when none. Reports "iID != -1 || iGroupType != -1".
    int FindGroupIndex(int iID, int iGroupType, int iStartIndex) const;
    // Removes and releases every sub-group of that class type, keeping the
    // order of the others.
    void RemoveGroupsOfType(int iGroupType);
    bool RemoveAllGroups();
    // One more than the largest sub-group ID (INT_MAX stays INT_MAX); 0
    // without sub-groups.
    int GetNextGroupID() const;
    // True when pGroup is a sub-group of this group at any depth.
    bool HoldsGroup(const QMLegacyPropertyGroupAPI* pGroup) const;

    // Values (owned by the group).
    int GetNumProperties() const { return m_apValues.GetSize(); }
    int GetNumPropertyValues(int iPropertyID) const;
    // With bReplaceExisting the first value of the ID, else (or when there
    // is none) a new value appended. Reports "iPropertyID != -1" and gives
    // null then.
    QMPropertyValue* GetOrCreateProperty(int iPropertyID, bool bReplaceExisting);
    // Report "iIndex >= 0 && iIndex < m_apValues.GetSize()" and
    // "m_apValues[iIndex]"; null then.
    QMPropertyValue* GetProperty(int iIndex);
    const QMPropertyValue* GetProperty(int iIndex) const;
    // The first value of the ID, or null. Reports "iID >= 0".
    QMPropertyValue* FindProperty(int iID);
    const QMPropertyValue* FindProperty(int iID) const;
    // The index of the first value of the ID from iStartIndex (a negative
    // start counts as 0), or -1. Reports "iID != -1".
    int FindPropertyIndex(int iID, int iStartIndex) const;
    bool RemoveAllProperties();

    // Typed setters: the value of GetOrCreateProperty set by its setter;
    // false when there is no value.
    bool SetInt(int iPropertyID, QMint iValue, bool bReplaceExisting);
    bool SetFloat(int iPropertyID, QMfloat fValue, bool bReplaceExisting);
    bool SetBool(int iPropertyID, QMbool bValue, bool bReplaceExisting);
    bool SetVector(int iPropertyID, const QMVector& vValue, bool bReplaceExisting);
    bool SetMatrix(int iPropertyID, const QMMatrix4& mValue, bool bReplaceExisting);
    bool SetString(int iPropertyID, const QMString& sValue, bool bReplaceExisting);
    bool SetByteColor(int iPropertyID, const QMByteColor& color, bool bReplaceExisting);
    // r, g, b in 0 to 1 (reported otherwise: "pfColor" and the component
    // ranges), each times 255 in single precision, truncated, low 8 bits.
    bool SetColor(int iPropertyID, const float* pfColor, bool bReplaceExisting);
    bool SetResultID(int iPropertyID, const QMResultID& resultID, bool bReplaceExisting);
    bool SetRefPointer(int iPropertyID, QMRefCountClass* pObject, bool bReplaceExisting);
    bool SetRGBAColor(int iPropertyID, const QMRGBAColor& color, bool bReplaceExisting);
    bool SetPartItem(int iPropertyID, const QMPartItem& partItem, bool bReplaceExisting);

    // Array setters: one new value per element, in order, beside existing
    // ones. False for a null array or when a value cannot be made (those
    // added before stay).
    bool SetIntValues(int iPropertyID, const QMIntArray* paiValues);
    bool SetStringValues(int iPropertyID, const QMStringArray* pasValues);
    bool SetResultIDValues(int iPropertyID, const QMResultSectionIDArray* paValues);

    // Getters with a default: the content of the first value of the ID
    // through the value's getter (its type reports apply), else the default.
    QMint GetInt(int iID, QMint iDefault) const;
    QMfloat GetFloat(int iID, QMfloat fDefault) const;
    QMbool GetBool(int iID, QMbool bDefault) const;
    QMVector GetVector(int iID, const QMVector& vDefault) const;
    QMMatrix4 GetMatrix(int iID, const QMMatrix4& mDefault) const;
    QMString GetString(int iID, const QMString& sDefault) const;
    QMByteColor GetByteColor(int iID, const QMByteColor& colorDefault) const;
    QMResultID GetResultID(int iID, const QMResultID& resultIDDefault) const;
    QMPartItem GetPartItem(int iID, const QMPartItem& partItemDefault) const;

    // All values of the property in order: an int value gives its int, a
    // result ID its result ID (GetIntValues) or its pair, an int (i, -1)
    // (GetResultIDValues). Another type stops with false, keeping what was
    // appended. Report "paiValues" / "paValues".
    bool GetIntValues(int iPropertyID, QMIntArray* paiValues) const;
    bool GetResultIDValues(int iPropertyID, QMResultSectionIDArray* paValues) const;

private:
    int m_iClassType;
    int m_iID;
    QMPropertyValueIPArray m_apValues;
    QMPropertyGroupIPArray* m_papGroups;  // never null: made by the constructor
    QMIntArray m_aiContext;

    // The value of GetOrCreateProperty set by pfnSet, or false.
    template <class ARG, class VALUE>
    bool SetTyped(int iPropertyID, bool (QMPropertyValue::*pfnSet)(ARG), const VALUE& value, bool bReplaceExisting);
    // The first value of the ID read by pfnGet, or the default.
    template <class T>
    T GetTyped(int iID, T (QMPropertyValue::*pfnGet)() const, const T& defaultValue) const;
    // append (value) for each value of the property in order (reporting
    // "pPropValue" for a null slot); false as soon as append gives false.
    template <class APPEND>
    bool CollectValues(int iPropertyID, APPEND append) const;
    // The sub-group at iIndex after the index reports, or null.
    QMLegacyPropertyGroupAPI* GroupAt(int iIndex) const;
    // The value at iIndex after the index reports, or null.
    QMPropertyValue* ValueAt(int iIndex) const;
};
