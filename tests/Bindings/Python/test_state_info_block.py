"""StateInfoBlock entries."""

import struct
import zipfile
import xml.etree.ElementTree as ET

import pytest

from conftest import results_under_throwing_action
from zek import core, qmfx, _qmfx

ALL_BITS = 2 ** 64 - 1
NS = {"q": "http://www.zek.com/QMFx"}


def as_float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def test_new_block(capfd):
    with pytest.raises(TypeError, match=r"new_StateInfoBlock\(\) takes exactly 0 arguments \(1 given\)"):
        _qmfx.new_StateInfoBlock(1)
    b = _qmfx.new_StateInfoBlock()
    assert core.RefCountedObject.refCount(b) == 1
    assert _qmfx.StateInfoBlock_stateCount(b) == 0 and _qmfx.StateInfoBlock_groupCount(b) == 0
    assert _qmfx.Block_blockId(b) == 1 and _qmfx.Block_blockType(b) == _qmfx.Block_STATEINFO
    assert _qmfx.StateInfoBlock_checkValidity(b) is False
    assert "No state information supplied to state info block." in capfd.readouterr().out
    _qmfx.delete_StateInfoBlock(b)
    assert not b.own()


def test_states(capfd):
    b = qmfx.StateInfoBlock()
    assert b.addStateInfo(10, "", 0.5, _qmfx.StateInfoBlock_TIME) is True
    assert b.addStateInfo(11, b"second", 0.1, _qmfx.StateInfoBlock_LOADCASE) is True
    assert b.addStateInfo(12, core.Str("Zustand \u00e4"), float("inf"), _qmfx.StateInfoBlock_FREQUENCY) is True
    assert b.stateCount() == 3 and b.checkValidity() is True
    name = b.stateName(0)
    assert isinstance(name, core.Str) and name.thisown and str(name) == "State 10"
    assert [str(b.stateName(i)) for i in (1, 2)] == ["second", "Zustand \u00e4"]
    assert [b.stateId(i) for i in range(3)] == [10, 11, 12]
    assert [b.stateIndex(i) for i in (10, 11, 12, 99)] == [0, 1, 2, ALL_BITS]
    # the single-precision value, widened
    assert [b.stateReferenceValue(i) for i in range(3)] == [0.5, as_float32(0.1), float("inf")]
    assert [b.stateReferenceValueType(i) for i in range(3)] == [0, 2, 1]
    capfd.readouterr()
    assert b.addStateInfo(10, "again", 1.0, _qmfx.StateInfoBlock_TIME) is False
    assert "State/group 10 already exist. Note that state and group ids cannot overlap." in capfd.readouterr().out
    assert b.addStateInfo(13, "kind", 1.0, 7) is False
    assert "Invalid reference value type 7 supplied." in capfd.readouterr().out
    assert b.addStateInfo(14, "negative", 1.0, -1) is False
    assert b.stateCount() == 3


def test_index_past_the_states(capfd):
    b = qmfx.StateInfoBlock()
    assert b.addStateInfo(1, "s", 2.0, _qmfx.StateInfoBlock_TIME)
    capfd.readouterr()
    assert b.stateId(5) == -1
    assert str(b.stateName(5)) == ""
    assert b.stateReferenceValue(5) == -1.0
    assert b.stateReferenceValueType(5) == _qmfx.StateInfoBlock_OTHER
    assert capfd.readouterr().out.count("State info index 5 does not exist.") == 4
    assert (b.groupId(5), str(b.groupName(5)), b.groupStateIds(5)) == (-1, "", ())


@pytest.mark.parametrize("ids", [[10, 11], (10, 11), qmfx.IntArr([10, 11]), range(10, 12)])
def test_groups(ids):
    b = qmfx.StateInfoBlock()
    assert b.addStateInfo(11, "eleven", 1.0, 0)
    assert b.addGroupInfo(100, "", ids) is True
    assert b.groupCount() == 1 and b.stateCount() == 1
    assert (b.groupId(0), str(b.groupName(0))) == (100, "Group 100")
    # the block's member first, then the listed id no state has yet
    read = b.groupStateIds(0)
    assert read == (11, 10) and isinstance(read, tuple)
    # a state added later with a listed id joins the group
    assert b.addStateInfo(10, "ten", 0.0, 0)
    assert b.groupStateIds(0) == (11, 10)
    assert read == (11, 10)


def test_group_and_state_ids_share_one_space(capfd):
    b = qmfx.StateInfoBlock()
    assert b.addStateInfo(1, "s", 0.0, 0)
    assert b.addGroupInfo(1, "g", []) is False
    assert "Group/state id 1 already exist. Note that state and group ids cannot overlap." in capfd.readouterr().out
    assert b.addGroupInfo(2, "g", [1])
    assert b.addStateInfo(2, "s", 0.0, 0) is False
    assert (b.stateCount(), b.groupCount()) == (1, 1)


@pytest.mark.parametrize("entry, args, error, text", [
    ("StateInfoBlock_addStateInfo", (1, "s", 1e39, 0), OverflowError,
     "in method 'StateInfoBlock_addStateInfo', argument 4 of type 'float'"),
    ("StateInfoBlock_addStateInfo", (1, "s", -1e39, 0), OverflowError,
     "in method 'StateInfoBlock_addStateInfo', argument 4 of type 'float'"),
    ("StateInfoBlock_addStateInfo", (1, "s", "1.0", 0), TypeError,
     "in method 'StateInfoBlock_addStateInfo', argument 4 of type 'float'"),
    ("StateInfoBlock_addStateInfo", (1, "s", 10 ** 400, 0), TypeError,
     "in method 'StateInfoBlock_addStateInfo', argument 4 of type 'float'"),
    ("StateInfoBlock_addStateInfo", (1, "s", 1.0, 2.5), TypeError,
     "in method 'StateInfoBlock_addStateInfo', argument 5 of type 'zek::qmfx::StateInfoBlock::ReferenceValueType'"),
    ("StateInfoBlock_addStateInfo", (1, "s", 1.0, 2 ** 31), OverflowError,
     "in method 'StateInfoBlock_addStateInfo', argument 5 of type 'zek::qmfx::StateInfoBlock::ReferenceValueType'"),
    ("StateInfoBlock_addStateInfo", (2 ** 31, "s", 1.0, 0), OverflowError,
     "in method 'StateInfoBlock_addStateInfo', argument 2 of type 'int'"),
    ("StateInfoBlock_addStateInfo", (1, None, 1.0, 0), ValueError,
     "invalid null reference in method 'StateInfoBlock_addStateInfo', argument 3 of type 'zek::Str const &'"),
    ("StateInfoBlock_addStateInfo", (1, 7, 1.0, 0), TypeError,
     "in method 'StateInfoBlock_addStateInfo', argument 3 of type 'zek::Str const &'"),
    ("StateInfoBlock_addStateInfo", (1, "s", 1.0), TypeError,
     "StateInfoBlock_addStateInfo() takes exactly 5 arguments (4 given)"),
    ("StateInfoBlock_stateId", (-1,), OverflowError, "in method 'StateInfoBlock_stateId', argument 2 of type 'size_t'"),
    ("StateInfoBlock_stateName", (0.0,), TypeError,
     "in method 'StateInfoBlock_stateName', argument 2 of type 'size_t'"),
    ("StateInfoBlock_groupStateIds", (2 ** 64,), OverflowError,
     "in method 'StateInfoBlock_groupStateIds', argument 2 of type 'size_t'"),
    ("StateInfoBlock_stateIndex", ("1",), TypeError, "in method 'StateInfoBlock_stateIndex', argument 2 of type 'int'"),
    ("StateInfoBlock_addGroupInfo", (1, "g", None), ValueError,
     "invalid null reference in method 'StateInfoBlock_addGroupInfo', argument 4 of type "
     "'std::vector< int,std::allocator< int > > const &'"),
    ("StateInfoBlock_addGroupInfo", (1, "g", [1, "2"]), TypeError,
     "in method 'StateInfoBlock_addGroupInfo', argument 4 of type 'std::vector< int,std::allocator< int > > const &'"),
    ("StateInfoBlock_addGroupInfo", (1, "g", 5), TypeError,
     "in method 'StateInfoBlock_addGroupInfo', argument 4 of type 'std::vector< int,std::allocator< int > > const &'"),
    ("StateInfoBlock_addGroupInfo", (1, "g", qmfx.UIntArr([1])), TypeError,
     "in method 'StateInfoBlock_addGroupInfo', argument 4 of type 'std::vector< int,std::allocator< int > > const &'"),
])
def test_argument_errors(entry, args, error, text):
    b = qmfx.StateInfoBlock()
    with pytest.raises(error) as e:
        getattr(_qmfx, entry)(b, *args)
    assert str(e.value) == text
    assert (b.stateCount(), b.groupCount()) == (0, 0)


def test_self_argument():
    for other in [qmfx.GeometryBlock(1), qmfx.File(), "block"]:
        with pytest.raises(TypeError) as e:
            _qmfx.StateInfoBlock_stateCount(other)
        assert str(e.value) == "in method 'StateInfoBlock_stateCount', argument 1 of type " \
                               "'zek::qmfx::StateInfoBlock const *'"
    with pytest.raises(TypeError) as e:
        _qmfx.StateInfoBlock_addStateInfo(qmfx.GeometryBlock(1), 1, "s", 1.0, 0)
    assert str(e.value) == "in method 'StateInfoBlock_addStateInfo', argument 1 of type 'zek::qmfx::StateInfoBlock *'"
    with pytest.raises(ValueError, match="argument 1"):
        _qmfx.StateInfoBlock_groupCount(None)


def test_round_trip_through_a_file(tmp_path):
    name = str(tmp_path / "states.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    d = qmfx.Database(f, "d", 0)
    b = qmfx.StateInfoBlock()
    assert b.addStateInfo(1, "Zustand \u00e4", 0.25, _qmfx.StateInfoBlock_TIME)
    assert b.addStateInfo(2, "", 50.0, _qmfx.StateInfoBlock_FREQUENCY)
    assert b.addGroupInfo(100, "modes", [2, 3])
    g = qmfx.GeometryBlock(1)
    assert g.setElementBlocks(0, [1], [])
    assert d.writeBlock(b) and d.writeBlock(g)
    assert f.close()

    with zipfile.ZipFile(name) as z:
        doc = ET.fromstring(z.read("Database000/StateInfo/StateInfo0001.xml"))
    entries = [(s.get("ID"), s.get("Name"), s.get("RefValue"), s.get("RefType"), s.get("ParentID"), s.get("Group"))
               for s in doc.iterfind("q:State", NS)]
    assert entries == [("1", "Zustand \u00e4", "0.25", "Time", "-1", "false"),
                       ("2", "State 2", "50", "Frequency", "100", "false"),
                       ("100", "modes", "Undefined", "Other", "-1", "true")]

    r = qmfx.File()
    assert r.open(name)
    read = r.database(0).blockByIndex(_qmfx.Block_STATEINFO, 0)
    assert _qmfx.Block_blockType(read) == _qmfx.Block_STATEINFO and _qmfx.Block_checkValidity(read) is True
    with pytest.raises(TypeError) as e:
        _qmfx.StateInfoBlock_stateCount(read)
    assert str(e.value) == "in method 'StateInfoBlock_stateCount', argument 1 of type " \
                           "'zek::qmfx::StateInfoBlock const *'"
    assert r.close()


def test_entries_and_documentation():
    docs = {n: getattr(_qmfx, n).__doc__ for n in dir(_qmfx)
            if n.startswith("StateInfoBlock_") and callable(getattr(_qmfx, n)) or n.endswith("_StateInfoBlock")}
    assert len(docs) == 16
    for name, doc in docs.items():
        assert (doc is None) == name.endswith("_swigregister")
        assert doc is None or doc.startswith(name + "(")
    entries = [n for n, v in vars(_qmfx).items() if callable(v) and n in docs]
    assert entries == ["new_StateInfoBlock", "delete_StateInfoBlock"] + [
        "StateInfoBlock_" + m for m in ["addStateInfo", "stateCount", "stateIndex", "stateId", "stateName",
                                        "stateReferenceValue", "stateReferenceValueType", "addGroupInfo", "groupCount",
                                        "groupId", "groupName", "groupStateIds", "checkValidity", "swigregister"]]
    assert docs["StateInfoBlock_addStateInfo"] == (
        "StateInfoBlock_addStateInfo(StateInfoBlock self, int stateId, Str stateName, float stateReferenceValue, "
        "zek::qmfx::StateInfoBlock::ReferenceValueType referenceValueType) -> bool")
    assert docs["StateInfoBlock_groupStateIds"] == (
        "StateInfoBlock_groupStateIds(StateInfoBlock self, size_t groupIndex) -> IntArr")
    assert [_qmfx.StateInfoBlock_TIME, _qmfx.StateInfoBlock_FREQUENCY, _qmfx.StateInfoBlock_LOADCASE,
            _qmfx.StateInfoBlock_OTHER] == [0, 1, 2, 3]
    assert issubclass(qmfx.StateInfoBlock, qmfx.Block) and qmfx.StateInfoBlock.TIME == 0


def test_throwing_assertions_become_runtime_errors():
    lines = results_under_throwing_action("""[
        lambda: b.addStateInfo(1, "s", 0.0, 0), lambda: b.addStateInfo(-1, "s", 0.0, 0),
        lambda: b.addGroupInfo(-5, "g", [1]), lambda: (b.stateCount(), b.groupCount())]""",
                                          setup="b = qmfx.StateInfoBlock()")
    assert lines[0] is True
    assert "\n\nAssertion: stateId >= 0\n\nFile: " in lines[1]
    assert "groupId must be >= 0" in lines[2] and "Assertion: groupId >= 0" in lines[2]
    # the block keeps what it held before
    assert lines[3] == (1, 0)
