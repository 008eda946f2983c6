/*
 * Carries the face index of a geometry hit unchanged from construction to its reader.
 */
#include "qdlHitDetailDrawableGeo.h"

namespace qdl {

HitDetailDrawableGeo::HitDetailDrawableGeo(unsigned int faceIndex) : m_faceIndex(faceIndex) {}

HitDetailDrawableGeo::~HitDetailDrawableGeo() {}

unsigned int HitDetailDrawableGeo::faceIndex() const
{
    return m_faceIndex;
}

} // namespace qdl
