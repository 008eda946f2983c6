// Writes the model of a small meshed bracket with two load states and its
// results into QMFx files (one with binary data entries, signed, one with text
// entries), then opens each file again and lists what it holds.
//
// The file holds the mesh (nodes, solid and skin elements, a geometry over
// both states, part names, state infos), four results (temperature,
// displacement, reaction force, stress) with values for each state, a
// transformation of the skin, a set of the clamped elements, a case with view
// properties, a texture image and a snapshot, and a user text file.
//
// Usage: qmfx_write_read [output.qmfx]   (default: bracket.qmfx)
// The text form is written beside it, with "_text" before the extension.
//        qmfx_write_read --list FILE
// only opens FILE and lists it without the contents of the blocks: the form the
// Python twin prints too, so that both readers can be compared on any file.

#include "zekCoreComponent.h"
#include "zekImage.h"
#include "zekInitializationOptions.h"
#include "zekMat4d.h"
#include "zekPropertySet.h"
#include "zekPropertySetCollection.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxQMFxComponent.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxSetItemGroup.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zek::qmfx;

namespace {

// Builds a small model in memory, writes it block by block through a Database into a File, and
// reads it back through the same library to print it. Bracket supplies the node ids and
// coordinates that writeMesh and writeResults share; blocks refer to each other by the ids set
// here, so a changed id must change on both sides. On the reading side listFile walks databases,
// cases and user files, and listBlock picks the printout by the block's class. A failed step
// throws in check and ends the run in main's handler.
const int kNodeBlockId = 1;
const int kSolidBlockId = 1;
const int kSkinBlockId = 2;
const int kFirstNodeId = 1001;
const int kStateIds[] = {1, 2};

// The bracket: a 2 x 2 x 1 block of hexahedrons, a layer of wedges above it,
// a cap of four pyramids, and a skin of shells, triangles, beams and a point.
struct Bracket {
    // Three floats per node, in the same order as nodeIds: node n has its x at 3 n and its z at 3
    // n + 2.
    std::vector<float> coordinates;
    std::vector<int> nodeIds;

    // Node id of grid point (i, j, k), i and j in 0..2, k in 0..2; the apex
    // of the cap follows the grid.
    static int grid(int i, int j, int k) { return kFirstNodeId + k * 9 + j * 3 + i; }
    // The grid takes 27 ids, 1001 to 1027, so the apex gets 1028.
    static int apex() { return kFirstNodeId + 27; }

    // The loops run in the order grid() counts, i fastest, so the node at position n has id 1001 +
    // n. Grid point (2, 1, 0) gets id 1006, position 5 and the coordinates (20, 10, 0). The result
    // values rely on this order where they are given without ids.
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

    size_t nodeCount() const { return nodeIds.size(); }
    // Takes a position in the list, not a node id; an id such as 1001 would read past the end.
    double x(size_t node) const { return coordinates[3 * node]; }
    double z(size_t node) const { return coordinates[3 * node + 2]; }
};

// Turns a false return into an exception, so that a writer stops at its first failed call and main
// prints which one it was.
void check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("failed: ") + what);
}

// Writes the nodes first, then the two element blocks on them, then the blocks that group, name
// and order these. Each block is a local object, filled completely before writeBlock gets it.
void writeMesh(Database& database, const Bracket& bracket)
{
    NodeBlock nodes(kNodeBlockId, true);
    check(nodes.setNodes(bracket.coordinates, bracket.nodeIds), "nodes");
    check(database.writeBlock(&nodes), "write nodes");

    ElementBlock solid(kSolidBlockId, true, true);
    solid.setNodeBlockId(kNodeBlockId);
    // Collected per element type, because addElements takes one type at a time with its
    // connectivity and its element ids. The entries are node ids from grid(), not positions.
    std::vector<int> hexahedrons, pentahedrons, pyramids;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const auto g = Bracket::grid;
            // Lower face first, then the upper one in the same turn. Cell (0, 0) gives 1001, 1002,
            // 1005, 1004 and, one layer up, 1010, 1011, 1014, 1013.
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
    // The ids follow the order of the cells, i fastest, and run on over the three types up to 16.
    // Cell (1, 0) is the second one: hexahedron 2, wedges 7 and 8, pyramid 14. The stress values
    // and the set name these ids again.
    check(solid.addElements(ElementBlock::HEXAHEDRONS, hexahedrons, {1, 2, 3, 4}), "hexahedrons");
    check(solid.addElements(ElementBlock::PENTAHEDRONS, pentahedrons, {5, 6, 7, 8, 9, 10, 11, 12}), "pentahedrons");
    check(solid.addElements(ElementBlock::PYRAMIDS, pyramids, {13, 14, 15, 16}), "pyramids");
    check(database.writeBlock(&solid), "write solid elements");

    // Unlike the solid block, this one takes a list of types and one connectivity for all of them,
    // cut by the node count of each type: 2 x 4 + 2 x 3 + 2 x 2 + 1 = 19 node ids for 7 elements.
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
    // The count shows whether the mixed list was taken as meant: two shells, two triangles, two
    // beams and one point.
    check(skin.elementCount() == 7, "skin elements");
    check(database.writeBlock(&skin), "write skin elements");

    // One geometry with both parts, in each of the two states.
    GeometryBlock geometry(1);
    // The part ids 1 and 2 pair up by position with the solid and the skin block. The mesh does
    // not change between the states, so both list the same blocks.
    for (int stateId : kStateIds)
        check(geometry.setElementBlocksForState(0, {kSolidBlockId, kSkinBlockId}, stateId, {1, 2}), "geometry");
    check(database.writeBlock(&geometry), "write geometry");

    GeometryInfoBlock geometryInfo(1);
    // The names are tied to the parts by geometry index 0 and the part ids used in the geometry
    // block above.
    geometryInfo.addPartInfo(0, 1, "Bracket solid");
    geometryInfo.addPartInfo(0, 2, "Bracket skin");
    check(database.writeBlock(&geometryInfo), "write geometry info");

    // These state ids are the ones in kStateIds, under which the geometry and the results are
    // filed.
    StateInfoBlock states;
    check(states.addStateInfo(1, "Unloaded", 0.0f, StateInfoBlock::TIME), "state 1");
    check(states.addStateInfo(2, "Full load", 1.5f, StateInfoBlock::TIME), "state 2");
    check(states.addGroupInfo(10, "Load steps", {1, 2}), "state group");
    check(database.writeBlock(&states), "write state info");
}

// Results: result block n lists, for each state s, the values block 10 n + s.
// The bracket is clamped at z = 0 and pushed along x at its top; the load
// factor is 0 in the unloaded state and 1 at full load.
enum ResultId { TEMPERATURE = 1, DISPLACEMENT = 2, REACTION_FORCE = 3, STRESS = 4 };

// Unique as long as state ids stay below 10: stress in state 2 gets 42, while a state 10 of result
// 1 would collide with state 0 of result 2.
int valuesBlockId(int resultId, int stateId) { return 10 * resultId + stateId; }

// Writes only the head of a result: its name, its unit and the ids of its values blocks. The
// blocks behind these ids are written later by writeResults, and both sides take the id from
// valuesBlockId, so they must agree on result and state.
void writeResult(Database& database, int resultId, ResultBlock::ResultType type, ResultBlock::ResultMapping mapping,
                 const char* name, const char* unit)
{
    ResultBlock result(resultId, type, mapping);
    result.setName(name);
    result.setResultId(resultId);
    result.addAttribute("unit", unit);
    // The displacements are tiny beside the part: the apex moves 0.09 mm along x at full load,
    // which a factor of 50 turns into 4.5 mm.
    if (type == ResultBlock::DISPLACEMENT) result.setDefaultDisplacementScaleFactor(50.0f);
    for (int stateId : kStateIds)
        check(result.addResultValuesBlock(valuesBlockId(resultId, stateId), stateId), "result state");
    check(database.writeBlock(&result), "write result");
}

// Writes the four heads first and then, state by state, one values block for each of them. Each
// block must be given its target before it is written, and the type and mapping in its head must
// fit the values here: a scalar per node, vectors per node, a tensor per element.
void writeResults(Database& database, const Bracket& bracket)
{
    writeResult(database, TEMPERATURE, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING, "Temperature", "degC");
    writeResult(database, DISPLACEMENT, ResultBlock::DISPLACEMENT, ResultBlock::NODE_MAPPING, "Displacement", "mm");
    writeResult(database, REACTION_FORCE, ResultBlock::VECTOR, ResultBlock::NODE_MAPPING, "Reaction force", "N");
    writeResult(database, STRESS, ResultBlock::TENSOR, ResultBlock::ELEMENT_MAPPING, "Stress", "MPa");

    for (int stateId : kStateIds) {
        const double load = stateId == 1 ? 0.0 : 1.0;

        // One value per node, in node order.
        ResultValuesBlock temperature(valuesBlockId(TEMPERATURE, stateId), ResultValuesBlock::SCALAR1D, false);
        // The type is passed with the id because the id alone is not enough: the node block and
        // the solid element block both have id 1.
        check(temperature.setMapToBlockId(kNodeBlockId, Block::NODES), "temperature target");
        std::vector<float> t;
        // Without item ids a value belongs to the node at the same position. At full load the
        // clamped nodes stay at 20 and the apex at z = 15 reaches 20 + 2 x 15 = 50, the two ends
        // of the colour range in viewProperties.
        for (size_t n = 0; n < bracket.nodeCount(); ++n) t.push_back(static_cast<float>(20.0 + load * 2.0 * bracket.z(n)));
        check(temperature.setResultValues(t), "temperature values");
        check(database.writeBlock(&temperature), "write temperature");

        // Filled one node at a time into reserved room.
        ResultValuesBlock displacement(valuesBlockId(DISPLACEMENT, stateId), ResultValuesBlock::VECTOR3D, false);
        check(displacement.setMapToBlockId(kNodeBlockId, Block::NODES), "displacement target");
        // The room is for all nodes, and the loop below adds exactly one vector per node, in node
        // order.
        check(displacement.allocateResultValues(static_cast<int>(bracket.nodeCount())), "displacement room");
        for (size_t n = 0; n < bracket.nodeCount(); ++n) {
            const double x = bracket.x(n), z = bracket.z(n);
            // At the apex, x = 10 and z = 15, full load gives 0.0004 x 225 = 0.09 along x and
            // -0.0002 x 150 = -0.03 along z. In the unloaded state the negated load yields -0,
            // which printItem shows as 0.
            check(displacement.addResultValue3d(static_cast<float>(load * 0.0004 * z * z), 0.0f,
                                                static_cast<float>(-load * 0.0002 * x * z)),
                  "displacement value");
        }
        check(database.writeBlock(&displacement), "write displacement");

        // Only the clamped nodes carry a reaction force: values with node ids.
        ResultValuesBlock reaction(valuesBlockId(REACTION_FORCE, stateId), ResultValuesBlock::VECTOR3D, true);
        check(reaction.setMapToBlockId(kNodeBlockId, Block::NODES), "reaction target");
        std::vector<float> f;
        std::vector<int> clampedNodes;
        for (size_t n = 0; n < bracket.nodeCount(); ++n) {
            // An exact comparison works here because the lowest layer is computed as 5 times 0.
            // Nine nodes pass, ids 1001 to 1009.
            if (bracket.z(n) != 0.0) continue;
            // Three floats go in for each id below; the two lists must grow together, or values
            // and nodes no longer match.
            f.insert(f.end(), {static_cast<float>(-load * 125.0), 0.0f, 0.0f});
            clampedNodes.push_back(bracket.nodeIds[n]);
        }
        check(reaction.setResultValues(f, clampedNodes), "reaction values");
        check(database.writeBlock(&reaction), "write reaction force");

        // Six components per solid element, given by element id.
        ResultValuesBlock stress(valuesBlockId(STRESS, stateId), ResultValuesBlock::TENSOR6D, true);
        check(stress.setMapToBlockId(kSolidBlockId, Block::ELEMENTS), "stress target");
        std::vector<float> s;
        std::vector<int> elementIds;
        // The ids run over the 16 elements of the solid block, across its three types. At full
        // load the first component falls from 190 in element 1 to 40 in element 16.
        for (int e = 1; e <= 16; ++e) {
            s.insert(s.end(), {static_cast<float>(load * (200.0 - 10.0 * e)), 0.0f, static_cast<float>(load * -40.0),
                               static_cast<float>(load * 15.0), 0.0f, 0.0f});
            elementIds.push_back(e);
        }
        check(stress.setResultValues(s, elementIds), "stress values");
        check(database.writeBlock(&stress), "write stress");
    }
}

// The skin part stays in place when unloaded and moves 2 mm along -y at full
// load: one matrix per state.
void writeTransformation(Database& database)
{
    TransformationResultBlock transformation(1);
    transformation.setName("Skin offset");
    transformation.setResultId(5);
    for (int stateId : kStateIds) {
        // The ids come out as 11 and 12, the same numbers as the temperature values, but in blocks
        // of another type.
        TransformationResultValuesBlock values(valuesBlockId(1, stateId));
        check(values.setMapToBlockId(kSkinBlockId, Block::ELEMENTS), "transformation target");
        zek::Mat4d matrix;  // the identity
        // Row 1, column 3 is the y part of the translation; listBlock reads it back from the same
        // place.
        if (stateId == 2) matrix.setRowCol(1, 3, -2.0);
        values.setMatrix(matrix);
        check(database.writeBlock(&values), "write transformation values");
        // Here the values blocks are written first and the block that lists them last, once it
        // knows both states.
        check(transformation.addTransformationResultValuesBlock(values.blockId(), stateId), "transformation state");
    }
    check(database.writeBlock(&transformation), "write transformation");
}

// The elements on the clamped face z = 0: the hexahedrons as a group built
// first, the two shells added by id.
void writeSet(Database& database)
{
    // The set mixes items of two element blocks, so each item needs its block id with it: 1 to 4
    // are solid elements, 101 and 102 are skin elements.
    SetBlock set(1, true);
    set.setSetId(1);
    set.setSetName("Clamped face");
    zek::PtrRef<SetItemGroup> hexahedrons(new SetItemGroup);
    hexahedrons->setBlockId(kSolidBlockId);
    hexahedrons->setBlockType(Block::ELEMENTS);
    hexahedrons->setItems({1, 2, 3, 4});
    set.addItemGroup(hexahedrons.get());
    set.addItem(101, kSkinBlockId);
    set.addItem(102, kSkinBlockId);
    check(database.writeBlock(&set), "write set");
}

// An image of one colour.
zek::PtrRef<zek::Image> plainImage(unsigned int width, unsigned int height, unsigned char r, unsigned char g,
                                   unsigned char b)
{
    // Three bytes per pixel: 8 x 8 pixels take 192 bytes. The cast comes before the
    // multiplication, so the product is formed in size_t and not in unsigned int.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    zek::PtrRef<zek::Image> image(new zek::Image);
    image->setFromRgb(rgb.data(), width, height);
    return image;
}

// The view a viewer opens with: the camera and a colour map of the temperature.
zek::PtrRef<zek::PropertySetCollection> viewProperties()
{
    zek::PtrRef<zek::PropertySet> camera(new zek::PropertySet("camera"));
    camera->setValue("projection_type", zek::Variant("perspective"));
    camera->setValue("field_of_view_y_degrees", zek::Variant(30.0));
    zek::PtrRef<zek::PropertySet> colors(new zek::PropertySet("color_mapper_continuous"));
    // Must equal the result id that writeResult set for the temperature, so that the colours refer
    // to that result.
    colors->setValue("context_result_id", zek::Variant(static_cast<int>(TEMPERATURE)));
    colors->setValue("range_min", zek::Variant(20.0));
    colors->setValue("range_max", zek::Variant(50.0));
    colors->setValue("color_scheme", zek::Variant("thermal_1"));
    zek::PtrRef<zek::PropertySetCollection> properties(new zek::PropertySetCollection);
    properties->addPropertySet(camera.get());
    properties->addPropertySet(colors.get());
    return properties;
}

// Writes the same content in either form; only the settings differ. The File stands first among
// the locals because Database and Case are given its address: locals are destroyed in reverse
// order, so it outlives both.
void writeFile(const std::string& path, bool binary)
{
    File file;
    FileSettings settings;
    settings.binary = binary;
    // Only the binary form is signed; the text form is written without a signature.
    settings.createDigitalSignature = binary;
    settings.compressionLevel = 6;
    settings.vendorName = "Varnok";
    settings.applicationName = "qmfx_write_read example";
    check(file.create(zek::Str(path.c_str()), settings), "create");
    Database database(&file, "Bracket", 0, Database::SIMULATION_TYPE_STRUCTURAL, Database::SOLUTION_TYPE_STATIC,
                      "Meshed bracket under a static load");
    const Bracket bracket;
    writeMesh(database, bracket);
    writeResults(database, bracket);
    writeTransformation(database);
    writeSet(database);

    // The case, its properties and its snapshot are written at close: they
    // must live until then. The texture image is written at once.
    Case view(&file, "Full load view", 1, database.id());
    view.setDescription("<p>The bracket at full load, coloured by temperature.</p>");
    const zek::PtrRef<zek::PropertySetCollection> properties = viewProperties();
    check(view.setProperties(properties.get()), "case properties");
    // The temporary image lives until the end of this statement, which is enough for an image
    // written at once; the snapshot needs a variable of its own.
    check(view.addImage("Steel", plainImage(8, 8, 150, 155, 165).get()), "case image");
    const zek::PtrRef<zek::Image> snapshot = plainImage(64, 48, 40, 90, 160);
    view.setSnapshot(snapshot.get());

    check(file.addUserTextFile("notes", "Bracket clamped at z = 0.\nLoad: 1.5 kN along x at the top.\n"),
          "user text file");
    // The parts kept back until close are written here, so a failure in them shows up only in this
    // result.
    check(file.close(), "close");
    std::printf("Wrote %s (%s data entries)\n", path.c_str(), binary ? "binary" : "text");
}

// The table is indexed by the enum value, so its names must stand in the order of the enum from
// NODES to SET. A value outside that range gives a question mark instead of a read past the table.
const char* typeName(Block::BlockType type)
{
    static const char* const names[] = {"nodes", "elements", "geometry", "geometry info", "result", "result values",
                                        "transformation result", "transformation result values", "state info", "set"};
    return type >= Block::NODES && type <= Block::SET ? names[type] : "?";
}

const char* elementTypeName(ElementBlock::ElementType type)
{
    // In the order of the enum from POINTS to UNKNOWN_ELEMENT; a new type in between needs its
    // name at the same place.
    static const char* const names[] = {"points", "beams", "beams_3", "triangles", "triangles_6", "quads",
                                        "quads_8", "quads_9", "pyramids", "pyramids_13", "tetrahedrons",
                                        "tetrahedrons_10", "hexahedrons", "hexahedrons_20", "pentahedrons",
                                        "pentahedrons_15", "polyhedrons", "unknown"};
    return type >= ElementBlock::POINTS && type <= ElementBlock::UNKNOWN_ELEMENT ? names[type] : "?";
}

const char* resultTypeName(ResultBlock::ResultType type)
{
    static const char* const names[] = {"scalar", "vector", "displacement", "tensor"};
    return type >= ResultBlock::SCALAR && type <= ResultBlock::TENSOR ? names[type] : "?";
}

const char* mappingName(ResultBlock::ResultMapping mapping)
{
    // A switch instead of a table, so these names do not depend on the order of the enum.
    switch (mapping) {
    case ResultBlock::NODE_MAPPING: return "nodes";
    case ResultBlock::ELEMENT_MAPPING: return "elements";
    case ResultBlock::ELEMENT_NODE_MAPPING: return "element nodes";
    case ResultBlock::ELEMENT_FACE_MAPPING: return "element faces";
    default: return "?";
    }
}

// Returns a temporary string. Calling c_str() on it inside a printf call is fine, since it lives
// until that statement ends; a pointer kept longer would dangle.
std::string text(const zek::Str& s) { return s.toStdString(); }

// Also ends the line, so callers print their label without a newline first. An empty list leaves
// just the label.
void printIds(const std::vector<int>& ids)
{
    for (int id : ids) std::printf(" %d", id);
    std::printf("\n");
}

// The values of one item, "(a, b, c)"; adding 0 prints -0 as 0.
void printItem(const std::vector<float>& values, size_t item, size_t dimension)
{
    std::printf("(");
    for (size_t c = 0; c < dimension; ++c) std::printf("%s%g", c ? ", " : "", values[item * dimension + c] + 0.0f);
    std::printf(")");
}

// Tries one block class after the other and prints the contents of the first that fits; a block of
// another class prints nothing here. The type and id are already printed by listDatabase.
void listBlock(Block* block)
{
    if (NodeBlock* nodes = dynamic_cast<NodeBlock*>(block)) {
        const std::vector<int> ids = nodes->nodeIds();
        // An empty block prints -1..-1, since front() and back() may not be called on an empty
        // vector.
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
            printIds(geometry->elementBlockIds(0, s));
        }
    } else if (GeometryInfoBlock* info = dynamic_cast<GeometryInfoBlock*>(block)) {
        for (size_t p = 0; p < info->partCount(0); ++p)
            std::printf("      part %d \"%s\"\n", info->partId(0, p), text(info->partName(0, p)).c_str());
    } else if (StateInfoBlock* states = dynamic_cast<StateInfoBlock*>(block)) {
        for (size_t s = 0; s < states->stateCount(); ++s)
            std::printf("      state %d \"%s\" at %g\n", states->stateId(s), text(states->stateName(s)).c_str(),
                        states->stateReferenceValue(s));
        for (size_t g = 0; g < states->groupCount(); ++g)
            std::printf("      group %d \"%s\" of %zu states\n", states->groupId(g), text(states->groupName(g)).c_str(),
                        states->groupStateIds(g).size());
    } else if (ResultBlock* result = dynamic_cast<ResultBlock*>(block)) {
        std::printf("      \"%s\": %s on %s, result id %d, unit %s\n", text(result->name()).c_str(),
                    resultTypeName(result->resultType()), mappingName(result->resultMapping()), result->resultId(),
                    text(result->attribute("unit")).c_str());
        for (size_t s = 0; s < result->stateCount(); ++s) {
            std::printf("      state %d: values blocks", result->stateId(s));
            printIds(result->resultValuesBlocks(s));
        }
    } else if (ResultValuesBlock* values = dynamic_cast<ResultValuesBlock*>(block)) {
        const std::vector<float> v = values->resultValues();
        const size_t dimension = values->dimension();
        // The values come as one flat list: the stress block has 96 floats of dimension 6, so 16
        // items.
        const size_t items = v.size() / dimension;
        std::printf("      %zu values of dimension %zu on block %d", items, dimension, values->mapToBlockId());
        if (values->hasMapToItemIds()) {
            const std::vector<int> ids = values->mapToItemIds();
            std::printf(" by ids %d..%d", ids.front(), ids.back());
        }
        // Without this guard, items - 1 would wrap around to a huge index for an empty block.
        if (items > 0) {
            std::printf(", first ");
            printItem(v, 0, dimension);
            std::printf(", last ");
            printItem(v, items - 1, dimension);
        }
        std::printf("\n");
    } else if (TransformationResultBlock* transformation = dynamic_cast<TransformationResultBlock*>(block)) {
        std::printf("      \"%s\", result id %d\n", text(transformation->name()).c_str(), transformation->resultId());
        for (size_t s = 0; s < transformation->stateCount(); ++s) {
            std::printf("      state %d: values blocks", transformation->stateId(s));
            printIds(transformation->transformationResultValuesBlocks(s));
        }
    } else if (TransformationResultValuesBlock* matrix = dynamic_cast<TransformationResultValuesBlock*>(block)) {
        // Filled in by the call below; the starting value is there in case the call leaves it
        // alone.
        Block::BlockType targetType = Block::ILLEGAL;
        const int target = matrix->mapToBlockId(&targetType);
        const zek::Mat4d m = matrix->matrix();
        // The translation is the last column of the matrix: the skin prints (0, 0, 0) in state 1
        // and (0, -2, 0) in state 2.
        std::printf("      on %s block %d, translation (%g, %g, %g)\n", typeName(targetType), target, m.rowCol(0, 3),
                    m.rowCol(1, 3), m.rowCol(2, 3));
    } else if (SetBlock* set = dynamic_cast<SetBlock*>(block)) {
        std::printf("      set %d \"%s\": %zu items in %d groups\n", set->setId(), text(set->setName()).c_str(),
                    set->totalItemCount(), set->itemGroupCount());
        for (int g = 0; g < set->itemGroupCount(); ++g) {
            const SetItemGroup* group = set->itemGroup(g);
            std::printf("      %s block %d:", typeName(group->blockType()), group->blockId());
            for (size_t i = 0; i < group->itemCount(); ++i) std::printf(" %d", group->itemIdOrIndex(i));
            std::printf("\n");
        }
    }
}

// Prints one line of counts per type, then each block in the order of the types. Both loops step
// through the enum as numbers and so need the values from NODES to SET to be consecutive.
void listDatabase(Database& database, bool details)
{
    std::printf("  database %d \"%s\":", database.id(), text(database.name()).c_str());
    for (int t = Block::NODES; t <= Block::SET; ++t)
        std::printf("%s %zu %s", t == Block::NODES ? "" : ",", database.blockCount(static_cast<Block::BlockType>(t)),
                    typeName(static_cast<Block::BlockType>(t)));
    std::printf("\n");
    for (int t = Block::NODES; t <= Block::SET; ++t) {
        const Block::BlockType type = static_cast<Block::BlockType>(t);
        for (size_t i = 0; i < database.blockCount(type); ++i) {
            // The reference ends with each turn of the loop, so the listing itself holds on to one
            // block at a time.
            const zek::PtrRef<Block> block = database.blockByIndex(type, i);
            check(block.notNull(), "read block");
            std::printf("    %s block %d\n", typeName(type), block->blockId());
            if (details) listBlock(block.get());
        }
    }
}

void listCase(const Case& view)
{
    std::printf("  case %d \"%s\" on database %d\n", view.id(), text(view.name()).c_str(), view.databaseId());
    std::printf("    description \"%s\"\n", text(view.description()).c_str());
    // A case without properties gives a null pointer and simply lacks this line.
    if (const zek::PropertySetCollection* properties = view.properties()) {
        std::printf("    %zu property sets:", properties->count());
        for (size_t p = 0; p < properties->count(); ++p)
            std::printf(" %s", text(properties->propertySet(p)->classType()).c_str());
        std::printf("\n");
    }
    for (size_t i = 0; i < view.imageCount(); ++i) {
        // Images read from the file belong to the caller.
        const std::unique_ptr<const zek::Image> image(view.image(i));
        std::printf("    image \"%s\" %u x %u\n", text(view.imageName(i)).c_str(), image ? image->width() : 0,
                    image ? image->height() : 0);
    }
    // Held like the images above: the unique_ptr deletes the snapshot when the function ends, and
    // a null one is skipped.
    const std::unique_ptr<const zek::Image> snapshot(view.snapshot());
    if (snapshot) std::printf("    snapshot %u x %u\n", snapshot->width(), snapshot->height());
}

// With details, each block read back is listed with its contents; without, only
// its type and id.
void listFile(const std::string& path, bool details)
{
    File file;
    check(file.open(zek::Str(path.c_str())), "open");
    std::printf("%s:\n", path.c_str());
    // A database or case that comes back as null is passed over, while a block that cannot be read
    // stops the listing.
    for (size_t d = 0; d < file.databaseCount(); ++d)
        if (Database* database = file.database(d)) listDatabase(*database, details);
    for (size_t c = 0; c < file.fileCaseCount(); ++c)
        if (const Case* view = file.fileCase(c)) listCase(*view);
    for (size_t u = 0; u < file.userTextFileCount(); ++u) {
        const std::string content = text(file.userTextFileContent(u));
        // Content without a newline is printed whole, since find then returns npos and substr
        // takes everything.
        std::printf("  user text file \"%s\": %zu bytes, first line \"%s\"\n", text(file.userTextFileName(u)).c_str(),
                    content.size(), content.substr(0, content.find('\n')).c_str());
    }
    check(file.close(), "close after reading");
}

} // namespace

int main(int argc, char** argv)
{
    const bool listOnly = argc > 1 && std::string(argv[1]) == "--list";
    if (listOnly && argc != 3) {
        std::fprintf(stderr, "usage: qmfx_write_read [output.qmfx] | --list FILE\n");
        return 2;
    }
    // With --list the file name is the second argument and must be there, which the check above
    // has made sure of.
    const std::string path = listOnly ? argv[2] : argc > 1 ? argv[1] : "bracket.qmfx";
    const size_t dot = path.rfind('.');
    // The suffix goes before the last dot: bracket.qmfx becomes bracket_text.qmfx, and a plain
    // name such as bracket becomes bracket_text.
    const std::string textPath =
        (dot == std::string::npos ? path : path.substr(0, dot)) + "_text" + (dot == std::string::npos ? "" : path.substr(dot));
    try {
        // A failed precondition anywhere throws std::logic_error.
        zek::InitializationOptions options;
        options.setFailedAssertAction(zek::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
        // Declared before any file is touched and kept until the try block ends, so it outlives
        // the File objects inside writeFile and listFile.
        const zek::PtrRef<zek::Instance> instance = zek::CoreComponent::initialize(options);
        check(QMFxComponent::initialize(instance.get()), "component start-up");
        // Leaves before the version line and without writing anything, so the output holds only
        // the listing and can be compared with the other reader's.
        if (listOnly) {
            listFile(path, false);
            return 0;
        }
        std::printf("QMFx component %s\n", QMFxComponent::versionString().toStdString().c_str());

        // Both files are written before either is read back, and reading uses new File objects, so
        // the listing shows what reached the disk.
        writeFile(path, true);
        writeFile(textPath, false);
        listFile(path, true);
        listFile(textPath, true);
    } catch (const std::exception& e) {
        // Catches the runtime_error from check as well as the logic_error of a failed assertion,
        // as both derive from std::exception.
        std::fprintf(stderr, "qmfx_write_read: %s\n", e.what());
        return 1;
    }
    return 0;
}
