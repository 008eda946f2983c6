#pragma once
// A float uniform: a scalar or a 2-, 3- or 4-vector (colours count as vectors), single or as an
// array, kept as one flat run of floats.

#include "qdlArray.h"
#include "qdlColor3.h"
#include "qdlColor4.h"
#include "qdlUniform.h"
#include "qdlVector2.h"
#include "qdlVector3.h"
#include "qdlVector4.h"

namespace qdl {

class UniformFloat : public Uniform {
public:
    explicit UniformFloat(const char* name);
    UniformFloat(const char* name, float value);
    UniformFloat(const char* name, const Vector2<float>& value);
    UniformFloat(const char* name, const Vector3<float>& value);
    UniformFloat(const char* name, const Vector4<float>& value);
    UniformFloat(const char* name, const Color3f& value);
    UniformFloat(const char* name, const Color4f& value);
    ~UniformFloat() override;

    // Each replaces the whole data and the type.
    void set(float value);
    void set(const Vector2<float>& value);
    void set(const Vector3<float>& value);
    void set(const Vector4<float>& value);
    void set(const Color3f& color);
    void set(const Color4f& color);
    // The arrays must not be empty.
    void setArray(const Array<float>& values);
    void setArray(const Array<Vector3<float> >& values);
    void setArray(const Array<Vector4<float> >& values);

    unsigned int valueCount() const override;
    const float* floatData() const override;

private:
    void setFloats(Type type, const float* values, size_t count);

    Array<float> m_data;
};

} // namespace qdl
