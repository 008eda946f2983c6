/*
 * Stores a value as a type tag plus raw bytes, or as a vector of nested variants for arrays.
 * Constructors set the tag and hand the bytes to assignData(); the scalar, vector and colour
 * getters go back through readData(), which copies only when tag and byte count both match.
 * Equality compares tags first and then decoded values, so it relies on the same getters.
 * Assignment copies and swaps, which keeps tag, bytes and elements together.
 */
#include "qdlVariant.h"
#include "qdlAssert.h"

#include <cstring>

namespace qdl {

Variant::Variant() : m_type(INVALID) {}

Variant::Variant(const Variant& other) : m_type(other.m_type), m_data(other.m_data), m_arrayData(other.m_arrayData) {}

Variant::Variant(int value) : m_type(INT) { assignData(&value, sizeof(value)); }

Variant::Variant(unsigned int value) : m_type(UINT) { assignData(&value, sizeof(value)); }

Variant::Variant(double value) : m_type(DOUBLE) { assignData(&value, sizeof(value)); }

Variant::Variant(float value) : m_type(FLOAT) { assignData(&value, sizeof(value)); }

Variant::Variant(bool value) : m_type(BOOL)
{
    // Stored as one byte of 0 or 1, whatever sizeof(bool) is, to match the size of 1 that
    // getBool() asks for.
    const unsigned char byte = value ? 1 : 0;
    assignData(&byte, 1);
}

Variant::Variant(const Vector3<double>& value) : m_type(VEC3D) { assignData(value.data(), 3 * sizeof(double)); }

Variant::Variant(const Color3f& value) : m_type(COLOR3F) { assignData(value.data(), 3 * sizeof(float)); }

Variant::Variant(const String& value) : m_type(STRING)
{
    // An empty string keeps its STRING tag but stores no bytes, and getString() turns that back
    // into an empty string.
    if (!value.isEmpty()) assignData(value.c_str(), value.size() * sizeof(String::Unit));
}

// Without this overload a string literal would convert to bool, which C++ prefers over a
// user-defined conversion to String.
Variant::Variant(const char* value) : Variant(String(value)) {}

Variant::Variant(const std::vector<Variant>& value) : m_type(ARRAY), m_arrayData(value) {}

Variant::~Variant() {}

Variant& Variant::operator=(const Variant& other)
{
    // The copy is complete before this variant changes, so self-assignment works and a failed
    // allocation leaves the old value in place.
    Variant copy(other);
    swap(copy);
    return *this;
}

void Variant::swap(Variant& other)
{
    std::swap(m_type, other.m_type);
    m_data.swap(other.m_data);
    m_arrayData.swap(other.m_arrayData);
}

bool Variant::operator==(const Variant& other) const
{
    if (m_type != other.m_type) return false;
    switch (m_type) {
    case INVALID: return true;
    case INT: return getInt() == other.getInt();
    case UINT: return getUInt() == other.getUInt();
    case BOOL: return getBool() == other.getBool();
    // Comparing decoded numbers instead of bytes makes 0.0 equal to -0.0, although their stored
    // bytes differ.
    case DOUBLE: return getDouble() == other.getDouble();
    case FLOAT: return getFloat() == other.getFloat();
    case VEC3D: {
        const Vector3<double> a = getVec3d();
        const Vector3<double> b = other.getVec3d();
        return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
    }
    case COLOR3F: return getColor3f() == other.getColor3f();
    case STRING: return getString() == other.getString();
    case ARRAY: {
        if (m_arrayData.size() != other.m_arrayData.size()) return false;
        for (size_t i = 0; i < m_arrayData.size(); ++i)
            if (!(m_arrayData[i] == other.m_arrayData[i])) return false;
        return true;
    }
    }
    QDL_FAIL_MSG("Unhandled variant type");
    return false;
}

String Variant::typeToString(DataType type)
{
    switch (type) {
    case INVALID: return String("Invalid");
    case INT: return String("Int");
    case UINT: return String("Uint");
    case DOUBLE: return String("Double");
    case FLOAT: return String("Float");
    case BOOL: return String("Bool");
    case VEC3D: return String("Vec3d");
    case COLOR3F: return String("Color3f");
    case STRING: return String("String");
    case ARRAY: return String("Array");
    }
    // Reached only by a code outside the enumerators, such as an integer cast to DataType.
    return String("Unhandled enum");
}

void Variant::assignData(const void* data, size_t dataSizeInBytes)
{
    // Bytes and array elements are alternatives: a variant that stores bytes must hold no
    // elements.
    QDL_ASSERT(m_arrayData.size() == 0);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    m_data.assign(bytes, bytes + dataSizeInBytes);
    QDL_ASSERT(m_data.size() == dataSizeInBytes);
}

bool Variant::readData(DataType type, const char* typeExpr, void* dest, size_t size, const char* sizeExpr) const
{
    QDL_ASSERT_EXPR(m_type == type, typeExpr);
    // Leaves before the size assertion, so a variant without bytes, such as an invalid or array
    // one, reports only the type mismatch.
    if (m_data.empty()) return false;
    QDL_ASSERT_EXPR(m_data.size() == size, sizeExpr);
    // On any failure dest is left untouched, which is why the getters set their zero defaults
    // before calling.
    if (m_type != type || m_data.size() != size) return false;
    std::memcpy(dest, m_data.data(), size);
    return true;
}

int Variant::getInt() const
{
    int v = 0;
    readData(INT, "m_type == INT", &v, sizeof(v), "m_data.size() == sizeof(int)");
    return v;
}

unsigned int Variant::getUInt() const
{
    unsigned int v = 0;
    readData(UINT, "m_type == UINT", &v, sizeof(v), "m_data.size() == sizeof(uint)");
    return v;
}

double Variant::getDouble() const
{
    double v = 0.0;
    readData(DOUBLE, "m_type == DOUBLE", &v, sizeof(v), "m_data.size() == sizeof(double)");
    return v;
}

float Variant::getFloat() const
{
    float v = 0.0f;
    readData(FLOAT, "m_type == FLOAT", &v, sizeof(v), "m_data.size() == sizeof(float)");
    return v;
}

bool Variant::getBool() const
{
    unsigned char v = 0;
    readData(BOOL, "m_type == BOOL", &v, 1, "m_data.size() == 1");
    return v == 1;
}

Vector3<double> Variant::getVec3d() const
{
    double v[3] = {0.0, 0.0, 0.0};
    readData(VEC3D, "m_type == VEC3D", v, sizeof(v), "m_data.size() == 3*sizeof(double)");
    return Vector3<double>(v[0], v[1], v[2]);
}

Color3f Variant::getColor3f() const
{
    float v[3] = {0.0f, 0.0f, 0.0f};
    readData(COLOR3F, "m_type == COLOR3F", v, sizeof(v), "m_data.size() == 3*sizeof(float)");
    return Color3f(v[0], v[1], v[2]);
}

String Variant::getString() const
{
    QDL_ASSERT(m_type == STRING);
    if (m_type != STRING || m_data.empty()) return String();
    // The unit count comes from the byte count, and the string is sized first because memcpy
    // writes straight into it. Copying also avoids reading the byte buffer through a wider
    // character type.
    std::u16string units(m_data.size() / sizeof(String::Unit), u'\0');
    std::memcpy(&units[0], m_data.data(), units.size() * sizeof(String::Unit));
    return String(units);
}

std::vector<Variant> Variant::getArray() const
{
    QDL_ASSERT(m_type == ARRAY);
    if (m_type != ARRAY) return std::vector<Variant>();
    return m_arrayData;
}

} // namespace qdl
