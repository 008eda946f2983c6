// Validation of case property sets against the property classes.

#include "QMFxPropClassDefs.h"
#include "QMFxPropDefs.h"
#include "QMFxPropText.h"
#include "qdlVariant.h"

namespace {

// Takes an int because property definitions and variants both hand over their type as a number
// here; the result is used only in error texts.
qdl::String typeName(int type)
{
    return qdl::Variant::typeToString(static_cast<qdl::Variant::DataType>(type));
}

// True when value equals one of the comma-separated, trimmed legal values.
bool isLegalValue(const qdl::String& value, const char* legalValues)
{
    // Only the pieces of the list are trimmed, not the value: with the list "a, b" the value "b"
    // is legal, while " b" is not.
    const std::vector<qdl::String> pieces = qdl::String(legalValues).split(qdl::String(","));
    for (const qdl::String& piece : pieces) {
        if (piece.trimmed() == value) return true;
    }
    return false;
}

// The classes are tried in turn; their class types are distinct, so at most one matches.
// Returns false with matched unset when no class of the list has the set's class type.
template <typename... TPropClassDefs>
struct ClassDispatch;

// End of the recursion, reached when no class of the list had the set's class type. The false
// returned here says nothing about the properties; the caller has to look at matched first.
template <>
struct ClassDispatch<> {
    static bool validate(const qdl::PropertySet&, std::vector<qdl::String>*, bool* matched)
    {
        *matched = false;
        return false;
    }
};

// Compares the set with the first class and hands it on to the rest of the list on a mismatch.
// matched is set apart from the result, so that a known class with bad properties can be told from
// an unknown class.
template <typename TFirst, typename... TRest>
struct ClassDispatch<TFirst, TRest...> {
    static bool validate(const qdl::PropertySet& propertySet, std::vector<qdl::String>* errorMessages, bool* matched)
    {
        if (QMFxPropEqualsWidened(propertySet.classType(), TFirst::classType())) {
            *matched = true;
            return TFirst::validatePropertySet(propertySet, errorMessages);
        }
        return ClassDispatch<TRest...>::validate(propertySet, errorMessages, matched);
    }
};

// A property class takes part in validation only through this list. Sets of a class left out of it
// are reported as a property group that does not exist, so a new class has to be entered here too.
typedef ClassDispatch<QMFxBackgroundPropClassDef, QMFxCameraPropClassDef, QMFxColorMapperContinuousPropClassDef,
                      QMFxColorMapperFilledContoursPropClassDef, QMFxColorMapperFilledContoursUniformPropClassDef,
                      QMFxCuttingPlanePropClassDef, QMFxIsosurfacePropClassDef, QMFxIsovolumePropClassDef,
                      QMFxMirrorSettingsPropClassDef, QMFxOverlayColorLegendPropClassDef,
                      QMFxOverlayImagePropClassDef, QMFxOverlayPlotPropClassDef, QMFxOverlayPlotCurvePropClassDef,
                      QMFxPartSettingsPropClassDef, QMFxParticleTraceGroupPropClassDef,
                      QMFxResultSelectionPropClassDef, QMFxScalarSettingsPropClassDef, QMFxSetSelectionPropClassDef,
                      QMFxStateSelectionPropClassDef, QMFxVectorSettingsPropClassDef,
                      QMFxViewClippingPlanePropClassDef, QMFxViewerPropClassDef>
    AllPropClassDefs;

} // namespace

// Checks each property of the set for existence, then type, then legal value, and reports at most
// one offence per property. It goes on after an offence, so one call gathers them all.
// errorMessages may be null when only the result matters. Properties that the class defines but
// the set lacks are not reported.
bool QMFxPropClassDefImpl::validatePropertySet(const char* classType, const QMFxPropDef* const* propDefs,
                                               size_t propDefsCount, const qdl::PropertySet& propertySet,
                                               std::vector<qdl::String>* errorMessages)
{
    const qdl::String classTypeText(classType);
    const std::vector<qdl::String> keys = propertySet.allKeys();
    const std::vector<qdl::Variant> values = propertySet.allValues();
    // Keys and values are parallel lists read with one index; the shorter length keeps that index
    // within both.
    const size_t count = keys.size() < values.size() ? keys.size() : values.size();

    bool valid = true;
    for (size_t i = 0; i < count; ++i) {
        const qdl::String& key = keys[i];
        const qdl::Variant& value = values[i];
        const QMFxPropDef* propDef = findPropDef(propDefs, propDefsCount, key);
        if (!propDef) {
            valid = false;
            if (errorMessages)
                errorMessages->push_back(QMFxPropFillMarkers(qdl::String("Property %1::%2 does not exist."),
                                                             {classTypeText, key}));
            continue;
        }
        // The types must be identical, as nothing is converted: a number held as STRING is an
        // offence for a numeric property, even if its text could be parsed.
        if (static_cast<int>(value.type()) != propDef->type()) {
            valid = false;
            if (errorMessages)
                errorMessages->push_back(QMFxPropFillMarkers(
                    qdl::String("Property %1::%2 has illegal data type. Type is '%3' but should be '%4'."),
                    {classTypeText, key, typeName(value.type()), typeName(propDef->type())}));
            continue;
        }
        // Legal values restrict STRING properties only, and a null or empty list allows any text.
        // The type check above has to come first, since the value is read as a string below.
        const char* legalValues = propDef->legalValues();
        if (propDef->type() != qdl::Variant::STRING || !legalValues || legalValues[0] == '\0') continue;

        const qdl::String text = value.getString();
        if (isLegalValue(text, legalValues)) continue;
        valid = false;
        if (errorMessages)
            errorMessages->push_back(QMFxPropFillMarkers(
                qdl::String("Property %1::%2 has illegal value. Value is '%3', but legal values are '%4'."),
                {classTypeText, key, text, qdl::String(legalValues)}));
    }
    return valid;
}

// Validates each set by the class named in its class type and combines the results. An empty
// collection is valid, and null entries are skipped without an error. Messages are appended in the
// order of the sets, after whatever errorMessages already holds.
bool QMFxPropDefs::Validate(const qdl::PropertySetCollection& collection, std::vector<qdl::String>* errorMessages)
{
    bool valid = true;
    const size_t count = collection.count();
    for (size_t i = 0; i < count; ++i) {
        const qdl::PropertySet* propertySet = collection.propertySet(i);
        if (!propertySet) continue;

        bool matched = false;
        // Checked even when the result is already false, so every offence is reported.
        const bool setValid = AllPropClassDefs::validate(*propertySet, errorMessages, &matched);
        if (matched) {
            valid = valid && setValid;
            continue;
        }
        // An unknown class type makes the whole collection invalid. Its properties are not
        // examined, because there are no definitions to hold them against.
        valid = false;
        if (errorMessages)
            errorMessages->push_back(QMFxPropFillMarkers(qdl::String("Property group '%1' does not exist."),
                                                         {propertySet->classType()}));
    }
    return valid;
}
