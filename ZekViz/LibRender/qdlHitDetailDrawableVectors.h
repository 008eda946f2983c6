#pragma once
// The vector of a vector drawable a pick hit.

#include "qdlHitDetail.h"

#include <cstddef>

namespace qdl {

class HitDetailDrawableVectors : public HitDetail {
public:
    explicit HitDetailDrawableVectors(size_t vectorIndex);
    ~HitDetailDrawableVectors() override;

    size_t vectorIndex() const;

private:
    size_t m_vectorIndex;
};

} // namespace qdl
