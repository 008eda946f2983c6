"""TransformationResultBlock and TransformationResultValuesBlock entries: states,
the mapping with its output type, the matrix, dispatch, argument errors and a round
trip through a file."""

import pytest

from zek import core, qmfx, _qmfx
from blockfile import NS, document, write_blocks
from conftest import results_under_throwing_action

ALL_BITS = 2 ** 64 - 1
INTS = "std::vector< int,std::allocator< int > > const &"
NO_ADD = (
    "Wrong number or type of arguments for overloaded function "
    "'TransformationResultBlock_addTransformationResultValuesBlock'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    zek::qmfx::TransformationResultBlock::addTransformationResultValuesBlock(int,int)\n"
    "    zek::qmfx::TransformationResultBlock::addTransformationResultValuesBlock(int)\n")
NO_SET = (
    "Wrong number or type of arguments for overloaded function "
    "'TransformationResultBlock_setTransformationResultValuesBlocks'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    zek::qmfx::TransformationResultBlock::setTransformationResultValuesBlocks(%s,int)\n"
    "    zek::qmfx::TransformationResultBlock::setTransformationResultValuesBlocks(%s)\n" % (INTS, INTS))


def matrix(values):
    m = core.Mat4d()
    for i, v in enumerate(values):
        m.setRowCol(i // 4, i % 4, v)
    return m


def elements(m):
    return [m.rowCol(r, c) for r in range(4) for c in range(4)]


IDENTITY = [1.0 if r == c else 0.0 for r in range(4) for c in range(4)]


@pytest.mark.parametrize("name, count", [("TransformationResultBlock", 15), ("TransformationResultValuesBlock", 8)])
def test_entries_of_the_class(name, count):
    entries = [n for n in dir(_qmfx) if callable(getattr(_qmfx, n)) and
               (n.startswith(name + "_") or n in ("new_" + name, "delete_" + name))]
    assert len(entries) == count


def test_new_result_block(capfd):
    t = qmfx.TransformationResultBlock(12)
    assert (str(t.name()), t.resultId(), t.stateCount(), t.checkValidity()) == \
        ("Transformation result 12", -1, 0, False)
    assert "No states defined on transformation result block (block id 12)." in capfd.readouterr().out
    t.setName("")
    t.setResultId(4)
    assert (str(t.name()), t.resultId()) == ("", 4)
    assert (_qmfx.Block_blockId(t), _qmfx.Block_blockType(t)) == (12, _qmfx.Block_TRANSFORMATIONRESULT)


def test_states_and_their_values_blocks():
    t = qmfx.TransformationResultBlock(1)
    assert t.addTransformationResultValuesBlock(20) is True
    assert (t.stateCount(), t.stateId(0), t.transformationResultValuesBlocks(0)) == (1, 1, (20,))
    assert t.addTransformationResultValuesBlock(20, 1) is True  # twice is allowed
    assert t.setTransformationResultValuesBlocks([5, 6, 7], 3) is True
    assert (t.stateCount(), t.stateIndex(3), t.transformationResultValuesBlocks(1)) == (2, 1, (5, 6, 7))
    assert t.setTransformationResultValuesBlocks(qmfx.IntArr([8])) is True  # replaces state 1
    assert (t.transformationResultValuesBlocks(0), t.transformationResultValuesBlockCount(1)) == ((8,), 3)
    # past the end or unknown
    assert (t.stateId(2), t.transformationResultValuesBlockCount(2), t.transformationResultValuesBlocks(2),
            t.stateIndex(99)) == (-1, -1, (), ALL_BITS)
    t.setResultId(1)
    assert t.checkValidity() is True


def test_refusals_change_nothing(capfd):
    t = qmfx.TransformationResultBlock(1)
    assert t.addTransformationResultValuesBlock(-1) is False
    assert t.addTransformationResultValuesBlock(1, -1) is False
    assert t.setTransformationResultValuesBlocks(()) is False
    assert t.stateCount() == 0
    assert "transformationResultValuesBlockId >= 0" in capfd.readouterr().out


@pytest.mark.parametrize("entry, args, expected", [
    ("TransformationResultBlock_addTransformationResultValuesBlock", (2.5,), NO_ADD),
    ("TransformationResultBlock_addTransformationResultValuesBlock", (1, "1"), NO_ADD),
    ("TransformationResultBlock_addTransformationResultValuesBlock", (1, 2, 3), NO_ADD),
    ("TransformationResultBlock_addTransformationResultValuesBlock", (), NO_ADD),
    ("TransformationResultBlock_setTransformationResultValuesBlocks", ([5], 1, 2), NO_SET),
    ("TransformationResultBlock_setTransformationResultValuesBlocks", ([5.5],), NO_SET),
])
def test_forms_that_do_not_fit(entry, args, expected):
    t = qmfx.TransformationResultBlock(1)
    with pytest.raises(NotImplementedError) as e:
        getattr(_qmfx, entry)(t, *args)
    assert str(e.value) == expected
    with pytest.raises(NotImplementedError):
        getattr(_qmfx, entry)(qmfx.TransformationResultValuesBlock(1), *args[:1])
    assert t.stateCount() == 0


def test_mapping_gives_the_id_and_the_written_type(capfd):
    v = qmfx.TransformationResultValuesBlock(2)
    assert v.setMapToBlockId(7, _qmfx.Block_ELEMENTS) is True
    got = v.mapToBlockId()
    assert isinstance(got, list) and got == [7, _qmfx.Block_ELEMENTS]
    assert v.checkValidity() is True
    assert v.setMapToBlockId(8, _qmfx.Block_NODES) is False
    assert v.setMapToBlockId(-1, _qmfx.Block_ELEMENTS) is False
    assert v.mapToBlockId() == [7, 1]
    out = capfd.readouterr().out
    assert "(blockType == Block::ELEMENTS)" in out and "blockId >= 0" in out


def test_mapping_never_set(capfd):
    v = qmfx.TransformationResultValuesBlock(3)
    assert v.mapToBlockId() == [-1, _qmfx.Block_NODES]  # the missing type reads as nodes
    assert v.checkValidity() is False
    out = capfd.readouterr().out
    assert "Invalid type enum" in out and "(Block::ELEMENTS == iBlockType)" in out
    assert "Invalid target block type set on transformation result values block (block id 3)" in out


def test_matrix():
    v = qmfx.TransformationResultValuesBlock(2)
    first = v.matrix()
    assert isinstance(first, core.Mat4d) and first.thisown and elements(first) == IDENTITY
    given = [float(i) + 0.5 for i in range(16)]
    m = matrix(given)
    v.setMatrix(m)
    m.setRowCol(0, 0, 99.0)  # the block took a copy
    read = v.matrix()
    assert elements(read) == given and read is not v.matrix()
    read.setRowCol(1, 1, -1.0)  # and gives copies
    assert elements(v.matrix()) == given


@pytest.mark.parametrize("call, error, text", [
    (lambda v: v.setMatrix([0.0] * 16), TypeError,
     "in method 'TransformationResultValuesBlock_setMatrix', argument 2 of type 'zek::Mat4d const &'"),
    (lambda v: v.setMatrix(None), ValueError,
     "invalid null reference in method 'TransformationResultValuesBlock_setMatrix', argument 2 of type "
     "'zek::Mat4d const &'"),
    (lambda v: v.setMapToBlockId(1, "1"), TypeError,
     "in method 'TransformationResultValuesBlock_setMapToBlockId', argument 3 of type 'zek::qmfx::Block::BlockType'"),
    (lambda v: v.setMapToBlockId(2 ** 31, 1), OverflowError,
     "in method 'TransformationResultValuesBlock_setMapToBlockId', argument 2 of type 'int'"),
    (lambda v: _qmfx.TransformationResultValuesBlock_mapToBlockId(qmfx.TransformationResultBlock(1)), TypeError,
     "in method 'TransformationResultValuesBlock_mapToBlockId', argument 1 of type "
     "'zek::qmfx::TransformationResultValuesBlock const *'"),
    (lambda v: _qmfx.TransformationResultBlock_setName(v, "n"), TypeError,
     "in method 'TransformationResultBlock_setName', argument 1 of type 'zek::qmfx::TransformationResultBlock *'"),
    (lambda v: _qmfx.TransformationResultBlock_setName(qmfx.TransformationResultBlock(1), None), ValueError,
     "invalid null reference in method 'TransformationResultBlock_setName', argument 2 of type 'zek::Str const &'"),
    (lambda v: _qmfx.TransformationResultBlock_stateId(qmfx.TransformationResultBlock(1), -1), OverflowError,
     "in method 'TransformationResultBlock_stateId', argument 2 of type 'size_t'"),
    (lambda v: _qmfx.TransformationResultBlock_setTransformationResultValuesBlocks(qmfx.TransformationResultBlock(1),
                                                                                   None), ValueError,
     "invalid null reference in method 'TransformationResultBlock_setTransformationResultValuesBlocks', "
     "argument 2 of type '%s'" % INTS),
    (lambda v: _qmfx.new_TransformationResultBlock(1.0), TypeError,
     "in method 'new_TransformationResultBlock', argument 1 of type 'int'"),
])
def test_argument_errors(call, error, text):
    with pytest.raises(error) as e:
        call(qmfx.TransformationResultValuesBlock(1))
    assert str(e.value) == text


def test_documentation():
    assert _qmfx.TransformationResultValuesBlock_mapToBlockId.__doc__ == \
        "TransformationResultValuesBlock_mapToBlockId(TransformationResultValuesBlock self) -> int"
    assert _qmfx.TransformationResultBlock_addTransformationResultValuesBlock.__doc__ == (
        "\naddTransformationResultValuesBlock(int transformationResultValuesBlockId, int stateId=1) -> bool\n"
        "TransformationResultBlock_addTransformationResultValuesBlock(TransformationResultBlock self, "
        "int transformationResultValuesBlockId) -> bool\n")
    assert _qmfx.TransformationResultValuesBlock_swigregister.__doc__ is None
    entries = [n for n, v in vars(_qmfx).items() if callable(v)]
    assert entries.index("TransformationResultValuesBlock_swigregister") + 1 == entries.index(
        "QMFxComponent_isInitialized")


@pytest.mark.parametrize("binary", [True, False])
def test_round_trip_through_a_file(tmp_path, binary):
    t = qmfx.TransformationResultBlock(30)
    t.setResultId(2)
    assert t.setTransformationResultValuesBlocks([31, 32], 1)
    values = []
    for block_id, shift in ((31, 5.0), (32, -2.5)):
        v = qmfx.TransformationResultValuesBlock(block_id)
        assert v.setMapToBlockId(block_id - 29, _qmfx.Block_ELEMENTS)
        given = list(IDENTITY)
        given[3] = shift  # row 0, column 3
        v.setMatrix(matrix(given))
        values.append(v)
    name = write_blocks(tmp_path / "transformation.qmfx", [t] + values, binary)

    doc = document(name, "TransformationResults/TransformationResults0030.xml")
    assert (doc.get("Name"), doc.get("ResultID")) == ("Transformation result 30", "2")
    assert [e.text for e in doc.find("q:State/q:ResultValues", NS)] == ["31", "32"]
    for block_id, shift in ((31, 5.0), (32, -2.5)):
        doc = document(name, "TransformationResultValues/TransformationResultValues%04d.xml" % block_id)
        assert (doc.get("MapToBlockID"), doc.get("MapToBlockType")) == (str(block_id - 29), "Elements")
        rows = [[float(x) for x in doc.find("q:Row%d" % i, NS).text.split()] for i in range(1, 5)]
        assert sum(rows, []) == [shift if (r, c) == (0, 3) else IDENTITY[r * 4 + c] for r in range(4) for c in range(4)]

    reread = qmfx.File()
    assert reread.open(name)
    block = reread.database(0).blockById(_qmfx.Block_TRANSFORMATIONRESULTVALUES, 32)
    assert _qmfx.Block_blockId(block) == 32 and _qmfx.Block_checkValidity(block) is True
    with pytest.raises(TypeError):
        _qmfx.TransformationResultValuesBlock_matrix(block)  # a Block proxy: no downcast
    assert reread.close()


def test_throwing_assertions_become_runtime_errors():
    lines = results_under_throwing_action("""[
        lambda: t.addTransformationResultValuesBlock(-1), lambda: v.setMapToBlockId(1, 0),
        lambda: v.mapToBlockId(), lambda: t.stateCount()]""",
                                          setup="t = qmfx.TransformationResultBlock(1); "
                                                "v = qmfx.TransformationResultValuesBlock(2)")
    assert "Assertion: transformationResultValuesBlockId >= 0" in lines[0]
    assert "Assertion: (blockType == Block::ELEMENTS)" in lines[1]
    assert "Invalid enum value given(QMFxBlockType)" in lines[2]  # never set
    assert lines[3] == 0
