/*
 * Represents one case of a file: its ids, name, description, snapshot, images and properties. The
 * public calls lock the mutex shared with the file and pass the work to CasePrivate, which reaches
 * images through the file's access object, in a folder named after the case id. One constructor
 * starts a new case and the other loads one by index; a case the file accepts keeps a link, which
 * the destructor follows to take it off the file's list. Images are addressed by their position in
 * a folder listing that is made anew for each call.
 */
#include "zekqmfxCase.h"

#include "QMFxAccess.h"
#include "QMFxPropDefs.h"
#include "QMOFile.h"
#include "QMOImage.h"
#include "qdlAssert.h"
#include "qdlPropertySetCollection.h"
#include "zekConvert.h"
#include "zekPropertyConvert.h"
#include "zekqmfxCasePrivate.h"
#include "zekqmfxEntryName.h"
#include "zekqmfxFile.h"
#include "zekqmfxFilePrivate.h"
#include "zekqmfxLog.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zek {
namespace qmfx {

// ---------------------------------------------------------------------------
// Case

Case::Case(File* file, const zek::Str& name, int caseId, int databaseId) : m_private(nullptr)
{
    // Locked before CasePrivate is built, because its constructor already uses the file's access
    // object and addCase changes the file's list. The mutex is kept in m_calls, so the later calls
    // of the case lock the same one without going through the file.
    const CallMutex calls = FilePrivate::callsOf(file);
    const CallLock callLock = lockCalls(calls);
    m_private = new CasePrivate(file, name, caseId, databaseId);
    m_private->m_calls = calls;
    // A case that failed its checks is not registered: it could never be
    // written and would make every close of the file fail.
    if (!file || !m_private->isUsable()) return;
    // A case the file refuses gives up its access and gets no link, so its destructor does not ask
    // the file to remove a case that was not added.
    if (!file->internal_private()->addCase(this)) {
        QMFX_API_ERROR(qdl::String("Could not register case instance. (case id %1).").arg(caseId));
        m_private->detachAccess();
        return;
    }
    // The link is kept instead of the bare file pointer: the destructor uses it only while its
    // file member is set, so destroying the case does not depend on the file still being there.
    m_private->m_fileLink = file->internal_private()->link();
}

Case::Case(File* file, int caseIndex) : m_private(nullptr)
{
    const CallMutex calls = FilePrivate::callsOf(file);
    const CallLock callLock = lockCalls(calls);
    m_private = new CasePrivate(file, caseIndex);
    m_private->m_calls = calls;
    // A null file was already reported by the CasePrivate constructor. The case then stays without
    // access and without a link.
    if (!file) return;
    if (!file->internal_private()->addCase(this)) {
        QMFX_API_ERROR(qdl::String("Could not register case instance."));
        m_private->detachAccess();
        return;
    }
    m_private->m_fileLink = file->internal_private()->link();
}

Case::~Case()
{
    // The mutex outlives the lock: the case may hold its last reference.
    const CallMutex calls = m_private->m_calls;
    const CallLock callLock = lockCalls(calls);
    // A case destroyed before its file's close takes itself off the file's list.
    if (m_private->m_fileLink && m_private->m_fileLink->file) m_private->m_fileLink->file->removeCase(this);
    // Deleted while the mutex is still locked. This drops m_calls as well, so the unlock that
    // follows relies on the local copy; locals go in reverse order, which unlocks first and lets
    // go of the mutex last.
    delete m_private;
}

int Case::id() const
{
    // The mutex is recursive, so this lock also succeeds when the same thread holds it already, as
    // it does when guardedShort of the Python bindings took it before the call.
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->id();
}

int Case::databaseId() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->databaseId();
}

zek::Str Case::name() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->name();
}

void Case::setName(const zek::Str& name)
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    m_private->setName(name);
}

zek::Str Case::description() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    // The second argument is the result for a description that cannot be read, so the caller gets
    // an empty text.
    return readOrFailure("case description", zek::Str(), [&] { return m_private->description(); });
}

void Case::setDescription(const zek::Str& descriptionHtml)
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    m_private->setDescription(descriptionHtml);
}

const zek::Image* Case::snapshot() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    // The result type is spelled out because nullptr alone does not tell that an image pointer is
    // meant; the same goes for the plain 0 of imageCount.
    return readOrFailure<const zek::Image*>("snapshot image", nullptr, [&] { return m_private->snapshot(); });
}

void Case::setSnapshot(zek::Image* image)
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    m_private->setSnapshot(image);
}

size_t Case::imageCount() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return readOrFailure<size_t>("image list", 0, [&] { return m_private->imageCount(); });
}

zek::Str Case::imageName(size_t imageIndex) const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return readOrFailure("image list", zek::Str(), [&] { return m_private->imageName(imageIndex); });
}

const zek::Image* Case::image(size_t imageIndex) const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return readOrFailure<const zek::Image*>("image", nullptr, [&] { return m_private->image(imageIndex); });
}

bool Case::addImage(const zek::Str& imageName, zek::Image* image)
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->addImage(imageName, image);
}

const zek::PropertySetCollection* Case::properties() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->properties();
}

bool Case::setProperties(zek::PropertySetCollection* propertySetCollection)
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->setProperties(propertySetCollection);
}

bool Case::derivedResultsDisabled() const
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    return m_private->derivedResultsDisabled();
}

void Case::setDerivedResultsDisabled(bool disable)
{
    const CallLock callLock = lockCalls(m_private->m_calls);
    m_private->setDerivedResultsDisabled(disable);
}

const CallMutex& Case::internal_callMutex() const
{
    // Returns without locking, because the Python bindings fetch the mutex in order to try it. A
    // lock taken here would make them wait for it while they hold the interpreter lock.
    return m_private->m_calls;
}

// ---------------------------------------------------------------------------
// CasePrivate

CasePrivate::CasePrivate(File* file, const zek::Str& name, int caseId, int databaseId)
    : m_access(nullptr),
      m_id(caseId),
      m_databaseId(databaseId),
      m_name(name),
      m_derivedResultsDisabled(false),
      m_readFromFile(false),
      m_descriptionChanged(true),
      m_propertiesChanged(false)
{
    // The first check that fails reports and ends the constructor with m_access still null and no
    // case document. Ids of 0 pass: name "Part", case id 0 and database id -1 get through the
    // first three checks and stop at the fourth.
    if (!file) {
        QMFX_API_ERROR(qdl::String("Given file pointer was NULL. (case id %1).").arg(caseId));
        return;
    }
    if (name.isEmpty()) {
        QMFX_API_ERROR(qdl::String("Given case name was empty. (case id %1).").arg(caseId));
        return;
    }
    if (caseId < 0) {
        QMFX_API_ERROR(qdl::String("Given case id was negative. (case id %1).").arg(caseId));
        return;
    }
    if (databaseId < 0) {
        QMFX_API_ERROR(
            qdl::String("Given database id was negative. (case id %1, database id %2).").arg(caseId).arg(databaseId));
        return;
    }
    if (!file->internal_access()) {
        QMFX_API_ERROR(qdl::String("Given file was in invalid state. (case id %1). File must be created or opened for "
                                   "append before adding a case.")
                           .arg(caseId));
        return;
    }
    m_access = file->internal_access();
    // When this fails m_access stays set, but the document is null, and addImage refuses a case
    // without a document.
    if (!createCaseDocument()) {
        QMFX_API_ERROR(qdl::String("Could not create case xml file for id %1.").arg(caseId));
        m_caseDocument = nullptr;
    }
}

CasePrivate::CasePrivate(File* file, int caseIndex)
    : m_access(nullptr),
      m_id(-1),
      m_databaseId(-1),
      m_derivedResultsDisabled(false),
      m_readFromFile(true),
      m_descriptionChanged(false),
      m_propertiesChanged(false)
{
    if (!file) {
        QMFX_API_ERROR(qdl::String("Given file pointer was NULL."));
        return;
    }
    if (caseIndex < 0) {
        QMFX_API_ERROR(qdl::String("Given case index was negative."));
        return;
    }
    if (!file->internal_access()) {
        QMFX_API_ERROR(qdl::String(
            "Given file was in invalid state. File must be created or opened for append before adding a case."));
        return;
    }
    m_access = file->internal_access();
    // The result is not looked at: the object exists either way. Both ids are -1 until the read
    // has filled them in.
    readOrFailure("case", false, [&] { return readFromFile(caseIndex); });
}

CasePrivate::~CasePrivate() {}

void CasePrivate::setDescription(const zek::Str& descriptionHtml)
{
    m_description = descriptionHtml;
    m_descriptionChanged = true;
}

QMString CasePrivate::folderName() const
{
    // Case id 7 gives "Case7", without padding. The image paths below all start with this folder,
    // so a change here would cut a case off from the images already stored for it.
    return QMString::Format("Case%d", m_id);
}

void CasePrivate::toRgbImage(const zek::Image& image, QMRGBImage* rgb)
{
    // An image without pixels leaves rgb as it was passed in.
    if (image.width() == 0 || image.height() == 0) return;
    // Three bytes per pixel: 640 x 480 needs 921600 bytes. The cast comes first so that the whole
    // product is computed as size_t; 40000 x 40000 x 3 is 4.8 billion, more than 32 bits hold.
    const size_t byteCount = static_cast<size_t>(image.width()) * image.height() * 3;
    std::vector<unsigned char> pixels(byteCount);
    image.getAsRgb(pixels.data(), byteCount);
    rgb->SetData(pixels.data(), static_cast<int>(image.width()), static_cast<int>(image.height()));
}

zek::Image* CasePrivate::fromRgbImage(const QMRGBImage& rgb)
{
    const QMImageSize size = rgb.GetSize();
    // An empty picture becomes a null pointer, which is how image reports a failed read to its
    // caller. Otherwise the caller gets a new Image that nothing here holds on to; until then the
    // unique_ptr frees it if setFromRgb throws.
    if (size.x < 1 || size.y < 1 || !rgb.GetData()) return nullptr;
    std::unique_ptr<zek::Image> image(new zek::Image);
    image->setFromRgb(rgb.GetData(), static_cast<unsigned int>(size.x), static_cast<unsigned int>(size.y));
    return image.release();
}

const zek::Image* CasePrivate::snapshot() const
{
    QDL_ASSERT(m_access);
    if (!m_access) return nullptr;
    QMRGBImage rgb;
    if (!m_access->ReadImage(folderName() + QMFxAccess::PathSeparator() + QMString(L"Snapshot.jpeg"), &rgb))
        QMFX_API_ERROR(qdl::String("Not able to read snapshot image"));
    return fromRgbImage(rgb);
}

void CasePrivate::listImages(QMStringArray* names) const
{
    // What the listing gave before a failure is used.
    m_access->FindFiles(folderName() + QMFxAccess::PathSeparator() + QMString(L"Textures"), false, names);
}

size_t CasePrivate::imageCount() const
{
    QDL_ASSERT(m_access);
    if (!m_access) return 0;
    // Nothing is remembered from this listing. An index below the count therefore fits imageName
    // and image only as long as the folder's entries do not change in between.
    QMStringArray names;
    listImages(&names);
    return static_cast<size_t>(names.GetNumItems());
}

namespace {

const wchar_t kTexturePrefix[] = L"PartTexture_";
// The array has 13 elements with its closing null, so the length is 12. Dividing by the element
// size keeps this right whatever the width of wchar_t.
const int kTexturePrefixLength = static_cast<int>(sizeof kTexturePrefix / sizeof kTexturePrefix[0]) - 1;

// Whether the name starts with the prefix that addImage writes, in any letter
// case, as the look-ups of entries match it.
bool hasTexturePrefix(const QMString& name)
{
    return name.Length() >= kTexturePrefixLength &&
           QMFxAccess::FoldedName(name.Left(kTexturePrefixLength)) == QMFxAccess::FoldedName(QMString(kTexturePrefix));
}

// The part of an entry's name behind its last separator, as stored.
QMString storedFileName(const QMString& entry)
{
    // Searches backwards from the end: Case7\Textures\PartTexture_Lid.raw gives
    // PartTexture_Lid.raw, and an entry without a backslash is returned whole.
    const int separator = entry.FindChar(L'\\', entry.Length() - 1, false);
    return separator < 0 ? entry : entry.SubString(separator + 1);
}

} // namespace

std::vector<QMString> CasePrivate::imageNamesOf(const QMStringArray& entries)
{
    struct Listed {
        QMString name;      // no folder, extension or leading prefix
        QMString fileName;  // behind the folder, as stored
        std::string nameKey, fileKey;
        int rank;  // 0: what addImage writes, 1: the prefix and another extension, 2: no prefix
    };
    const int count = entries.GetNumItems();
    std::vector<Listed> listed(static_cast<size_t>(count));
    std::unordered_map<std::string, int> ownerOfName;  // key -> the entry of the best rank, the first of it
    std::unordered_map<std::string, int> filesOfKey;   // key -> how many file names have it
    // Only this first pass decides who owns a name, since a later entry may still take it over.
    // With PartTexture_Lid.jpeg before PartTexture_Lid.raw, the first owns "Lid" with rank 1 until
    // the second arrives with rank 0. The second pass then lists them as "PartTexture_Lid.jpeg"
    // and "Lid".
    for (int i = 0; i < count; ++i) {
        Listed& l = listed[static_cast<size_t>(i)];
        l.fileName = storedFileName(entries[i]);
        l.name = QMFile::GetFileName(entries[i], false);
        const bool prefixed = hasTexturePrefix(l.name);
        if (prefixed) l.name = l.name.SubString(kTexturePrefixLength);
        l.rank = !prefixed ? 2 : QMFile::GetFileExtension(l.fileName).CompareNoCase(QMString(L".raw")) == 0 ? 0 : 1;
        l.nameKey = QMFxAccess::FoldedName(l.name);
        l.fileKey = QMFxAccess::FoldedName(l.fileName);
        const auto placed = ownerOfName.emplace(l.nameKey, i);
        // The strict comparison leaves the name with the earlier entry when the ranks are equal.
        if (!placed.second && listed[static_cast<size_t>(placed.first->second)].rank > l.rank) placed.first->second = i;
        ++filesOfKey[l.fileKey];
    }
    // The owner of a name lists under it; another entry of the name under its
    // file name, unless that is a name an owner lists under, or another
    // entry's file name too (the listing's folder test is wider than the
    // kit's); then under its entry's whole name ('/' between folders), which
    // no other holds.
    std::vector<QMString> names;
    names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Listed& l = listed[static_cast<size_t>(i)];
        // The first pass entered every nameKey, so this look-up adds nothing to the map and the
        // count of file keys in the next branch stays correct.
        if (ownerOfName[l.nameKey] == i) names.push_back(l.name);
        else if (!ownerOfName.count(l.fileKey) && filesOfKey[l.fileKey] == 1) names.push_back(l.fileName);
        else {
            // Reached, for example, by an entry Case7\Textures\Lid without an extension beside
            // PartTexture_Lid.raw: its file name is the name the other one lists under, so it is
            // shown as Case7/Textures/Lid.
            QMString shown = entries[i];
            shown.ReplaceChar(L'\\', L'/');
            names.push_back(shown);
        }
    }
    return names;
}

zek::Str CasePrivate::imageName(size_t imageIndex) const
{
    QDL_ASSERT(m_access);
    if (!m_access) return zek::Str();
    QMStringArray names;
    listImages(&names);
    if (imageIndex >= static_cast<size_t>(names.GetNumItems())) {
        QMFX_API_ERROR(qdl::String("No image was found at index %1").arg(static_cast<qdl::uint64>(imageIndex)));
        return zek::Str();
    }
    // All names are worked out to get one, because the name of an entry depends on the others in
    // the listing. They come back in the listing's order, so the index needs no translation.
    return QMToStr(imageNamesOf(names)[imageIndex]);
}

const zek::Image* CasePrivate::image(size_t imageIndex) const
{
    QDL_ASSERT(m_access);
    if (!m_access) return nullptr;
    QMStringArray names;
    listImages(&names);
    if (imageIndex >= static_cast<size_t>(names.GetNumItems())) {
        QMFX_API_ERROR(qdl::String("No image was found at index %1").arg(static_cast<qdl::uint64>(imageIndex)));
        return nullptr;
    }
    // Reads by the stored entry and not by the name shown for it, so entries with clashing names
    // can still be told apart by index.
    const QMString entry = names[static_cast<int>(imageIndex)];
    QMRGBImage rgb;
    if (!m_access->ReadImage(entry, &rgb)) {
        // An entry that a later write replaced: the read said so, naming it.
        if (!m_access->LastReadMetReplacedEntry())
            QMFX_API_ERROR(qdl::String("Not able to read image: %1").arg(QMFxShownEntryName(entry)));
        // Drops whatever a failed read left behind, so that fromRgbImage finds no data and returns
        // null.
        rgb.Free();
    }
    return fromRgbImage(rgb);
}

bool CasePrivate::addImage(const zek::Str& imageName, zek::Image* image)
{
    if (!image) {
        QMFX_API_ERROR(qdl::String("Image object is invalid. Image pointer is NULL."));
        return false;
    }
    if (m_caseDocument.isNull()) {
        QMFX_API_ERROR(qdl::String("Case document did not exist, call create() before if using delayed writing."));
        return false;
    }
    // A case read from a file may hold a document without its root: file data,
    // reported as an error, not as a failed assertion.
    const qdl::XmlElement* caseRoot = m_caseDocument->getRootElement(qdl::String("Case"));
    if (!caseRoot) {
        QMFX_API_ERROR(qdl::String("Case document is invalid. Case folder not found."));
        return false;
    }
    // The name becomes part of the entry's path below, and a separator in it would place the image
    // outside the Textures folder that the listing looks in.
    if (!isSafeEntryNamePart(imageName)) {
        QMFX_API_ERROR(qdl::String("Invalid image name '%1'. An image name must not hold folder separators, '..' or "
                                   "control characters.")
                           .arg(zek::Convert::toQdlString(imageName)));
        return false;
    }
    QDL_ASSERT(m_access);
    if (!m_access) return false;
    const QMString separator = QMFxAccess::PathSeparator();
    // Image "Lid" of case 7 is stored in folder Case7, subfolder Textures, as PartTexture_Lid.raw.
    // Prefix and extension are those that imageNamesOf ranks 0, so the image lists as "Lid" again
    // unless an earlier entry of that rank holds the name.
    const QMString entry = folderName() + separator + QMString(L"Textures") + separator + QMString(kTexturePrefix) +
                           QMFromStr(imageName) + QMString(L".raw");
    // Looked up without letter case, as every entry: an image of the name in
    // another case (stored, or added in this session) is replaced. One whose
    // folder, prefix or extension alone differs is the same image.
    QMString stored;
    if (m_access->FindNameInOtherCase(entry, &stored)) {
        // The replaced image as the listing names it.
        QMStringArray entries;
        listImages(&entries);
        const std::vector<QMString> names = imageNamesOf(entries);
        // This start value remains only if the listing does not hold the stored entry.
        QMString storedName = QMFile::GetFileName(stored, false);
        for (int i = 0; i < entries.GetNumItems(); ++i) {
            QMString listedEntry = entries[i];
            // Brought to backslashes so that the comparison with stored does not fail over the
            // kind of separator.
            listedEntry.ReplaceChar(L'/', L'\\');
            if (listedEntry == stored) storedName = names[static_cast<size_t>(i)];
        }
        // Adding "lid" over a stored "Lid" warns and still goes on to write. If only the folder,
        // prefix or extension differs in case, the names are equal and nothing is logged.
        if (QMToStr(storedName) != imageName)
            QDL_LOG_WARNING(apiLogger(), qdl::String("Image '%1' of case %2 replaces the image '%3': image names "
                                                     "ignore letter case.")
                                             .arg(zek::Convert::toQdlString(imageName))
                                             .arg(m_id)
                                             .arg(QMToQdlString(storedName)));
    }
    QMRGBImage rgb;
    toRgbImage(*image, &rgb);
    if (!m_access->WriteImage(entry, rgb)) {
        QMFX_API_ERROR(qdl::String("Error writing the image to the QMFx file."));
        return false;
    }
    return true;
}

bool CasePrivate::setProperties(zek::PropertySetCollection* propertySetCollection)
{
    // No collection: nothing to check, and nothing to write.
    if (!propertySetCollection) {
        m_properties = nullptr;
        return true;
    }
    // A collection that does not pass the property definitions is refused;
    // the one held before stays.
    qdl::ref<qdl::PropertySetCollection> properties =
        zek::PropertyConvert::toQdlPropertySetCollection(*propertySetCollection);
    std::vector<qdl::String> messages;
    // isNull has to be tested first, as Validate is given the dereferenced collection. If the
    // conversion gave nothing, there are no messages to log and false is the only sign.
    if (properties.isNull() || !QMFxPropDefs::Validate(*properties, &messages)) {
        for (const qdl::String& message : messages) QMFX_API_ERROR(message);
        return false;
    }
    // The converted collection served the check alone; what is kept is the object the caller
    // passed in.
    m_properties = propertySetCollection;
    m_propertiesChanged = true;
    return true;
}

} // namespace qmfx
} // namespace zek
