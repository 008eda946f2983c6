/*
 * Turns property sets into XML elements and back, with the element name carrying a value's type
 * and the "key" attribute its key. Writing descends from toXml through the sets to
 * createAddXmlElementFromVariant; reading descends from toPropertySetCollection to
 * variantFromXmlElement. Those two methods mirror each other, so a new value type needs a branch
 * in both. Arrays make both directions recursive. No state is kept between calls. On reading, an
 * invalid Variant means "not readable", and the callers drop it and go on with the next element.
 */
#include "qdlPropertyXmlSerializer.h"
#include "qdlAssert.h"

namespace qdl {

namespace {

// 15 significant digits print 0.1 as "0.1", where 17 would give "0.10000000000000001". A double
// that needs more than 15 digits comes back slightly changed.
String doubleText(double d) { return String::number(d, 'g', 15); }
String floatText(float f) { return String::number(f, 'g'); }

// The text split at spaces (runs count as one) into exactly three parts that all convert.
template <typename T>
bool threeParts(const String& text, T out[3], T (String::*convert)(bool*) const)
{
    // On false, out may already hold the parts converted before the bad one: "1 2 x" sets two of
    // them. Callers therefore read it only after true.
    const std::vector<String> parts = text.split(String(" "));
    if (parts.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        bool ok = false;
        out[i] = (parts[i].*convert)(&ok);
        if (!ok) return false;
    }
    return true;
}

} // namespace

// The collection element is added even when there are no sets. Nothing is returned, so a null
// parent or one already at the depth limit shows only as an assertion.
void PropertyXmlSerializer::toXml(const PropertySetCollection& propertySetCollection, XmlElement* parent)
{
    QDL_ASSERT(parent);
    if (!parent) return;
    XmlElement* xmlPropSetColl = parent->addChildElement(String("PropertySetCollection"), String());
    QDL_ASSERT(xmlPropSetColl);
    if (!xmlPropSetColl) return;
    for (size_t i = 0; i < propertySetCollection.count(); ++i) {
        const PropertySet* ps = propertySetCollection.propertySet(i);
        QDL_ASSERT(ps);
        if (ps) createAddXmlElementFromPropertySet(*ps, xmlPropSetColl);
    }
}

void PropertyXmlSerializer::createAddXmlElementFromPropertySet(const PropertySet& propertySet, XmlElement* parent)
{
    XmlElement* xmlPropSet = parent->addChildElement(String("PropertySet"), String());
    QDL_ASSERT(xmlPropSet);
    if (!xmlPropSet) return;
    xmlPropSet->setAttributeString(String("classType"), propertySet.classType());

    // Keys and values are parallel lists paired by index; the loop stops at the shorter one if
    // they ever differ in length.
    const std::vector<String> keys = propertySet.allKeys();
    const std::vector<Variant> values = propertySet.allValues();
    const size_t numKeyValues = keys.size();
    QDL_ASSERT(numKeyValues == values.size());
    for (size_t i = 0; i < numKeyValues && i < values.size(); ++i) {
        // The key of an invalid value is not written either, so after reading back the set lacks
        // that key.
        if (!values[i].isValid()) continue;
        XmlElement* xmlKeyValueElement = createAddXmlElementFromVariant(values[i], xmlPropSet);
        QDL_ASSERT(xmlKeyValueElement);
        // The key is set here and not in createAddXmlElementFromVariant because that method also
        // writes array elements, which have no key.
        if (xmlKeyValueElement) xmlKeyValueElement->setAttributeString(String("key"), keys[i]);
    }
}

// The result is null for an invalid variant, a null parent or a child that would nest too deep. An
// empty string gives an element without a text child, which reads back as an empty string.
XmlElement* PropertyXmlSerializer::createAddXmlElementFromVariant(const Variant& variant, XmlElement* parent)
{
    QDL_ASSERT(variant.isValid());
    QDL_ASSERT(parent);
    if (!parent) return nullptr;
    switch (variant.type()) {
    case Variant::INVALID: return nullptr;
    case Variant::INT: return parent->addChildElement(String("Int"), String(variant.getInt()));
    case Variant::UINT: return parent->addChildElement(String("UInt"), String(variant.getUInt()));
    case Variant::DOUBLE: return parent->addChildElement(String("Double"), doubleText(variant.getDouble()));
    case Variant::FLOAT: return parent->addChildElement(String("Float"), floatText(variant.getFloat()));
    case Variant::BOOL:
        return parent->addChildElement(String("Bool"), String(variant.getBool() ? "true" : "false"));
    case Variant::VEC3D: return parent->addChildElement(String("Vec3d"), vec3dToValueText(variant.getVec3d()));
    case Variant::COLOR3F:
        return parent->addChildElement(String("Color3f"), color3fToValueText(variant.getColor3f()));
    case Variant::STRING: return parent->addChildElement(String("String"), variant.getString());
    case Variant::ARRAY: return createAddXmlElementFromArrayVariant(variant, parent);
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case; a type
    // that slips through ends here.
    QDL_FAIL_MSG("Unhandled variant type");
    return nullptr;
}

// Calls createAddXmlElementFromVariant for the elements, which calls back here for nested arrays.
// The parent was checked there.
XmlElement* PropertyXmlSerializer::createAddXmlElementFromArrayVariant(const Variant& variant, XmlElement* parent)
{
    XmlElement* xmlArray = parent->addChildElement(String("Array"), String());
    if (!xmlArray) return nullptr;
    const std::vector<Variant> elements = variant.getArray();
    for (const Variant& element : elements) {
        // Skipping closes the gap: an array of 1, invalid, 3 is written as two elements and reads
        // back as 1, 3, so later indices shift.
        if (!element.isValid()) continue;
        // Null only when the array nests deeper than an XML document may.
        XmlElement* xmlElement = createAddXmlElementFromVariant(element, xmlArray);
        QDL_ASSERT(xmlElement);
    }
    return xmlArray;
}

String PropertyXmlSerializer::vec3dToValueText(const Vector3<double>& v)
{
    return doubleText(v.x()) + String(" ") + doubleText(v.y()) + String(" ") + doubleText(v.z());
}

String PropertyXmlSerializer::color3fToValueText(const Color3f& c)
{
    return floatText(c.r()) + String(" ") + floatText(c.g()) + String(" ") + floatText(c.b());
}

// The sets already in the collection stay. "PropertySet" is matched with exact case, unlike the
// value elements, whose names are lowered first.
void PropertyXmlSerializer::toPropertySetCollection(const XmlElement& xmlPropertySetCollection,
                                                    PropertySetCollection* propertySetCollection)
{
    QDL_ASSERT(xmlPropertySetCollection.name() == "PropertySetCollection");
    QDL_ASSERT(propertySetCollection);
    if (!propertySetCollection) return;
    for (const XmlElement* e = xmlPropertySetCollection.firstChildElement(String("PropertySet")); e;
         e = e->nextSiblingElement(String("PropertySet"))) {
        ref<PropertySet> ps = createPropertySetFromXmlElement(*e);
        if (ps.notNull()) propertySetCollection->addPropertySet(ps.p());
    }
}

// A missing classType gives a set with an empty class type, not a failure.
ref<PropertySet> PropertyXmlSerializer::createPropertySetFromXmlElement(const XmlElement& xmlPropertySet)
{
    QDL_ASSERT(xmlPropertySet.name() == "PropertySet");
    const String classType = xmlPropertySet.getAttributeString(String("classType"), String());
    ref<PropertySet> ps = new PropertySet(classType);
    for (const XmlElement* e = xmlPropertySet.firstChildElement(); e; e = e->nextSiblingElement()) {
        const Variant variant = variantFromXmlElement(*e);
        if (!variant.isValid()) continue;
        const String key = e->getAttributeString(String("key"), String());
        // A value without a key has no place in the set and is dropped, even when its text was
        // readable.
        if (!key.isEmpty()) ps->setValue(key, variant);
    }
    return ps;
}

// The ok flag, not the number, decides whether a conversion worked, so a text of "0" is a valid
// value while an unreadable one gives the invalid Variant.
Variant PropertyXmlSerializer::variantFromXmlElement(const XmlElement& xmlVariant)
{
    const String name = xmlVariant.name().toLower();
    const String text = xmlVariant.valueText();
    bool ok = false;
    if (name == "int") {
        const int v = text.toInt(&ok);
        return ok ? Variant(v) : Variant();
    }
    if (name == "uint") {
        const uint v = text.toUInt(&ok);
        return ok ? Variant(v) : Variant();
    }
    if (name == "double") {
        const double v = text.toDouble(&ok);
        return ok ? Variant(v) : Variant();
    }
    if (name == "float") {
        const float v = text.toFloat(&ok);
        return ok ? Variant(v) : Variant();
    }
    // A bool is never rejected: "TRUE" gives true, while "1", "yes" and an empty text give false.
    if (name == "bool") return Variant(text.toLower() == "true");
    if (name == "vec3d") return vec3dVariantFromValueText(text);
    if (name == "color3f") return color3fVariantFromValueText(text);
    if (name == "string") return Variant(text);
    if (name == "array") return arrayVariantFromXmlElement(xmlVariant);
    // An element of an unknown type is treated like an unreadable value, so the rest of the set
    // still loads.
    return Variant();
}

Variant PropertyXmlSerializer::arrayVariantFromXmlElement(const XmlElement& xmlArray)
{
    QDL_ASSERT(xmlArray.name().toLower() == "array");
    std::vector<Variant> elements;
    for (const XmlElement* e = xmlArray.firstChildElement(); e; e = e->nextSiblingElement()) {
        Variant v = variantFromXmlElement(*e);
        if (v.isValid()) elements.push_back(v);
    }
    // An array with no readable children is still built from an empty list and not returned as the
    // invalid Variant(). A "key" on an array element is ignored.
    return Variant(elements);
}

Variant PropertyXmlSerializer::vec3dVariantFromValueText(const String& valueText)
{
    double v[3];
    if (!threeParts(valueText, v, &String::toDouble)) return Variant();
    return Variant(Vector3<double>(v[0], v[1], v[2]));
}

// T is float here, so the parts convert with toFloat; the components are taken as they are,
// without a range check.
Variant PropertyXmlSerializer::color3fVariantFromValueText(const String& valueText)
{
    float c[3];
    if (!threeParts(valueText, c, &String::toFloat)) return Variant();
    return Variant(Color3f(c[0], c[1], c[2]));
}

} // namespace qdl
