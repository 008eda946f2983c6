#pragma once
// QMDataInterface: the abstract reader through which a database obtains
// everything it holds. It opens the database's files, fills the meta data,
// and then delivers one geometry, set or result at a time into an object the
// database created, as its request (a QMFEM...Spec) says. Every interface is
// also the factory of its own type.
//
// Open and GetMetaData have no default. The geometry, set and result
// operations report "Not implemented" and give false unless an
// implementation supplies them. The reserved slots keep the slot order of
// the interface; nothing calls them. Progress and error arguments may be
// null.

#include "QMODataInterfaceFactory.h"
#include "QMOFEMGeometrySpec.h"
#include "QMOFEMResultSpec.h"
#include "QMOFEMSetSpec.h"

class QMDatabaseMetaData;
class QMDataDisplacements;
class QMDataElementResult;
class QMDataFEMGeometry;
class QMDataScalarResult;
class QMDataSet;
class QMDataTensorResult;
class QMDataTransformations;
class QMDataVectorResult;
class QMDataVisibilityResult;
class QMError;
class QMProgress;

class QMDataInterface : public QMDataInterfaceFactory {
public:
    // Closed, of the given type.
    explicit QMDataInterface(int type) : QMDataInterfaceFactory(type), m_bOpen(false) {}
    ~QMDataInterface() override;

    bool IsOpen() const { return m_bOpen; }
    // Called by an Open that has opened its files. True.
    bool SetOpen()
    {
        m_bOpen = true;
        return true;
    }

    // True only with the files open (an implementation calls SetOpen).
    virtual bool Open(const QMStringArray& asFileNames, QMProgress* pProgress, QMError* pError) = 0;
    virtual bool ReservedOperation1(int& i1, int& i2, int& i3);
    // Releases what Open acquired; the interface is closed afterwards. True.
    virtual bool Close();
    // Fills the cleared meta data completely.
    virtual bool GetMetaData(QMDatabaseMetaData* pMetaData, QMProgress* pProgress, QMError* pError) = 0;
    virtual bool ReservedOperation2(int i1, int& i2, int i3);
    virtual bool GetGeometry(const QMFEMGeometrySpec& geometrySpec, QMDataFEMGeometry* pGeometry,
                             QMProgress* pProgress, QMError* pError);
    // The set's ID must become the spec's set ID.
    virtual bool GetSet(const QMFEMSetSpec& setSpec, QMDataSet* pSet, QMProgress* pProgress, QMError* pError);
    virtual bool GetScalarResult(const QMFEMResultSpec& resultSpec, QMDataScalarResult* pResult,
                                 QMProgress* pProgress, QMError* pError);
    virtual bool GetVectorResult(const QMFEMResultSpec& resultSpec, QMDataVectorResult* pResult,
                                 QMProgress* pProgress, QMError* pError);
    // Displacements, visibility and transformations take the spec's result
    // ID as their ID.
    virtual bool GetDisplacementResult(const QMFEMResultSpec& resultSpec, QMDataDisplacements* pResult,
                                       QMProgress* pProgress, QMError* pError);
    virtual bool GetVisibilityResult(const QMFEMResultSpec& resultSpec, QMDataVisibilityResult* pResult,
                                     QMProgress* pProgress, QMError* pError);
    virtual bool GetTensorResult(const QMFEMResultSpec& resultSpec, QMDataTensorResult* pResult,
                                 QMProgress* pProgress, QMError* pError);
    virtual bool GetElementResult(const QMFEMResultSpec& resultSpec, QMDataElementResult* pResult,
                                  QMProgress* pProgress, QMError* pError);
    virtual bool ReservedOperation3(int& i1, int& i2, int& i3);
    virtual bool GetTransformationResult(const QMFEMResultSpec& resultSpec, QMDataTransformations* pResult,
                                         QMProgress* pProgress, QMError* pError);
    virtual bool ReservedOperation4(int& i1, int i2, int& i3);
    virtual bool ReservedOperation5(int& i1, int i2, int& i3);
    virtual bool ReservedOperation6(int& i1, int i2, int& i3);
    virtual bool ReservedOperation7(int& i1, int i2, int& i3);
    virtual bool ReservedOperation8(int i1, int i2, int& i3);
    virtual void ReservedOperation9(bool b);
    virtual void ReservedOperation10();

private:
    bool m_bOpen;
};
