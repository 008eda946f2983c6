#pragma once

#include "QMFxGeometryInfoBlock.h"
#include "zekStr.h"
#include "zekqmfxWrappedBlock.h"

#include <cstddef>

namespace zek {
namespace qmfx {

class GeometryInfoBlockPrivate {
public:
    // A new block without database, id 1, with that many empty geometries.
    explicit GeometryInfoBlockPrivate(size_t geometryCountPerState);
    // Shares a block a database read.
    explicit GeometryInfoBlockPrivate(QMFxGeometryInfoBlock* block);
    virtual ~GeometryInfoBlockPrivate();
    GeometryInfoBlockPrivate(const GeometryInfoBlockPrivate&) = delete;
    GeometryInfoBlockPrivate& operator=(const GeometryInfoBlockPrivate&) = delete;

    size_t geometryCountPerState() const;
    size_t partCount(size_t geometryIndex) const;
    int partId(size_t geometryIndex, size_t partIndex) const;
    zek::Str partName(size_t geometryIndex, size_t partIndex) const;
    bool partBoundaryConditionFlag(size_t geometryIndex, size_t partIndex) const;
    void addPartInfo(size_t geometryIndex, int id, const zek::Str& name);
    void addPartInfo(size_t geometryIndex, int id, const zek::Str& name, bool boundaryCondition);

    WrappedBlock<QMFxGeometryInfoBlock> m_geoInfoBlock;

private:
    // The geometry's parts into *info; false, after the failed assertion,
    // without a block or for an index past the geometries.
    bool geometryInfo(size_t geometryIndex, QMFxGeometryInfo* info) const;
    // The part at partIndex into *part; false, logged, past the last part.
    bool partInfo(size_t geometryIndex, size_t partIndex, QMFxPartInfo* part) const;
};

} // namespace qmfx
} // namespace zek
