#pragma once
// The implementation behind Case: the case's values, its case document and
// its link to the container of the file it belongs to.

#include "zekImage.h"
#include "zekPropertySetCollection.h"
#include "zekPtrRef.h"
#include "zekStr.h"

#include "QMOString.h"
#include "qdlObject.h"
#include "zekqmfxCallLock.h"
#include "qdlXmlDocument.h"

#include <cstddef>
#include <memory>
#include <vector>

class QMFxAccess;
class QMRGBImage;
class QMStringArray;

namespace zek {
namespace qmfx {

class File;
struct FileLink;

class CasePrivate {
public:
    // A case for writing: the checks, the container link and the case document.
    CasePrivate(File* file, const zek::Str& name, int caseId, int databaseId);
    // A case read from case entry caseIndex of the file's main document.
    CasePrivate(File* file, int caseIndex);
    virtual ~CasePrivate();
    CasePrivate(const CasePrivate&) = delete;
    CasePrivate& operator=(const CasePrivate&) = delete;

    int id() const { return m_id; }
    int databaseId() const { return m_databaseId; }
    zek::Str name() const { return m_name; }
    void setName(const zek::Str& name) { m_name = name; }
    zek::Str description() const { return m_description; }
    void setDescription(const zek::Str& descriptionHtml);
    const zek::Image* snapshot() const;
    void setSnapshot(zek::Image* image) { m_snapshot = image; }
    size_t imageCount() const;
    zek::Str imageName(size_t imageIndex) const;
    const zek::Image* image(size_t imageIndex) const;
    bool addImage(const zek::Str& imageName, zek::Image* image);
    const zek::PropertySetCollection* properties() const { return m_properties.get(); }
    bool setProperties(zek::PropertySetCollection* propertySetCollection);
    bool derivedResultsDisabled() const { return m_derivedResultsDisabled; }
    void setDerivedResultsDisabled(bool disable) { m_derivedResultsDisabled = disable; }

    // Whether the constructor's checks passed and the case document exists:
    // only such a case is registered with its file.
    bool isUsable() const { return m_access && m_caseDocument.notNull(); }
    // The final write at the file's close.
    bool doFinalWrite();
    bool isReadFromFile() const { return m_readFromFile; }
    // The file's container is gone: drop the link so nothing reaches it.
    void detachAccess() { m_access = nullptr; }

    // The case document (zekqmfxCaseDocument.cpp).
    bool createCaseDocument();
    bool writeToFile();
    bool readFromFile(int caseIndex);

    // The image as RGB pixels (empty for a width or height of 0), and back:
    // a new image owned by the caller, null for an empty picture.
    static void toRgbImage(const zek::Image& image, QMRGBImage* rgb);
    static zek::Image* fromRgbImage(const QMRGBImage& rgb);

private:
    // "Case<id>", the case folder.
    QMString folderName() const;
    // The entries directly in the case's texture folder, in archive order.
    void listImages(QMStringArray* names) const;
    // The names the listing gives the entries of the texture folder, one each
    // (see Case::imageName).
    static std::vector<QMString> imageNamesOf(const QMStringArray& entries);

    QMFxAccess* m_access;
    int m_id;
    int m_databaseId;
    zek::Str m_name;
    zek::Str m_description;
    bool m_derivedResultsDisabled;
    bool m_readFromFile;
    bool m_descriptionChanged;
    bool m_propertiesChanged;
    zek::PtrRef<zek::PropertySetCollection> m_properties;
    zek::PtrRef<zek::Image> m_snapshot;
    qdl::ref<qdl::XmlDocument> m_caseDocument;

public:
    std::shared_ptr<FileLink> m_fileLink;  // set while registered
    CallMutex m_calls;                     // the file's (a new one without a file)
};

} // namespace qmfx
} // namespace zek
