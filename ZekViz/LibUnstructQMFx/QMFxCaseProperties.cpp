// QMFxAccess: the case properties entry, a property-set collection as XML.

#include "QMFxAccess.h"

#include "qdlPropertySetCollection.h"
#include "qdlPropertyXmlSerializer.h"

namespace {

// Stores a property-set collection as one XML entry of the archive and reads it back. Each
// direction works on a document of its own, with the serializer converting between it and the
// collection. The root name is shared, so the reader looks up the element that the writer created.
const char* const kRootName = "QMFxProperties";
const char* const kCollectionName = "PropertySetCollection";

} // namespace

bool QMFxAccess::WriteProperties(const QMString& sFilename, const qdl::PropertySetCollection& properties)
{
    if (sFilename.IsBlank()) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("No file name."));
        return false;
    }
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* pRoot =
        doc.notNull() ? doc->createRootElement(qdl::String(kRootName), -1, qdl::XmlDocument::namespaceUri()) : nullptr;
    if (pRoot)
        qdl::PropertyXmlSerializer::toXml(properties, pRoot);
    // A null root also stands for a document that could not be created, so testing it first keeps
    // *doc from being dereferenced in that case.
    if (!pRoot || !WriteXmlFile(sFilename, *doc, true)) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Unable to write properties Xml to archive"));
        return false;
    }
    return true;
}

bool QMFxAccess::ReadProperties(const QMString& sFilename, qdl::PropertySetCollection* properties)
{
    QDL_ASSERT_EXPR(!sFilename.IsBlank(), "!sFilename.IsBlank()");
    QDL_ASSERT(properties);
    if (!properties)
        return false;
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    if (doc.isNull() || !ReadXmlFile(sFilename, doc.p())) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("Unable to read properties Xml from archive"));
        return false;
    }
    // The root is looked up by name, so a well-formed document with another root is refused.
    const qdl::XmlElement* pRoot = doc->getRootElement(qdl::String(kRootName));
    if (!pRoot) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("No valid root element found in Xml"));
        return false;
    }
    const qdl::XmlElement* pCollection = pRoot->firstChildElement(qdl::String(kCollectionName));
    if (!pCollection) {
        QDL_LOG_ERROR(m_pLogger.p(), qdl::String("No PropertySetCollection element found in Xml"));
        return false;
    }
    // Both elements exist by now, so an entry refused above has left the caller's collection
    // untouched.
    qdl::PropertyXmlSerializer::toPropertySetCollection(*pCollection, properties);
    return true;
}
