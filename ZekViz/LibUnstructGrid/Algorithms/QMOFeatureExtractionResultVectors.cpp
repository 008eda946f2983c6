// The vector glyphs of a feature extraction result.

#include "QMOConvert.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMOFeatureExtractionResult.h"
#include "QMOScalarMapper.h"
#include "qdlArrowGenerator.h"
#include "qdlAssert.h"
#include "qdlDrawableVectors.h"
#include "qdlDrawableVectorsSimple.h"
#include "qdlGeometryBuilderTriangles.h"

namespace {

const unsigned int FERV_ARROW_SLICES = 20;

// Appends the mean of the vertices at indices[first .. first + count - 1];
// false when an index lies outside the vertices.
bool fervAppendMean(const qdl::Vec3fArray& vertices, const qdl::UIntArray& indices, size_t first, size_t count,
                    std::vector<qdl::Vector3<float> >* pPositions)
{
    qdl::Vector3<float> sum(0, 0, 0);
    for (size_t j = 0; j < count; ++j) {
        const unsigned int index = indices.get(first + j);
        // Returning before the append leaves the list without an entry for this face, and the
        // caller then gives up on the whole drawable.
        if (index >= vertices.size()) return false;
        sum += vertices.get(index);
    }
    pPositions->push_back(sum * (1.0f / static_cast<float>(count)));
    return true;
}

} // namespace

// Reduces the arrow type to the three glyph styles: 101 gives 1, 102 gives 2, and everything else
// the normal arrow, 0. Both kinds of vector drawable use this style.
int QMFeatureExtractionResult::GlyphStyleOfArrowType(int iArrowType)
{
    if (iArrowType == 101) return 1;
    if (iArrowType == 102) return 2;
    return 0;
}

// Builds three parallel arrays, positions, vectors and optionally colours, in which entry i
// belongs to vector i, and hands them to a simple or a full arrow drawable. Any mismatch between
// geometry and vectors yields null.
qdl::ref<qdl::Drawable> QMFeatureExtractionResult::CreateVectorsDrawable(
    const QMScalarMapper* pScalarMapper, double dScale, double dMinLength, double dMaxLength, double dMinShown,
    double dMaxShown, bool bSimple, int iArrowType, const QMByteColor& color, double dShaftRadius,
    double dHeadRadius, double dHeadLength)
{
    if (!vectorResult || vertexArray.isNull()) return nullptr;
    const QMVectorArray* apiVectors = vectorResult->GetVectors();
    QDL_ASSERT(apiVectors);
    if (!apiVectors) return nullptr;
    const int numVectors = apiVectors->GetNumItems();
    if (numVectors <= 0) return nullptr;

    // Glyph positions, exactly one per vector.
    std::vector<qdl::Vector3<float> > positions;
    const qdl::Vec3fArray* vertices = GetVertexArray();
    // Rounds down to whole triangles and, below, whole segments: 10 indices count as 9, and 7 line
    // indices as 6. An incomplete tail would make fervAppendMean read past the end of the indices.
    const size_t triangleIndexCount = trianglesIndices.notNull() ? trianglesIndices->size() / 3 * 3 : 0;
    const size_t lineIndexCount = linesIndices.notNull() ? linesIndices->size() / 2 * 2 : 0;
    bool positionsOk = vertices != nullptr;
    switch (vectorResult->GetMapping()) {
    case QMFEM_RESMAPPING_NODES:
        QDL_ASSERT_EXPR(vertexArray->size() == static_cast<size_t>(numVectors), "vertexArray->size() == vecRes->size()");
        // Node vectors belong to the original nodes, so the unsplit vertices are used even after a
        // split.
        for (size_t i = 0; i < vertexArray->size(); ++i) positions.push_back(vertexArray->get(i));
        break;
    case QMFEM_RESMAPPING_ELEMENT:
    case QMFEM_RESMAPPING_ELEMENT_NODES: {
        // Element vectors sit at the mean of the 3 corners or 2 ends, element node vectors at each
        // index entry by itself. Two triangles and one segment thus give 3 positions for the
        // former and 2 * 3 + 2 = 8 for the latter. Triangles come first in both, and the vectors
        // must follow that order.
        const size_t perTriangle = vectorResult->GetMapping() == QMFEM_RESMAPPING_ELEMENT ? 3 : 1;
        const size_t perLine = perTriangle == 3 ? 2 : 1;
        for (size_t i = 0; positionsOk && i < triangleIndexCount; i += perTriangle)
            positionsOk = fervAppendMean(*vertices, *trianglesIndices, i, perTriangle, &positions);
        for (size_t i = 0; positionsOk && i < lineIndexCount; i += perLine)
            positionsOk = fervAppendMean(*vertices, *linesIndices, i, perLine, &positions);
        break;
    }
    default:
        QDL_FAIL_MSG("Unsupported result mapping");
        return nullptr;
    }
    if (!positionsOk || positions.size() != static_cast<size_t>(numVectors)) return nullptr;

    qdl::ref<qdl::Vec3fArray> positionArray = new qdl::Vec3fArray;
    positionArray->resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) positionArray->set(i, positions[i]);

    // A minimum above the maximum turns the limit off, so a range such as 1 to 0 means no
    // clamping; the shown range below works the same way.
    const bool clamp = dMinLength <= dMaxLength;
    const bool filter = dMinShown <= dMaxShown;
    qdl::ref<qdl::Vec3fArray> vectorArray = new qdl::Vec3fArray;
    vectorArray->resize(static_cast<size_t>(numVectors));
    for (int i = 0; i < numVectors; ++i) {
        QMVector v = apiVectors->Get(i);
        const double dLength = clamp || filter ? v.GetLength() : 0.0;
        // The filter looks at the original length, before clamping and scaling. A vector outside
        // the range is set to zero rather than removed, so that positions and colours keep their
        // indices.
        if (filter && (dLength < dMinShown || dLength > dMaxShown)) {
            v = QMVector(0, 0, 0);
        } else {
            // Clamping precedes scaling, so the limits apply to unscaled lengths. With limits 1 to
            // 4 and scale 2, a length of 0.5 becomes 1 and is drawn as 2.
            if (clamp && dLength < dMinLength) v.SetLength(dMinLength);
            if (clamp && dLength > dMaxLength) v.SetLength(dMaxLength);
            v = v * dScale;
        }
        vectorArray->set(static_cast<size_t>(i), qdl::Vector3<float>(static_cast<float>(v.x), static_cast<float>(v.y),
                                                                     static_cast<float>(v.z)));
    }

    qdl::ref<qdl::Color3fArray> colors;
    // Colours are looked up by vector number, so the scalars must be in the same order as the
    // vectors. Without a mapper or scalar result the array stays null and the single colour is set
    // alone.
    if (pScalarMapper && mapScalarResult) {
        colors = new qdl::Color3fArray;
        colors->resize(static_cast<size_t>(numVectors));
        for (int i = 0; i < numVectors; ++i)
            colors->set(static_cast<size_t>(i), qdl::Color3f(pScalarMapper->GetColor(MapScalarValue(i))));
    }

    const int glyphStyle = GlyphStyleOfArrowType(iArrowType);
    const qdl::String matrixUniform("u_transformationMatrix");
    const qdl::String colorUniform("u_color");
    if (bSimple) {
        qdl::ref<qdl::DrawableVectorsSimple> drawable = new qdl::DrawableVectorsSimple(matrixUniform, colorUniform);
        drawable->setHeadLength(static_cast<float>(dHeadLength));
        drawable->setHeadRadius(static_cast<float>(dHeadRadius));
        drawable->setGlyphType(glyphStyle);
        // The glyph is built from the head sizes and style set just before, as buildGlyph takes no
        // arguments. The shaft radius and slice count play no part in this drawable.
        drawable->buildGlyph();
        drawable->setSingleColor(QMToQdlColor3f(color));
        drawable->setColors(colors.p());
        drawable->setVectors(positionArray.p(), vectorArray.p());
        return qdl::ref<qdl::Drawable>(drawable);
    }

    qdl::ref<qdl::DrawableVectors> drawable = new qdl::DrawableVectors(matrixUniform, colorUniform);
    drawable->setVectors(positionArray.p(), vectorArray.p());
    qdl::ArrowGenerator generator;
    generator.setNumSlices(FERV_ARROW_SLICES);
    generator.setHeadRelativeLength(static_cast<float>(dHeadLength));
    generator.setHeadRelativeRadius(static_cast<float>(dHeadRadius));
    generator.setShaftRelativeRadius(static_cast<float>(dShaftRadius));
    qdl::GeometryBuilderTriangles builder;
    if (glyphStyle == 1) generator.buildSymmetricArrow(&builder);
    else if (glyphStyle == 2) generator.buildSymmetricReverseArrow(&builder);
    else generator.buildNormalArrow(&builder);
    // The style must be the one that chose the generated arrow above, so that the drawable and its
    // glyph agree.
    drawable->setGlyphType(glyphStyle);
    drawable->setGlyph(builder.trianglesAsUShort().p(), builder.vertices().p());
    drawable->setSingleColor(QMToQdlColor3f(color));
    drawable->setColors(colors.p());
    drawable->setVectors(positionArray.p(), vectorArray.p());
    return qdl::ref<qdl::Drawable>(drawable);
}
