#pragma once
// Builds the arrow glyph of vector drawables: a cylinder shaft with one or two cone heads, of unit
// length along z, radii and head length as fractions of that length. Each kind moves only the
// vertices it appends, so any kind may join a builder that already holds geometry. Nothing is
// validated.

#include "qdlGeometryBuilder.h"

namespace qdl {

class ArrowGenerator {
public:
    // Shaft radius 0.025, head radius 0.085, head length 0.25, 20 slices.
    ArrowGenerator();

    void setShaftRelativeRadius(float shaftRelativeRadius);
    void setHeadRelativeRadius(float headRelativeRadius);
    void setHeadRelativeLength(float headRelativeLength);
    void setNumSlices(unsigned int numSlices);

    // From z = 0 to z = 1, the head at +z.
    void buildNormalArrow(GeometryBuilder* builder) const;
    // Centred, length 1, heads of half the sizes at both ends pointing outwards.
    void buildSymmetricArrow(GeometryBuilder* builder) const;
    // Centred, heads pointing towards the centre, the shaft reaching into them (length 1 - 0.7*h).
    void buildSymmetricReverseArrow(GeometryBuilder* builder) const;

private:
    float m_shaftRelativeRadius;
    float m_headRelativeRadius;
    float m_headRelativeLength;
    unsigned int m_numSlices;
};

} // namespace qdl
