"""Buffers of numbers (numpy arrays of every dtype and layout, memoryview, array.array)
where the entries take sequences of numbers. Every entry gives for a buffer what it
gives for the same items in a list: the same values, the same refusals with the same
messages; the stored bits are numpy's own conversion; every buffer taken is released;
a call adds at most twice the array's bytes to the process peak. The core module's
vectors, which take buffers too, iterate beside the container module's."""

import array
import sys
import zipfile

import numpy as np
import pytest

from zek import core, qmfx, _qmfx
from blockfile import write_blocks
from conftest import run_python

EB = qmfx.ElementBlock
N = 6  # values of a case: three beams, one wedge, two nodes' coordinates


def group(block):
    nodes, ids = qmfx.IntArr(), qmfx.IntArr()
    return block.elementGroup(0, nodes, ids), tuple(nodes), tuple(ids)


def nodes_of(block):
    return [(v.x(), v.y(), v.z()) for v in block.nodes()], block.nodeIds()


def elements(call, with_ids=False):
    b = EB(1, with_ids, False)
    return call(b), group(b)


def values_block(call, with_ids=False):
    b = qmfx.ResultValuesBlock(1, qmfx.ResultValuesBlock.SCALAR1D, with_ids)
    return call(b), b.resultValues(), b.mapToItemIds()


def node_block(call, with_ids=False):
    b = qmfx.NodeBlock(1, with_ids)
    return call(b), nodes_of(b)


def geometry(call):
    g = qmfx.GeometryBlock(1)
    return call(g), g.elementBlockIds(0, 0), g.elementBlockIds(0, 1)


def item_group(call):
    g = qmfx.SetItemGroup()
    call(g)
    return [g.itemIdOrIndex(i) for i in range(g.itemCount())]


def beams(n):
    return qmfx.ElementTypeArr([EB.BEAMS] * n)


def zeros(n):
    return qmfx.FloatArr(max(n, 0))


def slice_set(v, s):
    v[1:2] = s
    return tuple(v)


# Each entry that takes a sequence of numbers, the sequence given as s; what it gives
# back and what the block then holds.
CALLS = {
    "NodeBlock.setNodes": lambda s: node_block(lambda b: b.setNodes(s)),
    "NodeBlock.setNodes coordinates with ids": lambda s: node_block(
        lambda b: b.setNodes(s, list(range(1, len(s) // 3 + 1))), True),
    "NodeBlock.setNodes ids": lambda s: node_block(lambda b: b.setNodes(zeros(3 * len(s)), s), True),
    "ElementBlock.addElements": lambda s: elements(lambda b: b.addElements(EB.BEAMS, s)),
    "ElementBlock.addElements ids": lambda s: elements(lambda b: b.addElements(EB.BEAMS, [0, 1] * len(s), s), True),
    "ElementBlock.addElements ids as int32": lambda s: elements(
        lambda b: b.addElements(EB.BEAMS, np.arange(2 * len(s), dtype=np.int32), s), True),
    "ElementBlock.addElements too few ids": lambda s: elements(
        lambda b: b.addElements(EB.BEAMS, np.arange(2 * len(s) + 2, dtype=np.int32), s), True),
    "ElementBlock.addElements polyhedrons": lambda s: elements(lambda b: b.addElements(EB.POLYHEDRONS, s)),
    "ElementBlock.addElement": lambda s: elements(lambda b: b.addElement(EB.PENTAHEDRONS, s)),
    "ElementBlock.setElements": lambda s: elements(lambda b: b.setElements(beams(len(s) // 2), s)),
    "ElementBlock.setElements ids": lambda s: elements(lambda b: b.setElements(beams(len(s)), [0, 1] * len(s), s),
                                                       True),
    "ResultValuesBlock.setResultValues": lambda s: values_block(lambda b: b.setResultValues(s)),
    "ResultValuesBlock.setResultValues ids": lambda s: values_block(lambda b: b.setResultValues(zeros(len(s)), s),
                                                                    True),
    "GeometryBlock.setElementBlocks": lambda s: geometry(lambda g: g.setElementBlocks(0, s, [])),
    "GeometryBlock.setElementBlocks parts": lambda s: geometry(
        lambda g: g.setElementBlocks(0, list(range(1, len(s) + 1)), s)),
    "GeometryBlock.setElementBlocksForState": lambda s: geometry(lambda g: g.setElementBlocksForState(0, s, 2, [])),
    "ResultBlock.setResultValuesBlocks": lambda s: (lambda r: (r.setResultValuesBlocks(s, 2), r.resultValuesBlocks(0)))(
        qmfx.ResultBlock(1, qmfx.ResultBlock.SCALAR, qmfx.ResultBlock.NODE_MAPPING)),
    "TransformationResultBlock.setTransformationResultValuesBlocks": lambda s: qmfx.TransformationResultBlock(
        1).setTransformationResultValuesBlocks(s),
    "StateInfoBlock.addGroupInfo": lambda s: (lambda b: (b.addGroupInfo(1, "g", s), b.groupStateIds(0)))(
        qmfx.StateInfoBlock()),
    "SetItemGroup.setItems": lambda s: item_group(lambda g: g.setItems(s)),
    "SetItemGroup.addItems": lambda s: item_group(lambda g: g.addItems(s)),
    "IntArr": lambda s: tuple(qmfx.IntArr(s)),
    "UIntArr": lambda s: tuple(qmfx.UIntArr(s)),
    "SizeTArr": lambda s: tuple(qmfx.SizeTArr(s)),
    "UCharArr": lambda s: tuple(qmfx.UCharArr(s)),
    "FloatArr": lambda s: tuple(qmfx.FloatArr(s)),
    "DoubleArr": lambda s: tuple(qmfx.DoubleArr(s)),
    "ElementTypeArr": lambda s: tuple(qmfx.ElementTypeArr(s)),
    "BoolArr": lambda s: tuple(qmfx.BoolArr(s)),
    "Vec3fArr": lambda s: len(qmfx.Vec3fArr(s)),
    "ArrDoubleArr": lambda s: tuple(qmfx.ArrDoubleArr(s)),
    "ArrUIntArr": lambda s: tuple(qmfx.ArrUIntArr(s)),
    "FloatArr slice": lambda s: slice_set(qmfx.FloatArr([9, 9, 9]), s),
    "IntArr ==": lambda s: qmfx.IntArr([0, 1, 2, 3, 4, 5]) == s,
    "core.IntArr": lambda s: tuple(core.IntArr(s)),
    "core.IntArr slice": lambda s: slice_set(core.IntArr([9, 9, 9]), s),
}

DTYPES = [np.float16, np.float32, np.float64, np.longdouble, np.int8, np.uint8, np.int16, np.uint16, np.int32,
          np.uint32, np.int64, np.uint64, np.bool_, np.complex64, object, ">f4", ">i8", "<i2"]


def value_sets(dtype):
    """Arrays of N values of the dtype: small ones, then one per edge of its range and
    of the elements' ranges (int, unsigned, char, float), among small ones."""
    dt = np.dtype(dtype)
    if dt.kind == "b":
        return [np.array([True, False] * 3, dt)]
    if dt.kind in "iu":
        info = np.iinfo(dt)
        edges = [v for v in (info.min, info.max, -1, 255, 256, 2 ** 31 - 1, 2 ** 31, -2 ** 31, -2 ** 31 - 1,
                             2 ** 32, 2 ** 53 + 1, 2 ** 63 + 2 ** 11 + 1) if info.min <= v <= info.max]
    elif dt.kind == "f":
        info = np.finfo(dt)
        edges = [info.max, info.min, np.nan, np.inf, -np.inf, -0.0, 0.1, 1e-45, 3.4028235e38, 3.4028236e38,
                 -1e-310, 2 ** 24 + 1, 1e39]
        with np.errstate(over="ignore"):
            edges = [dt.type(v) for v in edges]
        if dt == np.float32:  # signalling NaN, a payload, the smallest subnormal, -0, FLT_MAX
            edges += list(np.array([0x7fa00001, 0x7fc12345, 0x00000001, 0x80000000, 0x7f7fffff],
                                   np.uint32).view(np.float32))
    elif dt.kind == "c":
        edges = [1 + 2j, np.nan]
    else:  # object: Python's numbers
        edges = [2.5, 2 ** 40]
    small = list(range(N))
    return [np.array(small, dt)] + [np.array([v] + small[1:], dt) for v in edges]
def unaligned(a):
    raw = np.zeros(a.nbytes + 1, np.uint8)
    u = raw[1:].view(a.dtype)
    u[:] = a
    return u


def readonly(a):
    a = a.copy()
    a.flags.writeable = False
    return a


def masked(a):
    return np.ma.masked_array(a, mask=[False, True] + [False] * (len(a) - 2))


LAYOUTS = {
    "contiguous": lambda a: a,
    "strided": lambda a: np.repeat(a, 2)[::2],
    "reversed": lambda a: a[::-1],
    "empty": lambda a: a[:0],
    "readonly": readonly,
    "unaligned": lambda a: unaligned(a) if a.dtype.itemsize > 1 and a.dtype != object else None,
    "2-D": lambda a: a.reshape(2, 3),
    "2-D Fortran": lambda a: np.asfortranarray(a.reshape(2, 3)),
    "masked": masked,
    "memoryview": lambda a: memoryview(a) if a.dtype.char in "bBhHiIlLqQfd" and a.dtype.isnative else None,
    "array.array": lambda a: array.array(a.dtype.char, a.tolist()) if a.dtype.char in "bBhHiIlLqQfd" and
    a.dtype.isnative else None,
}


# The edge values in the layouts that change how memory is read.
EDGE_LAYOUTS = {name: LAYOUTS[name] for name in ("contiguous", "strided", "unaligned")}


def outcome(call, seq):
    try:
        return "gave", repr(call(seq))
    except Exception as e:  # the error, by type and message
        return "raised", type(e).__name__, str(e)


def items(seq):
    """The items its sequence protocol gives (rows of a 2-D array as lists of theirs)."""
    return [items(x) if isinstance(x, np.ndarray) and x.ndim else x for x in seq]


def read_in_place(seq):
    """A 1-D buffer of integers or IEEE floats in this machine's byte order."""
    return isinstance(seq, (memoryview, array.array)) or (
        type(seq) is np.ndarray and seq.ndim == 1 and seq.dtype.kind in "iuf" and seq.dtype.isnative and
        seq.dtype.itemsize <= 8 and seq.dtype != np.float16)


# numpy's bools as indices warn (the items of bool arrays, to the int entries)
@pytest.mark.filterwarnings("ignore::DeprecationWarning")
@pytest.mark.parametrize("name", list(CALLS))
def test_a_buffer_gives_what_its_items_give(name):
    call = CALLS[name]
    differences = []
    for dtype in DTYPES:
        for i, values in enumerate(value_sets(dtype)):
            for layout, make in (LAYOUTS if i == 0 else EDGE_LAYOUTS).items():
                seq = make(values)
                if seq is None:
                    continue
                got = outcome(call, seq)
                # What its items give in a list. The core module takes Python's
                # numbers only, as their tolist() gives them.
                same_items = seq.tolist() if name.startswith("core.") and read_in_place(seq) else items(seq)
                expected = [outcome(call, same_items)]
                if read_in_place(seq):  # also what the same values as Python numbers give
                    expected.append(outcome(call, seq.tolist()))
                if any(got != e for e in expected):
                    differences.append((np.dtype(dtype).str, layout, values.tolist(), got, expected))
    assert not differences, "\n".join(map(repr, differences[:5]))


def entry_bytes(tmp_path, values):
    """The data entry of the values setResultValues(values) stores."""
    b = qmfx.ResultValuesBlock(3, qmfx.ResultValuesBlock.SCALAR1D, False)
    assert b.setResultValues(values)
    name = write_blocks(tmp_path / "values.qmfx", [b])
    with zipfile.ZipFile(name) as z:
        [entry] = [n for n in z.namelist() if n.startswith("Database000/ResultValues/") and n.endswith(".dat")]
        return z.read(entry)


def test_stored_bits_are_numpys_conversion(tmp_path):
    f32 = np.array([0x7fa00001, 0x7fc12345, 0xffffffff, 0x00000001, 0x80000000, 0x7f7fffff, 0xff800000, 0x3dcccccd],
                   np.uint32).view(np.float32)
    f64 = np.array([0.1, 1 / 3, 1e-40, -1e-310, 3.4028234663852886e38, np.nan, -np.inf, 2.0 ** -149])
    many = np.linspace(-1, 1, 100003, dtype=np.float32)  # copied 8 at a time, with a head and a tail
    inner = many.copy()
    inner[50001] = f32[0]  # the one signalling NaN amid the others
    many[[0, 3, 777, 50001, -2, -1]] = f32[[0, 0, 1, 0, 2, 0]]
    for values in (f32, f64, f32[::-2], many, many[1:], inner, np.arange(-3, 5, dtype=np.int64),
                   np.array([2 ** 24 + 1, 2 ** 63 - 1])):
        stored = entry_bytes(tmp_path, values)
        assert stored == entry_bytes(tmp_path, list(values))
        expected = values.astype("<f4")
        if values.dtype == np.float32:  # a value's way through a double quiets a signalling NaN
            expected = (expected.view("<u4") | np.where(np.isnan(expected), 0x00400000, 0).astype("<u4")).view("<f4")
        assert stored == expected.tobytes(), values


def test_every_buffer_taken_is_released():
    # read, refused for a value (-1 for unsigned, floats for ints), refused for the
    # element type, and the forms a dispatcher tries before the one that fits
    ints = array.array("i", [-1, 0, 1, 2, 3, 4])
    view = memoryview(array.array("d", [0.5] * 6))
    numbers = np.arange(-1, 5, dtype=np.int64)
    before = sys.getrefcount(numbers)
    for seq in (ints, view, numbers):
        for call in (lambda: qmfx.NodeBlock(1, True).setNodes(seq, [1, 2]), lambda: qmfx.IntArr(seq),
                     lambda: qmfx.UIntArr(seq), lambda: qmfx.Vec3fArr(seq), lambda: qmfx.BoolArr(seq),
                     lambda: qmfx.ArrDoubleArr(seq), lambda: core.IntArr(seq)):
            try:
                call()
            except (TypeError, NotImplementedError):
                pass
    del seq, call
    ints.append(6)  # refused while a buffer is exported
    view.release()
    assert sys.getrefcount(numbers) == before
    # taken, then left to the items (two dimensions)
    two_d = memoryview(array.array("i", range(6))).cast("B").cast("i", (2, 3))
    with pytest.raises(NotImplementedError):
        qmfx.IntArr(two_d)
    two_d.release()


def test_the_peak_a_call_adds():
    rc, out, err = run_python("""
        import numpy as np
        from zek import qmfx
        def peak():
            with open("/proc/self/status") as f:
                return next(int(l.split()[1]) * 1024 for l in f if l.startswith("VmHWM:"))
        for dtype in (np.float32, np.float64, np.int64):
            a = np.arange(6000000, dtype=dtype)
            b = qmfx.ResultValuesBlock(1, qmfx.ResultValuesBlock.SCALAR1D, False)
            with open("/proc/self/clear_refs", "w") as f:
                f.write("5")
            start = peak()
            assert b.setResultValues(a)
            print(a.nbytes, peak() - start)
            del a, b
    """)
    assert rc == 0, err
    for line in out.splitlines():
        nbytes, rise = map(int, line.split())
        assert rise <= 2 * nbytes + 16 * 2 ** 20, (nbytes, rise)


@pytest.mark.parametrize("first", ["qmfx", "core"])
def test_vectors_of_both_modules_iterate_whichever_was_imported_first(first):
    # The two modules share their type table; an iterator of one must never reach the
    # other's methods (it did, and crashed, for the module imported last).
    rc, out, err = run_python("""
        from zek import %s
        from zek import qmfx, core
        import numpy as np
        print(list(qmfx.IntArr([1, 2])), list(core.IntArr(np.array([3, 4]))), 4 in core.IntArr([4]))
        print([list(v) for v in (core.IntArr(range(3))[1:], qmfx.IntArr(range(3))[1:])])
    """ % first)
    assert (rc, out.split("\n")[:2]) == (0, ["[1, 2] [3, 4] True", "[[1, 2], [1, 2]]"]), err
