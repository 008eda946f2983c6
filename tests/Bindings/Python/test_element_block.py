"""ElementBlock entries."""

import struct
import zipfile

import pytest

import blockfile
from conftest import results_under_throwing_action
from zek import core, qmfx, _qmfx

ALL_BITS = 2 ** 64 - 1
QUADS, TRIANGLES, POINTS = _qmfx.ElementBlock_QUADS, _qmfx.ElementBlock_TRIANGLES, _qmfx.ElementBlock_POINTS
INTS = "std::vector< int,std::allocator< int > > const &"
TYPES = ("std::vector< zek::qmfx::ElementBlock::ElementType,"
         "std::allocator< zek::qmfx::ElementBlock::ElementType > > const &")
OP = "zek::qmfx::ElementBlock::"
ETYPE = "zek::qmfx::ElementBlock::ElementType"


def no_form(entry, *prototypes):
    return ("Wrong number or type of arguments for overloaded function '%s'.\n"
            "  Possible C/C++ prototypes are:\n" % entry) + "".join("    " + OP + p + "\n" for p in prototypes)


NO_SET_ELEMENTS = no_form("ElementBlock_setElements", "setElements(%s,%s,%s)" % (TYPES, INTS, INTS),
                          "setElements(%s,%s)" % (TYPES, INTS))
NO_ADD_ELEMENTS = no_form("ElementBlock_addElements", "addElements(%s,%s,%s)" % (ETYPE, INTS, INTS),
                          "addElements(%s,%s)" % (ETYPE, INTS), "addElements(%s,int const *,size_t,int const *)" % ETYPE,
                          "addElements(%s,int const *,size_t)" % ETYPE)
NO_ADD_ELEMENT = no_form("ElementBlock_addElement", "addElement(%s,%s,int)" % (ETYPE, INTS),
                         "addElement(%s,%s)" % (ETYPE, INTS), "addElement(%s,int const *,size_t,int)" % ETYPE,
                         "addElement(%s,int const *,size_t)" % ETYPE)


def group(b, index):
    nodes, ids = qmfx.IntArr(), qmfx.IntArr()
    assert b.elementGroup(index, nodes, ids)
    return list(nodes), list(ids)


def test_new_element_block_takes_one_reference():
    b = _qmfx.new_ElementBlock(4, True, False)
    assert core.RefCountedObject.refCount(b) == 1
    assert (_qmfx.ElementBlock_elementCount(b), _qmfx.ElementBlock_elementGroupCount(b)) == (0, 0)
    assert _qmfx.ElementBlock_hasElementIds(b) is False  # no group yet
    assert _qmfx.ElementBlock_referNodesByIds(b) is False
    assert _qmfx.ElementBlock_nodeBlockId(b) == -1
    _qmfx.delete_ElementBlock(b)
    assert not b.own()
    with pytest.raises(TypeError) as e:
        _qmfx.new_ElementBlock(4, True, 0)
    assert str(e.value) == "in method 'new_ElementBlock', argument 3 of type 'bool'"


def test_add_elements_fills_groups_by_type():
    b = qmfx.ElementBlock(1, False, False)
    assert b.addElements(QUADS, [0, 1, 2, 3, 1, 4, 5, 2]) is True
    assert (b.elementGroupCount(), b.elementGroupType(0), b.elementGroupElementCount(0)) == (1, QUADS, 2)
    assert b.elementNodeCount() == 8
    assert b.addElements(QUADS, (4, 5, 6, 7)) is True
    assert b.elementGroupCount() == 1 and b.elementGroupElementCount(0) == 3
    assert b.addElements(TRIANGLES, qmfx.IntArr([0, 1, 2])) is True
    assert b.elementGroupCount() == 2 and b.elementGroupType(1) == TRIANGLES
    assert b.addElement(QUADS, [0, 1, 2, 3]) is True  # id -1: none
    assert (b.elementGroupCount(), b.elementCount(), b.elementNodeCount()) == (3, 5, 19)
    assert group(b, 0) == ([0, 1, 2, 3, 1, 4, 5, 2, 4, 5, 6, 7], [])
    assert b.hasElementIds() is False


def test_element_ids():
    b = qmfx.ElementBlock(1, True, True)
    assert b.addElements(QUADS, [10, 11, 12, 13, 11, 14, 15, 12], [100, 101]) is True
    assert b.addElement(QUADS, [20, 21, 22, 23], 102) is True
    assert b.hasElementIds() is True and b.referNodesByIds() is True
    assert group(b, 0) == ([10, 11, 12, 13, 11, 14, 15, 12, 20, 21, 22, 23], [100, 101, 102])
    # too few ids, and none at all, add nothing
    assert b.addElements(QUADS, [0, 1, 2, 3, 4, 5, 6, 7], [103]) is False
    assert b.addElement(TRIANGLES, [0, 1, 2]) is False
    assert b.elementCount() == 3


def test_incomplete_elements_are_refused(tmp_path, capfd):
    nodes = qmfx.NodeBlock(2, False)
    assert nodes.setNodes([0.0] * 15)
    e = qmfx.ElementBlock(1, True, False)
    e.setNodeBlockId(2)
    assert e.addElements(QUADS, [0, 1, 2, 3], [50]) is True
    capfd.readouterr()
    need = "node entries do not make whole elements of type %s (%d nodes each). (block id 1)"
    for call, given, kind in (
            (lambda: e.addElements(QUADS, [0, 1, 2], [51]), 3, ("QUADS", 4)),
            (lambda: e.addElements(QUADS, (4, 3, 2, 1, 0), [51, 52]), 5, ("QUADS", 4)),
            (lambda: e.addElement(QUADS, qmfx.IntArr([1, 2]), 51), 2, ("QUADS", 4)),
            (lambda: e.addElement(TRIANGLES, [0, 1, 2, 3], 51), 4, ("TRIANGLES", 3))):
        assert call() is False
        assert "%d %s" % (given, need % kind) in capfd.readouterr().out
    assert e.setElements(qmfx.ElementTypeArr([QUADS]), [0, 1, 2, 3, 4], [51]) is None
    assert "Given 5 element nodes, but the element types need 4. (block id 1)" in capfd.readouterr().out
    assert (e.elementGroupCount(), e.elementCount()) == (1, 1)
    assert group(e, 0) == ([0, 1, 2, 3], [50])

    name = blockfile.write_blocks(tmp_path / "refused.qmfx", [nodes, e])
    with zipfile.ZipFile(name) as z:
        stored = sorted(n for n in z.namelist() if n.startswith("Database000/Elements/Elements0001-"))
        assert stored == ["Database000/Elements/Elements0001-0001-IDs.dat", "Database000/Elements/Elements0001-0001.dat"]
        # node indices are stored from 1
        assert struct.unpack("<4i", z.read(stored[1])) == (1, 2, 3, 4)
        assert struct.unpack("<i", z.read(stored[0])) == (50,)


def test_set_elements_takes_an_element_type_list_proxy():
    b = qmfx.ElementBlock(1, True, False)
    types = qmfx.ElementTypeArr([QUADS, TRIANGLES, QUADS])
    b.setElements(types, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10], [7, 8, 9])
    assert b.elementGroupCount() == 2
    assert [b.elementGroupType(i) for i in range(2)] == [QUADS, TRIANGLES]
    assert group(b, 0) == ([0, 1, 2, 3, 7, 8, 9, 10], [7, 9])
    indices = qmfx.IntArr([99])
    assert b.elementIndices(0, indices) is True and list(indices) == [0, 2]
    without_ids = qmfx.ElementBlock(2, False, False)
    without_ids.setElements(types, tuple(range(11)))
    assert without_ids.elementCount() == 3 and group(without_ids, 1) == ([4, 5, 6], [])
    with pytest.raises(NotImplementedError) as e:
        b.setElements([QUADS, TRIANGLES], list(range(7)))
    assert str(e.value) == NO_SET_ELEMENTS


def test_group_outputs(capfd):
    b = qmfx.ElementBlock(1, False, False)
    assert b.addElements(QUADS, [0, 1, 2, 3])
    with pytest.raises(TypeError) as e:
        b.elementGroup(0, [], None)
    assert str(e.value) == ("in method 'ElementBlock_elementGroup', argument 3 of type "
                            "'std::vector< int,std::allocator< int > > *'")
    nodes = qmfx.IntArr()
    assert b.elementGroup(0, nodes, None) is True and list(nodes) == [0, 1, 2, 3]
    untouched = qmfx.IntArr([5])
    assert b.elementGroup(3, untouched, None) is False and list(untouched) == [5]
    assert "Given group index 3 out of range [0, 1]" in capfd.readouterr().out
    assert b.elementGroup(0, None, None) is False
    assert "Supplied output is NULL (elementNodes)" in capfd.readouterr().out
    for name in ("polyhedronsFaceCounts", "polyhedronsFaceNodeCounts", "polyhedronsLocalNodes",
                 "polyhedronsElementNodeCounts", "elementIndices"):
        out = qmfx.IntArr([1])
        assert getattr(b, name)(0, out) is True and list(out) == [], name
        assert getattr(b, name)(0, None) is False
        with pytest.raises(TypeError):
            getattr(b, name)(0, [1])


def test_bad_group_index(capfd):
    b = qmfx.ElementBlock(1, False, False)
    assert b.addElements(QUADS, [0, 1, 2, 3])
    assert b.elementGroupElementCount(99) == ALL_BITS
    assert b.elementGroupElementNodeCount(99) == ALL_BITS
    assert b.elementGroupType(99) == _qmfx.ElementBlock_UNKNOWN_ELEMENT
    assert capfd.readouterr().out.count("Given group index 99 was invalid") == 3


@pytest.mark.parametrize("kind, nodes, volume, surfaces", [
    (_qmfx.ElementBlock_POINTS, 1, False, 0), (_qmfx.ElementBlock_QUADS_9, 9, False, 1),
    (_qmfx.ElementBlock_PYRAMIDS_13, 13, True, 5), (_qmfx.ElementBlock_HEXAHEDRONS_20, 20, True, 6),
    (_qmfx.ElementBlock_POLYHEDRONS, ALL_BITS, True, 0), (_qmfx.ElementBlock_UNKNOWN_ELEMENT, 0, False, 0),
    (99, 0, False, 0),
])
def test_element_type_queries(kind, nodes, volume, surfaces):
    assert _qmfx.ElementBlock_nodesPerElement(kind) == nodes
    assert _qmfx.ElementBlock_isVolumeElement(kind) is volume
    assert _qmfx.ElementBlock_surfacesPerElement(kind) == surfaces
    assert qmfx.ElementBlock.nodesPerElement(kind) == nodes


def test_element_surfaces(capfd):
    assert _qmfx.ElementBlock_elementSurface(_qmfx.ElementBlock_HEXAHEDRONS, 1) == (4, 5, 6, 7)
    assert _qmfx.ElementBlock_elementSurface(_qmfx.ElementBlock_PENTAHEDRONS_15, 2) == (0, 6, 1, 13, 4, 9, 3, 12)
    assert _qmfx.ElementBlock_elementSurface(_qmfx.ElementBlock_QUADS, 1) == ()
    assert "Invalid surface index" in capfd.readouterr().out
    with pytest.raises(OverflowError) as e:
        _qmfx.ElementBlock_elementSurface(12, -1)
    assert str(e.value) == "in method 'ElementBlock_elementSurface', argument 2 of type 'size_t'"
    with pytest.raises(OverflowError) as e:
        _qmfx.ElementBlock_nodesPerElement(2 ** 31)
    assert str(e.value) == "in method 'ElementBlock_nodesPerElement', argument 1 of type '%s'" % ETYPE


@pytest.mark.parametrize("entry, args", [
    ("addElements", (5,)), ("addElements", ("5", [0])), ("addElements", (5, 1.0)), ("addElements", (5, -1)),
    ("addElements", (5, [0], [1], [2])), ("addElements", (5, [0], 1)), ("addElements", (5, 0, [1])),
    ("addElement", (5,)), ("addElement", (5, [0], "1")), ("addElement", (5, [0, "1"])), ("addElement", (5, 0, 2 ** 31)),
    ("setElements", (qmfx.ElementTypeArr(),)), ("setElements", (qmfx.ElementTypeArr(), [0], [1], [2])),
    ("setElements", (qmfx.IntArr(), [0])),
])
def test_no_matching_form(entry, args):
    b = qmfx.ElementBlock(1, False, False)
    with pytest.raises(NotImplementedError) as e:
        getattr(_qmfx, "ElementBlock_" + entry)(b, *args)
    assert str(e.value) == {"addElements": NO_ADD_ELEMENTS, "addElement": NO_ADD_ELEMENT,
                            "setElements": NO_SET_ELEMENTS}[entry]


@pytest.mark.parametrize("entry, args, argno, text", [
    ("setElements", (None, [0]), 2, TYPES),
    ("setElements", (qmfx.ElementTypeArr(), None), 3, INTS),
    ("setElements", (qmfx.ElementTypeArr(), [0], None), 4, INTS),
    ("addElements", (5, None), 3, INTS),
    ("addElements", (5, [0], None), 4, INTS),
    ("addElement", (5, None), 3, INTS),
    ("addElement", (5, None, 3), 3, INTS),
])
def test_none_is_a_null_reference(entry, args, argno, text):
    b = qmfx.ElementBlock(1, False, False)
    with pytest.raises(ValueError) as e:
        getattr(_qmfx, "ElementBlock_" + entry)(b, *args)
    assert str(e.value) == "invalid null reference in method 'ElementBlock_%s', argument %d of type '%s'" % (
        entry, argno, text)


def test_count_forms_read_nothing_python_did_not_pass(capfd):
    b = qmfx.ElementBlock(1, False, False)
    assert b.addElement(QUADS, 0) is True
    assert b.addElement(POINTS, 0, -1) is True
    assert b.elementCount() == 0
    # the array form is called with an ids array: the block has none
    assert b.addElements(QUADS, 0) is True
    assert "(elementIds && m_hasElementIds) || (!elementIds && !m_hasElementIds)" in capfd.readouterr().out
    groups = b.elementGroupCount()  # calls adding no whole element may still open an empty group
    for entry, args in (("addElements", (POINTS, 1)), ("addElement", (POINTS, 1)), ("addElement", (QUADS, 4, 7)),
                        ("addElements", (QUADS, ALL_BITS))):
        with pytest.raises(ValueError) as e:
            getattr(_qmfx, "ElementBlock_" + entry)(b, *args)
        assert str(e.value) == (
            "in method 'ElementBlock_%s', argument 4 of type 'size_t': this form passes no connectivity, so the "
            "count must be 0, not %d" % (entry, args[1]))
    assert b.elementCount() == 0 and b.elementGroupCount() == groups


def test_argument_messages():
    b = qmfx.ElementBlock(1, False, False)
    with pytest.raises(TypeError) as e:
        b.elementGroupType(1.0)
    assert str(e.value) == "in method 'ElementBlock_elementGroupType', argument 2 of type 'size_t'"
    with pytest.raises(TypeError) as e:
        b.setNodeBlockId("3")
    assert str(e.value) == "in method 'ElementBlock_setNodeBlockId', argument 2 of type 'int'"
    with pytest.raises(TypeError) as e:
        _qmfx.ElementBlock_elementCount(qmfx.NodeBlock(1, False))
    assert str(e.value) == "in method 'ElementBlock_elementCount', argument 1 of type 'zek::qmfx::ElementBlock const *'"
    with pytest.raises(TypeError) as e:
        _qmfx.ElementBlock_polyhedronsLocalNodes(qmfx.NodeBlock(1, False), 0, None)
    assert str(e.value) == "in method 'ElementBlock_polyhedronsLocalNodes', argument 1 of type 'zek::qmfx::ElementBlock *'"


def test_validity_needs_a_node_block(capfd):
    b = qmfx.ElementBlock(3, False, False)
    assert b.checkValidity() is False
    assert "Target node block id -1 was invalid on element block (block id 3)" in capfd.readouterr().out
    b.setNodeBlockId(0)
    assert b.nodeBlockId() == 0 and b.checkValidity() is True
    assert _qmfx.Block_checkValidity(b) is True


def test_large_connectivity():
    n = 200000
    b = qmfx.ElementBlock(1, True, False)
    assert b.addElements(QUADS, list(range(4 * n)), list(range(n)))
    assert b.elementCount() == n and b.elementNodeCount() == 4 * n
    nodes, ids = group(b, 0)
    assert nodes[-4:] == [4 * n - 4, 4 * n - 3, 4 * n - 2, 4 * n - 1] and ids[-1] == n - 1


def test_elements_through_a_file(tmp_path):
    name = str(tmp_path / "elements.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    d = qmfx.Database(f, "d", 0)
    nodes = qmfx.NodeBlock(1, False)
    assert nodes.setNodes([0.0] * 15)
    e = qmfx.ElementBlock(2, True, False)
    assert e.addElements(QUADS, [0, 1, 2, 3], [50])
    assert e.addElement(TRIANGLES, [2, 3, 4], 51)
    e.setNodeBlockId(1)
    g = qmfx.GeometryBlock(1)
    assert g.setElementBlocks(0, [2], [])
    s = qmfx.StateInfoBlock()
    assert s.addStateInfo(1, "s", 0.0, 0)
    assert all(d.writeBlock(x) for x in (nodes, e, g, s))
    assert f.close()

    with zipfile.ZipFile(name) as z:
        # node indices are stored from 1
        assert struct.unpack("<4i", z.read("Database000/Elements/Elements0002-0001.dat")) == (1, 2, 3, 4)
        assert struct.unpack("<3i", z.read("Database000/Elements/Elements0002-0002.dat")) == (3, 4, 5)
        assert struct.unpack("<i", z.read("Database000/Elements/Elements0002-0002-IDs.dat")) == (51,)
    r = qmfx.File()
    assert r.open(name)
    read = r.database(0).blockById(_qmfx.Block_ELEMENTS, 2)
    assert read.blockType() == _qmfx.Block_ELEMENTS
    with pytest.raises(TypeError) as err:
        _qmfx.ElementBlock_elementCount(read)
    assert str(err.value) == "in method 'ElementBlock_elementCount', argument 1 of type 'zek::qmfx::ElementBlock const *'"
    r.close()


def test_entries_and_documentation():
    entries = [n for n in vars(_qmfx) if n.startswith("ElementBlock_") and not n.isupper() and
               callable(getattr(_qmfx, n)) or n in ("new_ElementBlock", "delete_ElementBlock")]
    assert len(entries) == 27
    assert entries[:3] == ["new_ElementBlock", "delete_ElementBlock", "ElementBlock_elementCount"]
    assert entries[-5:] == ["ElementBlock_nodesPerElement", "ElementBlock_isVolumeElement",
                            "ElementBlock_surfacesPerElement", "ElementBlock_elementSurface", "ElementBlock_swigregister"]
    assert _qmfx.ElementBlock_addElement.__doc__ == (
        "\naddElement(zek::qmfx::ElementBlock::ElementType elementType, IntArr elementNodes, int elementId=-1) -> bool\n"
        "addElement(zek::qmfx::ElementBlock::ElementType elementType, IntArr elementNodes) -> bool\n"
        "addElement(zek::qmfx::ElementBlock::ElementType elementType, size_t count, int elementId=-1) -> bool\n"
        "ElementBlock_addElement(ElementBlock self, zek::qmfx::ElementBlock::ElementType elementType, size_t count)"
        " -> bool\n")
    assert _qmfx.ElementBlock_elementSurface.__doc__ == (
        "ElementBlock_elementSurface(zek::qmfx::ElementBlock::ElementType elementType, size_t surfaceIndex) -> UIntArr")
    assert issubclass(qmfx.ElementBlock, qmfx.Block)


def test_throwing_assertions_become_runtime_errors():
    results = results_under_throwing_action(
        "[lambda: b.addElements(5, [0, 1, 2, 3]), lambda: b.addElements(16, [0, 1], [1]),"
        " lambda: b.elementGroup(0, None, None), lambda: b.elementCount()]",
        setup="b = qmfx.ElementBlock(1, True, False)")
    assert "Assertion: (!elementIds.empty() && m_hasElementIds) || (elementIds.empty() && !m_hasElementIds)" in \
        results[0]
    assert "type != QMFEM_POLYHEDRONS && QMFEMIsValidElementType(type)" in results[1]
    assert isinstance(results[2], str)
    assert results[3] == 0


@pytest.mark.parametrize("entry, args, text", [
    ("ElementBlock_elementGroup", (0, None, None), "zek::qmfx::ElementBlock const *"),
    ("ElementBlock_addElements", (5, [0, 1, 2, 3]), "zek::qmfx::ElementBlock *"),
    ("ElementBlock_addElement", (5, 0), "zek::qmfx::ElementBlock *"),
    ("ElementBlock_setElements", (qmfx.ElementTypeArr(), []), "zek::qmfx::ElementBlock *"),
    ("delete_ElementBlock", (), "zek::qmfx::ElementBlock *"),
])
def test_none_as_the_block_is_refused(entry, args, text):
    with pytest.raises(ValueError) as e:
        getattr(_qmfx, entry)(None, *args)
    assert str(e.value) == "invalid null reference in method '%s', argument 1 of type '%s'" % (entry, text)
