#pragma once
// Zero-terminated, growable byte array.

#include <cstddef>
#include <vector>

namespace qdl {

class CharArray {
public:
    CharArray();
    CharArray(size_t size, char c);
    explicit CharArray(const char* str);

    char& operator[](size_t i);
    const char& operator[](size_t i) const;
    void push_back(char c);
    void resize(size_t size);
    size_t size() const;
    // Always followed by a zero byte.
    const char* data() const;
    char* data();

private:
    std::vector<char> m_data;
};

} // namespace qdl
