#pragma once
// Closed interval [min, max] of a value type.

namespace qdl {

template <typename T>
class Range {
public:
    Range(T min, T max) : m_min(min), m_max(max) {}
    Range(const Range& other) = default;
    Range& operator=(const Range& other) = default;

    T min() const { return m_min; }
    T max() const { return m_max; }
    T& min() { return m_min; }
    T& max() { return m_max; }

    bool isValid() const { return m_max >= m_min; }
    // Both ends included.
    bool contains(T value) const { return m_min <= value && value <= m_max; }

private:
    T m_min;
    T m_max;
};

} // namespace qdl
