"""ResultBlock and ResultValuesBlock entries: results, states, values, overload
dispatch and argument errors, and a round trip through a file."""

import pytest

from zek import core, qmfx, _qmfx
from blockfile import NS, document, numbers, write_blocks
from conftest import results_under_throwing_action

ALL_BITS = 2 ** 64 - 1
FLOATS = "std::vector< float,std::allocator< float > > const &"
INTS = "std::vector< int,std::allocator< int > > const &"


def no_form(entry, *prototypes):
    return ("Wrong number or type of arguments for overloaded function '%s'.\n  Possible C/C++ prototypes are:\n"
            % entry + "".join("    %s\n" % p for p in prototypes))


NO_SET_BLOCKS = no_form("ResultBlock_setResultValuesBlocks",
                        "zek::qmfx::ResultBlock::setResultValuesBlocks(%s,int)" % INTS,
                        "zek::qmfx::ResultBlock::setResultValuesBlocks(%s)" % INTS)
NO_ADD_BLOCK = no_form("ResultBlock_addResultValuesBlock", "zek::qmfx::ResultBlock::addResultValuesBlock(int,int)",
                       "zek::qmfx::ResultBlock::addResultValuesBlock(int)")
NO_SET_VALUES = no_form("ResultValuesBlock_setResultValues",
                        "zek::qmfx::ResultValuesBlock::setResultValues(%s,%s)" % (FLOATS, INTS),
                        "zek::qmfx::ResultValuesBlock::setResultValues(%s)" % FLOATS)
NO_ADD_1D = no_form("ResultValuesBlock_addResultValue1d", "zek::qmfx::ResultValuesBlock::addResultValue1d(float,int)",
                    "zek::qmfx::ResultValuesBlock::addResultValue1d(float)")
NO_ADD_3D = no_form("ResultValuesBlock_addResultValue3d",
                    "zek::qmfx::ResultValuesBlock::addResultValue3d(float,float,float,int)",
                    "zek::qmfx::ResultValuesBlock::addResultValue3d(float,float,float)")


@pytest.mark.parametrize("name, count", [("ResultBlock", 25), ("ResultValuesBlock", 14)])
def test_entries_of_the_class(name, count):
    entries = [n for n in dir(_qmfx) if callable(getattr(_qmfx, n)) and
               (n.startswith(name + "_") or n in ("new_" + name, "delete_" + name))]
    assert len(entries) == count


def test_states_and_their_values_blocks():
    r = qmfx.ResultBlock(1, _qmfx.ResultBlock_VECTOR, _qmfx.ResultBlock_NODE_MAPPING)
    assert (r.resultId(), str(r.name()), r.stateCount(), r.checkValidity()) == (-1, "", 0, False)
    assert r.setResultValuesBlocks([4, 5, 6]) is True
    assert r.setResultValuesBlocks((8,), 7) is True
    assert (r.stateCount(), r.stateIndex(7), r.stateId(0), r.stateId(1)) == (2, 1, 1, 7)
    assert r.resultValuesBlocks(0) == (4, 5, 6)
    assert r.setResultValuesBlocks(qmfx.IntArr([9, 10]), 1) is True  # replaces, adds no state
    assert (r.stateCount(), r.resultValuesBlocks(0)) == (2, (9, 10))
    assert r.addResultValuesBlock(11) is True and r.addResultValuesBlock(12, 3) is True
    assert (r.resultValuesBlocks(0), r.resultValuesBlocks(2), r.stateCount()) == ((9, 10, 11), (12,), 3)
    # past the end, unknown or negative ids
    assert (r.resultValuesBlocks(3), r.stateId(3), r.stateIndex(99), r.stateIndex(-1)) == ((), -1, ALL_BITS, ALL_BITS)
    r.setResultId(12)
    assert (r.resultId(), str(r.name()), r.checkValidity()) == (12, "Vector result 12", True)


def test_refused_values_blocks_change_nothing(capfd):
    r = qmfx.ResultBlock(1, _qmfx.ResultBlock_SCALAR, _qmfx.ResultBlock_ELEMENT_MAPPING)
    assert r.setResultValuesBlocks([]) is False
    assert r.addResultValuesBlock(-1) is False
    assert r.addResultValuesBlock(1, -2) is False
    assert r.stateCount() == 0
    out = capfd.readouterr().out
    assert "resultValuesBlockId >= 0" in out and "stateId >= 0" in out


def test_options_attributes_and_types(capfd):
    r = qmfx.ResultBlock(2, _qmfx.ResultBlock_DISPLACEMENT, _qmfx.ResultBlock_ELEMENT_MAPPING)
    assert (r.resultType(), r.resultMapping()) == (2, 0)  # displacements map to nodes
    assert "NODE_MAPPING required" in capfd.readouterr().out
    assert (r.relativeDisplacementResults(), r.defaultDisplacementScaleFactor(), r.strainType()) == (False, 1.0, -1)
    r.setRelativeDisplacementResults(True)
    r.setDefaultDisplacementScaleFactor(2.5)
    r.setStrainType(_qmfx.ResultBlock_STRAINTYPE_STANDARD)
    assert (r.relativeDisplacementResults(), r.defaultDisplacementScaleFactor(), r.strainType()) == (True, 2.5, 1)
    r.setStrainType(99)  # passed on, and stored as none
    assert r.strainType() == -1
    r.addAttribute("unit", "mm")
    r.addAttribute(b"Base", core.Str("x"))
    r.addAttribute("unit", "m")  # the first value stays
    names = r.attributeNames()
    assert isinstance(names, tuple) and all(isinstance(n, core.Str) and n.thisown for n in names)
    assert [str(n) for n in names] == ["Base", "unit"]
    assert (str(r.attribute("unit")), str(r.attribute("none"))) == ("mm", "")
    r.setName("Displacement")
    assert str(r.name()) == "Displacement"
    assert r.setResultValuesBlocks([1]) and r.checkValidity() is False  # no result id
    assert "No result id defined for result block (block id 2)." in capfd.readouterr().out


def test_values_blocks():
    v = qmfx.ResultValuesBlock(10, _qmfx.ResultValuesBlock_VECTOR3D, False)
    assert (v.dimension(), v.mapToBlockId(), v.hasMapToItemIds(), v.mapToItemIds()) == (3, -1, False, ())
    assert v.setMapToBlockId(4, _qmfx.Block_ELEMENTS) is True and v.mapToBlockId() == 4
    values = [float(i) / 4 for i in range(3000)]
    assert v.setResultValues(values) is True
    assert v.resultValues() == tuple(values)
    assert v.setResultValues(qmfx.FloatArr([1.0, 2.0, 3.0])) is True
    assert v.resultValues() == (1.0, 2.0, 3.0)
    assert v.setResultValues(range(6)) is True  # any sequence
    assert v.resultValues() == (0.0, 1.0, 2.0, 3.0, 4.0, 5.0)
    assert v.checkValidity() is True


def test_values_with_item_ids():
    v = qmfx.ResultValuesBlock(11, _qmfx.ResultValuesBlock_SCALAR1D, True)
    assert v.hasMapToItemIds() is False
    assert v.setResultValues((0.5, 1.5), (7, 8)) is True
    assert (v.hasMapToItemIds(), v.mapToItemIds(), v.resultValues()) == (True, (7, 8), (0.5, 1.5))
    assert v.setResultValues([1.0, 2.0], [7]) is False  # one id per value
    assert v.setResultValues([1.0]) is False  # ids needed
    assert v.resultValues() == (0.5, 1.5)


def test_room_for_added_values():
    v = qmfx.ResultValuesBlock(12, _qmfx.ResultValuesBlock_SCALAR1D, False)
    assert v.addResultValue1d(1.5) is False  # no room yet
    assert v.allocateResultValues(2) is True
    assert v.addResultValue1d(1.5) is True and v.addResultValue1d(2, -1) is True
    assert v.addResultValue1d(3.0) is False  # full
    assert v.resultValues() == (1.5, 2.0)
    assert v.addResultValue3d(1, 2, 3) is False  # not a vector block
    assert v.allocateResultValues(0) is False
    w = qmfx.ResultValuesBlock(13, _qmfx.ResultValuesBlock_VECTOR3D, True)
    assert w.allocateResultValues(1) is True
    assert w.addResultValue3d(1, 2, 3) is False  # the id is missing
    assert w.addResultValue3d(1, 2, 3, 40) is True
    assert (w.resultValues(), w.mapToItemIds()) == ((1.0, 2.0, 3.0), (40,))


def test_values_block_checks(capfd):
    v = qmfx.ResultValuesBlock(14, 4, False)  # an invalid dimension becomes 1
    assert v.dimension() == 1
    assert v.setMapToBlockId(3, _qmfx.Block_GEOMETRY) is False
    assert v.setMapToBlockId(-1, _qmfx.Block_NODES) is False
    assert v.mapToBlockId() == -1
    assert v.checkValidity() is True
    assert "Target block id for mapping not set on result values block (block id 14)" in capfd.readouterr().out


@pytest.mark.parametrize("entry, args, expected", [
    ("ResultBlock_setResultValuesBlocks", ([1], 1, 2), NO_SET_BLOCKS),
    ("ResultBlock_setResultValuesBlocks", (["1"],), NO_SET_BLOCKS),
    ("ResultBlock_setResultValuesBlocks", (5,), NO_SET_BLOCKS),
    ("ResultBlock_setResultValuesBlocks", ([1], 1.0), NO_SET_BLOCKS),
    ("ResultBlock_addResultValuesBlock", (), NO_ADD_BLOCK),
    ("ResultBlock_addResultValuesBlock", (2 ** 31,), NO_ADD_BLOCK),
])
def test_result_block_forms_that_do_not_fit(entry, args, expected):
    r = qmfx.ResultBlock(1, 0, 0)
    with pytest.raises(NotImplementedError) as e:
        getattr(_qmfx, entry)(r, *args)
    assert str(e.value) == expected
    assert r.stateCount() == 0


@pytest.mark.parametrize("entry, args, expected", [
    ("ResultValuesBlock_setResultValues", ([1.0], [1], 3), NO_SET_VALUES),
    ("ResultValuesBlock_setResultValues", ([1.0, "2"],), NO_SET_VALUES),
    ("ResultValuesBlock_setResultValues", ([1.0], [1.5]), NO_SET_VALUES),
    ("ResultValuesBlock_setResultValues", ({1.0: 1},), NO_SET_VALUES),
    ("ResultValuesBlock_addResultValue1d", ("1",), NO_ADD_1D),
    ("ResultValuesBlock_addResultValue1d", (1e39,), NO_ADD_1D),
    ("ResultValuesBlock_addResultValue3d", (1, 2, 3, 4, 5), NO_ADD_3D),
    ("ResultValuesBlock_addResultValue3d", (1, "2", 3), NO_ADD_3D),
])
def test_values_block_forms_that_do_not_fit(entry, args, expected):
    v = qmfx.ResultValuesBlock(1, 1, False)
    with pytest.raises(NotImplementedError) as e:
        getattr(_qmfx, entry)(v, *args)
    assert str(e.value) == expected


def test_other_classes_are_no_form():
    v = qmfx.ResultValuesBlock(1, 1, False)
    with pytest.raises(NotImplementedError) as e:
        _qmfx.ResultBlock_addResultValuesBlock(v, 1)
    assert str(e.value) == NO_ADD_BLOCK


@pytest.mark.parametrize("call, error, text", [
    (lambda: _qmfx.new_ResultValuesBlock(10, 3, 1), TypeError,
     "in method 'new_ResultValuesBlock', argument 3 of type 'bool'"),
    (lambda: _qmfx.new_ResultBlock(1, "0", 0), TypeError,
     "in method 'new_ResultBlock', argument 2 of type 'zek::qmfx::ResultBlock::ResultType'"),
    (lambda: _qmfx.new_ResultBlock(2 ** 31, 0, 0), OverflowError,
     "in method 'new_ResultBlock', argument 1 of type 'int'"),
    (lambda: _qmfx.ResultBlock_resultValuesBlocks(qmfx.ResultBlock(1, 0, 0), -1), OverflowError,
     "in method 'ResultBlock_resultValuesBlocks', argument 2 of type 'size_t'"),
    (lambda: _qmfx.ResultBlock_setDefaultDisplacementScaleFactor(qmfx.ResultBlock(1, 0, 0), 1e39), OverflowError,
     "in method 'ResultBlock_setDefaultDisplacementScaleFactor', argument 2 of type 'float'"),
    (lambda: _qmfx.ResultBlock_setRelativeDisplacementResults(qmfx.ResultBlock(1, 0, 0), 1), TypeError,
     "in method 'ResultBlock_setRelativeDisplacementResults', argument 2 of type 'bool'"),
    (lambda: _qmfx.ResultBlock_attribute(qmfx.ResultBlock(1, 0, 0), 5), TypeError,
     "in method 'ResultBlock_attribute', argument 2 of type 'zek::Str const &'"),
    (lambda: _qmfx.ResultBlock_addAttribute(qmfx.ResultBlock(1, 0, 0), "a", None), ValueError,
     "invalid null reference in method 'ResultBlock_addAttribute', argument 3 of type 'zek::Str const &'"),
    (lambda: _qmfx.ResultBlock_setResultValuesBlocks(qmfx.ResultBlock(1, 0, 0), None), ValueError,
     "invalid null reference in method 'ResultBlock_setResultValuesBlocks', argument 2 of type '%s'" % INTS),
    (lambda: _qmfx.ResultValuesBlock_setResultValues(qmfx.ResultValuesBlock(1, 1, False), None), ValueError,
     "invalid null reference in method 'ResultValuesBlock_setResultValues', argument 2 of type '%s'" % FLOATS),
    (lambda: _qmfx.ResultValuesBlock_setResultValues(qmfx.ResultValuesBlock(1, 1, False), [1.0], None), ValueError,
     "invalid null reference in method 'ResultValuesBlock_setResultValues', argument 3 of type '%s'" % INTS),
    (lambda: _qmfx.ResultValuesBlock_setMapToBlockId(qmfx.ResultValuesBlock(1, 1, False), 1, 1.0), TypeError,
     "in method 'ResultValuesBlock_setMapToBlockId', argument 3 of type 'zek::qmfx::Block::BlockType'"),
    (lambda: _qmfx.ResultBlock_name(qmfx.ResultValuesBlock(1, 1, False)), TypeError,
     "in method 'ResultBlock_name', argument 1 of type 'zek::qmfx::ResultBlock const *'"),
    (lambda: _qmfx.ResultBlock_setName(qmfx.ResultValuesBlock(1, 1, False), "n"), TypeError,
     "in method 'ResultBlock_setName', argument 1 of type 'zek::qmfx::ResultBlock *'"),
    (lambda: _qmfx.ResultBlock_stateCount(None), ValueError,
     "invalid null reference in method 'ResultBlock_stateCount', argument 1 of type 'zek::qmfx::ResultBlock const *'"),
    (lambda: _qmfx.ResultBlock_setResultValuesBlocks(None, [1]), ValueError,
     "invalid null reference in method 'ResultBlock_setResultValuesBlocks', argument 1 of type "
     "'zek::qmfx::ResultBlock *'"),
    (lambda: _qmfx.ResultBlock_addResultValuesBlock(qmfx.ResultBlock(1, 0, 0), 1, 2 ** 31), NotImplementedError,
     NO_ADD_BLOCK),
])
def test_argument_errors(call, error, text):
    with pytest.raises(error) as e:
        call()
    assert str(e.value) == text


def test_documentation_and_classes():
    assert _qmfx.ResultBlock_setResultValuesBlocks.__doc__ == (
        "\nsetResultValuesBlocks(IntArr resultValuesBlockIds, int stateId=1) -> bool\n"
        "ResultBlock_setResultValuesBlocks(ResultBlock self, IntArr resultValuesBlockIds) -> bool\n")
    assert _qmfx.ResultValuesBlock_addResultValue3d.__doc__.startswith("\naddResultValue3d(float vectorResultValueX")
    assert _qmfx.new_ResultBlock.__doc__ == (
        "new_ResultBlock(int blockId, zek::qmfx::ResultBlock::ResultType resultType, "
        "zek::qmfx::ResultBlock::ResultMapping resultMapping) -> ResultBlock")
    assert _qmfx.ResultBlock_swigregister.__doc__ is None
    assert issubclass(qmfx.ResultBlock, qmfx.Block) and issubclass(qmfx.ResultValuesBlock, qmfx.Block)
    r = qmfx.ResultBlock(5, 0, 0)
    assert (_qmfx.Block_blockId(r), _qmfx.Block_blockType(r)) == (5, _qmfx.Block_RESULT)
    assert _qmfx.Block_blockType(qmfx.ResultValuesBlock(6, 1, False)) == _qmfx.Block_RESULTVALUES


def test_a_block_outlives_its_proxy_only_through_its_holders():
    r = qmfx.ResultBlock(5, 0, 0)
    _qmfx.delete_ResultBlock(r)
    with pytest.raises(ValueError) as e:
        r.stateCount()
    assert "invalid null reference in method 'ResultBlock_stateCount'" in str(e.value)
    with pytest.raises(ValueError):
        _qmfx.delete_ResultBlock(r)


@pytest.mark.parametrize("binary", [True, False])
def test_round_trip_through_a_file(tmp_path, binary):
    r = qmfx.ResultBlock(20, _qmfx.ResultBlock_SCALAR, _qmfx.ResultBlock_NODE_MAPPING)
    r.setResultId(3)
    r.setName("Temperatur \u00e4")
    r.addAttribute("unit", "degC")
    assert r.setResultValuesBlocks([21, 22], 1)
    v = qmfx.ResultValuesBlock(21, _qmfx.ResultValuesBlock_SCALAR1D, True)
    assert v.setMapToBlockId(1, _qmfx.Block_NODES)
    assert v.setResultValues([20.5, 21.5, 22.5], [100, 101, 102])
    w = qmfx.ResultValuesBlock(22, _qmfx.ResultValuesBlock_VECTOR3D, False)
    assert w.setMapToBlockId(2, _qmfx.Block_ELEMENTS)
    assert w.allocateResultValues(2) and w.addResultValue3d(1, 2, 3) and w.addResultValue3d(-4, 0.25, 6)
    name = write_blocks(tmp_path / "results.qmfx", [r, v, w], binary)

    result = document(name, "Results/Results0020.xml")
    assert (result.get("ID"), result.get("Name"), result.get("ResultID")) == ("20", "Temperatur \u00e4", "3")
    assert [(a.get("Name"), a.get("Value")) for a in result.iterfind("q:Attribute", NS)] == [("unit", "degC")]
    assert [e.text for e in result.find("q:State/q:ResultValues", NS)] == ["21", "22"]
    scalars = document(name, "ResultValues/ResultValues0021.xml")
    assert (scalars.get("MapToBlockID"), scalars.get("NumDimensions"), scalars.get("WithID")) == ("1", "1", "true")
    entry = scalars.find("q:File", NS)
    assert numbers(name, entry.get("Filename"), "f") == [20.5, 21.5, 22.5]
    assert numbers(name, entry.get("IDs"), "i") == [100, 101, 102]
    vectors = document(name, "ResultValues/ResultValues0022.xml")
    assert numbers(name, vectors.find("q:File", NS).get("Filename"), "f") == [1, 2, 3, -4, 0.25, 6]

    reread = qmfx.File()
    assert reread.open(name)
    block = reread.database(0).blockById(_qmfx.Block_RESULTVALUES, 22)
    assert _qmfx.Block_blockId(block) == 22 and _qmfx.Block_checkValidity(block) is True
    with pytest.raises(TypeError) as e:
        _qmfx.ResultValuesBlock_resultValues(block)  # a Block proxy: no downcast
    assert str(e.value) == "in method 'ResultValuesBlock_resultValues', argument 1 of type " \
                           "'zek::qmfx::ResultValuesBlock const *'"
    assert reread.close()


def test_throwing_assertions_become_runtime_errors():
    lines = results_under_throwing_action("""[
        lambda: r.addResultValuesBlock(-1), lambda: v.setResultValues([1.0, 2.0]),
        lambda: v.allocateResultValues(0), lambda: (r.stateCount(), v.resultValues())]""",
                                          setup="r = qmfx.ResultBlock(1, 0, 0); "
                                                "v = qmfx.ResultValuesBlock(2, 3, False)")
    assert "Assertion: resultValuesBlockId >= 0" in lines[0]
    assert "resultValues.size() % 3 == 0" in lines[1]
    assert "Assertion: numResultValues > 0" in lines[2]
    assert lines[3] == (0, ())  # nothing was stored
