/*
 * Carries the index of the hit vector as size_t, fixed at construction and read unchanged.
 */
#include "qdlHitDetailDrawableVectors.h"

namespace qdl {

HitDetailDrawableVectors::HitDetailDrawableVectors(size_t vectorIndex) : m_vectorIndex(vectorIndex) {}

HitDetailDrawableVectors::~HitDetailDrawableVectors() {}

size_t HitDetailDrawableVectors::vectorIndex() const
{
    return m_vectorIndex;
}

} // namespace qdl
