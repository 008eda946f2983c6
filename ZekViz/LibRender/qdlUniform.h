#pragma once
// A named GLSL uniform value held on the client side until a shader program sends it: a flat
// array of numbers and a type that tells how to group them. Shared by reference, so a uniform
// changed after it was added to a set sends its new value.

#include "qdlCharArray.h"
#include "qdlObject.h"

namespace qdl {

class Uniform : public Object {
public:
    // Any int is a value of the type, so an unknown one can be reported when sent.
    enum Type : int {
        UNDEFINED = 0,
        INT = 1,
        FLOAT = 2,
        FLOAT_VEC2 = 3,
        FLOAT_VEC3 = 4,
        FLOAT_VEC4 = 5,
        FLOAT_MAT4 = 6
    };

    ~Uniform() override;

    const char* name() const { return m_name.data(); }
    virtual Type type() const;
    // Values of the uniform's type (vectors or matrices, not numbers); 0 while none is set.
    virtual unsigned int valueCount() const = 0;
    // Each subclass gives the one that fits its data; the other reports and gives null. The
    // pointer is null while there is no data and lasts until the next change.
    virtual const float* floatData() const;
    virtual const int* intData() const;

protected:
    // The name must be a non-empty text; kept as 8-bit characters.
    explicit Uniform(const char* name);

    Type m_type;

private:
    CharArray m_name;
};

} // namespace qdl
