#pragma once
// The face of a geometry drawable a pick hit, numbered across its primitive sets in order.

#include "qdlHitDetail.h"

namespace qdl {

class HitDetailDrawableGeo : public HitDetail {
public:
    explicit HitDetailDrawableGeo(unsigned int faceIndex);
    ~HitDetailDrawableGeo() override;

    unsigned int faceIndex() const;

private:
    unsigned int m_faceIndex;
};

} // namespace qdl
