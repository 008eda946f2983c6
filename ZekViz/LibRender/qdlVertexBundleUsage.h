#pragma once
// What one draw call enabled through a vertex bundle: the pipeline it used and the generic
// attribute locations it switched on, so that VertexBundle::finishUseBundle switches off the
// same. A plain value, made fresh for each draw.

#include <cstddef>
#include <vector>

namespace qdl {

class VertexBundleUsage {
public:
    VertexBundleUsage();

    void setFixedFunction(bool fixedFunction);
    bool isFixedFunction() const;

    void registerEnabledVertexAttribute(unsigned int location);
    size_t enabledVertexAttributeCount() const;
    // Asserts "index < enabledVertexAttributeCount()"; 0 outside.
    unsigned int enabledVertexAttribute(size_t index) const;

private:
    std::vector<unsigned int> m_enabledVertexAttributes;
    bool m_fixedFunction;
};

} // namespace qdl
