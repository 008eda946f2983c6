/*
 * Copies scalars, vectors, colours and arrays into one flat float array through setFloats, which
 * records the matching type beside it. valueCount needs both to turn the length back into a number
 * of values. A uniform made from a name alone stays UNDEFINED and counts 0.
 */
#include "qdlUniformFloat.h"

namespace qdl {

UniformFloat::UniformFloat(const char* name) : Uniform(name) {}

UniformFloat::UniformFloat(const char* name, float value) : Uniform(name)
{
    set(value);
}

UniformFloat::UniformFloat(const char* name, const Vector2<float>& value) : Uniform(name)
{
    set(value);
}

UniformFloat::UniformFloat(const char* name, const Vector3<float>& value) : Uniform(name)
{
    set(value);
}

UniformFloat::UniformFloat(const char* name, const Vector4<float>& value) : Uniform(name)
{
    set(value);
}

UniformFloat::UniformFloat(const char* name, const Color3f& value) : Uniform(name)
{
    set(value);
}

UniformFloat::UniformFloat(const char* name, const Color4f& value) : Uniform(name)
{
    set(value);
}

UniformFloat::~UniformFloat() {}

// The count is in floats, not values: two 3-vectors come in as 6. The type must match that
// grouping.
void UniformFloat::setFloats(Type type, const float* values, size_t count)
{
    m_type = type;
    m_data.resize(count);
    // An empty setArray passes null values, so nothing may be read then.
    if (count > 0) m_data.copyData(values, count, 0);
}

void UniformFloat::set(float value)
{
    setFloats(FLOAT, &value, 1);
}

void UniformFloat::set(const Vector2<float>& value)
{
    setFloats(FLOAT_VEC2, value.data(), 2);
}

void UniformFloat::set(const Vector3<float>& value)
{
    setFloats(FLOAT_VEC3, value.data(), 3);
}

void UniformFloat::set(const Vector4<float>& value)
{
    setFloats(FLOAT_VEC4, value.data(), 4);
}

void UniformFloat::set(const Color3f& color)
{
    setFloats(FLOAT_VEC3, color.data(), 3);
}

void UniformFloat::set(const Color4f& color)
{
    setFloats(FLOAT_VEC4, color.data(), 4);
}

void UniformFloat::setArray(const Array<float>& values)
{
    QDL_ASSERT(values.size() > 0);
    setFloats(FLOAT, values.data(), values.size());
}

void UniformFloat::setArray(const Array<Vector3<float> >& values)
{
    const size_t numValues = values.size();
    QDL_ASSERT(numValues > 0);
    // Reads the whole array as consecutive floats from the first vector, which requires each
    // Vector3<float> to be exactly three floats without padding. The size test avoids touching a
    // first element that does not exist.
    setFloats(FLOAT_VEC3, numValues > 0 ? values.data()->data() : nullptr, 3 * numValues);
}

void UniformFloat::setArray(const Array<Vector4<float> >& values)
{
    const size_t numValues = values.size();
    QDL_ASSERT(numValues > 0);
    setFloats(FLOAT_VEC4, numValues > 0 ? values.data()->data() : nullptr, 4 * numValues);
}

unsigned int UniformFloat::valueCount() const
{
    // Twelve floats are 12 scalars, 6 two-vectors, 4 three-vectors or 3 four-vectors, depending on
    // the type.
    const unsigned int n = static_cast<unsigned int>(m_data.size());
    switch (m_type) {
    case FLOAT: return n;
    case FLOAT_VEC2: return n / 2;
    case FLOAT_VEC3: return n / 3;
    case FLOAT_VEC4: return n / 4;
    default: return 0;
    }
}

const float* UniformFloat::floatData() const
{
    return m_data.data();
}

} // namespace qdl
