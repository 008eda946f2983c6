/*
 * Keeps an ordered part list for each of a fixed number of geometries inside a
 * QMFxGeometryInfoBlock. The public getters and addPartInfo take the call lock and forward to the
 * private object, which holds the wrapped block. A part lookup runs through geometryInfo, which
 * checks the geometry index, and then partInfo, which checks the part index; both fill an out
 * parameter and return false on refusal. Adding a part reads a geometry's list, appends to it and
 * writes it back.
 */
#include "zekqmfxGeometryInfoBlock.h"

#include "qdlAssert.h"
#include "zekqmfxGeometryInfoBlockPrivate.h"
#include "zekqmfxLog.h"

#include <climits>

namespace zek {
namespace qmfx {

// ---- GeometryInfoBlock ----------------------------------------------------------

GeometryInfoBlock::GeometryInfoBlock(size_t geometryCountPerState)
    : Block(1), m_pimpl(new GeometryInfoBlockPrivate(geometryCountPerState))
{
}

GeometryInfoBlock::GeometryInfoBlock(QMFxGeometryInfoBlock* block, int blockId, const CallMutex& calls)
    : Block(blockId, calls), m_pimpl(new GeometryInfoBlockPrivate(block))
{
}

GeometryInfoBlock::~GeometryInfoBlock()
{
    // A local of the destructor body: it is let go after the delete but before the Block base is
    // destroyed.
    const auto callLock = lockCalls();
    delete m_pimpl;
}

size_t GeometryInfoBlock::geometryCountPerState() const
{
    const auto callLock = lockCalls();
    return m_pimpl->geometryCountPerState();
}

size_t GeometryInfoBlock::partCount(size_t geometryIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->partCount(geometryIndex);
}

int GeometryInfoBlock::partId(size_t geometryIndex, size_t partIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->partId(geometryIndex, partIndex);
}

zek::Str GeometryInfoBlock::partName(size_t geometryIndex, size_t partIndex) const
{
    const auto callLock = lockCalls();
    return m_pimpl->partName(geometryIndex, partIndex);
}

void GeometryInfoBlock::addPartInfo(size_t geometryIndex, int id, const zek::Str& name)
{
    const auto callLock = lockCalls();
    m_pimpl->addPartInfo(geometryIndex, id, name);
}

QMFxBlock* GeometryInfoBlock::internal_qmfxBlock() const
{
    // Takes no call lock itself, unlike the calls above.
    return m_pimpl->m_geoInfoBlock.get();
}

// ---- GeometryInfoBlockPrivate ---------------------------------------------------

GeometryInfoBlockPrivate::GeometryInfoBlockPrivate(size_t geometryCountPerState)
    : m_geoInfoBlock(new QMFxGeometryInfoBlock(nullptr, 1))
{
    QDL_ASSERT(m_geoInfoBlock);
    if (!m_geoInfoBlock) return;
    // The container counts geometries in an int: a larger count would wrap.
    if (geometryCountPerState > static_cast<size_t>(INT_MAX)) {
        QMFX_API_ERROR(qdl::String("Invalid geometry count per state %1.").arg(static_cast<qdl::uint64>(geometryCountPerState)));
        return;
    }
    // With a count of 3 the valid geometry indexes are 0 to 2.
    m_geoInfoBlock->SetGeometryCountPerState(static_cast<int>(geometryCountPerState));
}

GeometryInfoBlockPrivate::GeometryInfoBlockPrivate(QMFxGeometryInfoBlock* block) : m_geoInfoBlock(block) {}

GeometryInfoBlockPrivate::~GeometryInfoBlockPrivate() {}

size_t GeometryInfoBlockPrivate::geometryCountPerState() const
{
    QDL_ASSERT(m_geoInfoBlock);
    if (!m_geoInfoBlock) return 0;
    const int count = m_geoInfoBlock->GetGeometryCountPerState();
    // A negative int would turn into a huge size_t and let bad indexes pass the range checks, so
    // it reads as 0.
    return count > 0 ? static_cast<size_t>(count) : 0;
}

bool GeometryInfoBlockPrivate::geometryInfo(size_t geometryIndex, QMFxGeometryInfo* info) const
{
    QDL_ASSERT(m_geoInfoBlock);
    if (!m_geoInfoBlock) return false;
    QDL_ASSERT(geometryIndex < geometryCountPerState());
    // Tested again after the assertion, since a failed assertion may be set to continue. As the
    // limit comes from an int, an index that passes also fits the cast to int below.
    if (geometryIndex >= geometryCountPerState()) return false;
    *info = m_geoInfoBlock->GetGeometryInfo(static_cast<int>(geometryIndex));
    return true;
}

bool GeometryInfoBlockPrivate::partInfo(size_t geometryIndex, size_t partIndex, QMFxPartInfo* part) const
{
    QMFxGeometryInfo info;
    // A bad geometry index ends here with a failed assertion, so the message below is logged just
    // for a bad part index.
    if (!geometryInfo(geometryIndex, &info)) return false;
    if (partIndex >= info.m_partInfos.size()) {
        QMFX_API_ERROR(qdl::String("Geometry with index %1 not found").arg(static_cast<qdl::uint64>(partIndex)));
        return false;
    }
    *part = info.GetPartInfo(static_cast<int>(partIndex));
    return true;
}

size_t GeometryInfoBlockPrivate::partCount(size_t geometryIndex) const
{
    QMFxGeometryInfo info;
    // A refused index and a geometry without parts both give 0.
    if (!geometryInfo(geometryIndex, &info)) return 0;
    return static_cast<size_t>(info.GetNumParts());
}

int GeometryInfoBlockPrivate::partId(size_t geometryIndex, size_t partIndex) const
{
    QMFxPartInfo part;
    // Since addPartInfo accepts any id, -1 can also be the stored id of a part that exists.
    return partInfo(geometryIndex, partIndex, &part) ? part.iPartID : -1;
}

zek::Str GeometryInfoBlockPrivate::partName(size_t geometryIndex, size_t partIndex) const
{
    QMFxPartInfo part;
    return partInfo(geometryIndex, partIndex, &part) ? QMToStr(part.sPartName) : zek::Str();
}

bool GeometryInfoBlockPrivate::partBoundaryConditionFlag(size_t geometryIndex, size_t partIndex) const
{
    QMFxPartInfo part;
    // The flag is read only after a successful lookup; a refused index gives false, as a part
    // without the flag does.
    return partInfo(geometryIndex, partIndex, &part) && part.bBoundaryCondition;
}

void GeometryInfoBlockPrivate::addPartInfo(size_t geometryIndex, int id, const zek::Str& name)
{
    // The form without a flag stores the part as no boundary condition.
    addPartInfo(geometryIndex, id, name, false);
}

void GeometryInfoBlockPrivate::addPartInfo(size_t geometryIndex, int id, const zek::Str& name, bool boundaryCondition)
{
    const QMFxPartInfo part(id, -1, QMFromStr(name), boundaryCondition);
    QMFxGeometryInfo info;
    // The method returns nothing, so a refused index shows only as the failed assertion, and the
    // block stays as it was.
    if (!geometryInfo(geometryIndex, &info)) return;
    // Changes the local info only; the block gets the longer list from SetGeometryInfo below.
    // Adding id 5 to parts 5 and 7 gives 5, 7, 5, with the new part at index 2.
    info.AddPartInfo(part);
    m_geoInfoBlock->SetGeometryInfo(static_cast<int>(geometryIndex), info);
}

} // namespace qmfx
} // namespace zek
