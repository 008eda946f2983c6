// Writes the model of a small meshed bracket with two load states into QMFx
// files (one with binary data entries, signed, one with text entries), then
// opens each file again and lists what it holds.
//
// Usage: qmfx_write_read [output.qmfx]   (default: bracket.qmfx)
// The text form is written beside it, with "_text" before the extension.

#include "zekCoreComponent.h"
#include "zekInitializationOptions.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"
#include "zekqmfxStateInfoBlock.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using namespace zek::qmfx;

namespace {

const int kNodeBlockId = 1;
const int kSolidBlockId = 1;
const int kSkinBlockId = 2;
const int kFirstNodeId = 1001;

// The bracket: a 2 x 2 x 1 block of hexahedrons, a layer of wedges above it,
// a cap of four pyramids, and a skin of shells, triangles, beams and a point.
struct Bracket {
    std::vector<float> coordinates;
    std::vector<int> nodeIds;

    // Node id of grid point (i, j, k), i and j in 0..2, k in 0..2; the apex
    // of the cap follows the grid.
    static int grid(int i, int j, int k) { return kFirstNodeId + k * 9 + j * 3 + i; }
    static int apex() { return kFirstNodeId + 27; }

    Bracket()
    {
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) add(grid(i, j, k), 10.0f * i, 10.0f * j, 5.0f * k);
        add(apex(), 10.0f, 10.0f, 15.0f);
    }

    void add(int id, float x, float y, float z)
    {
        nodeIds.push_back(id);
        coordinates.insert(coordinates.end(), {x, y, z});
    }
};

void check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("failed: ") + what);
}

void writeModel(Database& database)
{
    const Bracket bracket;
    NodeBlock nodes(kNodeBlockId, true);
    check(nodes.setNodes(bracket.coordinates, bracket.nodeIds), "nodes");
    check(database.writeBlock(&nodes), "write nodes");

    ElementBlock solid(kSolidBlockId, true, true);
    solid.setNodeBlockId(kNodeBlockId);
    std::vector<int> hexahedrons, pentahedrons, pyramids;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const auto g = Bracket::grid;
            hexahedrons.insert(hexahedrons.end(), {g(i, j, 0), g(i + 1, j, 0), g(i + 1, j + 1, 0), g(i, j + 1, 0),
                                                   g(i, j, 1), g(i + 1, j, 1), g(i + 1, j + 1, 1), g(i, j + 1, 1)});
            // Each upper cell split along its diagonal into two wedges.
            pentahedrons.insert(pentahedrons.end(), {g(i, j, 1), g(i + 1, j, 1), g(i + 1, j + 1, 1),
                                                     g(i, j, 2), g(i + 1, j, 2), g(i + 1, j + 1, 2)});
            pentahedrons.insert(pentahedrons.end(), {g(i, j, 1), g(i + 1, j + 1, 1), g(i, j + 1, 1),
                                                     g(i, j, 2), g(i + 1, j + 1, 2), g(i, j + 1, 2)});
            pyramids.insert(pyramids.end(),
                            {g(i, j, 2), g(i + 1, j, 2), g(i + 1, j + 1, 2), g(i, j + 1, 2), Bracket::apex()});
        }
    }
    check(solid.addElements(ElementBlock::HEXAHEDRONS, hexahedrons, {1, 2, 3, 4}), "hexahedrons");
    check(solid.addElements(ElementBlock::PENTAHEDRONS, pentahedrons, {5, 6, 7, 8, 9, 10, 11, 12}), "pentahedrons");
    check(solid.addElements(ElementBlock::PYRAMIDS, pyramids, {13, 14, 15, 16}), "pyramids");
    check(database.writeBlock(&solid), "write solid elements");

    ElementBlock skin(kSkinBlockId, true, true);
    skin.setNodeBlockId(kNodeBlockId);
    const auto g = Bracket::grid;
    // Shells on the face y = 0, triangles on the face x = 0 of the wedge
    // layer, beams up the edge x = y = 20, a point at the apex.
    skin.setElements({ElementBlock::QUADS, ElementBlock::QUADS, ElementBlock::TRIANGLES, ElementBlock::TRIANGLES,
                      ElementBlock::BEAMS, ElementBlock::BEAMS, ElementBlock::POINTS},
                     {g(0, 0, 0), g(1, 0, 0), g(1, 0, 1), g(0, 0, 1), g(1, 0, 0), g(2, 0, 0), g(2, 0, 1), g(1, 0, 1),
                      g(0, 0, 1), g(0, 1, 1), g(0, 1, 2), g(0, 1, 1), g(0, 2, 2), g(0, 1, 2), g(2, 2, 0), g(2, 2, 1),
                      g(2, 2, 1), g(2, 2, 2), Bracket::apex()},
                     {101, 102, 103, 104, 105, 106, 107});
    check(skin.elementCount() == 7, "skin elements");
    check(database.writeBlock(&skin), "write skin elements");

    // One geometry with both parts, in each of the two states.
    GeometryBlock geometry(1);
    for (int stateId : {1, 2})
        check(geometry.setElementBlocksForState(0, {kSolidBlockId, kSkinBlockId}, stateId, {1, 2}), "geometry");
    check(database.writeBlock(&geometry), "write geometry");

    GeometryInfoBlock geometryInfo(1);
    geometryInfo.addPartInfo(0, 1, "Bracket solid");
    geometryInfo.addPartInfo(0, 2, "Bracket skin");
    check(database.writeBlock(&geometryInfo), "write geometry info");

    StateInfoBlock states;
    check(states.addStateInfo(1, "Unloaded", 0.0f, StateInfoBlock::TIME), "state 1");
    check(states.addStateInfo(2, "Full load", 1.5f, StateInfoBlock::TIME), "state 2");
    check(states.addGroupInfo(10, "Load steps", {1, 2}), "state group");
    check(database.writeBlock(&states), "write state info");
}

void writeFile(const std::string& path, bool binary)
{
    File file;
    FileSettings settings;
    settings.binary = binary;
    settings.createDigitalSignature = binary;
    settings.compressionLevel = 6;
    settings.vendorName = "Varnok";
    settings.applicationName = "qmfx_write_read example";
    check(file.create(zek::Str(path.c_str()), settings), "create");
    Database database(&file, "Bracket", 0, Database::SIMULATION_TYPE_STRUCTURAL, Database::SOLUTION_TYPE_STATIC,
                      "Meshed bracket under a static load");
    writeModel(database);
    check(file.close(), "close");
    std::printf("Wrote %s (%s data entries)\n", path.c_str(), binary ? "binary" : "text");
}

const char* typeName(Block::BlockType type)
{
    static const char* const names[] = {"nodes", "elements", "geometry", "geometry info", "result", "result values",
                                        "transformation result", "transformation result values", "state info", "set"};
    return type >= Block::NODES && type <= Block::SET ? names[type] : "?";
}

const char* elementTypeName(ElementBlock::ElementType type)
{
    static const char* const names[] = {"points", "beams", "beams_3", "triangles", "triangles_6", "quads",
                                        "quads_8", "quads_9", "pyramids", "pyramids_13", "tetrahedrons",
                                        "tetrahedrons_10", "hexahedrons", "hexahedrons_20", "pentahedrons",
                                        "pentahedrons_15", "polyhedrons", "unknown"};
    return type >= ElementBlock::POINTS && type <= ElementBlock::UNKNOWN_ELEMENT ? names[type] : "?";
}

void listBlock(Block* block)
{
    if (NodeBlock* nodes = dynamic_cast<NodeBlock*>(block)) {
        const std::vector<int> ids = nodes->nodeIds();
        std::printf("      %zu nodes, ids %d..%d\n", nodes->nodeCount(), ids.empty() ? -1 : ids.front(),
                    ids.empty() ? -1 : ids.back());
    } else if (ElementBlock* elements = dynamic_cast<ElementBlock*>(block)) {
        std::printf("      %zu elements on node block %d:", elements->elementCount(), elements->nodeBlockId());
        for (size_t g = 0; g < elements->elementGroupCount(); ++g)
            std::printf(" %zu %s", elements->elementGroupElementCount(g),
                        elementTypeName(elements->elementGroupType(g)));
        std::printf("\n");
    } else if (GeometryBlock* geometry = dynamic_cast<GeometryBlock*>(block)) {
        for (size_t s = 0; s < geometry->stateCount(); ++s) {
            std::printf("      state index %zu: element blocks", s);
            for (int id : geometry->elementBlockIds(0, s)) std::printf(" %d", id);
            std::printf("\n");
        }
    } else if (GeometryInfoBlock* info = dynamic_cast<GeometryInfoBlock*>(block)) {
        for (size_t p = 0; p < info->partCount(0); ++p)
            std::printf("      part %d \"%s\"\n", info->partId(0, p), info->partName(0, p).toStdString().c_str());
    } else if (StateInfoBlock* states = dynamic_cast<StateInfoBlock*>(block)) {
        for (size_t s = 0; s < states->stateCount(); ++s)
            std::printf("      state %d \"%s\" at %g\n", states->stateId(s),
                        states->stateName(s).toStdString().c_str(), states->stateReferenceValue(s));
        for (size_t g = 0; g < states->groupCount(); ++g)
            std::printf("      group %d \"%s\" of %zu states\n", states->groupId(g),
                        states->groupName(g).toStdString().c_str(), states->groupStateIds(g).size());
    }
}

void listFile(const std::string& path)
{
    File file;
    check(file.open(zek::Str(path.c_str())), "open");
    std::printf("%s:\n", path.c_str());
    for (size_t d = 0; d < file.databaseCount(); ++d) {
        Database* database = file.database(d);
        if (!database) continue;
        std::printf("  database %d \"%s\"\n", database->id(), database->name().toStdString().c_str());
        for (int t = Block::NODES; t <= Block::SET; ++t) {
            const Block::BlockType type = static_cast<Block::BlockType>(t);
            const size_t count = database->blockCount(type);
            for (size_t i = 0; i < count; ++i) {
                const zek::PtrRef<Block> block = database->blockByIndex(type, i);
                check(block.notNull(), "read block");
                std::printf("    %s block %d\n", typeName(type), block->blockId());
                listBlock(block.get());
            }
        }
    }
    check(file.close(), "close after reading");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "bracket.qmfx";
    const size_t dot = path.rfind('.');
    const std::string textPath =
        (dot == std::string::npos ? path : path.substr(0, dot)) + "_text" + (dot == std::string::npos ? "" : path.substr(dot));
    try {
        // A failed precondition anywhere throws std::logic_error.
        zek::InitializationOptions options;
        options.setFailedAssertAction(zek::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
        const zek::PtrRef<zek::Instance> instance = zek::CoreComponent::initialize(options);
        check(QMFxComponent::initialize(instance.get()), "component start-up");
        std::printf("QMFx component %s\n", QMFxComponent::versionString().toStdString().c_str());

        writeFile(path, true);
        writeFile(textPath, false);
        listFile(path);
        listFile(textPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qmfx_write_read: %s\n", e.what());
        return 1;
    }
    return 0;
}
