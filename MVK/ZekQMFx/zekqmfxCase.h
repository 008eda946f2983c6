#pragma once
// Case: one prepared view set-up of a container file. It refers to a database
// by id and carries a name, an HTML description, viewer properties, a snapshot
// and texture images. Texture images are written at once; the case document,
// description, snapshot and properties are written when the file closes.
//
// Threads: every call holds the lock of the case's file (see File). The
// properties that properties() returns belong to the case: a setProperties
// on another thread while they are used frees them (take a reference to keep
// them). Kept past its file's close (see File), a case keeps its values; what
// needs the container (images, snapshot) fails as an assertion.

#include "zekqmfxExport.h"
#include "zekImage.h"
#include "zekPropertySetCollection.h"
#include "zekRefCountedObject.h"
#include "zekStr.h"

#include <cstddef>
#include <memory>
#include <mutex>

namespace zek {
namespace qmfx {

class CasePrivate;
class File;
class FilePrivate;

class ZEKQMFX_EXPORT Case : public zek::RefCountedObject {
public:
    // A new case on a file open for writing; registers itself with the file,
    // which does not own it: keep the case alive until the file is closed.
    // Failed checks are logged and leave a case that is not registered.
    Case(File* file, const zek::Str& name, int caseId, int databaseId);
    ~Case() override;
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    int id() const;
    int databaseId() const;

    // A case whose name is empty at close is stored as "Case <id>".
    zek::Str name() const;
    void setName(const zek::Str& name);

    zek::Str description() const;
    void setDescription(const zek::Str& descriptionHtml);

    // The snapshot stored in the container, read anew on each call: a new
    // image owned by the caller, or null.
    const zek::Image* snapshot() const;
    // Shares the image (null removes it); written as JPEG at close.
    void setSnapshot(zek::Image* image);

    // Texture images of the case folder in the container.
    size_t imageCount() const;
    // The entry's file name without its extension and without a leading
    // "PartTexture_" (the prefix addImage writes, in any letter case): the
    // name given to addImage. No two images list under one name (letter case
    // ignored): where an entry of another writer would list under the name
    // of another image ("Steel.raw" beside "PartTexture_Steel.raw"), the one
    // that addImage of the name replaces (else one with the prefix, else the
    // first) keeps it, and the other lists under its file name with its
    // extension ("Steel.raw"), or, where that is taken too, under its
    // entry's name ("Case1/Textures/Steel.raw").
    zek::Str imageName(size_t imageIndex) const;
    // A new image owned by the caller, or null.
    const zek::Image* image(size_t imageIndex) const;
    // Writes the image at once as "Case<id>\Textures\PartTexture_<name>.raw".
    // Names holding folder separators, ".." or control characters are refused.
    // Names ignore letter case: an image of the name replaces the stored one
    // (or one added before), also one whose name differs in letter case
    // only, with a warning naming it.
    bool addImage(const zek::Str& imageName, zek::Image* image);

    // The shared collection (not a copy), or null.
    const zek::PropertySetCollection* properties() const;
    // Shares the collection when it passes the property definitions; else
    // logs each problem, keeps the collection held before and is false.
    bool setProperties(zek::PropertySetCollection* propertySetCollection);

    bool derivedResultsDisabled() const;
    void setDerivedResultsDisabled(bool disable);

    // The mutex that every call of the case holds (its file's; its own
    // without a file), for a binding that takes it first to learn whether a
    // call would wait for it.
    const std::shared_ptr<std::recursive_mutex>& internal_callMutex() const;

private:
    friend class FilePrivate;
    // Reads case entry caseIndex of the file's main document and registers
    // the case with the file.
    Case(File* file, int caseIndex);

    CasePrivate* m_private;
};

} // namespace qmfx
} // namespace zek
