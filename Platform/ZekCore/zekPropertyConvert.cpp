/*
 * Copies property sets between the core's types and the framework's. The outward direction takes a
 * whole collection, the inward one a single set. Both walk the keys of a set and pass each value
 * through a recursive variant converter, toQdl or fromQdl, while keys and class types go through
 * the text converters. The results are newly created sets, so a later setValue on the source does
 * not reach them.
 */
#include "zekPropertyConvert.h"
#include "zekConvert.h"
#include "zekInternal.h"

#include "qdlPropertySet.h"
#include "qdlPropertySetCollection.h"

namespace zek {

namespace {

// There is one case per type, without a default label, so compilers that check enum switches can
// point out a type added later. A value that matches no case ends as a default-constructed
// variant.
qdl::Variant toQdl(const Variant& v)
{
    switch (v.type()) {
    case Variant::INT: return qdl::Variant(v.getInt());
    case Variant::UINT: return qdl::Variant(v.getUInt());
    case Variant::DOUBLE: return qdl::Variant(v.getDouble());
    case Variant::FLOAT: return qdl::Variant(v.getFloat());
    case Variant::BOOL: return qdl::Variant(v.getBool());
    case Variant::VEC3D: {
        const Vec3d p = v.getVec3d();
        return qdl::Variant(qdl::Vector3<double>(p.x(), p.y(), p.z()));
    }
    case Variant::COLOR3F: {
        const Color3f c = v.getColor3f();
        return qdl::Variant(qdl::Color3f(c.r(), c.g(), c.b()));
    }
    case Variant::STRING: return qdl::Variant(Convert::toQdlString(v.getString()));
    case Variant::ARRAY: {
        std::vector<qdl::Variant> items;
        // Recursion keeps order and nesting: an array holding 1 and an array of 2 and 3 comes out
        // in the same shape.
        for (const Variant& item : v.getArray()) items.push_back(toQdl(item));
        return qdl::Variant(items);
    }
    case Variant::INVALID: break;
    }
    return qdl::Variant();
}

Variant fromQdl(const qdl::Variant& v)
{
    switch (v.type()) {
    case qdl::Variant::INT: return Variant(v.getInt());
    case qdl::Variant::UINT: return Variant(v.getUInt());
    case qdl::Variant::DOUBLE: return Variant(v.getDouble());
    case qdl::Variant::FLOAT: return Variant(v.getFloat());
    case qdl::Variant::BOOL: return Variant(v.getBool());
    case qdl::Variant::VEC3D: {
        const qdl::Vector3<double> p = v.getVec3d();
        return Variant(Vec3d(p.x(), p.y(), p.z()));
    }
    case qdl::Variant::COLOR3F: {
        const qdl::Color3f c = v.getColor3f();
        return Variant(Color3f(c.r(), c.g(), c.b()));
    }
    case qdl::Variant::STRING: return Variant(internal::fromQdlString(v.getString()));
    case qdl::Variant::ARRAY: {
        std::vector<Variant> items;
        for (const qdl::Variant& item : v.getArray()) items.push_back(fromQdl(item));
        return Variant(items);
    }
    case qdl::Variant::INVALID: break;
    }
    return Variant();
}

} // namespace

qdl::ref<qdl::PropertySetCollection> PropertyConvert::toQdlPropertySetCollection(const PropertySetCollection& collection)
{
    qdl::ref<qdl::PropertySetCollection> out = new qdl::PropertySetCollection;
    for (size_t i = 0; i < collection.count(); ++i) {
        // The index stays below count() and addPropertySet refuses null, so the pointer can be
        // used unchecked.
        const PropertySet* set = collection.propertySet(i);
        qdl::ref<qdl::PropertySet> converted = new qdl::PropertySet(Convert::toQdlString(set->classType()));
        for (const Str& key : set->allKeys()) converted->setValue(Convert::toQdlString(key), toQdl(set->value(key)));
        // The local reference keeps the set alive throughout this call.
        out->addPropertySet(converted.p());
    }
    return out;
}

PtrRef<PropertySet> PropertyConvert::toPropertySet(const qdl::PropertySet& propertySet)
{
    PtrRef<PropertySet> out(new PropertySet(internal::fromQdlString(propertySet.classType())));
    const std::vector<qdl::String> keys = propertySet.allKeys();
    const std::vector<qdl::Variant> values = propertySet.allValues();
    // Keys and values are paired by index, so both lists must be in the same order; the shorter
    // one ends the loop. If a key repeats, its last value stays.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
        out->setValue(internal::fromQdlString(keys[i]), fromQdl(values[i]));
    return out;
}

} // namespace zek
