#pragma once
// What part of a drawable a pick hit: the concrete class says which kind of drawable answered.

#include "qdlObject.h"

namespace qdl {

class HitDetail : public Object {
public:
    HitDetail();
    ~HitDetail() override;
};

} // namespace qdl
