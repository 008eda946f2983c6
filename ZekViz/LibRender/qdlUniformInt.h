#pragma once
// An integer uniform: one int or an array of them.

#include "qdlArray.h"
#include "qdlUniform.h"

namespace qdl {

class UniformInt : public Uniform {
public:
    explicit UniformInt(const char* name);
    UniformInt(const char* name, int value);
    ~UniformInt() override;

    void set(int value);
    // The values must not be empty.
    void setArray(const Array<int>& values);

    unsigned int valueCount() const override;
    const int* intData() const override;

private:
    Array<int> m_data;
};

} // namespace qdl
