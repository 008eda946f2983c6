// libFuzzer target over the container's readers: a small container holds a
// main document, a case (document, properties, description, snapshot) and
// two databases with a block of every type that has a class: Database001 in
// binary mode with its table of contents, Database002 in text mode without
// one (its folder is scanned). The first input byte picks one entry of it, the
// rest replaces that entry's bytes; the container is then opened read-only and
// read as a reader would: main document and registry, the case's entries,
// each database parsed and every listed block read, and the picked entry
// through the typed data readers.

#include "QMFx2DPlotDataBlock.h"
#include "QMFxAccess.h"
#include "QMFxCrossSectionsBlock.h"
#include "QMFxDatabase.h"
#include "QMFxElementBlock.h"
#include "QMFxGeometryBlock.h"
#include "QMFxGeometryInfoBlock.h"
#include "QMFxIndexedFaceSetBlock.h"
#include "QMFxNodeBlock.h"
#include "QMFxPositionResultValuesBlock.h"
#include "QMFxPrecomputedCuttingPlaneBlock.h"
#include "QMFxPrecomputedIsosurfaceBlock.h"
#include "QMFxPrecomputedIsovolumeBlock.h"
#include "QMFxPrecomputedItemBlock.h"
#include "QMFxPrecomputedParticleTraceGroupBlock.h"
#include "QMFxResultBlock.h"
#include "QMFxResultValuesBlock.h"
#include "QMFxSetBlock.h"
#include "QMFxStateInfoBlock.h"
#include "QMFxTransformationResultValuesBlock.h"
#include "QMFxTransformationResultsBlock.h"
#include "QMODateTime.h"
#include "QMOFEMElements.h"
#include "QMOIFS.h"
#include "QMOImage.h"
#include "fuzzSupport.h"
#include "qdlPropertySet.h"
#include "qdlPropertySetCollection.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Ends the process with abort, which libFuzzer reports as a crash, so a harness that cannot build
// its own container is noticed at once instead of fuzzing a partial one. It does not go through
// the qdl assertions, so their fail action has no effect on it.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "building the container failed: %s\n", what);
    std::abort();
}

// An ordinary function, not a macro, so its argument is evaluated in every build. Callers rely on
// that and put the building calls themselves into the condition.
void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

QMIntArray Ints(std::initializer_list<int> values)
{
    QMIntArray a;
    for (int v : values)
        a.Append(v);
    return a;
}

// Gives a part four consecutive block IDs: Part(10) refers to blocks 10, 11, 12 and 13.
// WriteBlocks only writes blocks with ID 1 or 2, so these references name blocks the database does
// not hold. Nothing here deletes the part; State() hands it on to apParts.
QMFxPrecomputedPart* Part(int iBase)
{
    QMFxPrecomputedPart* p = new QMFxPrecomputedPart;
    p->iIFSBlockID = iBase;
    p->iNodeBlockID = iBase + 1;
    p->iFringesResultBlockID = iBase + 2;
    p->iVectorResultBlockID = iBase + 3;
    return p;
}

// Works for any state type with iStateID and apParts. The callers pass 10, 20, 30 and 40 as part
// base, so the ID ranges of the precomputed items do not overlap.
template <class STATE>
STATE* State(int iStateID, int iPartBase)
{
    STATE* p = new STATE;
    p->iStateID = iStateID;
    p->apParts.Add(Part(iPartBase));
    return p;
}

// One block of every type with a class, written into the database.
void WriteBlocks(QMFxDatabase* db)
{
    // Owns the blocks until the function returns; the raw pointers below are only typed handles
    // for filling them. Each block goes in right after it is created, so a new one should do the
    // same to be written by the loop at the end and then freed.
    std::vector<std::unique_ptr<QMFxBlock>> blocks;

    // Four points of three coordinates: the origin and the unit point on each axis. The same 12
    // floats serve again below as the values of the vector block.
    const float afNodes[] = {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
    const int aiNodeIDs[] = {10, 11, 12, 13};
    QMFxNodeBlock* nodes = new QMFxNodeBlock(db, 1);
    blocks.emplace_back(nodes);
    Check(nodes->SetNodes(afNodes, 4, aiNodeIDs), "nodes");

    QMFxElementBlock* elements = new QMFxElementBlock(db, 1);
    blocks.emplace_back(elements);
    elements->SetNodeBlockID(1);
    QMFxElementBlockGroup* tetras = new QMFxElementBlockGroup;
    tetras->iElementType = QMFEM_TETRAHEDRONS;
    tetras->iNumElements = 1;
    // Connections are zero-based positions in the node array, not node IDs: 0 to 3 here, while the
    // IDs are 10 to 13.
    tetras->aiConnects = Ints({0, 1, 2, 3});
    tetras->aiElementIDs = Ints({100});
    Check(elements->AddElementGroup(tetras), "tetras");
    QMFxElementBlockGroup* beams = new QMFxElementBlockGroup;
    beams->iElementType = QMFEM_BEAMS;
    beams->iNumElements = 2;
    // Two nodes per beam, so the beams run 0-1 and 1-2. The ID and cross section arrays hold one
    // entry per beam.
    beams->aiConnects = Ints({0, 1, 1, 2});
    beams->aiElementIDs = Ints({101, 102});
    beams->aiElementToCrossSectionMapping = Ints({0, 0});
    Check(elements->AddElementGroup(beams), "beams");
    QMFxElementBlockGroup* polyhedron = new QMFxElementBlockGroup;
    polyhedron->iElementType = QMFEM_POLYHEDRONS;
    polyhedron->iNumElements = 1;
    polyhedron->aiConnects = Ints({0, 1, 2, 3});
    polyhedron->aiElementIDs = Ints({103});
    // The polyhedron arrays nest and must agree with each other: one element with 4 nodes and 4
    // faces, then one node count per face, and 3 + 3 + 3 + 3 = 12 face nodes in the last array.
    // Changing a face means changing its count as well.
    polyhedron->aiPolyhedronElementNodeCounts = Ints({4});
    polyhedron->aiPolyhedronFaceCounts = Ints({4});
    polyhedron->aiPolyhedronFaceNodeCounts = Ints({3, 3, 3, 3});
    polyhedron->aiPolyhedronFaceLocalNodes = Ints({0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3});
    Check(elements->AddElementGroup(polyhedron), "polyhedron");

    QMFxIndexedFaceSetBlock* faces = new QMFxIndexedFaceSetBlock(db, 1);
    blocks.emplace_back(faces);
    const int aiTriangle[] = {0, 1, 2};
    const int aiQuad[] = {0, 1, 2, 3};
    // Room for 2 polygons with 3 + 4 = 7 corners in total; adding a polygon means raising both
    // numbers.
    Check(faces->Allocate(2, 7, false) && faces->AddPolygon(aiTriangle, 3, -1) && faces->AddPolygon(aiQuad, 4, -1),
          "faces");

    QMFxGeometryBlock* geometry = new QMFxGeometryBlock(db, 1);
    blocks.emplace_back(geometry);
    geometry->SetGeometryCountPerState(1);
    QMFxGeometryState* geometryState = new QMFxGeometryState(0, 1);
    // State 0 is the state that the results, the transformations and the precomputed items below
    // refer to as well. Parts 1 and 2 are described again in the geometry info block.
    geometryState->AddPart(0, QMFxGeometryPart(1, 1, QMFX_ELEMENTS));
    geometryState->AddPart(0, QMFxGeometryPart(2, 1, QMFX_INDEXED_FACE_SET));
    Check(geometry->AddState(geometryState), "geometry");

    QMFxStateInfoBlock* states = new QMFxStateInfoBlock(db, 1);
    blocks.emplace_back(states);
    QMFxStateInfo* state = new QMFxStateInfo;
    state->m_iID = 0;
    state->m_sName = QMString(L"Step 1");
    state->m_fRefValue = 0.5f;
    state->m_aiVisibleSetIDs = Ints({1});
    state->m_aiPartFlags = Ints({1, 0});
    states->AddStateInfo(state);
    // A second state with the group flag set, so that both kinds of state are in the data.
    QMFxStateInfo* group = new QMFxStateInfo;
    group->m_iID = 1;
    group->m_bGroup = true;
    states->AddStateInfo(group);

    QMFxGeometryInfoBlock* geometryInfo = new QMFxGeometryInfoBlock(db, 1);
    blocks.emplace_back(geometryInfo);
    geometryInfo->SetGeometryCountPerState(1);
    QMFxGeometryInfo info;
    info.AddPartInfo(1, -1, QMString(L"Part 1"), false);
    info.AddPartInfo(2, 1, QMString(L"Support"), true);
    geometryInfo->SetGeometryInfo(0, info);

    const float afValues[] = {1.f, 2.f, 3.f, 4.f};
    QMFxResultValuesBlock* scalars = new QMFxResultValuesBlock(db, 1);
    blocks.emplace_back(scalars);
    scalars->SetMapToBlockID(1);
    Check(scalars->SetValues(afValues, 4, aiNodeIDs), "scalars");
    QMFxResultValuesBlock* vectors = new QMFxResultValuesBlock(db, 2);
    blocks.emplace_back(vectors);
    // SetValues only receives the number of items, so the dimension is set first: 4 items of 3
    // values take up the 12 floats of afNodes. This block passes no IDs, while the scalar block
    // passes the node IDs, so both forms get written.
    vectors->SetNumDimensions(3);
    Check(vectors->SetValues(afNodes, 4, nullptr), "vectors");

    QMFxResultBlock* result = new QMFxResultBlock(db, 1);
    blocks.emplace_back(result);
    result->SetName(QMString(L"Stress"));
    result->AddAttribute(QMString(L"Unit"), QMString(L"MPa"));
    QMFxResultState* resultState = new QMFxResultState;
    resultState->m_iStateID = 0;
    // The scalar and the vector values block written above.
    resultState->m_aiBlockIDs = Ints({1, 2});
    Check(result->AddState(resultState), "result");

    // Gets a block to map to but no values.
    QMFxTransformationResultValuesBlock* transformation = new QMFxTransformationResultValuesBlock(db, 1);
    blocks.emplace_back(transformation);
    transformation->SetMapToBlockID(1);
    QMFxTransformationResultsBlock* transformations = new QMFxTransformationResultsBlock(db, 1);
    blocks.emplace_back(transformations);
    transformations->SetName(QMString(L"Motion"));
    QMFxResultState* transformationState = new QMFxResultState;
    transformationState->m_iStateID = 0;
    transformationState->m_aiBlockIDs = Ints({1});
    Check(transformations->AddState(transformationState), "transformations");

    QMFxSetBlock* set = new QMFxSetBlock(db, 1);
    blocks.emplace_back(set);
    set->SetName(QMString(L"Set"));
    Check(set->AddItem(0, 1) && set->AddItem(2, 1), "set");

    QMFxCrossSectionsBlock* sections = new QMFxCrossSectionsBlock(db, 1);
    blocks.emplace_back(sections);
    QMFxCrossSectionData* section = new QMFxCrossSectionData;
    section->iType = 0;
    // Parameters and names are parallel arrays: 0.5 belongs to H and 0.25 to W.
    section->afParameters.Append(0.5f);
    section->afParameters.Append(0.25f);
    section->asParameterNames.Append(QMString(L"H"));
    section->asParameterNames.Append(QMString(L"W"));
    Check(sections->AddCrossSection(section) >= 0, "cross sections");

    QMFx2DPlotDataBlock* plot = new QMFx2DPlotDataBlock(db, 1);
    blocks.emplace_back(plot);
    plot->SetName(QMString(L"Force"));
    QMFx2DPlotVariable* variable = new QMFx2DPlotVariable;
    variable->iID = 1;
    variable->sName = QMString(L"Time");
    variable->afValues.Append(0.f);
    variable->afValues.Append(1.f);
    Check(plot->AddVariable(variable), "plot");

    QMFxPositionResultValuesBlock* positions = new QMFxPositionResultValuesBlock(db, 1);
    blocks.emplace_back(positions);
    positions->SetMapToBlockID(1);
    // The number of items is set before the positions and scalars are stored at index 0 and 1.
    positions->SetNumItems(2);
    Check(positions->SetPosition(0, QMVectorFloat(0.f, 1.f, 2.f), 0) &&
              positions->SetPosition(1, QMVectorFloat(3.f, 4.f, 5.f), 0) &&
              positions->SetScalarResult(0, 1.5f, 0) && positions->SetScalarResult(1, 2.5f, 0),
          "positions");

    QMFxPrecomputedItemBlock* item = new QMFxPrecomputedItemBlock(db, 1);
    blocks.emplace_back(item);
    item->SetItemType(QMFX_ITEM_CUTPLANE);
    QMFxPrecomputedItemState* itemState = State<QMFxPrecomputedItemState>(0, 10);
    itemState->iGridNodeBlockID = 1;
    itemState->iGridNumI = 2;
    Check(item->AddState(itemState), "item");

    QMFxPrecomputedCuttingPlaneBlock* plane = new QMFxPrecomputedCuttingPlaneBlock(db, 1);
    blocks.emplace_back(plane);
    plane->SetCuttingPlaneID(3);
    plane->SetGridSpacing(0.125);
    plane->SetDrawStyle(QMString(L"wireframe"));
    Check(plane->AddState(State<QMFxPrecomputedCuttingPlaneState>(0, 20)), "plane");

    QMFxPrecomputedIsosurfaceBlock* isosurface = new QMFxPrecomputedIsosurfaceBlock(db, 1);
    blocks.emplace_back(isosurface);
    isosurface->SetIsoValue(-12.5);
    Check(isosurface->AddState(State<QMFxPrecomputedIsosurfaceState>(0, 30)), "isosurface");

    QMFxPrecomputedIsovolumeBlock* isovolume = new QMFxPrecomputedIsovolumeBlock(db, 1);
    blocks.emplace_back(isovolume);
    isovolume->SetMinIsoValue(1.0);
    isovolume->SetMaxIsoValue(2.0);
    isovolume->SetTextureName(QMString(L"Rainbow"));
    Check(isovolume->AddState(State<QMFxPrecomputedIsovolumeState>(0, 40)), "isovolume");

    QMFxPrecomputedParticleTraceGroupBlock* traces = new QMFxPrecomputedParticleTraceGroupBlock(db, 1);
    blocks.emplace_back(traces);
    traces->SetGroupID(2);
    QMFxPrecomputedParticleTrace* trace = new QMFxPrecomputedParticleTrace;
    trace->iPositionsBlockID = 1;
    trace->iTimeStampsBlockID = 2;
    Check(traces->AddTrace(trace), "traces");

    // Writing starts only once every block is filled, and goes in the order of creation. A failure
    // reports the type of the block concerned.
    for (const std::unique_ptr<QMFxBlock>& block : blocks)
        if (!block->WriteToDatabase(db))
            Fail(block->GetBlockTypeName());
}

// The folder and the two file names have to match what BuildBase stores below Case001.
// Properties.xml is not mentioned here; ReadContainer forms its path from the folder of the case.
// DatabaseID 1 is the binary database.
qdl::ref<qdl::XmlDocument> CaseDocument()
{
    qdl::ref<qdl::XmlDocument> doc = qdl::XmlDocument::create();
    qdl::XmlElement* root = doc->createRootElement(qdl::String("Case"), 1, qdl::XmlDocument::namespaceUri());
    root->setAttribute(qdl::String("Name"), qdl::String("Load case"));
    root->setAttribute(qdl::String("DatabaseID"), 1);
    root->setAttribute(qdl::String("Folder"), qdl::String("Case001"));
    root->addChildElement(qdl::String("Snapshot"), qdl::String("Snapshot.jpeg"));
    root->addChildElement(qdl::String("Description"), qdl::String("Description.txt"));
    return doc;
}

// Stays unchanged once built. The position of a name in entries is the number that the first input
// byte selects.
struct Base {
    std::string bytes;
    std::vector<QMString> entries;  // every entry, sorted by name
};

// Writes the container to memory, copies the finished bytes out and opens it a second time to list
// the entries. The names thus have the form in which a reader finds them.
Base BuildBase()
{
    qdl::ref<QMFxZipMemFile> mem = new QMFxZipMemFile;
    {
        // The inner block ends the life of the writer before the bytes are taken from the memory
        // file.
        QMFxAccess access;
        access.SetCompression(0, 7, 65536, 65536);
        Check(access.Open(mem.p(), QM_ZIP_CREATE), "open");
        // A fixed time instead of the clock, so that the main document says the same in every run.
        const QMDateTime when{2024, 3, 7, 9, 5, 3, 0};
        qdl::ref<qdl::XmlDocument> main =
            QMFxAccess::CreateMainDocument(QMString(L"FuzzApp"), QMString(L"Zek"), QMFX_VENDOR_ID, &when);
        Check(main.notNull() && access.StoreMainDocument(*main), "main document");
        // Both rounds write the same blocks with the same IDs, so each block type is there for the
        // binary reader and for the text reader.
        for (const bool bAscii : {false, true}) {
            QMFxDatabase db(&access);
            db.SetAscii(bAscii);
            const int iID = bAscii ? 2 : 1;
            Check(db.Create(QMString(L"Model"), iID, QMString(L"model.inp"), 0, 0, QMString(L"Fuzz model")), "database");
            WriteBlocks(&db);
            if (!bAscii)
                Check(db.WriteTOC(), "table of contents");
        }
        qdl::ref<qdl::XmlDocument> caseDoc = CaseDocument();
        Check(access.AddCase(caseDoc.p(), false), "case");
        // The accented letter lies outside ASCII and the angle brackets look like markup, so text
        // handling has more to do than copy plain letters.
        Check(access.WriteDataString(QMString(L"Case001\\Description.txt"), QMString(L"Caf\u00e9 <b>")), "description");
        QMRGBImage image;
        image.SetSize(3, 2, true);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.SetPixel(x, y, QMByteColor(static_cast<unsigned char>(40 * x), static_cast<unsigned char>(90 * y), 7));
        Check(access.WriteImage(QMString(L"Case001\\Snapshot.jpeg"), image), "snapshot");
        // The same picture as the snapshot, stored raw. FuzzSeeds looks up this entry and the
        // snapshot by their exact names and aborts when one is gone.
        Check(access.WriteImage(QMString(L"Case001\\Textures\\PartTexture_A.raw"), image), "texture");
        qdl::PropertySetCollection properties;
        qdl::ref<qdl::PropertySet> set = new qdl::PropertySet(qdl::String("View"));
        set->setValue(qdl::String("zoom"), qdl::Variant(2.5));
        properties.addPropertySet(set.p());
        Check(access.WriteProperties(QMString(L"Case001\\Properties.xml"), properties), "properties");
        // Has to come before the bytes are copied, because a zip file ends with its directory of
        // entries.
        Check(access.Close(), "close");
    }
    Base base;
    const zipkit::ZipMemFile& file = mem->GetMemFile();
    base.bytes.assign(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
    QMFxAccess reader;
    Check(reader.Open(mem.p(), QM_ZIP_READ_ONLY), "reopen");
    QMStringArray names;
    Check(reader.FindFiles(QMString(L""), true, &names), "listing");
    for (int i = 0; i < names.GetNumItems(); ++i)
        base.entries.push_back(names[i]);
    // Sorting makes the number of an entry independent of its place in the archive. Adding,
    // removing or renaming an entry still shifts the numbers after it, so saved inputs may then
    // pick another entry and the seeds should be written anew.
    std::sort(base.entries.begin(), base.entries.end(),
              [](const QMString& a, const QMString& b) { return QMToQdlString(a) < QMToQdlString(b); });
    // FuzzPicked divides by the number of entries, so none would be a division by zero, and each
    // number has to fit into the single byte that FuzzSeeds puts in front.
    if (base.entries.empty() || base.entries.size() > 255)
        Fail("entry count");
    return base;
}

// Built on the first call and then shared by all inputs. As a local static it is not built during
// program start-up but after QuietFramework has set the assertion action and logging.
const Base& TheBase()
{
    static const Base base = BuildBase();
    return base;
}

// The part of the entry name below its database folder, or empty.
QMString BelowFolder(const QMString& sEntry, const QMString& sFolder)
{
    const std::string entry = QMToQdlString(sEntry).toStdString();
    // The separator is part of the comparison, so that folder Database001 does not claim an entry
    // of a folder named Database0010. For Database001\A the result is A.
    const std::string folder = QMToQdlString(sFolder).toStdString() + "\\";
    if (entry.compare(0, folder.size(), folder) != 0)
        return QMString(L"");
    return QMString(entry.substr(folder.size()).c_str());
}

// Compares UTF-16 units and respects case. An empty prefix matches everything, and a string
// shorter than the prefix does not match.
bool StartsWith(const QMString& s, const QMString& prefix)
{
    const std::u16string a = QMToQdlString(s).toStdU16String(), b = QMToQdlString(prefix).toStdU16String();
    return a.compare(0, b.size(), b) == 0;
}

// Parses the database and reads its blocks: those whose entries begin with
// sBelow (the picked entry below the folder), or all when it is none of theirs.
void ReadDatabase(QMFxAccess& access, const QMFxInfoDatabase& info, const QMString& sBelow)
{
    QMFxDatabase db(&access);
    if (!db.Parse(info.sFilename, nullptr))
        return;
    std::vector<QMFxBlock*> picked, all;
    for (int iType = 0; iType < QMFX_NUM_BLOCK_TYPES; ++iType) {
        // The counts come from data that the input may have replaced, so at most 8 blocks per type
        // are read, which bounds the work for one input. A count of zero or less skips the type.
        const int n = std::min(db.GetNumBlocks(iType), 8);
        for (int i = 0; i < n; ++i) {
            QMFxBlock* block = db.GetBlock(iType, i);
            if (!block)
                continue;
            all.push_back(block);
            // A prefix test can pick several blocks: a base name ending in 1 also matches an entry
            // whose number there is 10.
            if (!sBelow.IsEmpty() && StartsWith(sBelow, block->GetBaseName()))
                picked.push_back(block);
        }
    }
    // With nothing picked, as when the replaced entry is the table of contents, all listed blocks
    // are read, since any of them may be affected.
    for (QMFxBlock* block : picked.empty() ? all : picked) {
        if (block->ReadBlock()) {
            // What the model is built from.
            if (QMFxElementBlock* elements = dynamic_cast<QMFxElementBlock*>(block))
                qdl::ref<QMDataFEMElements> created(elements->CreateFEMElements());
            // The created object is dropped at once; building it from the data just read is what
            // gets exercised. A block whose ReadBlock fails is not built from.
            if (QMFxIndexedFaceSetBlock* faces = dynamic_cast<QMFxIndexedFaceSetBlock*>(block))
                std::unique_ptr<QMIFS> created(faces->CreateIFS());
        }
        // Also runs after a failed read, which may have left some data behind. Releasing here
        // keeps the data of one block from piling up on that of the next.
        block->ReleaseData();
    }
    (void)db.GetGeometryBlock();
    QMResultID resultID;
    (void)db.FindResultBlock(1, resultID);
    (void)db.FindTransformationResultsBlock(1);

    // The picked entry through the typed readers of the database.
    const QMString& sName = sBelow;
    if (sName.IsEmpty())
        return;
    // The same bytes are read as every type in turn, whatever the entry really holds. A refusal is
    // a normal outcome, so the results are not looked at.
    QMIntArray ints;
    QMFloatArray floats;
    QMVectorFloatArray vectors;
    QMUbyteArray bytes;
    db.ReadDataInt(sName, &ints, 4);
    db.ReadDataFloat(sName, &floats, 4);
    db.ReadDataVector(sName, &vectors, 4);
    db.ReadDataTensor(sName, &floats, 1);
    db.ReadData(sName, &bytes, 16);
}

// Only a failed Open ends the read early. The other results are ignored or merely skip one item,
// so a damaged main document does not keep the later readers from running.
void ReadContainer(QMFxZipMemFile* mem, const QMString& sPicked)
{
    QMFxAccess access;
    if (!access.Open(mem, QM_ZIP_READ_ONLY))
        return;
    qdl::ref<qdl::XmlDocument> main = qdl::XmlDocument::create();
    access.ReadAndValidateMainDocumentFile(main.p());
    int iVendorID = 0;
    QMString sVendor, sApplication;
    access.GetVendorInfo(&iVendorID, &sVendor, &sApplication);
    QMDateTime when{};
    bool bValid = false;
    access.GetExportDateTime(&when, &bValid);
    bool bDisplayOnly = false;
    access.IsDisplayModelOnly(&bDisplayOnly);
    QMString sSignature;
    access.ReadDigitalSignature(&sSignature);

    int iNumCases = 0;
    if (access.GetNumCases(&iNumCases)) {
        // The number of cases may come from replaced data, so at most 4 are read; the databases
        // below have the same limit.
        for (int i = 0; i < std::min(iNumCases, 4); ++i) {
            QMFxInfoCase info;
            if (!access.GetCaseByIndex(i, &info))
                continue;
            QMRGBImage image;
            access.GetCaseSnapshot(info.iID, &image);
            QMString sDescription;
            access.GetCaseDescription(info.iID, &sDescription);
            qdl::PropertySetCollection properties;
            access.ReadProperties(info.sFolder + QMFxAccess::PathSeparator() + QMString(L"Properties.xml"), &properties);
        }
    }
    int iNumDatabases = 0;
    if (access.GetNumDatabases(&iNumDatabases)) {
        for (int i = 0; i < std::min(iNumDatabases, 4); ++i) {
            QMFxInfoDatabase info;
            if (!access.GetDatabaseByIndex(i, &info))
                continue;
            // Only the database of the picked entry, or all for an entry of none.
            const QMString sBelow = BelowFolder(sPicked, info.sFolder);
            // An entry below a database folder leads to that database alone, and the main document
            // QMF.xml to each one, since it can affect them all. Any other entry, such as the
            // snapshot, parses no database, which keeps those inputs fast.
            if (!sBelow.IsEmpty() || QMToQdlString(sPicked) == qdl::String("QMF.xml"))
                ReadDatabase(access, info, sBelow);
        }
    }

    // The picked entry through the typed readers of the container.
    QMIntArray ints;
    // These readers run for every pick and, like those in ReadDatabase, get entries of the wrong
    // kind most of the time.
    QMFloatArray floats;
    QMVectorFloatArray vectors;
    QMUbyteArray bytes;
    QMString text;
    QMRGBImage image;
    access.ReadDataInt(sPicked, &ints);
    access.ReadDataFloat(sPicked, &floats);
    access.ReadDataVectorFloat(sPicked, &vectors);
    access.ReadData(sPicked, &bytes);
    access.ReadDataString(sPicked, &text);
    access.ReadImage(sPicked, &image);
    access.Close();
}

// The base container with the entry's bytes replaced.
qdl::ref<QMFxZipMemFile> Replaced(const QMString& sEntry, const uint8_t* data, size_t size)
{
    const Base& base = TheBase();
    qdl::ref<QMFxZipMemFile> mem = new QMFxZipMemFile;
    // Each input works on its own copy of the base bytes, so no input sees the changes of an
    // earlier one.
    mem->GetMemFile().Write(base.bytes.data(), base.bytes.size());
    QMFxAccess access;
    access.SetCompression(0, 7, 65536, 65536);
    // Append mode keeps the other entries. The bytes are stored raw without being interpreted, so
    // a failure here means the harness is broken, not that the input is bad, and aborts. An input
    // of one byte gives size 0 and an empty entry.
    if (!access.Open(mem.p(), QM_ZIP_APPEND) ||
        !access.WriteDataRaw(sEntry, data, static_cast<unsigned int>(size), true) || !access.Close())
        Fail("replacing an entry");
    return mem;
}

} // namespace

namespace qmfxfuzz {

// Each seed is the number of an entry followed by the unchanged bytes of that entry, so running it
// puts back what the base already holds. The bombs at the end keep this layout with contents of
// their own.
Seeds FuzzSeeds()
{
    const Base& base = TheBase();
    qdl::ref<QMFxZipMemFile> mem = new QMFxZipMemFile;
    mem->GetMemFile().Write(base.bytes.data(), base.bytes.size());
    QMFxAccess access;
    Check(access.Open(mem.p(), QM_ZIP_READ_ONLY), "seeds");
    Seeds seeds;
    for (size_t i = 0; i < base.entries.size(); ++i) {
        QMFxZipRawData raw;
        Check(access.ReadDataRaw(base.entries[i], &raw), "seed entry");
        std::string seed(1, static_cast<char>(i));
        // Appended with its length, since binary entries can contain zero bytes.
        seed.append(reinterpret_cast<const char*>(raw.GetData()), raw.GetNumBytes());
        std::string name = QMToQdlString(base.entries[i]).toStdString();
        // WriteSeedsWhenAsked joins this name to the folder as a plain file name, so
        // Case001\Description.txt becomes Case001_Description.txt and needs no subfolder.
        std::replace(name.begin(), name.end(), '\\', '_');
        seeds.emplace_back(name, seed);
    }
    // Small bombs: entries that hold or declare far more than their kind allows.
    auto picked = [&](const wchar_t* szEntry) {
        // Finds the number by name, because a fixed one would go wrong as soon as the list of
        // entries changes.
        const auto at = std::find(base.entries.begin(), base.entries.end(), QMString(szEntry));
        if (at == base.entries.end())
            Fail("seed entry of a bomb");
        return std::string(1, static_cast<char>(at - base.entries.begin()));
    };
    // Lowest byte first on every machine: 30000 is 0x7530 and becomes 30 75 00 00.
    auto int32 = [](std::uint32_t u) {
        return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 24)};
    };
    const std::string texture = picked(L"Case001\\Textures\\PartTexture_A.raw");
    // The header and the 3 x 2 x 3 = 18 colour bytes are complete; the 60000 zero bytes after them
    // are surplus.
    seeds.emplace_back("bomb_texture_padded", texture + int32(3) + int32(2) + std::string(18, 'x') + std::string(60000, '\0'));
    // Declares 900 million pixels, at three bytes each 2.7 billion bytes and more than a signed
    // 32-bit number holds, with only 64 bytes behind them.
    seeds.emplace_back("bomb_texture_size", texture + int32(30000) + int32(30000) + std::string(64, 'x'));
    QMFxZipRawData snapshot;
    Check(access.ReadDataRaw(QMString(L"Case001\\Snapshot.jpeg"), &snapshot), "snapshot seed");
    std::string jpeg(reinterpret_cast<const char*>(snapshot.GetData()), snapshot.GetNumBytes());
    // FF C0 starts the frame header of a baseline JPEG. Two bytes of length and one of precision
    // follow, then height and width with two bytes each, so the sizes are at offsets 5 to 8. The
    // check against offset 9 makes sure that all four bytes exist before they are replaced.
    const std::size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos || sof + 9 > jpeg.size())
        Fail("frame header of the snapshot");
    jpeg.replace(sof + 5, 4, "\xFD\xE8\xFD\xE8");  // 65000 x 65000
    seeds.emplace_back("bomb_snapshot_size", picked(L"Case001\\Snapshot.jpeg") + jpeg);
    // The closing zero byte comes after 65000 spaces, so the text is long but properly ended.
    seeds.emplace_back("bomb_description", picked(L"Case001\\Description.txt") + std::string(65000, ' ') + '\0');
    return seeds;
}

// The remainder makes every byte value valid: with 40 entries, 43 picks entry 3. The numbers in
// the seeds are below the count and pick their own entry. The reference in mem keeps the container
// alive while it is read.
void FuzzPicked(uint8_t pick, const uint8_t* data, size_t size)
{
    const Base& base = TheBase();
    const QMString& sEntry = base.entries[pick % base.entries.size()];
    qdl::ref<QMFxZipMemFile> mem = Replaced(sEntry, data, size);
    ReadContainer(mem.p(), sEntry);
}

} // namespace qmfxfuzz

// Supplies both libFuzzer entry points. The initializer writes the seeds and exits when asked to,
// before any input runs; an empty input has no byte to pick with and is skipped.
QMFX_FUZZ_PICKED_TARGET()
