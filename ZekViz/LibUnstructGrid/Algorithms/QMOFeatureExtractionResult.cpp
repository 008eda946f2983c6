/*
 * Keeps a surface mesh with the results carried on it, joins a second such mesh onto it and
 * averages primitive or corner values onto the mesh vertices. The flag m_splittedNodes decides
 * which vertex array the index arrays belong to, and the methods here depend on it. SetVertexArray
 * puts the object back into the unsplit state, which Append needs on both sides. The averaging
 * works in either state, because it leads split vertices back to vertexArray before it sums.
 */
#include "QMOFeatureExtractionResult.h"

#include "QMOArray.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "qdlAssert.h"

#include <cfloat>
#include <vector>

namespace {

// Appends n values to an array that never grows by itself.
template <class T>
void FeatureResultAppend(qdl::ref<qdl::Array<T>>* pArray, const qdl::Array<T>& source, T offset)
{
    // The target may start out null, so it is created on first use and a result without the array
    // can still take part in a merge.
    if (pArray->isNull()) *pArray = new qdl::Array<T>;
    qdl::Array<T>& target = **pArray;
    target.reserve(target.size() + source.size());
    for (size_t i = 0; i < source.size(); ++i) target.add(source.get(i) + offset);
}

} // namespace

QMFeatureExtractionResult::QMFeatureExtractionResult()
    : mapScalarResult(nullptr), vectorResult(nullptr), contourResult(nullptr), partIndex(-1),
      m_splittedNodes(false), m_hasColor(false), m_tag(0), m_hasTag(false), m_mapScalarIsConstant(false)
{
}

QMFeatureExtractionResult::~QMFeatureExtractionResult()
{
    delete mapScalarResult;
    delete vectorResult;
    delete contourResult;
}

// The split arrays were derived from the old vertices, so they go together with the flag; a flag
// left true would make GetVertexArray return null. Index arrays rewritten by a split refer to the
// dropped vertices and must be set again to suit the new array.
void QMFeatureExtractionResult::SetVertexArray(qdl::Array<qdl::Vector3<float>>* pVertices)
{
    vertexArray = pVertices;
    m_splittedVertexArray = nullptr;
    m_splittedNodeSourceIndices = nullptr;
    m_unsplitTrianglesIndices = nullptr;
    m_splittedNodes = false;
}

qdl::Array<qdl::Vector3<float>>* QMFeatureExtractionResult::GetVertexArray()
{
    return m_splittedNodes ? m_splittedVertexArray.p() : vertexArray.p();
}

const qdl::Array<qdl::Vector3<float>>* QMFeatureExtractionResult::GetVertexArray() const
{
    return m_splittedNodes ? m_splittedVertexArray.p() : vertexArray.p();
}

void QMFeatureExtractionResult::Append(const QMFeatureExtractionResult& other)
{
    QDL_ASSERT(other.vertexArray.notNull() && other.vertexArray->size() > 0);
    QDL_ASSERT(!m_splittedNodes && !other.m_splittedNodes);
    // Split indices count into the split vertex array while the offset below is the size of
    // vertexArray, so the two could not be combined.
    if (other.vertexArray.isNull() || m_splittedNodes || other.m_splittedNodes) return;

    // Taken before the vertices are appended, since it is the offset for the other's indices: with
    // 4 vertices here, the other's triangle 0, 1, 2 becomes 4, 5, 6.
    const unsigned int n = vertexArray.notNull() ? static_cast<unsigned int>(vertexArray->size()) : 0u;
    FeatureResultAppend(&vertexArray, *other.vertexArray, qdl::Vector3<float>(0, 0, 0));
    if (other.trianglesIndices.notNull() && other.trianglesIndices->size() > 0) {
        // Only vertex indices are shifted; the source element numbers below get offset 0 because
        // they refer to the part and not to this mesh.
        FeatureResultAppend(&trianglesIndices, *other.trianglesIndices, n);
        if (other.trianglesSourceElementIndices.notNull() && other.trianglesSourceElementIndices->size() > 0)
            FeatureResultAppend(&trianglesSourceElementIndices, *other.trianglesSourceElementIndices, 0u);
    }
    if (other.linesIndices.notNull() && other.linesIndices->size() > 0) {
        FeatureResultAppend(&linesIndices, *other.linesIndices, n);
        if (other.linesSourceElementIndices.notNull() && other.linesSourceElementIndices->size() > 0)
            FeatureResultAppend(&linesSourceElementIndices, *other.linesSourceElementIndices, 0u);
    }
    if (other.mapScalarResult) {
        if (!mapScalarResult) {
            mapScalarResult = new QMDataPartScalarResult;
            // The mapping is taken over only when the result is created here; an existing result
            // keeps its own.
            mapScalarResult->SetMapping(other.mapScalarResult->GetMapping());
        }
        QMRealArray* pSclArray = mapScalarResult->GetData();
        QDL_ASSERT(pSclArray);
        if (pSclArray && other.mapScalarResult->GetData()) {
            pSclArray->Append(*other.mapScalarResult->GetData());
            mapScalarResult->ComputeRange();
        }
    }
    if (other.vectorResult) {
        if (!vectorResult) {
            vectorResult = new QMDataPartVectorResult;
            vectorResult->SetMapping(other.vectorResult->GetMapping());
        }
        if (!vectorResult->GetVectors()) vectorResult->SetData(new QMVectorArray);
        QMVectorArray* pVecArray = vectorResult->GetVectors();
        QDL_ASSERT(pVecArray);
        if (pVecArray && other.vectorResult->GetVectors()) {
            pVecArray->Append(*other.vectorResult->GetVectors());
            vectorResult->ComputeRange();
        }
    }
}

void QMFeatureExtractionResult::ComputeNodeAveragedResults()
{
    ComputeNodeAveragedResult(mapScalarResult);
    ComputeNodeAveragedResult(contourResult);
}

void QMFeatureExtractionResult::ComputeNodeAveragedResult(QMDataPartScalarResult* pResult)
{
    if (!pResult) return;
    const QMFEMResultMappingType mapping = pResult->GetMapping();
    if (mapping == QMFEM_RESMAPPING_NODES || mapping == QMFEM_RESMAPPING_UNKNOWN) return;
    if (!pResult->GetData() || pResult->GetNumValues() == 0) return;

    const size_t n = vertexArray.notNull() ? vertexArray->size() : 0;
    std::vector<double> sums(n, 0.0);
    std::vector<int> counts(n, 0);
    const bool bPerPrimitive = mapping == QMFEM_RESMAPPING_ELEMENT || mapping == QMFEM_RESMAPPING_ELEMENT_SURFACES;
    const bool bPerCorner = mapping == QMFEM_RESMAPPING_ELEMENT_NODES;
    // Runs on across both walks, so with element mapping the segments read on where the triangles
    // stopped: after 2 triangles the first segment takes value 2.
    int k = 0;
    auto vertexOf = [this](unsigned int iIndex) -> size_t {
        if (m_splittedNodes && m_splittedNodeSourceIndices.notNull() && iIndex < m_splittedNodeSourceIndices->size())
            return m_splittedNodeSourceIndices->get(iIndex);
        return iIndex;
    };
    auto addValue = [&](size_t iVertex, double v) {
        if (iVertex < n) {
            sums[iVertex] += v;
            ++counts[iVertex];
        }
    };
    // Walks one index array of primitives of iCorners vertices; iFirstValue
    // is where its per-corner values start.
    auto walk = [&](const qdl::ref<qdl::Array<unsigned int>>& indices, int iCorners, int iFirstValue) {
        if (indices.isNull()) return;
        const int iNumPrims = static_cast<int>(indices->size()) / iCorners;
        for (int p = 0; p < iNumPrims; ++p) {
            if (bPerPrimitive) {
                const double v = pResult->GetValue(k++);
                for (int j = 0; j < iCorners; ++j) addValue(vertexOf(indices->get(static_cast<size_t>(p * iCorners + j))), v);
            } else if (bPerCorner) {
                for (int j = 0; j < iCorners; ++j)
                    addValue(vertexOf(indices->get(static_cast<size_t>(p * iCorners + j))),
                             pResult->GetValue(iFirstValue + iCorners * p + j));
            } else {
                QDL_ASSERT_MSG(false, "Result mapping not supported!");
            }
        }
    };
    const int iNumTriangles = trianglesIndices.notNull() ? static_cast<int>(trianglesIndices->size()) / 3 : 0;
    walk(trianglesIndices, 3, 0);
    // Must follow the triangle walk because of the shared counter k. Corner values of segments
    // start after three per triangle, so with 2 triangles the first segment reads values 6 and 7.
    walk(linesIndices, 2, 3 * iNumTriangles);

    QMRealArray* pAverages = new QMRealArray;
    // A vertex that no primitive uses has count 0 and gets DBL_MAX, which also avoids a division
    // by zero; values 2 and 4 at one vertex give 3.
    for (size_t i = 0; i < n; ++i) pAverages->Append(counts[i] > 0 ? sums[i] / counts[i] : DBL_MAX);
    pResult->SetNodeAverageData(pAverages);
}
