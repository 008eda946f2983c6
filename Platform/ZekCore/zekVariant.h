#pragma once
// Tagged value of one of nine kinds, or none; fixed when it is made. A plain value.

#include "zekColor3f.h"
#include "zekStr.h"
#include "zekVec3d.h"

#include <variant>
#include <vector>

namespace zek {

class Variant {
public:
    // The same codes as the framework's variant.
    enum DataType : int {
        INVALID = 0,
        INT = 1,
        UINT = 2,
        DOUBLE = 3,
        FLOAT = 4,
        BOOL = 5,
        VEC3D = 6,
        COLOR3F = 7,
        STRING = 8,
        ARRAY = 9
    };

    Variant();
    Variant(const Variant& other);
    Variant(int value);
    Variant(unsigned int value);
    Variant(double value);
    Variant(float value);
    Variant(bool value);
    Variant(const Vec3d& value);
    Variant(const Color3f& value);
    Variant(const Str& value);
    // Narrow text as Str(const char*) reads it.
    Variant(const char* value);
    Variant(const std::vector<Variant>& value);
    ~Variant();

    Variant& operator=(const Variant& other);

    DataType type() const;
    bool isValid() const { return type() != INVALID; }

    // A getter of another kind than the one held is reported and gives zero, the empty
    // text or the empty array.
    int getInt() const;
    unsigned int getUInt() const;
    double getDouble() const;
    float getFloat() const;
    bool getBool() const;
    Vec3d getVec3d() const;
    Color3f getColor3f() const;
    Str getString() const;
    std::vector<Variant> getArray() const;

private:
    template <typename T>
    T get(DataType expected) const;

    // Alternatives in the order of DataType, so the index is the code.
    std::variant<std::monostate, int, unsigned int, double, float, bool, Vec3d, Color3f, Str, std::vector<Variant>>
        m_value;
};

} // namespace zek
