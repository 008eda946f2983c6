/*
 * Defines the empty constructor and destructor of HitDetail, the base through which ray hit
 * results are returned.
 */
#include "qdlHitDetail.h"

namespace qdl {

HitDetail::HitDetail() {}

HitDetail::~HitDetail() {}

} // namespace qdl
