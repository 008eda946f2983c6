"""Numbers from numpy and other real-number types where the entries take numbers, and
text or bytes refused there: what the overload dispatch accepts is what the conversion
converts, and the reverse."""

import struct
import zipfile
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

from zek import qmfx, _qmfx

FLOATS = "std::vector< float,std::allocator< float > > const &"
INTS = "std::vector< int,std::allocator< int > > const &"
DOUBLES = "std::vector< double > const &"
QUADS = _qmfx.ElementBlock_QUADS


def python_takes_as_real(x):
    """Python's own answer: float() takes it, and it is no text, bytes or complex."""
    if isinstance(x, (str, bytes, bytearray, complex, np.complexfloating)):
        return False
    try:
        float(x)
    except (TypeError, ValueError):
        return False
    return True


@pytest.mark.parametrize("dtype", [np.float16, np.float32, np.float64, np.longdouble, np.int8, np.int16,
                                   np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64])
def test_numpy_arrays_where_float_sequences_are_taken(tmp_path, dtype):
    coordinates = (np.arange(6) * 1.5 - 2).astype(dtype) if np.issubdtype(dtype, np.floating) else \
        np.arange(6, dtype=dtype)
    ids = np.array([8, 9], dtype=np.int64)
    b = qmfx.NodeBlock(5, True)
    assert b.setNodes(coordinates, ids) is True
    v = qmfx.ResultValuesBlock(7, _qmfx.ResultValuesBlock_SCALAR1D, False)
    assert v.setResultValues(coordinates) is True
    assert qmfx.FloatArr(coordinates).size() == 6
    assert qmfx.DoubleArr(coordinates)[5] == float(coordinates[5])

    # What the file holds is numpy's own conversion of the values to float32.
    name = str(tmp_path / "numbers.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    d = qmfx.Database(f, "d", 0)
    e = qmfx.ElementBlock(6, False, False)
    assert e.addElements(_qmfx.ElementBlock_BEAMS, np.array([0, 1], dtype=np.int32))
    e.setNodeBlockId(5)
    g = qmfx.GeometryBlock(1)
    assert g.setElementBlocks(0, np.array([6], dtype=np.uint8), [])
    s = qmfx.StateInfoBlock()
    assert s.addStateInfo(1, "s", np.float32(0.25), np.int16(0))
    assert all(d.writeBlock(x) for x in (b, e, g, s))
    assert f.close()
    with zipfile.ZipFile(name) as z:
        stored = np.frombuffer(z.read("Database000/Nodes/Nodes0005.dat"), dtype="<f4")
        assert np.array_equal(stored, coordinates.astype(np.float32))
        assert struct.unpack("<2i", z.read("Database000/Nodes/Nodes0005-IDs.dat")) == (8, 9)


# Items of a float sequence, numpy scalars and Python's other real numbers among them,
# and what must stay refused. The expectation is Python's float() (within float range).
ITEMS = [np.float32(0.5), np.float16(-2), np.float64(3), np.longdouble(1.25), np.int8(-3), np.uint64(7),
         np.int64(2 ** 40), np.bool_(True), True, 7, 2.5, Fraction(1, 4), Decimal("1.5"),
         "1.5", b"1", bytearray(b"1"), 1 + 2j, np.complex64(1), np.complex128(1 + 1j), None, [1.0],
         np.array([1.0])]


@pytest.mark.parametrize("item", ITEMS, ids=[type(x).__name__ for x in ITEMS])
def test_dispatch_and_conversion_agree_on_each_item(item):
    # np.complex64 and one-item arrays: float() takes them (with a warning or a
    # deprecation), but they are no real numbers and no numbers.
    expected = python_takes_as_real(item) and not isinstance(item, (list, np.ndarray))
    b = qmfx.NodeBlock(1, False)
    if expected:
        assert b.setNodes([item, 0, 0]) is True
        assert b.nodes()[0].x() == np.float32(float(item))
        assert qmfx.DoubleArr([item])[0] == float(item)
        assert b.allocateNodes(1) and b.addNode(item, item, 0) is True
    else:
        with pytest.raises(NotImplementedError):
            b.setNodes([item, 0, 0])
        with pytest.raises(NotImplementedError):
            qmfx.DoubleArr([item])


def test_integer_items_take_what_has_an_index():
    b = qmfx.ElementBlock(1, False, True)
    assert b.addElement(QUADS, [np.int64(0), np.uint8(1), np.int16(2), 3], np.int32(12)) is True
    assert b.elementCount() == 1
    for bad in (np.float32(1), 1.0, Fraction(1, 1), "1"):
        with pytest.raises(NotImplementedError):
            b.addElement(QUADS, [bad, 1, 2, 3])
    # beyond int: refused, not wrapped
    with pytest.raises(NotImplementedError):
        b.addElement(QUADS, [np.uint64(2 ** 63), 1, 2, 3])
    assert qmfx.IntArr(np.array([-1, 2 ** 31 - 1], dtype=np.int64))[1] == 2 ** 31 - 1


def test_a_list_changed_by_an_item_conversion():
    values = [1.0]

    class Shrinking:
        def __float__(self):
            values.clear()
            return 2.0

    values += [Shrinking(), 3.0]
    # the items read before the list emptied are taken, nothing after it
    assert tuple(qmfx.DoubleArr(values)) == (1.0, 2.0)


TEXTS = [b"\x00" * 48, bytearray(12), "0.5 1 2"]


@pytest.mark.parametrize("text", TEXTS, ids=["bytes", "bytearray", "str"])
@pytest.mark.parametrize("call, arg_no, type_text", [
    (lambda t: qmfx.NodeBlock(1, False).setNodes(t), 2, FLOATS),
    (lambda t: qmfx.NodeBlock(1, True).setNodes(t, [1]), 2, FLOATS),
    (lambda t: qmfx.NodeBlock(1, True).setNodes([0, 0, 0], t), 3, INTS),
    (lambda t: qmfx.ElementBlock(1, False, False).addElement(QUADS, t), 3, INTS),
    (lambda t: qmfx.ElementBlock(1, False, True).addElements(QUADS, [0, 1, 2, 3], t), 4, INTS),
    (lambda t: qmfx.ElementBlock(1, False, False).setElements(qmfx.ElementTypeArr([QUADS]), t), 3, INTS),
    (lambda t: qmfx.ResultValuesBlock(1, _qmfx.ResultValuesBlock_SCALAR1D, False).setResultValues(t), 2, FLOATS),
    (lambda t: qmfx.ResultValuesBlock(1, _qmfx.ResultValuesBlock_SCALAR1D, True).setResultValues([1.0], t), 3,
     INTS),
    (lambda t: qmfx.GeometryBlock(1).setElementBlocks(0, t, []), 3, INTS),
    (lambda t: qmfx.TransformationResultBlock(1).setTransformationResultValuesBlocks(t), 2, INTS),
    (lambda t: qmfx.DoubleArr(t), 1, DOUBLES),
    (lambda t: qmfx.DoubleArr([1.0]).append(t), 2, "std::vector< double >::value_type const &"),
])
def test_text_and_bytes_are_refused_where_numbers_are_expected(text, call, arg_no, type_text):
    with pytest.raises(TypeError) as e:
        call(text)
    assert str(e.value).endswith("argument %d of type '%s'" % (arg_no, type_text))
    assert str(e.value).startswith("in method '")
