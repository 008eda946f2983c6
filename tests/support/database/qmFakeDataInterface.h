#pragma once
// A data interface serving a generated model, for database tests: nx x ny x nz
// unit hexahedra in one or two parts, states sharing geometry 0, optionally a
// second FEM model (geometry 1). Values come from (state, node).
#include "QMODataInterface.h"
#include "QMODataInterfaceDirectory.h"
#include "QMODatabase.h"
#include "qdlObject.h"

#include <map>
#include <string>

namespace qmdbtest {

// Result IDs the fake describes.
enum FakeResultID {
    kScalarNodes = 1,
    kScalarElements = 2,
    kScalarElementNodes = 3,
    kVector = 4,
    kDisplacement = 5,
    kTensor = 6,
    kVisibility = 7,
    kElementResult = 8,
    kTransformation = 9,
    kSet = 1
};

const int kFakeInterfaceType = 4711;

struct FakeModelConfig {
    int nx = 2, ny = 1, nz = 1;
    int iNumParts = 1;  // 1 or 2 (split along x)
    int iNumStates = 2;
    bool bSecondModel = false;
    bool bTensorInfo = true;          // describe the tensor result
    float fDisplacementScale = 1.0f;  // the proposed scale factor
    std::string sFailCall;            // the slot that fails ("Open", "GetMetaData", ...)
    int iFailOnCall = 1;              // fail on this call of it (1: the first)
    bool bUndefinedDisplacement = false;  // node 0 displaced to an undefined coordinate
    bool bTooFewValues = false;       // one value less than the part needs
    int iExtraValues = 0;             // scalar and vector values past the part's items, far beyond the others
};

// What a result slot was asked for.
struct FakeRequest {
    int iStateID = -1, iModelID = -1, iResultID = -1, iSectionID = -1;
    int iGeometryID = -1;
    bool bWithError = false;
    bool bWithProgress = false;
};

class FakeDataInterface : public QMDataInterface {
public:
    explicit FakeDataInterface(const FakeModelConfig& config = FakeModelConfig());
    ~FakeDataInterface() override;

    QMDataInterfaceInfo GetInfo() const override;
    bool CanOpen(const QMStringArray& asFileNames) const override;
    QMDataInterface* CreateInterface() const override { return new FakeDataInterface(m_config); }

    bool Open(const QMStringArray& asFileNames, QMProgress* pProgress, QMError* pError) override;
    bool Close() override;
    bool GetMetaData(QMDatabaseMetaData* pMetaData, QMProgress* pProgress, QMError* pError) override;
    bool GetGeometry(const QMFEMGeometrySpec& request, QMDataFEMGeometry* pGeometry, QMProgress* pProgress,
                     QMError* pError) override;
    bool GetScalarResult(const QMFEMResultSpec& request, QMDataScalarResult* pResult, QMProgress* pProgress,
                         QMError* pError) override;
    bool GetVectorResult(const QMFEMResultSpec& request, QMDataVectorResult* pResult, QMProgress* pProgress,
                         QMError* pError) override;
    bool GetDisplacementResult(const QMFEMResultSpec& request, QMDataDisplacements* pResult, QMProgress* pProgress,
                               QMError* pError) override;
    bool GetTransformationResult(const QMFEMResultSpec& request, QMDataTransformations* pResult, QMProgress* pProgress,
                                 QMError* pError) override;
    bool GetTensorResult(const QMFEMResultSpec& request, QMDataTensorResult* pResult, QMProgress* pProgress,
                         QMError* pError) override;
    bool GetVisibilityResult(const QMFEMResultSpec& request, QMDataVisibilityResult* pResult, QMProgress* pProgress,
                             QMError* pError) override;
    bool GetElementResult(const QMFEMResultSpec& request, QMDataElementResult* pResult, QMProgress* pProgress,
                          QMError* pError) override;
    bool GetSet(const QMFEMSetSpec& request, QMDataSet* pSet, QMProgress* pProgress, QMError* pError) override;

    // Changes take effect at the next GetMetaData (for Reload tests).
    FakeModelConfig& Config() { return m_config; }
    int Calls(const std::string& sSlot) const;
    const QMStringArray& OpenedFiles() const { return m_asOpened; }

    // The value of node (or element) iNode in state iState.
    static double Value(int iState, int iNode) { return 1000.0 * iState + iNode; }
    // The visibility byte of element iElement in state iState.
    static unsigned char Visibility(int iState, int iElement) { return static_cast<unsigned char>((iState + iElement) % 2); }
    // The last request handed to a result slot.
    const FakeRequest& LastRequest() const { return m_lastRequest; }

private:
    // Counts the call; false when it is the one to fail.
    bool Count(const std::string& sSlot);
    // Count for a result slot, remembering the request.
    bool CountResult(const std::string& sSlot, const QMFEMResultSpec& request, QMProgress* pProgress, QMError* pError);

    FakeModelConfig m_config;
    std::map<std::string, int> m_calls;
    QMStringArray m_asOpened;
    FakeRequest m_lastRequest;
};

// Creates FakeDataInterface for file names ending in ".fake".
class FakeDataInterfaceFactory : public QMDataInterfaceFactory {
public:
    FakeDataInterfaceFactory() : QMDataInterfaceFactory(kFakeInterfaceType) {}
    QMDataInterfaceInfo GetInfo() const override;
    bool CanOpen(const QMStringArray& asFileNames) const override;
    QMDataInterface* CreateInterface() const override { return new FakeDataInterface; }
};

// A database (ID 3) on a new fake interface (returned in *ppFake when given),
// its file "model.fake"; opened when bOpen.
qdl::ref<QMDatabase> MakeFakeDatabase(const FakeModelConfig& config, FakeDataInterface** ppFake, bool bOpen = true);

// A directory holding one FakeDataInterfaceFactory.
void RegisterFakeFactory(QMDataInterfaceDirectory* pDirectory);

} // namespace qmdbtest
