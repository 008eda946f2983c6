"""GeometryBlock and GeometryInfoBlock entries."""

import zipfile
import xml.etree.ElementTree as ET

import pytest

from conftest import results_under_throwing_action
from zek import core, qmfx, _qmfx

ALL_BITS = 2 ** 64 - 1
INT_VECTOR = "std::vector< int,std::allocator< int > > const &"
NS = {"q": "http://www.zek.com/QMFx"}


def test_new_geometry_block(capfd):
    g = _qmfx.new_GeometryBlock(2)
    assert core.RefCountedObject.refCount(g) == 1
    assert _qmfx.GeometryBlock_geometryCountPerState(g) == 2
    assert _qmfx.GeometryBlock_stateCount(g) == 0
    assert _qmfx.GeometryBlock_checkValidity(g) is False
    assert "No states defined in geometry block, at least one state definition is required." in capfd.readouterr().out
    _qmfx.delete_GeometryBlock(g)
    assert not g.own()


@pytest.mark.parametrize("ids", [[10, 11], (10, 11), qmfx.IntArr([10, 11])])
def test_set_element_blocks_makes_state_one(ids):
    g = qmfx.GeometryBlock(2)
    assert g.setElementBlocks(0, ids, []) is True
    assert g.stateCount() == 1
    assert g.partCount(0, 0) == 2 and g.partCount(1, 0) == 0
    read = g.elementBlockIds(0, 0)
    assert read == (10, 11) and isinstance(read, tuple)
    # the tuple is a copy: the block's parts change, it does not
    assert g.addElementBlock(0, 12, -1)
    assert read == (10, 11) and g.elementBlockIds(0, 0) == (10, 11, 12)


def test_states_by_id_and_by_position(capfd):
    g = qmfx.GeometryBlock(1)
    assert g.setElementBlocksForState(0, [10, 11], 7, [1, 2])
    assert g.setElementBlocks(0, [20, 21], [1, 2])
    # state 7 was used first: it stands at position 0, state id 1 at position 1
    assert g.elementBlockIds(0, 0) == (10, 11) and g.elementBlockIds(0, 1) == (20, 21)
    assert g.checkValidity() is True
    capfd.readouterr()
    assert g.partCount(0, 5) == ALL_BITS
    assert g.elementBlockIds(0, 5) == ()
    assert capfd.readouterr().out.count("State index 5 not found in this geometry block") == 2


def test_invalid_block_id_keeps_the_parts_and_the_new_state(capfd):
    g = qmfx.GeometryBlock(1)
    assert g.setElementBlocks(0, [10, 11], [])
    assert g.setElementBlocksForState(0, [10, -3], 2, []) is False
    assert "Invalid block id (-3) specified for part at index 1. (state id 2)." in capfd.readouterr().out
    assert g.stateCount() == 2
    assert g.elementBlockIds(0, 0) == (10, 11) and g.partCount(0, 1) == 0


def test_states_that_disagree_are_invalid(capfd):
    g = qmfx.GeometryBlock(1)
    assert g.setElementBlocks(0, [10, 11], [1, 2])
    assert g.addElementBlockForState(0, 10, 2, 1)
    assert g.checkValidity() is False
    assert ("Part count error: state id 2 defines 1 parts, whereas previous states defined 2 parts."
            in capfd.readouterr().out)
    assert g.addElementBlockForState(0, 11, 2, 5)
    assert g.checkValidity() is False
    assert ("Part id error: state id 2 defines part id 5 for part at index 1, whereas previous states defined "
            "part id 2." in capfd.readouterr().out)


def test_geometry_index_past_the_geometries_under_the_continue_action(capfd):
    g = qmfx.GeometryBlock(2)
    assert g.setElementBlocks(7, [1], []) is False
    assert g.addElementBlockForState(7, 1, 1, 1) is False
    assert g.elementBlockIds(7, 0) == ()
    assert "Invalid geometry index: 7. This geometry block has 2 geometry(ies)." in capfd.readouterr().out
    assert g.stateCount() == 0


@pytest.mark.parametrize("entry, args, error, text", [
    ("new_GeometryBlock", (-1,), OverflowError, "in method 'new_GeometryBlock', argument 1 of type 'size_t'"),
    ("GeometryBlock_partCount", (0, -1), OverflowError,
     "in method 'GeometryBlock_partCount', argument 3 of type 'size_t'"),
    ("GeometryBlock_elementBlockIds", (0.0, 0), TypeError,
     "in method 'GeometryBlock_elementBlockIds', argument 2 of type 'size_t'"),
    ("GeometryBlock_addElementBlockForState", (0, 1, "2", 3), TypeError,
     "in method 'GeometryBlock_addElementBlockForState', argument 4 of type 'int'"),
    ("GeometryBlock_addElementBlock", (0, 2 ** 31, 1), OverflowError,
     "in method 'GeometryBlock_addElementBlock', argument 3 of type 'int'"),
    ("GeometryBlock_setElementBlocks", (0, None, []), ValueError,
     "invalid null reference in method 'GeometryBlock_setElementBlocks', argument 3 of type '%s'" % INT_VECTOR),
    ("GeometryBlock_setElementBlocks", (0, [10], None), ValueError,
     "invalid null reference in method 'GeometryBlock_setElementBlocks', argument 4 of type '%s'" % INT_VECTOR),
    ("GeometryBlock_setElementBlocksForState", (0, [10], 1, None), ValueError,
     "invalid null reference in method 'GeometryBlock_setElementBlocksForState', argument 5 of type '%s'" % INT_VECTOR),
    ("GeometryBlock_setElementBlocks", (0, [10, "11"], []), TypeError,
     "in method 'GeometryBlock_setElementBlocks', argument 3 of type '%s'" % INT_VECTOR),
    ("GeometryBlock_setElementBlocks", (0, [10], [2 ** 40]), TypeError,
     "in method 'GeometryBlock_setElementBlocks', argument 4 of type '%s'" % INT_VECTOR),
    ("GeometryBlock_setElementBlocksForState", (0, qmfx.DoubleArr([1.0]), 1, []), TypeError,
     "in method 'GeometryBlock_setElementBlocksForState', argument 3 of type '%s'" % INT_VECTOR),
    ("GeometryBlock_setElementBlocks", (0, [10]), TypeError,
     "GeometryBlock_setElementBlocks() takes exactly 4 arguments (3 given)"),
])
def test_geometry_block_argument_errors(entry, args, error, text):
    g = qmfx.GeometryBlock(1)
    if not entry.startswith("new_"):
        args = (g,) + args
    with pytest.raises(error) as e:
        getattr(_qmfx, entry)(*args)
    assert str(e.value) == text
    # no native call ran: the block has no state
    assert g.stateCount() == 0


@pytest.mark.parametrize("entry, text", [
    ("GeometryBlock_stateCount", "in method 'GeometryBlock_stateCount', argument 1 of type "
                                 "'zek::qmfx::GeometryBlock const *'"),
    ("GeometryInfoBlock_geometryCountPerState", "in method 'GeometryInfoBlock_geometryCountPerState', argument 1 "
                                                "of type 'zek::qmfx::GeometryInfoBlock const *'"),
])
def test_self_of_another_class_is_refused(entry, text):
    for other in [qmfx.StateInfoBlock(), qmfx.File(), 3]:
        with pytest.raises(TypeError) as e:
            getattr(_qmfx, entry)(other)
        assert str(e.value) == text
    with pytest.raises(ValueError, match="argument 1"):
        getattr(_qmfx, entry)(None)


def test_add_element_block_stores_a_negative_part_id_as_none(tmp_path):
    g = qmfx.GeometryBlock(1)
    assert g.addElementBlock(0, 12, -7) is True
    assert g.elementBlockIds(0, 0) == (12,)
    doc = written_document(tmp_path, g, "Geometry/Geometry0001.xml")
    assert [e.get("PartID") for e in doc.iterfind(".//q:Elements", NS)] == ["-1"]


@pytest.mark.parametrize("name", ["Teil \u00e4", b"bytes name", core.Str("Str name")])
def test_part_infos(name):
    gi = qmfx.GeometryInfoBlock(2)
    gi.addPartInfo(1, 3, name)
    assert (gi.partCount(0), gi.partCount(1)) == (0, 1)
    assert gi.partId(1, 0) == 3
    read = gi.partName(1, 0)
    expected = name.decode() if isinstance(name, bytes) else str(name)
    assert isinstance(read, core.Str) and read.thisown and str(read) == expected
    assert gi.blockId() == 1 and gi.blockType() == _qmfx.Block_GEOMETRYINFO


def test_geometry_info_block_of_no_geometry(capfd):
    gi = _qmfx.new_GeometryInfoBlock(0)
    assert _qmfx.GeometryInfoBlock_geometryCountPerState(gi) == 0
    assert _qmfx.GeometryInfoBlock_partCount(gi, 0) == 0
    _qmfx.GeometryInfoBlock_addPartInfo(gi, 0, 1, "x")  # refused by the block, nothing stored
    assert "geometryIndex < geometryCountPerState()" in capfd.readouterr().out
    assert _qmfx.Block_checkValidity(gi) is True
    _qmfx.delete_GeometryInfoBlock(gi)


def test_part_index_past_the_parts(capfd):
    gi = qmfx.GeometryInfoBlock(1)
    gi.addPartInfo(0, 3, "a")
    assert gi.partId(0, 4) == -1 and str(gi.partName(0, 4)) == ""
    assert capfd.readouterr().out.count("Geometry with index 4 not found") == 2


@pytest.mark.parametrize("args, error, text", [
    ((0, 3, None), ValueError,
     "invalid null reference in method 'GeometryInfoBlock_addPartInfo', argument 4 of type 'zek::Str const &'"),
    ((0, 3, 5), TypeError, "in method 'GeometryInfoBlock_addPartInfo', argument 4 of type 'zek::Str const &'"),
    ((0, 3.0, "a"), TypeError, "in method 'GeometryInfoBlock_addPartInfo', argument 3 of type 'int'"),
    ((-1, 3, "a"), OverflowError, "in method 'GeometryInfoBlock_addPartInfo', argument 2 of type 'size_t'"),
    ((0, 3, "a\0b"), ValueError, None),
])
def test_add_part_info_argument_errors(args, error, text):
    gi = qmfx.GeometryInfoBlock(1)
    with pytest.raises(error) as e:
        _qmfx.GeometryInfoBlock_addPartInfo(gi, *args)
    if text:
        assert str(e.value) == text
    assert gi.partCount(0) == 0


def written_document(tmp_path, block, entry):
    """Writes the block with a state info block into a new file; returns the parsed entry."""
    name = str(tmp_path / "g.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    d = qmfx.Database(f, "d", 0)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "s", 0.0, _qmfx.StateInfoBlock_TIME)
    assert d.writeBlock(block) and d.writeBlock(states)
    if not isinstance(block, qmfx.GeometryBlock):
        g = qmfx.GeometryBlock(1)
        assert g.setElementBlocks(0, [1], []) and d.writeBlock(g)
    assert f.close()
    with zipfile.ZipFile(name) as z:
        return ET.fromstring(z.read("Database000/" + entry))


def test_blocks_through_a_file(tmp_path):
    name = str(tmp_path / "both.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    d = qmfx.Database(f, "d", 0)
    g = qmfx.GeometryBlock(2)
    assert g.setElementBlocks(0, [10, 11], [1, 2]) and g.addElementBlock(1, 12, 3)
    assert g.setElementBlocksForState(0, [10, 11], 2, [1, 2]) and g.addElementBlockForState(1, 12, 2, 3)
    gi = qmfx.GeometryInfoBlock(2)
    for index, part, text in [(0, 1, "Teil \u00e4"), (0, 2, "two"), (1, 3, "three")]:
        gi.addPartInfo(index, part, text)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "s1", 0.0, 0) and states.addStateInfo(2, "s2", 1.0, 0)
    for block in [g, gi, states]:
        assert d.writeBlock(block)
    assert f.close()

    with zipfile.ZipFile(name) as z:
        geometry = ET.fromstring(z.read("Database000/Geometry/Geometry0001.xml"))
        info = ET.fromstring(z.read("Database000/GeometryInfo/GeometryInfo0001.xml"))
    assert geometry.get("GeometryCountPerState") == "2"
    assert [s.get("ID") for s in geometry.iterfind("q:State", NS)] == ["1", "2"]
    assert [(e.get("BlockID"), e.get("PartID")) for e in geometry.find("q:State", NS).iterfind(".//q:Elements", NS)] \
        == [("10", "1"), ("11", "2"), ("12", "3")]
    assert [(p.get("PartID"), p.get("PartName")) for p in info.iterfind(".//q:Part", NS)] \
        == [("1", "Teil \u00e4"), ("2", "two"), ("3", "three")]

    r = qmfx.File()
    assert r.open(name)
    db = r.database(0)
    for kind, entries in [(_qmfx.Block_GEOMETRY, ["GeometryBlock_stateCount", "GeometryBlock_checkValidity"]),
                          (_qmfx.Block_GEOMETRYINFO, ["GeometryInfoBlock_geometryCountPerState"])]:
        read = db.blockByIndex(kind, 0)
        assert _qmfx.Block_blockType(read) == kind and _qmfx.Block_blockId(read) == 1
        assert _qmfx.Block_checkValidity(read) is True
        # a Block proxy is no proxy of the block's own class
        for entry in entries:
            with pytest.raises(TypeError, match="in method '%s', argument 1 of type" % entry):
                getattr(_qmfx, entry)(read)
    assert r.close()


def test_entries_and_documentation():
    docs = {n: getattr(_qmfx, n).__doc__ for n in dir(_qmfx)
            if n.startswith(("GeometryBlock_", "GeometryInfoBlock_", "new_Geometry", "delete_Geometry"))}
    assert len([n for n in docs if "GeometryInfoBlock" not in n]) == 12
    assert len([n for n in docs if "GeometryInfoBlock" in n]) == 8
    for name, doc in docs.items():
        assert (doc is None) == name.endswith("_swigregister")
        assert doc is None or doc.startswith(name + "(")
    assert docs["GeometryBlock_setElementBlocksForState"] == (
        "GeometryBlock_setElementBlocksForState(GeometryBlock self, size_t geometryIndex, IntArr elementBlockIds, "
        "int stateId, IntArr partIds) -> bool")
    assert docs["GeometryInfoBlock_addPartInfo"] == (
        "GeometryInfoBlock_addPartInfo(GeometryInfoBlock self, size_t geometryIndex, int id, Str name)")
    entries = [n for n, v in vars(_qmfx).items() if callable(v) and n in docs]
    assert entries == ["new_GeometryBlock", "delete_GeometryBlock"] + [
        "GeometryBlock_" + m for m in ["geometryCountPerState", "stateCount", "partCount", "elementBlockIds",
                                       "setElementBlocks", "addElementBlock", "setElementBlocksForState",
                                       "addElementBlockForState", "checkValidity", "swigregister"]] + [
        "new_GeometryInfoBlock", "delete_GeometryInfoBlock"] + [
        "GeometryInfoBlock_" + m for m in ["geometryCountPerState", "partCount", "partId", "partName", "addPartInfo",
                                           "swigregister"]]
    # the proxy classes derive from Block and take the entries as methods
    assert issubclass(qmfx.GeometryBlock, qmfx.Block) and issubclass(qmfx.GeometryInfoBlock, qmfx.Block)
    g = qmfx.GeometryBlock(1)
    assert g.blockType() == _qmfx.Block_GEOMETRY and g.blockId() == 1


def test_throwing_assertions_become_runtime_errors():
    lines = results_under_throwing_action("""[
        lambda: _qmfx.new_GeometryBlock(0), lambda: qmfx.GeometryBlock(2).partCount(2, 0),
        lambda: qmfx.GeometryBlock(2).setElementBlocks(0, [], []), lambda: qmfx.GeometryInfoBlock(1).partCount(1)]""")
    assert "geometryCountPerState cannot be 0" in lines[0] and "Assertion: geometryCountPerState > 0" in lines[0]
    assert "Invalid geometry index: 2. This geometry block has 2 geometry(ies)." in lines[1]
    assert "elementBlockIds cannot be empty." in lines[2]
    assert "Assertion: geometryIndex < geometryCountPerState()" in lines[3]
