/*
 * Stores one value in a std::variant whose index doubles as the type code. The constructor's
 * argument type picks the alternative, and the typed getters share one checked read that falls
 * back to a default value.
 */
#include "zekVariant.h"

#include "qdlAssert.h"
#include "qdlString.h"

namespace zek {

Variant::Variant() {}
Variant::Variant(const Variant& other) : m_value(other.m_value) {}
Variant::Variant(int value) : m_value(value) {}
Variant::Variant(unsigned int value) : m_value(value) {}
Variant::Variant(double value) : m_value(value) {}
Variant::Variant(float value) : m_value(value) {}
Variant::Variant(bool value) : m_value(value) {}
Variant::Variant(const Vec3d& value) : m_value(value) {}
Variant::Variant(const Color3f& value) : m_value(value) {}
Variant::Variant(const Str& value) : m_value(value) {}
// Without this overload a literal would become a bool, as that built-in conversion ranks above one
// through Str.
Variant::Variant(const char* value) : m_value(Str(value)) {}
Variant::Variant(const std::vector<Variant>& value) : m_value(value) {}
Variant::~Variant() {}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) m_value = other.m_value;
    return *this;
}

// Correct only while DataType and the alternatives of m_value keep the same order; a new kind
// needs the same place in both.
Variant::DataType Variant::type() const
{
    return static_cast<DataType>(m_value.index());
}

template <typename T>
T Variant::get(DataType expected) const
{
    // get_if yields null for another kind instead of throwing, so the mismatch is handled below.
    // Reading a double with getInt builds the text "Variant of type 3 read as type 1". No
    // conversion between number kinds takes place.
    if (const T* value = std::get_if<T>(&m_value)) return *value;
    const qdl::String text = qdl::String("Variant of type %1 read as type %2").arg(int(type())).arg(int(expected));
    QDL_ASSERT_MSG(type() == expected, text.toStdString().c_str());
    return T();
}

int Variant::getInt() const { return get<int>(INT); }
unsigned int Variant::getUInt() const { return get<unsigned int>(UINT); }
double Variant::getDouble() const { return get<double>(DOUBLE); }
float Variant::getFloat() const { return get<float>(FLOAT); }
bool Variant::getBool() const { return get<bool>(BOOL); }
Vec3d Variant::getVec3d() const { return get<Vec3d>(VEC3D); }
Color3f Variant::getColor3f() const { return get<Color3f>(COLOR3F); }
Str Variant::getString() const { return get<Str>(STRING); }
std::vector<Variant> Variant::getArray() const { return get<std::vector<Variant>>(ARRAY); }

} // namespace zek
