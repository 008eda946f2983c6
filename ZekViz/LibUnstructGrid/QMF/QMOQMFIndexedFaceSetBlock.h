#pragma once
// QMFIndexedFaceSetBlock: a surface of polygons (type 5, "*INDEXEDFACESET"),
// each a list of corner nodes given as references into one node block, with
// optional polygon IDs (the part header and node mapping of QMFPartBlock).
//
// In both encodings a polygon's last reference is stored negated: the file
// value is v + offset for every reference but the last and -(v + offset) for
// the last (offset 0 for node IDs, 1 for node indices). ASCII: the part
// header lines, then one line per polygon, "[ID] refs...". Binary: the
// 124-byte part header (counts: polygons, references), then per polygon [ID]
// and its references, all positive but the last.
//
// In memory every reference is a node ID or a zero-based node index.

#include "QMOArray.h"
#include "QMOQMFPartBlock.h"

class QMIFS;

class QMFIndexedFaceSetBlock : public QMFPartBlock {
public:
    QMFIndexedFaceSetBlock(QMFParser* pParser, int iID);

    // The base text, "\nName: ...\nPart ID: ...".
    QMString GetInfoString() override;
    // True: the node block is looked up by the read.
    bool VerifyBlock() override { return true; }
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Polygons held (asserts "!m_bParsed || m_bRead").
    int GetNumItems() override;
    void ReleaseData() override;

    int GetNumPolygons() const { return m_aiPolygonStarts.GetNumItems(); }
    int GetNumConnects() const { return m_aiConnects.GetNumItems(); }
    QMIntArray* GetConnects() { return &m_aiConnects; }
    QMIntArray* GetPolygonStarts() { return &m_aiPolygonStarts; }
    QMIntArray* GetPolygonIDs() { return &m_aiPolygonIDs; }
    void SetConnects(const QMIntArray& aiConnects) { m_aiConnects = aiConnects; }
    void SetPolygonStarts(const QMIntArray& aiPolygonStarts) { m_aiPolygonStarts = aiPolygonStarts; }
    void SetPolygonIDs(const QMIntArray& aiPolygonIDs) { m_aiPolygonIDs = aiPolygonIDs; }
    // The two lists become exactly the given ones; no polygon IDs.
    void SetPolygons(const int* piConnects, int iNumConnects, const int* piPolygonStarts, int iNumPolygons);
    // Room for polygons added with AddPolygon; nothing held.
    void Allocate(int iNumPolygons, int iNumConnects, bool bWithIDs);
    // Appends a polygon into the allocated room (ID -1: none). False, nothing
    // changed, when it does not fit or its ID does not match the room for IDs.
    bool AddPolygon(const int* piNodes, int iNumNodes, int iID);

    // A new face set of the polygons (references as held, source indices 0,
    // 1, ...), owned by the caller. A parsed block is read first; null when
    // that fails or the polygons do not fit a face set (up to 255 vertices).
    QMIFS* CreateIFS();

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinary();
    bool ReadBinaryPolygons();
    // The polygon lists are consistent: starts ascending from 0, every polygon
    // with a reference, IDs none or one per polygon.
    bool CheckPolygons();
    bool WriteAscii(int iOffset, bool bWithIDs);
    bool WriteBinary(int iOffset, bool bWithIDs);

    QMIntArray m_aiConnects;
    QMIntArray m_aiPolygonStarts;
    QMIntArray m_aiPolygonIDs;
    int m_iNumPolygons;
    int m_iNumConnects;
};
