#pragma once
// The XML form of a property-set collection: a file format.
//
//   <PropertySetCollection>
//     <PropertySet classType="...">
//       <Int key="...">12</Int>  <UInt> <Double> <Float> <Bool> <Vec3d> <Color3f> <String>
//       <Array key="..."> <Int>1</Int> <Array>...</Array> </Array>
//     </PropertySet>
//   </PropertySetCollection>

#include "qdlObject.h"
#include "qdlPropertySetCollection.h"
#include "qdlVariant.h"
#include "qdlXmlElement.h"

namespace qdl {

class PropertyXmlSerializer {
public:
    PropertyXmlSerializer() = delete;

    // Appends a "PropertySetCollection" element to parent with every set; invalid values are skipped.
    static void toXml(const PropertySetCollection& propertySetCollection, XmlElement* parent);
    // Reads every "PropertySet" child of the element and appends the sets to the collection.
    // Values that cannot be read are dropped one by one; reading never fails as a whole.
    static void toPropertySetCollection(const XmlElement& xmlPropertySetCollection,
                                        PropertySetCollection* propertySetCollection);

private:
    static void createAddXmlElementFromPropertySet(const PropertySet& propertySet, XmlElement* parent);
    static XmlElement* createAddXmlElementFromVariant(const Variant& variant, XmlElement* parent);
    static XmlElement* createAddXmlElementFromArrayVariant(const Variant& variant, XmlElement* parent);
    static String vec3dToValueText(const Vector3<double>& v);
    static String color3fToValueText(const Color3f& c);

    static ref<PropertySet> createPropertySetFromXmlElement(const XmlElement& xmlPropertySet);
    static Variant variantFromXmlElement(const XmlElement& xmlVariant);
    static Variant arrayVariantFromXmlElement(const XmlElement& xmlArray);
    static Variant vec3dVariantFromValueText(const String& valueText);
    static Variant color3fVariantFromValueText(const String& valueText);
};

} // namespace qdl
