#pragma once
// QMFxCrossSectionsBlock: the beam cross sections of a model (block type
// "CrossSections"), each a shape type with named parameters; everything lies
// in the block document.

#include "QMFxBlock.h"
#include "QMOArray.h"
#include "QMOTemplateArray.h"

namespace qdl {
class XmlElement;
}

// One cross section: the parameter values and their names, one each.
struct QMFxCrossSectionData {
    int iType = -999;
    QMFloatArray afParameters;
    QMStringArray asParameterNames;
};

// The "Type" texts: "IORH" (0) to "CONE" (8), "UNKNOWN" (-999). An unknown
// code is a failed assertion and gives "UNKNOWN"; an unknown text (read from
// a file) is logged as an error and gives -999. The text is trimmed and
// compared without case.
QMString CrossSectionTypeToText(int iType);
int CrossSectionTypeFromText(const QMString& sText);

class QMFxCrossSectionsBlock : public QMFxBlock {
public:
    QMFxCrossSectionsBlock(QMFxDatabase* pDatabase, int iID);
    ~QMFxCrossSectionsBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void ReleaseData() override;

    // Takes the cross section; its position.
    int AddCrossSection(QMFxCrossSectionData* pCrossSection);
    int GetNumCrossSections() const { return m_apCrossSections.GetSize(); }
    QMFxCrossSectionData* GetCrossSection(int iIndex) const { return m_apCrossSections[iIndex]; }

    // One attribute per parameter, named by the parameter. False (nothing
    // set) when a name cannot be an attribute of its own: not an XML name,
    // "Type", or the name of an earlier parameter.
    bool WriteParameters(const QMFxCrossSectionData* pCSData, qdl::XmlElement* pXmlElt);
    // Every attribute after the first one becomes a parameter, appended; a
    // value that is no number reads as the largest float.
    bool ReadParameters(QMFxCrossSectionData* pCSData, const qdl::XmlElement* pXmlElt);

private:
    QMOArray<QMFxCrossSectionData*, QMFxCrossSectionData*> m_apCrossSections;
};
