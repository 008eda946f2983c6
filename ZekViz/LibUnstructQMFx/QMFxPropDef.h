#pragma once
// The schema of case properties: one record per property definition, and the class
// template under which each property class keeps a fixed table of its definitions.
//
// The tables are filled during static initialisation (every definition is a static
// QMFxPropDefEntry that writes its own slot) and are read-only afterwards, so readers
// need no lock. Nothing here allocates or owns memory.

#include "qdlAssert.h"
#include "qdlPropertySet.h"
#include "qdlString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One property definition. Points at static, constant ASCII texts and owns nothing.
class QMFxPropDef {
public:
    // Stores the values as given, unchecked and uncopied; the texts must outlive the record.
    constexpr QMFxPropDef(const char* name, int type, const char* defaultValue, const char* legalValues,
                          const char* description, bool hidden)
        : m_name(name), m_type(type), m_defaultValue(defaultValue), m_legalValues(legalValues),
          m_description(description), m_hidden(hidden)
    {
    }

    // The key of the property within its class.
    const char* name() const { return m_name; }
    // The qdl::Variant::DataType code the value must have.
    int type() const { return m_type; }
    // Documentation only; empty when no default is documented.
    const char* defaultValue() const { return m_defaultValue; }
    // Values separated by ", "; empty when any value of the type is allowed. Only
    // STRING properties are checked against it.
    const char* legalValues() const { return m_legalValues; }
    // One line of HTML-ready text (it may hold character entities).
    const char* description() const { return m_description; }
    // True: left out of the HTML documentation; validation checks it like any other.
    bool isHidden() const { return m_hidden; }

private:
    const char* m_name;
    std::int32_t m_type;
    const char* m_defaultValue;
    const char* m_legalValues;
    const char* m_description;
    bool m_hidden;
};

// The shared code behind the per-class statics below; one instance serves all 22 classes.
namespace QMFxPropClassDefImpl {

// The first non-null definition in table order whose name, widened byte by byte as
// qdl::String(const char*) does, equals name exactly; null when none does.
const QMFxPropDef* findPropDef(const QMFxPropDef* const* propDefs, size_t propDefsCount, const qdl::String& name);

// Checks every key of the set against the table (the set's class type is not looked at).
// Appends one message per offending key to errorMessages when it is not null.
bool validatePropertySet(const char* classType, const QMFxPropDef* const* propDefs, size_t propDefsCount,
                         const qdl::PropertySet& propertySet, std::vector<qdl::String>* errorMessages);

} // namespace QMFxPropClassDefImpl

// Base of the property-class definitions. TDerivedPropClassDef provides the statics
// sm_classType, sm_classDescription, sm_propDefsCount and sm_propDefs (see
// QMFX_DECLARE_PROP_CLASS_DEF in QMFxPropClassDefs.h).
template <typename TDerivedPropClassDef>
class QMFxPropClassDef {
public:
    // Stores propDef in slot indexOfPropDef, replacing what was there. An index at or past
    // the class's count is reported and stores nothing.
    static void registerPropDef(size_t indexOfPropDef, const QMFxPropDef* propDef)
    {
        const bool inRange = indexOfPropDef < TDerivedPropClassDef::sm_propDefsCount;
        QDL_ASSERT_EXPR(inRange, "indexOfPropDef < TDerivedPropClassDef::sm_propDefsCount");
        if (!inRange) return;
        TDerivedPropClassDef::sm_propDefs[indexOfPropDef] = propDef;
    }

    // Exact, case-sensitive lookup of a key; null when the class has no such property.
    static const QMFxPropDef* findPropDef(const qdl::String& name)
    {
        return QMFxPropClassDefImpl::findPropDef(TDerivedPropClassDef::sm_propDefs,
                                                 TDerivedPropClassDef::sm_propDefsCount, name);
    }

    // True when every key of the set is a property of this class with a value of its type
    // and, for a STRING property with legal values, one of them. Messages for the offences
    // are appended to errorMessages (may be null; the result is the same).
    static bool validatePropertySet(const qdl::PropertySet& propertySet, std::vector<qdl::String>* errorMessages)
    {
        return QMFxPropClassDefImpl::validatePropertySet(TDerivedPropClassDef::sm_classType,
                                                         TDerivedPropClassDef::sm_propDefs,
                                                         TDerivedPropClassDef::sm_propDefsCount, propertySet,
                                                         errorMessages);
    }
};

// A definition that registers itself with its class when constructed. Declare each one as
// a static object; an index of SIZE_MAX makes a complete record that no table holds.
template <typename TDerivedPropClassDef>
class QMFxPropDefEntry : public QMFxPropDef {
public:
    QMFxPropDefEntry(size_t indexOfPropDef, const char* name, int type, const char* defaultValue,
                     const char* legalValues, const char* description, bool hidden)
        : QMFxPropDef(name, type, defaultValue, legalValues, description, hidden)
    {
        if (indexOfPropDef != static_cast<size_t>(-1))
            QMFxPropClassDef<TDerivedPropClassDef>::registerPropDef(indexOfPropDef, this);
    }
};
