#pragma once
// GeometryInfoBlock: per geometry index, the ordered list of parts (part id
// and name) that make up that geometry. A block built in memory has block id 1.

#include "zekqmfxBlock.h"
#include "zekStr.h"

#include <cstddef>

class QMFxGeometryInfoBlock;

namespace zek {
namespace qmfx {

class GeometryInfoBlockPrivate;

class ZEKQMFX_EXPORT GeometryInfoBlock : public Block {
public:
    // That many geometries, each without parts; 0 is accepted.
    explicit GeometryInfoBlock(size_t geometryCountPerState);
    ~GeometryInfoBlock() override;

    size_t geometryCountPerState() const;
    // A geometry index at or past geometryCountPerState() is a failed
    // assertion; the getters then give 0, -1 or an empty name.
    size_t partCount(size_t geometryIndex) const;
    // -1 / empty, with "Geometry with index %1 not found", past the last part.
    int partId(size_t geometryIndex, size_t partIndex) const;
    zek::Str partName(size_t geometryIndex, size_t partIndex) const;
    // Appends a part; ids and names are not checked (duplicates are kept).
    void addPartInfo(size_t geometryIndex, int id, const zek::Str& name);

private:
    friend class DatabasePrivate;
    // Wraps a block a database read.
    GeometryInfoBlock(QMFxGeometryInfoBlock* block, int blockId, const CallMutex& calls);
    QMFxBlock* internal_qmfxBlock() const override;

    GeometryInfoBlockPrivate* m_pimpl;
};

} // namespace qmfx
} // namespace zek
