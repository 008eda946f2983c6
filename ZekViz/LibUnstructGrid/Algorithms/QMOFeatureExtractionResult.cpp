#include "QMOFeatureExtractionResult.h"

#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMOInterpolation.h"
#include "QMOPlane.h"
#include "QMOGeometryMath.h"
#include "qdlAssert.h"
#include "qdlTriangleVertexSplitter.h"

#include <cfloat>
#include <cmath>

namespace {

const double FER_CREASE_ANGLE = 60.0 * 3.14159265358979323846 / 180.0;
const double FER_VECTOR_TOLERANCE = static_cast<double>(1e-10f);

bool ferIsDefined(double dValue) { return !std::isnan(dValue) && dValue < 1e308; }

size_t ferSize(const qdl::ref<qdl::UIntArray>& array) { return array.notNull() ? array->size() : 0; }

// Appends the items of src to dst (created when null), each plus offset.
void ferAppendIndices(qdl::ref<qdl::UIntArray>& dst, const qdl::UIntArray& src, unsigned int offset)
{
    if (dst.isNull()) dst = new qdl::UIntArray;
    const size_t n = dst->size();
    dst->resize(n + src.size());
    for (size_t i = 0; i < src.size(); ++i) dst->set(n + i, src.get(i) + offset);
}

qdl::ref<qdl::UIntArray> ferCountingArray(size_t count, unsigned int first)
{
    qdl::ref<qdl::UIntArray> array = new qdl::UIntArray;
    array->resize(count);
    for (size_t i = 0; i < count; ++i) array->set(i, first + static_cast<unsigned int>(i));
    return array;
}

QMVector ferToQMVector(const qdl::Vector3<float>& v) { return QMVector(v.x(), v.y(), v.z()); }

// The vertices i0, i1, i2 (checked by the caller) as QMVector.
void ferCorners(const qdl::Vec3fArray& vertices, size_t i0, size_t i1, size_t i2, QMVector* pCorners)
{
    pCorners[0] = ferToQMVector(vertices.get(i0));
    pCorners[1] = ferToQMVector(vertices.get(i1));
    pCorners[2] = ferToQMVector(vertices.get(i2));
}

const int FER_LOCAL_CORNERS[3] = {0, 1, 2};

} // namespace

QMFeatureExtractionResult::QMFeatureExtractionResult()
    : mapScalarResult(nullptr), vectorResult(nullptr), contourResult(nullptr), partIndex(-1), m_splittedNodes(false),
      m_hasColor(false), m_hasTag(false), m_mapScalarIsConstant(false)
{
}

QMFeatureExtractionResult::~QMFeatureExtractionResult()
{
    delete mapScalarResult;
    delete vectorResult;
    delete contourResult;
}

void QMFeatureExtractionResult::SetVertexArray(qdl::Vec3fArray* pVertexArray)
{
    vertexArray = pVertexArray;
    m_splittedVertexArray = nullptr;
    m_splittedNodeSourceIndices = nullptr;
    m_unsplitTrianglesIndices = nullptr;
    m_splittedNodes = false;
}

qdl::Vec3fArray* QMFeatureExtractionResult::GetVertexArray()
{
    return m_splittedNodes ? m_splittedVertexArray.p() : vertexArray.p();
}

const qdl::Vec3fArray* QMFeatureExtractionResult::GetVertexArray() const
{
    return m_splittedNodes ? m_splittedVertexArray.p() : vertexArray.p();
}

qdl::ref<qdl::Vec3fArray> QMFeatureExtractionResult::GatherVertices(const qdl::Vec3fArray& vertices,
                                                                   const qdl::UIntArray& indices)
{
    qdl::ref<qdl::Vec3fArray> gathered = new qdl::Vec3fArray;
    gathered->resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        const unsigned int index = indices.get(i);
        QDL_ASSERT(index < vertices.size());
        gathered->set(i, index < vertices.size() ? vertices.get(index) : qdl::Vector3<float>(0, 0, 0));
    }
    return gathered;
}

void QMFeatureExtractionResult::SplitNodes()
{
    if (m_splittedNodes) return;

    const bool elementWise = mapScalarResult && mapScalarResult->GetMapping() != QMFEM_RESMAPPING_NODES &&
                             mapScalarResult->GetMapping() != QMFEM_RESMAPPING_UNKNOWN && !m_mapScalarIsConstant;
    const size_t numTriangleIndices = ferSize(trianglesIndices);
    const size_t numLineIndices = ferSize(linesIndices);

    if (elementWise) {
        m_splittedNodeSourceIndices = new qdl::UIntArray;
        if (numTriangleIndices > 0) ferAppendIndices(m_splittedNodeSourceIndices, *trianglesIndices, 0);
        if (numLineIndices > 0) ferAppendIndices(m_splittedNodeSourceIndices, *linesIndices, 0);
        if (vertexArray.notNull()) m_splittedVertexArray = GatherVertices(*vertexArray, *m_splittedNodeSourceIndices);
        if (numTriangleIndices > 0) {
            m_unsplitTrianglesIndices = trianglesIndices;
            trianglesIndices = ferCountingArray(numTriangleIndices, 0);
        }
        if (numLineIndices > 0)
            linesIndices = ferCountingArray(numLineIndices, static_cast<unsigned int>(numTriangleIndices));
        m_splittedNodes = true;
        return;
    }

    if (vertexArray.isNull() || numTriangleIndices == 0) return;

    qdl::TriangleVertexSplitter splitter(FER_CREASE_ANGLE, trianglesIndices.p(), vertexArray.p());
    m_splittedVertexArray = splitter.resultVertices();
    m_splittedNodeSourceIndices = splitter.resultSourceIndices();
    m_unsplitTrianglesIndices = trianglesIndices;
    trianglesIndices = splitter.resultIndices();
    if (numLineIndices > 0) {
        qdl::ref<qdl::Vec3fArray> lineVertices = GatherVertices(*vertexArray, *linesIndices);
        ferAppendIndices(m_splittedNodeSourceIndices, *linesIndices, 0);
        const size_t s = m_splittedVertexArray->size();
        m_splittedVertexArray->resize(s + lineVertices->size());
        for (size_t i = 0; i < lineVertices->size(); ++i) m_splittedVertexArray->set(s + i, lineVertices->get(i));
        linesIndices = ferCountingArray(numLineIndices, static_cast<unsigned int>(s));
    }
    m_splittedNodes = true;
}

void QMFeatureExtractionResult::Append(const QMFeatureExtractionResult& other)
{
    const bool hasVertices = other.vertexArray.notNull() && other.vertexArray->size() > 0;
    QDL_ASSERT_EXPR(hasVertices, "other.vertexArray.notNull() && other.vertexArray->size() > 0");
    QDL_ASSERT(!m_splittedNodes && !other.m_splittedNodes);
    if (!hasVertices || m_splittedNodes || other.m_splittedNodes) return;

    if (vertexArray.isNull()) vertexArray = new qdl::Vec3fArray;
    const size_t n = vertexArray->size();
    vertexArray->resize(n + other.vertexArray->size());
    for (size_t i = 0; i < other.vertexArray->size(); ++i) vertexArray->set(n + i, other.vertexArray->get(i));
    const unsigned int offset = static_cast<unsigned int>(n);

    if (ferSize(other.trianglesIndices) > 0) {
        ferAppendIndices(trianglesIndices, *other.trianglesIndices, offset);
        if (ferSize(other.trianglesSourceElementIndices) > 0)
            ferAppendIndices(trianglesSourceElementIndices, *other.trianglesSourceElementIndices, 0);
    }
    if (ferSize(other.linesIndices) > 0) {
        ferAppendIndices(linesIndices, *other.linesIndices, offset);
        if (ferSize(other.linesSourceElementIndices) > 0)
            ferAppendIndices(linesSourceElementIndices, *other.linesSourceElementIndices, 0);
    }

    if (other.mapScalarResult) {
        if (!mapScalarResult) {
            mapScalarResult = new QMDataPartScalarResult;
            mapScalarResult->SetMapping(other.mapScalarResult->GetMapping());
        }
        if (!mapScalarResult->GetData()) mapScalarResult->SetData(new QMRealArray);
        QMRealArray* pSclArray = mapScalarResult->GetData();
        QDL_ASSERT(pSclArray);
        if (pSclArray) {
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
    if (mapping == QMFEM_RESMAPPING_NODES || mapping == QMFEM_RESMAPPING_UNKNOWN || pResult->GetNumValues() == 0)
        return;
    QDL_ASSERT(vertexArray.notNull());
    if (vertexArray.isNull()) return;

    const int numVertices = static_cast<int>(vertexArray->size());
    std::vector<double> sums(numVertices, 0.0);
    std::vector<int> counts(numVertices, 0);
    const qdl::UIntArray* sourceIndices = m_splittedNodes ? m_splittedNodeSourceIndices.p() : nullptr;

    // The vertexArray vertex of entry i of an index array, or -1.
    auto vertexOf = [&](const qdl::UIntArray& indices, size_t i) -> int {
        unsigned int v = indices.get(i);
        if (m_splittedNodes) {
            if (!sourceIndices || v >= sourceIndices->size()) return -1;
            v = sourceIndices->get(v);
        }
        return v < static_cast<unsigned int>(numVertices) ? static_cast<int>(v) : -1;
    };
    auto add = [&](int vertex, double dValue) {
        if (vertex < 0 || !ferIsDefined(dValue)) return;
        sums[vertex] += dValue;
        ++counts[vertex];
    };
    // GetValue would report a read past the values; such a read is undefined.
    auto valueAt = [&](int index) { return index < pResult->GetNumValues() ? pResult->GetValue(index) : DBL_MAX; };

    int k = 0;
    const size_t numTriangles = ferSize(trianglesIndices) / 3;
    for (size_t t = 0; t < numTriangles; ++t) {
        if (mapping == QMFEM_RESMAPPING_ELEMENT || mapping == QMFEM_RESMAPPING_ELEMENT_SURFACES) {
            const double dValue = valueAt(k++);
            for (size_t j = 0; j < 3; ++j) add(vertexOf(*trianglesIndices, 3 * t + j), dValue);
        } else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
            for (size_t j = 0; j < 3; ++j)
                add(vertexOf(*trianglesIndices, 3 * t + j), valueAt(static_cast<int>(3 * t + j)));
        } else {
            QDL_FAIL_MSG("Result mapping not supported!");
        }
    }
    const size_t numLines = ferSize(linesIndices) / 2;
    for (size_t i = 0; i < numLines; ++i) {
        if (mapping == QMFEM_RESMAPPING_ELEMENT || mapping == QMFEM_RESMAPPING_ELEMENT_SURFACES) {
            const double dValue = valueAt(k++);
            for (size_t j = 0; j < 2; ++j) add(vertexOf(*linesIndices, 2 * i + j), dValue);
        } else if (mapping == QMFEM_RESMAPPING_ELEMENT_NODES) {
            for (size_t j = 0; j < 2; ++j)
                add(vertexOf(*linesIndices, 2 * i + j), valueAt(static_cast<int>(3 * numTriangles + 2 * i + j)));
        } else {
            QDL_FAIL_MSG("Result mapping not supported!");
        }
    }

    QMRealArray* pAverages = new QMRealArray;
    pAverages->Alloc(numVertices, -1, true);
    for (int v = 0; v < numVertices; ++v) pAverages->Set(v, counts[v] > 0 ? sums[v] / counts[v] : DBL_MAX);
    pResult->SetNodeAverageData(pAverages);
}

bool QMFeatureExtractionResult::IsPointOnTriangle(const qdl::Vector3<float>& a, const qdl::Vector3<float>& b,
                                                  const qdl::Vector3<float>& c, const QMVector& point,
                                                  double dTolerance)
{
    const QMVector corners[3] = {ferToQMVector(a), ferToQMVector(b), ferToQMVector(c)};
    QMVector normal = Cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (!normal.Normalize()) return false;
    if (!QMIsPointInPolygon(normal, corners, 3, point)) return false;
    QMPlane plane;
    plane.Set(corners[0], normal);
    return dTolerance > std::fabs(plane.Distance(point));
}

int QMFeatureExtractionResult::FindTriangle(const QMVector& point, double dTolerance) const
{
    const qdl::Vec3fArray* vertices = GetVertexArray();
    QDL_ASSERT(vertices);
    if (!vertices || trianglesIndices.isNull()) return -1;
    const size_t numTriangles = trianglesIndices->size() / 3;
    for (size_t t = 0; t < numTriangles; ++t) {
        unsigned int corner[3];
        bool inside = true;
        for (size_t j = 0; j < 3; ++j) {
            corner[j] = trianglesIndices->get(3 * t + j);
            inside = inside && corner[j] < vertices->size();
        }
        if (!inside) continue;
        if (IsPointOnTriangle(vertices->get(corner[0]), vertices->get(corner[1]), vertices->get(corner[2]), point,
                              dTolerance))
            return static_cast<int>(t);
    }
    return -1;
}

bool QMFeatureExtractionResult::GetUnsplitTriangle(int iTriangle, unsigned int* piVertices) const
{
    if (!m_splittedNodes || m_unsplitTrianglesIndices.isNull() || vertexArray.isNull() || iTriangle < 0) return false;
    const size_t first = 3 * static_cast<size_t>(iTriangle);
    if (first + 3 > m_unsplitTrianglesIndices->size()) return false;
    for (size_t j = 0; j < 3; ++j) {
        piVertices[j] = m_unsplitTrianglesIndices->get(first + j);
        if (piVertices[j] >= vertexArray->size()) return false;
    }
    return true;
}

bool QMFeatureExtractionResult::HasCornerTriangle(int iTriangle) const
{
    const size_t first = 3 * static_cast<size_t>(iTriangle);
    if (first + 3 > trianglesIndices->size()) return false;
    const bool b0 = trianglesIndices->get(first) == first;
    const bool b1 = trianglesIndices->get(first + 1) == first + 1;
    const bool b2 = trianglesIndices->get(first + 2) == first + 2;
    QDL_ASSERT_EXPR(b0, "trianglesIndices->get(3*triangleIndex) == 3*triangleIndex");
    QDL_ASSERT_EXPR(b1, "trianglesIndices->get(3*triangleIndex + 1) == 3*triangleIndex + 1");
    QDL_ASSERT_EXPR(b2, "trianglesIndices->get(3*triangleIndex + 2) == 3*triangleIndex + 2");
    return b0 && b1 && b2;
}

double QMFeatureExtractionResult::GetScalarValue(const QMVector& point, int iTriangle, double dTolerance) const
{
    if (trianglesIndices.isNull() || !mapScalarResult || mapScalarResult->GetNumValues() == 0 || !m_splittedNodes)
        return DBL_MAX;
    if (iTriangle < 0) iTriangle = FindTriangle(point, dTolerance);
    unsigned int vertices[3];
    if (!GetUnsplitTriangle(iTriangle, vertices)) return DBL_MAX;

    const QMDataPartScalarResult* pDataScl = mapScalarResult;
    const int numValues = pDataScl->GetNumValues();
    auto valueAt = [&](int index) {
        if (m_mapScalarIsConstant) index = 0;
        return index < numValues ? pDataScl->GetValue(index) : DBL_MAX;
    };
    double dResult = DBL_MAX;
    switch (pDataScl->GetMapping()) {
    case QMFEM_RESMAPPING_NODES: {
        const double values[3] = {valueAt(static_cast<int>(vertices[0])), valueAt(static_cast<int>(vertices[1])),
                                  valueAt(static_cast<int>(vertices[2]))};
        QMVector nodes[3];
        ferCorners(*vertexArray, vertices[0], vertices[1], vertices[2], nodes);
        QMInverseDistanceInterpolate(nodes, FER_LOCAL_CORNERS, 3, values, nullptr, 1, point, &dResult, nullptr);
        return dResult;
    }
    case QMFEM_RESMAPPING_ELEMENT:
        return valueAt(iTriangle);
    case QMFEM_RESMAPPING_ELEMENT_NODES: {
        const int first = 3 * iTriangle;
        QDL_ASSERT_EXPR(m_mapScalarIsConstant || static_cast<int>(trianglesIndices->size()) == numValues,
                        "m_splittedNodes && (QMint)trianglesIndices->size() == pDataScl->GetResults()->GetNumItems()");
        if (!HasCornerTriangle(iTriangle)) return DBL_MAX;
        if (m_splittedVertexArray.isNull() || static_cast<size_t>(first) + 3 > m_splittedVertexArray->size())
            return DBL_MAX;
        QMVector nodes[3];
        ferCorners(*m_splittedVertexArray, first, first + 1, first + 2, nodes);
        const double values[3] = {valueAt(first), valueAt(first + 1), valueAt(first + 2)};
        QMInverseDistanceInterpolate(nodes, FER_LOCAL_CORNERS, 3, values, nullptr, 1, point, &dResult, nullptr);
        return dResult;
    }
    default:
        return DBL_MAX;
    }
}

QMVector QMFeatureExtractionResult::GetVectorValue(const QMVector& point, int iTriangle) const
{
    if (trianglesIndices.isNull() || !vectorResult || vectorResult->GetNumVectors() == 0 || !m_splittedNodes)
        return QM_UNDEFINED_VECTOR;
    if (iTriangle < 0) iTriangle = FindTriangle(point, FER_VECTOR_TOLERANCE);
    unsigned int vertices[3];
    if (!GetUnsplitTriangle(iTriangle, vertices)) return QM_UNDEFINED_VECTOR;

    const QMDataPartVectorResult* pDataVec = vectorResult;
    const int numVectors = pDataVec->GetNumVectors();
    auto vectorAt = [&](int index) { return index < numVectors ? pDataVec->GetVector(index) : QM_UNDEFINED_VECTOR; };
    QMVector result = QM_UNDEFINED_VECTOR;
    switch (pDataVec->GetMapping()) {
    case QMFEM_RESMAPPING_NODES: {
        QMVector nodes[3];
        ferCorners(*vertexArray, vertices[0], vertices[1], vertices[2], nodes);
        const QMVector values[3] = {vectorAt(static_cast<int>(vertices[0])), vectorAt(static_cast<int>(vertices[1])),
                                    vectorAt(static_cast<int>(vertices[2]))};
        QMInverseDistanceInterpolate(nodes, FER_LOCAL_CORNERS, 3, nullptr, values, 1, point, nullptr, &result);
        return result;
    }
    case QMFEM_RESMAPPING_ELEMENT:
        return vectorAt(iTriangle);
    case QMFEM_RESMAPPING_ELEMENT_NODES: {
        const int first = 3 * iTriangle;
        QDL_ASSERT_EXPR(static_cast<int>(trianglesIndices->size()) == numVectors,
                        "m_splittedNodes && (QMint)trianglesIndices->size() == pDataVec->GetVectors()->GetNumItems()");
        if (!HasCornerTriangle(iTriangle)) return QM_UNDEFINED_VECTOR;
        if (m_splittedVertexArray.isNull() || static_cast<size_t>(first) + 3 > m_splittedVertexArray->size())
            return QM_UNDEFINED_VECTOR;
        QMVector nodes[3];
        ferCorners(*m_splittedVertexArray, first, first + 1, first + 2, nodes);
        const QMVector values[3] = {vectorAt(first), vectorAt(first + 1), vectorAt(first + 2)};
        QMInverseDistanceInterpolate(nodes, FER_LOCAL_CORNERS, 3, nullptr, values, 1, point, nullptr, &result);
        return result;
    }
    default:
        return QM_UNDEFINED_VECTOR;
    }
}
