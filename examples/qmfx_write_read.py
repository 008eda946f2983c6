"""Writes the model of a small meshed bracket with two load states and its
results into QMFx files (one with binary data entries, signed, one with text
entries), then opens each file again and lists what it holds.

The Python twin of qmfx_write_read.cpp: it writes the same model, block for
block, so both programs write files with the same entries and data.

Usage: python3 qmfx_write_read.py [output.qmfx]   (default: bracket.qmfx)
The text form is written beside it, with "_text" before the extension.
       python3 qmfx_write_read.py --list FILE
only opens FILE and lists it, as "qmfx_write_read --list FILE" does.
The zek package must be on the module path (PYTHONPATH=<build>/python).
"""

import os
import sys

from zek import core, qmfx

Block = qmfx.Block
ElementBlock = qmfx.ElementBlock
ResultBlock = qmfx.ResultBlock
ResultValuesBlock = qmfx.ResultValuesBlock

NODE_BLOCK_ID = 1
SOLID_BLOCK_ID = 1
SKIN_BLOCK_ID = 2
FIRST_NODE_ID = 1001
STATE_IDS = (1, 2)


class Bracket:
    """A 2 x 2 x 1 block of hexahedrons, a layer of wedges above it, a cap of
    four pyramids, and a skin of shells, triangles, beams and a point."""

    def __init__(self):
        self.coordinates = []
        self.node_ids = []
        for k in range(3):
            for j in range(3):
                for i in range(3):
                    self.add(grid(i, j, k), 10.0 * i, 10.0 * j, 5.0 * k)
        self.add(apex(), 10.0, 10.0, 15.0)

    def add(self, node_id, x, y, z):
        self.node_ids.append(node_id)
        self.coordinates += [x, y, z]

    def node_count(self):
        return len(self.node_ids)

    def x(self, node):
        return self.coordinates[3 * node]

    def z(self, node):
        return self.coordinates[3 * node + 2]


def grid(i, j, k):
    """Node id of grid point (i, j, k), i and j in 0..2, k in 0..2."""
    return FIRST_NODE_ID + k * 9 + j * 3 + i


def apex():
    """The apex of the cap follows the grid."""
    return FIRST_NODE_ID + 27


def check(ok, what):
    if not ok:
        raise RuntimeError("failed: " + what)


def write_mesh(database, bracket):
    nodes = qmfx.NodeBlock(NODE_BLOCK_ID, True)
    check(nodes.setNodes(bracket.coordinates, bracket.node_ids), "nodes")
    check(database.writeBlock(nodes), "write nodes")

    solid = ElementBlock(SOLID_BLOCK_ID, True, True)
    solid.setNodeBlockId(NODE_BLOCK_ID)
    hexahedrons, pentahedrons, pyramids = [], [], []
    g = grid
    for j in range(2):
        for i in range(2):
            hexahedrons += [g(i, j, 0), g(i + 1, j, 0), g(i + 1, j + 1, 0), g(i, j + 1, 0),
                            g(i, j, 1), g(i + 1, j, 1), g(i + 1, j + 1, 1), g(i, j + 1, 1)]
            # Each upper cell split along its diagonal into two wedges.
            pentahedrons += [g(i, j, 1), g(i + 1, j, 1), g(i + 1, j + 1, 1),
                             g(i, j, 2), g(i + 1, j, 2), g(i + 1, j + 1, 2)]
            pentahedrons += [g(i, j, 1), g(i + 1, j + 1, 1), g(i, j + 1, 1),
                             g(i, j, 2), g(i + 1, j + 1, 2), g(i, j + 1, 2)]
            pyramids += [g(i, j, 2), g(i + 1, j, 2), g(i + 1, j + 1, 2), g(i, j + 1, 2), apex()]
    check(solid.addElements(ElementBlock.HEXAHEDRONS, hexahedrons, [1, 2, 3, 4]), "hexahedrons")
    check(solid.addElements(ElementBlock.PENTAHEDRONS, pentahedrons, list(range(5, 13))), "pentahedrons")
    check(solid.addElements(ElementBlock.PYRAMIDS, pyramids, [13, 14, 15, 16]), "pyramids")
    check(database.writeBlock(solid), "write solid elements")

    skin = ElementBlock(SKIN_BLOCK_ID, True, True)
    skin.setNodeBlockId(NODE_BLOCK_ID)
    # Shells on the face y = 0, triangles on the face x = 0 of the wedge
    # layer, beams up the edge x = y = 20, a point at the apex. The element
    # types go in an ElementTypeArr.
    types = qmfx.ElementTypeArr()
    for t in (ElementBlock.QUADS, ElementBlock.QUADS, ElementBlock.TRIANGLES, ElementBlock.TRIANGLES,
              ElementBlock.BEAMS, ElementBlock.BEAMS, ElementBlock.POINTS):
        types.append(t)
    skin.setElements(types,
                     [g(0, 0, 0), g(1, 0, 0), g(1, 0, 1), g(0, 0, 1), g(1, 0, 0), g(2, 0, 0), g(2, 0, 1), g(1, 0, 1),
                      g(0, 0, 1), g(0, 1, 1), g(0, 1, 2), g(0, 1, 1), g(0, 2, 2), g(0, 1, 2), g(2, 2, 0), g(2, 2, 1),
                      g(2, 2, 1), g(2, 2, 2), apex()],
                     [101, 102, 103, 104, 105, 106, 107])
    check(skin.elementCount() == 7, "skin elements")
    check(database.writeBlock(skin), "write skin elements")

    # One geometry with both parts, in each of the two states.
    geometry = qmfx.GeometryBlock(1)
    for state_id in STATE_IDS:
        check(geometry.setElementBlocksForState(0, [SOLID_BLOCK_ID, SKIN_BLOCK_ID], state_id, [1, 2]), "geometry")
    check(database.writeBlock(geometry), "write geometry")

    geometry_info = qmfx.GeometryInfoBlock(1)
    geometry_info.addPartInfo(0, 1, "Bracket solid")
    geometry_info.addPartInfo(0, 2, "Bracket skin")
    check(database.writeBlock(geometry_info), "write geometry info")

    states = qmfx.StateInfoBlock()
    check(states.addStateInfo(1, "Unloaded", 0.0, qmfx.StateInfoBlock.TIME), "state 1")
    check(states.addStateInfo(2, "Full load", 1.5, qmfx.StateInfoBlock.TIME), "state 2")
    check(states.addGroupInfo(10, "Load steps", [1, 2]), "state group")
    check(database.writeBlock(states), "write state info")


# Results: result block n lists, for each state s, the values block 10 n + s.
# The bracket is clamped at z = 0 and pushed along x at its top; the load
# factor is 0 in the unloaded state and 1 at full load.
TEMPERATURE, DISPLACEMENT, REACTION_FORCE, STRESS = 1, 2, 3, 4


def values_block_id(result_id, state_id):
    return 10 * result_id + state_id


def write_result(database, result_id, result_type, mapping, name, unit):
    result = ResultBlock(result_id, result_type, mapping)
    result.setName(name)
    result.setResultId(result_id)
    result.addAttribute("unit", unit)
    if result_type == ResultBlock.DISPLACEMENT:
        result.setDefaultDisplacementScaleFactor(50.0)
    for state_id in STATE_IDS:
        check(result.addResultValuesBlock(values_block_id(result_id, state_id), state_id), "result state")
    check(database.writeBlock(result), "write result")


def write_results(database, bracket):
    write_result(database, TEMPERATURE, ResultBlock.SCALAR, ResultBlock.NODE_MAPPING, "Temperature", "degC")
    write_result(database, DISPLACEMENT, ResultBlock.DISPLACEMENT, ResultBlock.NODE_MAPPING, "Displacement", "mm")
    write_result(database, REACTION_FORCE, ResultBlock.VECTOR, ResultBlock.NODE_MAPPING, "Reaction force", "N")
    write_result(database, STRESS, ResultBlock.TENSOR, ResultBlock.ELEMENT_MAPPING, "Stress", "MPa")

    nodes = range(bracket.node_count())
    for state_id in STATE_IDS:
        load = 0.0 if state_id == 1 else 1.0

        # One value per node, in node order.
        temperature = ResultValuesBlock(values_block_id(TEMPERATURE, state_id), ResultValuesBlock.SCALAR1D, False)
        check(temperature.setMapToBlockId(NODE_BLOCK_ID, Block.NODES), "temperature target")
        check(temperature.setResultValues([20.0 + load * 2.0 * bracket.z(n) for n in nodes]), "temperature values")
        check(database.writeBlock(temperature), "write temperature")

        # Filled one node at a time into reserved room.
        displacement = ResultValuesBlock(values_block_id(DISPLACEMENT, state_id), ResultValuesBlock.VECTOR3D, False)
        check(displacement.setMapToBlockId(NODE_BLOCK_ID, Block.NODES), "displacement target")
        check(displacement.allocateResultValues(bracket.node_count()), "displacement room")
        for n in nodes:
            x, z = bracket.x(n), bracket.z(n)
            check(displacement.addResultValue3d(load * 0.0004 * z * z, 0.0, -load * 0.0002 * x * z),
                  "displacement value")
        check(database.writeBlock(displacement), "write displacement")

        # Only the clamped nodes carry a reaction force: values with node ids.
        reaction = ResultValuesBlock(values_block_id(REACTION_FORCE, state_id), ResultValuesBlock.VECTOR3D, True)
        check(reaction.setMapToBlockId(NODE_BLOCK_ID, Block.NODES), "reaction target")
        clamped = [n for n in nodes if bracket.z(n) == 0.0]
        forces = []
        for n in clamped:
            forces += [-load * 125.0, 0.0, 0.0]
        check(reaction.setResultValues(forces, [bracket.node_ids[n] for n in clamped]), "reaction values")
        check(database.writeBlock(reaction), "write reaction force")

        # Six components per solid element, given by element id.
        stress = ResultValuesBlock(values_block_id(STRESS, state_id), ResultValuesBlock.TENSOR6D, True)
        check(stress.setMapToBlockId(SOLID_BLOCK_ID, Block.ELEMENTS), "stress target")
        element_ids = list(range(1, 17))
        tensors = []
        for e in element_ids:
            tensors += [load * (200.0 - 10.0 * e), 0.0, load * -40.0, load * 15.0, 0.0, 0.0]
        check(stress.setResultValues(tensors, element_ids), "stress values")
        check(database.writeBlock(stress), "write stress")


def write_transformation(database):
    """The skin part stays in place when unloaded and moves 2 mm along -y at
    full load: one matrix per state."""
    transformation = qmfx.TransformationResultBlock(1)
    transformation.setName("Skin offset")
    transformation.setResultId(5)
    for state_id in STATE_IDS:
        values = qmfx.TransformationResultValuesBlock(values_block_id(1, state_id))
        check(values.setMapToBlockId(SKIN_BLOCK_ID, Block.ELEMENTS), "transformation target")
        matrix = core.Mat4d()  # the identity
        if state_id == 2:
            matrix.setRowCol(1, 3, -2.0)
        values.setMatrix(matrix)
        check(database.writeBlock(values), "write transformation values")
        check(transformation.addTransformationResultValuesBlock(values.blockId(), state_id), "transformation state")
    check(database.writeBlock(transformation), "write transformation")


def write_set(database):
    """The elements on the clamped face z = 0: the hexahedrons as a group built
    first, the two shells added by id."""
    item_set = qmfx.SetBlock(1, True)
    item_set.setSetId(1)
    item_set.setSetName("Clamped face")
    hexahedrons = qmfx.SetItemGroup()
    hexahedrons.setBlockId(SOLID_BLOCK_ID)
    hexahedrons.setBlockType(Block.ELEMENTS)
    hexahedrons.setItems([1, 2, 3, 4])
    item_set.addItemGroup(hexahedrons)
    item_set.addItem(101, SKIN_BLOCK_ID)
    item_set.addItem(102, SKIN_BLOCK_ID)
    check(database.writeBlock(item_set), "write set")


def plain_image(width, height, r, g, b):
    """An image of one colour."""
    image = core.Image()
    image.fill(width, height, r, g, b)
    return image


def view_properties():
    """The view a viewer opens with: the camera and a colour map of the
    temperature. The core classes take their texts as core.Str."""
    S = core.Str
    camera = core.PropertySet(S("camera"))
    camera.setValue(S("projection_type"), core.Variant(S("perspective")))
    camera.setValue(S("field_of_view_y_degrees"), core.Variant(30.0))
    colors = core.PropertySet(S("color_mapper_continuous"))
    colors.setValue(S("context_result_id"), core.Variant(TEMPERATURE))
    colors.setValue(S("range_min"), core.Variant(20.0))
    colors.setValue(S("range_max"), core.Variant(50.0))
    colors.setValue(S("color_scheme"), core.Variant(S("thermal_1")))
    properties = core.PropertySetCollection()
    properties.addPropertySet(camera)
    properties.addPropertySet(colors)
    return properties


def write_file(path, binary):
    qmfx_file = qmfx.File()
    settings = qmfx.FileSettings()
    settings.binary = binary
    settings.createDigitalSignature = binary
    settings.compressionLevel = 6
    settings.vendorName = core.Str("Varnok")
    settings.applicationName = core.Str("qmfx_write_read example")
    check(qmfx_file.create(path, settings), "create")
    database = qmfx.Database(qmfx_file, "Bracket", 0, qmfx.Database.SIMULATION_TYPE_STRUCTURAL,
                             qmfx.Database.SOLUTION_TYPE_STATIC, "Meshed bracket under a static load")
    bracket = Bracket()
    write_mesh(database, bracket)
    write_results(database, bracket)
    write_transformation(database)
    write_set(database)

    # The case, its properties and its snapshot are written at close: keep
    # them referenced until then. The texture image is written at once.
    view = qmfx.Case(qmfx_file, "Full load view", 1, database.id())
    view.setDescription("<p>The bracket at full load, coloured by temperature.</p>")
    properties = view_properties()
    check(view.setProperties(properties), "case properties")
    check(view.addImage("Steel", plain_image(8, 8, 150, 155, 165)), "case image")
    snapshot = plain_image(64, 48, 40, 90, 160)
    view.setSnapshot(snapshot)

    check(qmfx_file.addUserTextFile("notes", "Bracket clamped at z = 0.\nLoad: 1.5 kN along x at the top.\n"),
          "user text file")
    check(qmfx_file.close(), "close")
    print("Wrote %s (%s data entries)" % (path, "binary" if binary else "text"))


TYPE_NAMES = ["nodes", "elements", "geometry", "geometry info", "result", "result values",
              "transformation result", "transformation result values", "state info", "set"]


def list_file(path):
    """Lists a file as the C++ example's --list mode does. Blocks read back come
    as Block proxies: their type and id, without their contents."""
    qmfx_file = qmfx.File()
    check(qmfx_file.open(path), "open")
    print("%s:" % path)
    for d in range(qmfx_file.databaseCount()):
        database = qmfx_file.database(d)
        counts = [database.blockCount(t) for t in range(len(TYPE_NAMES))]
        print('  database %d "%s": %s' % (database.id(), database.name(),
                                          ", ".join("%d %s" % c for c in zip(counts, TYPE_NAMES))))
        for t, name in enumerate(TYPE_NAMES):
            for i in range(counts[t]):
                block = database.blockByIndex(t, i)
                check(block is not None and block.blockType() == t, "read block")
                print("    %s block %d" % (name, block.blockId()))
    for c in range(qmfx_file.fileCaseCount()):
        view = qmfx_file.fileCase(c)
        print('  case %d "%s" on database %d' % (view.id(), view.name(), view.databaseId()))
        print('    description "%s"' % view.description())
        properties = view.properties()
        if properties is not None:
            print("    %d property sets:%s" % (properties.count(), "".join(
                " %s" % properties.propertySet(p).classType() for p in range(properties.count()))))
        for i in range(view.imageCount()):
            image = view.image(i)
            print('    image "%s" %d x %d' % (view.imageName(i), image.width() if image else 0,
                                            image.height() if image else 0))
        snapshot = view.snapshot()
        if snapshot is not None:
            print("    snapshot %d x %d" % (snapshot.width(), snapshot.height()))
    for u in range(qmfx_file.userTextFileCount()):
        content = str(qmfx_file.userTextFileContent(u))
        print('  user text file "%s": %d bytes, first line "%s"' % (qmfx_file.userTextFileName(u),
                                                                   len(content.encode("utf-8")),
                                                                   content.split("\n")[0]))
    check(qmfx_file.close(), "close after reading")


def main(argv):
    list_only = len(argv) > 1 and argv[1] == "--list"
    if list_only and len(argv) != 3:
        print("usage: qmfx_write_read.py [output.qmfx] | --list FILE", file=sys.stderr)
        return 2
    path = argv[2] if list_only else argv[1] if len(argv) > 1 else "bracket.qmfx"
    stem, extension = os.path.splitext(path)
    text_path = stem + "_text" + extension
    # A failed precondition anywhere raises RuntimeError.
    options = core.InitializationOptions()
    options.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_THROW_EXCEPTION)
    instance = core.CoreComponent.initialize(options)
    check(qmfx.QMFxComponent.initialize(instance), "component start-up")
    if list_only:
        list_file(path)
        return 0
    print("QMFx component %s" % qmfx.QMFxComponent.versionString())

    write_file(path, True)
    write_file(text_path, False)
    list_file(path)
    list_file(text_path)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except RuntimeError as e:
        print("qmfx_write_read.py: %s" % e, file=sys.stderr)
        sys.exit(1)
