"""NodeBlock entries."""

import array
import struct
import zipfile

import pytest

from conftest import results_under_throwing_action
from zek import core, qmfx, _qmfx

FLOAT_VECTOR = "std::vector< float,std::allocator< float > > const &"
INT_VECTOR = "std::vector< int,std::allocator< int > > const &"
NO_SET_NODES_FORM = (
    "Wrong number or type of arguments for overloaded function 'NodeBlock_setNodes'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    zek::qmfx::NodeBlock::setNodes(std::vector< float,std::allocator< float > > const &,"
    "std::vector< int,std::allocator< int > > const &)\n"
    "    zek::qmfx::NodeBlock::setNodes(std::vector< float,std::allocator< float > > const &)\n"
    "    zek::qmfx::NodeBlock::setNodes(std::vector< zek::Vec3f,std::allocator< zek::Vec3f > > const &,"
    "std::vector< int,std::allocator< int > > const &)\n"
    "    zek::qmfx::NodeBlock::setNodes(std::vector< zek::Vec3f,std::allocator< zek::Vec3f > > const &)\n")
NO_ADD_NODE_FORM = (
    "Wrong number or type of arguments for overloaded function 'NodeBlock_addNode'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    zek::qmfx::NodeBlock::addNode(float,float,float,int)\n"
    "    zek::qmfx::NodeBlock::addNode(float,float,float)\n"
    "    zek::qmfx::NodeBlock::addNode(zek::Vec3f,int)\n"
    "    zek::qmfx::NodeBlock::addNode(zek::Vec3f)\n")


def xyz(nodes):
    return [(v.x(), v.y(), v.z()) for v in nodes]


def test_new_node_block_takes_one_reference():
    b = _qmfx.new_NodeBlock(1, False)
    assert core.RefCountedObject.refCount(b) == 1
    assert _qmfx.NodeBlock_nodeCount(b) == 0
    assert _qmfx.NodeBlock_nodes(b) == () and _qmfx.NodeBlock_nodeIds(b) == ()
    _qmfx.delete_NodeBlock(b)
    assert not b.own()
    with pytest.raises(TypeError) as e:
        _qmfx.new_NodeBlock(1, 1)
    assert str(e.value) == "in method 'new_NodeBlock', argument 2 of type 'bool'"


def test_add_node_only_into_allocated_room():
    b = qmfx.NodeBlock(1, False)
    assert b.addNode(0.0, 0.0, 0.0) is False
    assert b.allocateNodes(2) is True
    assert [b.addNode(1.0, 2.0, 3.0), b.addNode(core.Vec3f(4, 5, 6)), b.addNode(7, 8, 9)] == [True, True, False]
    assert xyz(b.nodes()) == [(1, 2, 3), (4, 5, 6)]
    assert b.allocateNodes(0) is False and b.nodeCount() == 2
    with pytest.raises(OverflowError) as e:
        b.allocateNodes(-1)
    assert str(e.value) == "in method 'NodeBlock_allocateNodes', argument 2 of type 'size_t'"


def test_node_ids_follow_the_choice_of_the_block():
    b = qmfx.NodeBlock(1, True)
    v = core.Vec3f(1, 2, 3)
    assert b.allocateNodes(1)
    assert b.addNode(v) is False
    assert b.addNode(v, 7) is True
    assert b.nodeIds() == (7,) and b.nodeIndex(7) == 0 and b.nodeIndex(8) == -1
    # the Vec3f was copied: the proxy keeps its own
    assert (v.x(), v.y(), v.z()) == (1, 2, 3)


@pytest.mark.parametrize("coordinates", [
    [0, 0, 0, 1, 0, 0], (0.0, 0.0, 0.0, 1.0, 0.0, 0.0), qmfx.FloatArr([0, 0, 0, 1, 0, 0]),
    array.array("f", [0, 0, 0, 1, 0, 0]),
    [core.Vec3f(0, 0, 0), core.Vec3f(1, 0, 0)], qmfx.Vec3fArr([core.Vec3f(0, 0, 0), core.Vec3f(1, 0, 0)]),
])
def test_set_nodes_forms_without_ids(coordinates):
    b = qmfx.NodeBlock(1, False)
    assert b.setNodes(coordinates) is True
    assert b.nodeCount() == 2
    assert xyz(b.nodes()) == [(0, 0, 0), (1, 0, 0)]
    assert all(isinstance(v, core.Vec3f) for v in b.nodes())
    assert b.nodeIds() == ()
    assert b.nodeIndex(1) == 1 and b.nodeIndex(-5) == -1 and b.nodeIndex(2) == -1


def test_set_nodes_refuses_values_that_do_not_make_whole_nodes():
    b = qmfx.NodeBlock(1, False)
    assert b.setNodes([0, 0, 0]) is True
    for coordinates in ([0, 0, 0, 1, 0, 0, 1.5], qmfx.FloatArr([0, 0, 0, 1])):
        assert b.setNodes(coordinates) is False
    assert xyz(b.nodes()) == [(0, 0, 0)]


@pytest.mark.parametrize("coordinates", [
    [0, 0, 0, 1, 0, 0], qmfx.FloatArr([0, 0, 0, 1, 0, 0]), (core.Vec3f(0, 0, 0), core.Vec3f(1, 0, 0)),
])
@pytest.mark.parametrize("ids", [[20, 10], (20, 10), qmfx.IntArr([20, 10])])
def test_set_nodes_forms_with_ids(coordinates, ids):
    b = qmfx.NodeBlock(1, True)
    assert b.setNodes(coordinates, ids) is True
    assert b.nodeIds() == (20, 10)
    assert b.nodeIndex(10) == 1 and b.nodeIndex(20) == 0
    assert b.setNodes(coordinates) is False  # ids are required
    assert b.nodeIds() == (20, 10)


def test_empty_coordinates_fail_after_the_logged_error(capfd):
    b = qmfx.NodeBlock(3, False)
    assert b.setNodes([]) is False
    out = capfd.readouterr().out
    assert "Given pointer to node coordinates was NULL. (block id 3)" in out
    assert "!coordinates.empty()" in out
    # two arguments: the Vec3f form is taken, with the same refusal
    ids_block = qmfx.NodeBlock(4, True)
    assert ids_block.setNodes([], [1]) is False
    assert "Given pointer to node coordinates was NULL. (block id 4)" in capfd.readouterr().out


@pytest.mark.parametrize("args, text", [
    ((None,), "invalid null reference in method 'NodeBlock_setNodes', argument 2 of type '%s'" % FLOAT_VECTOR),
    (([0, 0, 0], None), "invalid null reference in method 'NodeBlock_setNodes', argument 3 of type '%s'" % INT_VECTOR),
])
def test_set_nodes_none_is_a_null_reference(args, text):
    b = qmfx.NodeBlock(1, True)
    with pytest.raises(ValueError) as e:
        b.setNodes(*args)
    assert str(e.value) == text


@pytest.mark.parametrize("args", [
    ([0, 0, "x"],), ([0, 0, 0], [1], [2]), ([0, 0, 0], ["1"]), (5,), ([0, 0, 2 ** 200],),
    ([core.Vec3f(), 1.0],),
])
def test_set_nodes_without_matching_form(args):
    b = qmfx.NodeBlock(1, False)
    with pytest.raises(NotImplementedError) as e:
        b.setNodes(*args)
    assert str(e.value) == NO_SET_NODES_FORM


@pytest.mark.parametrize("args", [
    (1.0, 2.0, "z", 4), (1.0, 2.0), (1.0,), (core.Vec3f(), 2 ** 31), (1, 2, 3, 4, 5), (), (1.0, 2.0, 1e39),
])
def test_add_node_without_matching_form(args):
    b = qmfx.NodeBlock(1, False)
    with pytest.raises(NotImplementedError) as e:
        _qmfx.NodeBlock_addNode(b, *args)
    assert str(e.value) == NO_ADD_NODE_FORM


def test_add_node_argument_errors():
    b = qmfx.NodeBlock(1, False)
    with pytest.raises(ValueError) as e:
        b.addNode(None)
    assert str(e.value) == "invalid null reference in method 'NodeBlock_addNode', argument 2 of type 'zek::Vec3f'"
    assert b.allocateNodes(1) and b.addNode(float("inf"), 0, 0) is True


def test_class_element_that_empties_its_list_while_it_converts():
    b = qmfx.NodeBlock(1, False)
    kept = core.Vec3f(2, 0, 0)
    points = [core.Vec3f(1, 0, 0)]

    class Emptying:
        @property
        def this(self):
            points.clear()
            return kept.this

    points += [Emptying(), core.Vec3f(3, 0, 0)]
    # the items read before the list emptied are taken, nothing after it
    assert b.setNodes(points) is True
    assert xyz(b.nodes()) == [(1, 0, 0), (2, 0, 0)]


def test_large_coordinates_round_trip():
    n = 100000
    coordinates = [float(i) for i in range(3 * n)]
    b = qmfx.NodeBlock(1, True)
    assert b.setNodes(coordinates, list(range(n)))
    assert b.nodeCount() == n
    last = b.nodes()[-1]
    assert (last.x(), last.y(), last.z()) == tuple(coordinates[-3:])
    assert b.nodeIds()[-1] == n - 1 and b.nodeIndex(n - 1) == n - 1


@pytest.mark.parametrize("entry, args, text", [
    ("NodeBlock_nodes", (), "zek::qmfx::NodeBlock const *"),
    ("NodeBlock_nodeCount", (), "zek::qmfx::NodeBlock const *"),
    ("NodeBlock_allocateNodes", (1,), "zek::qmfx::NodeBlock *"),
    ("NodeBlock_nodeIndex", (1,), "zek::qmfx::NodeBlock *"),
])
def test_self_of_another_class_is_refused(entry, args, text):
    other = qmfx.ElementBlock(1, False, False)
    with pytest.raises(TypeError) as e:
        getattr(_qmfx, entry)(other, *args)
    assert str(e.value) == "in method '%s', argument 1 of type '%s'" % (entry, text)


def test_nodes_through_a_file(tmp_path):
    name = str(tmp_path / "nodes.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    d = qmfx.Database(f, "d", 0)
    b = qmfx.NodeBlock(5, True)
    assert b.setNodes([0.5, 1, 2, 3, 4, 5], [8, 9])
    e = qmfx.ElementBlock(6, False, False)
    assert e.addElements(_qmfx.ElementBlock_BEAMS, [0, 1])
    e.setNodeBlockId(5)
    g = qmfx.GeometryBlock(1)
    assert g.setElementBlocks(0, [6], [])
    s = qmfx.StateInfoBlock()
    assert s.addStateInfo(1, "s", 0.0, 0)
    assert all(d.writeBlock(x) for x in (b, e, g, s))
    del b  # written at once: the file needs the proxy no more
    assert f.close()

    with zipfile.ZipFile(name) as z:
        assert struct.unpack("<6f", z.read("Database000/Nodes/Nodes0005.dat")) == (0.5, 1, 2, 3, 4, 5)
        assert struct.unpack("<2i", z.read("Database000/Nodes/Nodes0005-IDs.dat")) == (8, 9)
    r = qmfx.File()
    assert r.open(name)
    read = r.database(0).blockByIndex(_qmfx.Block_NODES, 0)
    assert read.blockType() == _qmfx.Block_NODES and read.blockId() == 5
    with pytest.raises(TypeError) as err:
        _qmfx.NodeBlock_nodes(read)
    assert str(err.value) == "in method 'NodeBlock_nodes', argument 1 of type 'zek::qmfx::NodeBlock const *'"
    r.close()


def test_entries_and_documentation():
    entries = [n for n in vars(_qmfx) if n.startswith("NodeBlock_") or n in ("new_NodeBlock", "delete_NodeBlock")]
    assert entries == ["new_NodeBlock", "delete_NodeBlock", "NodeBlock_nodeCount", "NodeBlock_nodeIds",
                       "NodeBlock_nodes", "NodeBlock_setNodes", "NodeBlock_allocateNodes", "NodeBlock_addNode",
                       "NodeBlock_nodeIndex", "NodeBlock_swigregister"]
    assert _qmfx.NodeBlock_nodes.__doc__ == "NodeBlock_nodes(NodeBlock self) -> Vec3fArr"
    assert _qmfx.NodeBlock_setNodes.__doc__ == (
        "\nsetNodes(FloatArr coordinates, IntArr nodeIds) -> bool\nsetNodes(FloatArr coordinates) -> bool\n"
        "setNodes(Vec3fArr coordinates, IntArr nodeIds) -> bool\n"
        "NodeBlock_setNodes(NodeBlock self, Vec3fArr coordinates) -> bool\n")
    assert _qmfx.NodeBlock_swigregister.__doc__ is None
    assert issubclass(qmfx.NodeBlock, qmfx.Block)


def test_throwing_assertions_become_runtime_errors():
    results = results_under_throwing_action(
        "[lambda: b.setNodes([]), lambda: b.setNodes([0, 0, 0], [1]), lambda: b.addNode(core.Vec3f(), 3),"
        " lambda: b.nodeCount()]", setup="b = qmfx.NodeBlock(1, False)")
    assert "Assertion: !coordinates.empty()" in results[0]
    assert "Assertion: (!nodeIds.empty() && m_withNodeIds) || (nodeIds.empty() && !m_withNodeIds)" in results[1]
    assert "Assertion: ((nodeId >= 0) && m_withNodeIds) || ((nodeId < 0) && !m_withNodeIds)" in results[2]
    assert results[3] == 0


@pytest.mark.parametrize("entry, args, text", [
    ("NodeBlock_nodeCount", (), "zek::qmfx::NodeBlock const *"),
    ("NodeBlock_setNodes", ([0, 0, 0],), "zek::qmfx::NodeBlock *"),
    ("NodeBlock_addNode", (0.0, 0.0, 0.0), "zek::qmfx::NodeBlock *"),
    ("delete_NodeBlock", (), "zek::qmfx::NodeBlock *"),
])
def test_none_as_the_block_is_refused(entry, args, text):
    with pytest.raises(ValueError) as e:
        getattr(_qmfx, entry)(None, *args)
    assert str(e.value) == "invalid null reference in method '%s', argument 1 of type '%s'" % (entry, text)
