/*
 * Assembles an arrow from a cylinder and one or two cones, which GeometryUtils makes at the origin
 * and which are then shifted into place. The vertex count read just before a part is appended
 * marks where its vertices start, and the part is moved from that mark to the end of the builder.
 * So each part has to be moved before the next one is appended.
 */
#include "qdlArrowGenerator.h"
#include "qdlGeometryUtils.h"

namespace qdl {

namespace {

Matrix4<float> arrowTranslation(float z)
{
    return Matrix4<float>::fromTranslation(Vector3<float>(0, 0, z));
}

// The half turn about y that makes a cone point along -z.
Matrix4<float> arrowHalfTurn()
{
    // A rotation keeps the winding, which a mirroring in z would not, so the turned cone still
    // faces outwards.
    return Matrix4<float>::fromRotation(Vector3<float>(0, 1, 0), 3.1415927f);
}

// Moves the vertices appended since first (none when nothing was appended).
void arrowMoveFrom(GeometryBuilder* builder, unsigned int first, const Matrix4<float>& matrix)
{
    const unsigned int count = builder->vertexCount();
    // The range is inclusive, hence count - 1; the test keeps that from wrapping around on an
    // empty builder.
    if (count > first) builder->transformVertices(first, count - 1, matrix);
}

void arrowShaft(GeometryBuilder* builder, float radius, float length, unsigned int numSlices)
{
    // The top end stays open because a head is placed over it.
    GeometryUtils::createCylinder(radius, radius, length, 0, 0, numSlices, true, true, false, 1, builder);
}

// A shaft of that length centred on the origin.
void arrowCentredShaft(GeometryBuilder* builder, float radius, float length, unsigned int numSlices)
{
    const unsigned int first = builder->vertexCount();
    arrowShaft(builder, radius, length, numSlices);
    arrowMoveFrom(builder, first, arrowTranslation(-length / 2.0f));
}

void arrowHead(GeometryBuilder* builder, float radius, float length, unsigned int numSlices)
{
    GeometryUtils::createCone(radius, length, numSlices, true, true, true, builder);
}

} // namespace

ArrowGenerator::ArrowGenerator()
    : m_shaftRelativeRadius(0.025f), m_headRelativeRadius(0.085f), m_headRelativeLength(0.25f), m_numSlices(20)
{
}

void ArrowGenerator::setShaftRelativeRadius(float shaftRelativeRadius)
{
    m_shaftRelativeRadius = shaftRelativeRadius;
}

void ArrowGenerator::setHeadRelativeRadius(float headRelativeRadius)
{
    m_headRelativeRadius = headRelativeRadius;
}

void ArrowGenerator::setHeadRelativeLength(float headRelativeLength)
{
    m_headRelativeLength = headRelativeLength;
}

void ArrowGenerator::setNumSlices(unsigned int numSlices)
{
    // With fewer than 4 slices the capped shaft and heads append nothing, so the arrow comes out
    // empty.
    m_numSlices = numSlices;
}

void ArrowGenerator::buildNormalArrow(GeometryBuilder* builder) const
{
    QDL_ASSERT(builder);
    if (!builder) return;
    const float h = m_headRelativeLength;

    arrowShaft(builder, m_shaftRelativeRadius, 1.0f - h, m_numSlices);
    const unsigned int head = builder->vertexCount();
    arrowHead(builder, m_headRelativeRadius, h, m_numSlices);
    // With the default h of 0.25 the shaft ends at z = 0.75; the cone's base moves there and its
    // tip lands on 1.
    arrowMoveFrom(builder, head, arrowTranslation(1.0f - h));
}

void ArrowGenerator::buildSymmetricArrow(GeometryBuilder* builder) const
{
    QDL_ASSERT(builder);
    if (!builder) return;
    const float r = m_headRelativeRadius / 2.0f;
    const float h = m_headRelativeLength / 2.0f;
    const float length = 1.0f - 2.0f * h;
    arrowCentredShaft(builder, m_shaftRelativeRadius / 2.0f, length, m_numSlices);

    const unsigned int upper = builder->vertexCount();
    arrowHead(builder, r, h, m_numSlices);
    arrowMoveFrom(builder, upper, arrowTranslation(length / 2.0f));

    const unsigned int lower = builder->vertexCount();
    arrowHead(builder, r, h, m_numSlices);
    arrowMoveFrom(builder, lower, arrowHalfTurn());
    // The turn has to come first: moving to -0.375 and then turning would carry the head to
    // +0.375, the upper end.
    arrowMoveFrom(builder, lower, arrowTranslation(-length / 2.0f));
}

void ArrowGenerator::buildSymmetricReverseArrow(GeometryBuilder* builder) const
{
    QDL_ASSERT(builder);
    if (!builder) return;
    const float r = m_headRelativeRadius / 2.0f;
    const float h = m_headRelativeLength / 2.0f;
    // With the defaults the shaft is 0.825 long and ends at 0.4125, past the upper cone's tip at
    // 0.375. The cone's radius there is 0.3 * 0.0425 = 0.01275, just over the shaft's 0.0125, so
    // the open end is hidden inside the head.
    arrowCentredShaft(builder, m_shaftRelativeRadius / 2.0f, 1.0f - 2.0f * (h * 0.7f), m_numSlices);

    const unsigned int upper = builder->vertexCount();
    arrowHead(builder, r, h, m_numSlices);
    arrowMoveFrom(builder, upper, arrowHalfTurn());
    arrowMoveFrom(builder, upper, arrowTranslation(0.5f));

    const unsigned int lower = builder->vertexCount();
    arrowHead(builder, r, h, m_numSlices);
    arrowMoveFrom(builder, lower, arrowTranslation(-0.5f));
}

} // namespace qdl
