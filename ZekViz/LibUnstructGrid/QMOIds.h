#pragma once
// Item and result identifiers: QMIndexID, QMGeoPartID,
// QMStatePartID, QMPartItem, QMResultID, QMIDPair, and the constant
// QM_UNDEFINED_RESULT_ID.
//
// Plain values of ints (and one byte); -1 means not set and any negative
// value counts as unset. The derivations have no virtual operation: a
// QMStatePartID passes where a QMGeoPartID is expected, a QMPartItem where a
// QMStatePartID is expected.

#include "QMOTypes.h"

#include <cstdint>

class QMIndexID {
public:
    QMint iIndex, iID;

    QMIndexID() : iIndex(-1), iID(-1) {}
    QMIndexID(QMint index, QMint id) : iIndex(index), iID(id) {}

    QMbool operator==(const QMIndexID& o) const { return iIndex == o.iIndex && iID == o.iID; }
    QMbool operator!=(const QMIndexID& o) const { return !(*this == o); }
    void Set(QMint index, QMint id)
    {
        iIndex = index;
        iID = id;
    }
    // bBoth: both members >= 0; otherwise at least one of them.
    QMbool IsValid(QMbool bBoth) const { return bBoth ? (iIndex >= 0 && iID >= 0) : (iIndex >= 0 || iID >= 0); }
};

class QMGeoPartID {
public:
    QMint iGeometryID, iPartID;

    QMGeoPartID() : iGeometryID(-1), iPartID(-1) {}
    QMGeoPartID(QMint geometryID, QMint partID) : iGeometryID(geometryID), iPartID(partID) {}

    QMbool operator==(const QMGeoPartID& o) const { return iGeometryID == o.iGeometryID && iPartID == o.iPartID; }
    QMbool operator!=(const QMGeoPartID& o) const { return !(*this == o); }
    // By iGeometryID, then by iPartID.
    QMbool operator<(const QMGeoPartID& o) const
    {
        return iGeometryID != o.iGeometryID ? iGeometryID < o.iGeometryID : iPartID < o.iPartID;
    }
    // Each of the two IDs equal, or (with the wildcard) either one negative.
    QMbool IsMatch(const QMGeoPartID& o, QMbool bWildcard) const
    {
        return Matches(iGeometryID, o.iGeometryID, bWildcard) && Matches(iPartID, o.iPartID, bWildcard);
    }
    void Set(QMint geometryID, QMint partID)
    {
        iGeometryID = geometryID;
        iPartID = partID;
    }
    void SetUndefined() { iGeometryID = iPartID = -1; }
    QMbool IsValid() const { return iGeometryID >= 0 && iPartID >= 0; }

protected:
    static QMbool Matches(QMint a, QMint b, QMbool bWildcard) { return a == b || (bWildcard && (a < 0 || b < 0)); }
};

class QMStatePartID : public QMGeoPartID {
public:
    QMint iStateID, iFEMModelID;

    QMStatePartID() : iStateID(-1), iFEMModelID(-1) {}
    // Note the argument order: state, FEM model, geometry, part.
    QMStatePartID(QMint stateID, QMint femModelID, QMint geometryID, QMint partID)
        : QMGeoPartID(geometryID, partID), iStateID(stateID), iFEMModelID(femModelID)
    {
    }
    QMStatePartID(const QMGeoPartID& geoPart, QMint stateID, QMint femModelID)
        : QMGeoPartID(geoPart), iStateID(stateID), iFEMModelID(femModelID)
    {
    }

    QMbool operator==(const QMStatePartID& o) const
    {
        return QMGeoPartID::operator==(o) && iStateID == o.iStateID && iFEMModelID == o.iFEMModelID;
    }
    QMbool operator!=(const QMStatePartID& o) const { return !(*this == o); }
    // Geometry and part always compared (QMGeoPartID::IsMatch); the state and
    // the FEM model only when their flags are set.
    QMbool IsMatch(const QMStatePartID& o, QMbool bCompareState, QMbool bCompareFEMModel, QMbool bWildcard) const
    {
        if (!QMGeoPartID::IsMatch(o, bWildcard)) return false;
        if (bCompareState && !Matches(iStateID, o.iStateID, bWildcard)) return false;
        if (bCompareFEMModel && !Matches(iFEMModelID, o.iFEMModelID, bWildcard)) return false;
        return true;
    }
    // The name the typed arrays call.
    QMbool Match(const QMStatePartID& o, QMbool bCompareState, QMbool bCompareFEMModel, QMbool bWildcard) const
    {
        return IsMatch(o, bCompareState, bCompareFEMModel, bWildcard);
    }
    void Set(QMint stateID, QMint femModelID, QMint geometryID, QMint partID)
    {
        QMGeoPartID::Set(geometryID, partID);
        iStateID = stateID;
        iFEMModelID = femModelID;
    }
    void Set(const QMGeoPartID& geoPart, QMint stateID, QMint femModelID)
    {
        SetGeoPartID(geoPart);
        iStateID = stateID;
        iFEMModelID = femModelID;
    }
    void SetGeoPartID(const QMGeoPartID& geoPart) { QMGeoPartID::Set(geoPart.iGeometryID, geoPart.iPartID); }
    void SetUndefined()
    {
        QMGeoPartID::SetUndefined();
        iStateID = iFEMModelID = -1;
    }
    QMbool IsValid(QMbool bCheckState, QMbool bCheckFEMModel) const
    {
        return QMGeoPartID::IsValid() && (!bCheckState || iStateID >= 0) && (!bCheckFEMModel || iFEMModelID >= 0);
    }
};

// 24 bytes: the five ints, the sub-item byte (255 = none) and three bytes
// without meaning, which this type keeps at zero so that its byte image is
// reproducible.
class QMPartItem : public QMStatePartID {
public:
    QMint iItemIndex;
    std::uint8_t ubSubItemIndex;

    QMPartItem() : iItemIndex(-1), ubSubItemIndex(255), m_aubUnused{0, 0, 0} {}
    QMPartItem(QMint stateID, QMint femModelID, QMint geometryID, QMint partID, QMint itemIndex,
               std::uint8_t subItemIndex)
        : QMStatePartID(stateID, femModelID, geometryID, partID), iItemIndex(itemIndex),
          ubSubItemIndex(subItemIndex), m_aubUnused{0, 0, 0}
    {
    }
    QMPartItem(const QMStatePartID& statePart, QMint itemIndex, std::uint8_t subItemIndex)
        : QMStatePartID(statePart), iItemIndex(itemIndex), ubSubItemIndex(subItemIndex), m_aubUnused{0, 0, 0}
    {
    }

    QMbool operator==(const QMPartItem& o) const
    {
        return QMStatePartID::operator==(o) && iItemIndex == o.iItemIndex && ubSubItemIndex == o.ubSubItemIndex;
    }
    QMbool operator!=(const QMPartItem& o) const { return !(*this == o); }
    // QMStatePartID::IsMatch with the same flags, then the item indices (the
    // wildcard accepts a negative one); the sub-items only without the wildcard.
    QMbool IsMatch(const QMPartItem& o, QMbool bCompareState, QMbool bCompareFEMModel, QMbool bWildcard) const
    {
        if (!QMStatePartID::IsMatch(o, bCompareState, bCompareFEMModel, bWildcard)) return false;
        if (!Matches(iItemIndex, o.iItemIndex, bWildcard)) return false;
        if (!bWildcard && ubSubItemIndex != o.ubSubItemIndex) return false;
        return true;
    }
    void Set(QMint stateID, QMint femModelID, QMint geometryID, QMint partID, QMint itemIndex,
             std::uint8_t subItemIndex)
    {
        QMStatePartID::Set(stateID, femModelID, geometryID, partID);
        iItemIndex = itemIndex;
        ubSubItemIndex = subItemIndex;
    }
    void Set(const QMStatePartID& statePart, QMint itemIndex, std::uint8_t subItemIndex)
    {
        QMStatePartID::Set(statePart.iStateID, statePart.iFEMModelID, statePart.iGeometryID, statePart.iPartID);
        iItemIndex = itemIndex;
        ubSubItemIndex = subItemIndex;
    }
    void SetUndefined()
    {
        QMStatePartID::SetUndefined();
        iItemIndex = -1;
        ubSubItemIndex = 255;
    }
    // By item type (a QMItemType value): 0 never; 1-4 item index and geometry
    // part; 5-8 also a sub-item; 9 the geometry part; 10 and above always.
    // Negative types are never valid.
    QMbool IsValid(int iItemType) const;

private:
    [[maybe_unused]] std::uint8_t m_aubUnused[3];
};

class QMResultID {
public:
    QMint iID, iSectionID;

    // Copies QM_UNDEFINED_RESULT_ID.
    QMResultID();
    constexpr QMResultID(QMint id, QMint sectionID) : iID(id), iSectionID(sectionID) {}

    void SetUndefined();
    QMbool operator==(const QMResultID& o) const { return iID == o.iID && iSectionID == o.iSectionID; }
    QMbool operator!=(const QMResultID& o) const { return !(*this == o); }
    // By iID, then by iSectionID.
    QMbool operator<(const QMResultID& o) const { return iID != o.iID ? iID < o.iID : iSectionID < o.iSectionID; }
};

class QMIDPair {
public:
    QMint iFirstID, iSecondID;

    QMIDPair() : iFirstID(-1), iSecondID(-1) {}
    QMIDPair(QMint firstID, QMint secondID) : iFirstID(firstID), iSecondID(secondID) {}

    QMbool operator==(const QMIDPair& o) const { return iFirstID == o.iFirstID && iSecondID == o.iSecondID; }
    QMbool operator!=(const QMIDPair& o) const { return !(*this == o); }
    QMbool operator<(const QMIDPair& o) const
    {
        return iFirstID != o.iFirstID ? iFirstID < o.iFirstID : iSecondID < o.iSecondID;
    }
    QMbool IsValid() const { return iFirstID >= 0 && iSecondID >= 0; }
};

// The identifier that names no result.
constexpr QMResultID QM_UNDEFINED_RESULT_ID(-1, -1);

inline QMResultID::QMResultID() : QMResultID(QM_UNDEFINED_RESULT_ID) {}
inline void QMResultID::SetUndefined() { *this = QM_UNDEFINED_RESULT_ID; }
