// The abstract reader of a database, with its defaults.
#include "QMODataInterface.h"

#include "qdlAssert.h"

// Gives a concrete reader its inherited behaviour for the operations it does not override. The
// geometry, set and result defaults ignore the request and leave the target object untouched, so a
// format without tensors, say, needs no override and a request for them simply fails. The macro
// carries the return itself and is therefore the whole body of each such default. The open flag is
// the one piece of state changed here.
#define QM_DATA_INTERFACE_NOT_IMPLEMENTED() \
    do {                                    \
        QDL_FAIL_MSG("Not implemented");    \
        return false;                       \
    } while (false)

QMDataInterface::~QMDataInterface() {}

bool QMDataInterface::ReservedOperation1(int&, int&, int&) { return false; }

// Clears only the flag that SetOpen sets. A reader that holds files or buffers has to release them
// in its own override and leave the flag false as well.
bool QMDataInterface::Close()
{
    m_bOpen = false;
    return true;
}

bool QMDataInterface::ReservedOperation2(int, int&, int) { QM_DATA_INTERFACE_NOT_IMPLEMENTED(); }

bool QMDataInterface::GetGeometry(const QMFEMGeometrySpec&, QMDataFEMGeometry*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

bool QMDataInterface::GetSet(const QMFEMSetSpec&, QMDataSet*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

bool QMDataInterface::GetScalarResult(const QMFEMResultSpec&, QMDataScalarResult*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

bool QMDataInterface::GetVectorResult(const QMFEMResultSpec&, QMDataVectorResult*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

bool QMDataInterface::GetDisplacementResult(const QMFEMResultSpec&, QMDataDisplacements*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

bool QMDataInterface::GetVisibilityResult(const QMFEMResultSpec&, QMDataVisibilityResult*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

bool QMDataInterface::GetTensorResult(const QMFEMResultSpec&, QMDataTensorResult*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

bool QMDataInterface::GetElementResult(const QMFEMResultSpec&, QMDataElementResult*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

// Reports before it fails, unlike the neighbouring slots that return false silently.
bool QMDataInterface::ReservedOperation3(int&, int&, int&) { QM_DATA_INTERFACE_NOT_IMPLEMENTED(); }

bool QMDataInterface::GetTransformationResult(const QMFEMResultSpec&, QMDataTransformations*, QMProgress*, QMError*)
{
    QM_DATA_INTERFACE_NOT_IMPLEMENTED();
}

// These slots fail without a report, and the output references keep the values the caller passed
// in.
bool QMDataInterface::ReservedOperation4(int&, int, int&) { return false; }
bool QMDataInterface::ReservedOperation5(int&, int, int&) { return false; }
bool QMDataInterface::ReservedOperation6(int&, int, int&) { return false; }
bool QMDataInterface::ReservedOperation7(int&, int, int&) { return false; }
bool QMDataInterface::ReservedOperation8(int, int, int&) { return false; }
void QMDataInterface::ReservedOperation9(bool) {}
void QMDataInterface::ReservedOperation10() {}

#undef QM_DATA_INTERFACE_NOT_IMPLEMENTED
