#pragma once
// QMFeatureExtractionResult: what one cutting plane, iso surface or iso
// volume of one FEM part produced: triangles and line segments over single
// precision vertices, the source element of every primitive, up to three
// results carried onto the surface (map scalar, contour scalar, vector), the
// part's identity and its transformation.
//
// Value layouts by mapping: nodes, one per vertex; element, one per triangle
// then one per line; element nodes, three per triangle then two per line
// (contour: three per triangle, none for lines).
//
// The FEM part creates and fills a result and hands it to the caller, who
// owns it. The three result objects belong to the result; the arrays are
// shared through references. Not copyable.

#include "QMOColor.h"
#include "QMOIds.h"
#include "qdlArray.h"
#include "qdlMatrix4.h"
#include "qdlObject.h"
#include "qdlVector3.h"

class QMDataPartScalarResult;
class QMDataPartVectorResult;

class QMFeatureExtractionResult {
public:
    QMFeatureExtractionResult();
    // Deletes the three result objects.
    ~QMFeatureExtractionResult();
    QMFeatureExtractionResult(const QMFeatureExtractionResult&) = delete;
    QMFeatureExtractionResult& operator=(const QMFeatureExtractionResult&) = delete;

    // Sets the vertices and forgets any split; the index arrays stay.
    void SetVertexArray(qdl::Array<qdl::Vector3<float>>* pVertices);
    // The split vertices once split, else vertexArray (either may be null).
    qdl::Array<qdl::Vector3<float>>* GetVertexArray();
    const qdl::Array<qdl::Vector3<float>>* GetVertexArray() const;

    // Appends another unsplit result: its vertices, its primitives (indices
    // moved behind this one's vertices) with their source elements, its map
    // scalar and vector values. The contour result, identity, transformation
    // and flags are not merged. Reports
    // "other.vertexArray.notNull() && other.vertexArray->size() > 0" and
    // "!m_splittedNodes && !other.m_splittedNodes".
    void Append(const QMFeatureExtractionResult& other);

    // ComputeNodeAveragedResult of the map scalar, then of the contour.
    void ComputeNodeAveragedResults();
    // Averages an element-wise scalar (element or element-nodes mapping) onto
    // the vertices as its node-average data; a vertex no primitive touches
    // gets the undefined value. Nothing for null, nodes or unknown mappings,
    // or a result without values.
    void ComputeNodeAveragedResult(QMDataPartScalarResult* pResult);

    // The map scalar is one value everywhere (its first value).
    void SetMapScalarConstant() { m_mapScalarIsConstant = true; }
    bool IsMapScalarConstant() const { return m_mapScalarIsConstant; }
    bool IsSplit() const { return m_splittedNodes; }

    qdl::ref<qdl::Array<unsigned int>> trianglesIndices;
    qdl::ref<qdl::Array<unsigned int>> linesIndices;
    qdl::ref<qdl::Array<unsigned int>> trianglesSourceElementIndices;
    qdl::ref<qdl::Array<unsigned int>> linesSourceElementIndices;
    qdl::ref<qdl::Array<unsigned int>> crinkleTrianglesSourceElementIndices;
    qdl::ref<qdl::Array<qdl::Vector3<float>>> vertexArray;
    QMDataPartScalarResult* mapScalarResult;
    QMDataPartVectorResult* vectorResult;
    QMDataPartScalarResult* contourResult;

private:
    qdl::ref<qdl::Array<qdl::Vector3<float>>> m_splittedVertexArray;
    qdl::ref<qdl::Array<unsigned int>> m_splittedNodeSourceIndices;
    qdl::ref<qdl::Array<unsigned int>> m_unsplitTrianglesIndices;

public:
    QMStatePartID partID;
    int partIndex;
    qdl::Matrix4<double> transformation;

private:
    bool m_splittedNodes;
    QMByteColor m_color;
    bool m_hasColor;
    int m_tag;
    bool m_hasTag;
    bool m_mapScalarIsConstant;
};
