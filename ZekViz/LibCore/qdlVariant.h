#pragma once
// Tagged value of one of nine kinds, or none. A plain value: copies never share storage.

#include "qdlColor3.h"
#include "qdlString.h"
#include "qdlVector3.h"

#include <vector>

namespace qdl {

class Variant {
public:
    // The codes are part of the system's data (property definitions store them).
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
    Variant(const Vector3<double>& value);
    Variant(const Color3f& value);
    Variant(const String& value);
    // Each byte widened to one character (no UTF-8 decoding), as String(const char*).
    Variant(const char* value);
    Variant(const std::vector<Variant>& value);
    ~Variant();

    Variant& operator=(const Variant& other);
    // Same type and equal values; NaN equals nothing; arrays element by element.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    DataType type() const { return m_type; }
    bool isValid() const { return m_type != INVALID; }

    // "Invalid", "Int", "Uint", "Double", "Float", "Bool", "Vec3d", "Color3f", "String", "Array";
    // "Unhandled enum" for any other code.
    static String typeToString(DataType type);

    // Each asserts the type (and the byte count); a variant of another type gives zero of the
    // getter's type, the empty string or the empty vector.
    int getInt() const;
    unsigned int getUInt() const;
    double getDouble() const;
    float getFloat() const;
    bool getBool() const;
    Vector3<double> getVec3d() const;
    Color3f getColor3f() const;
    String getString() const;
    std::vector<Variant> getArray() const;

    void swap(Variant& other);

private:
    void assignData(const void* data, size_t dataSizeInBytes);
    // Copies the stored bytes to dest when the type and byte count match (after the assertions).
    bool readData(DataType type, const char* typeExpr, void* dest, size_t size, const char* sizeExpr) const;

    DataType m_type;
    std::vector<unsigned char> m_data;
    std::vector<Variant> m_arrayData;
};

} // namespace qdl
