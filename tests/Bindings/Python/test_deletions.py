"""Deletions against what a program still holds, in both modules: every `delete_<Class>`
clears its proxy (each later call raises ValueError "invalid null reference ..."), a
borrowed proxy's deletion drops only its own reference, an iterator keeps its container
or raises once the container was deleted, and a call keeps what it took while Python
code run by its argument conversion lets another thread delete it (or the call's own
thread). The tables run in fresh interpreters (under scripts/python-asan.sh, with
AddressSanitizer), so that a read of freed memory ends that interpreter alone."""

import json
import os
import select
import threading

import pytest

from conftest import run_python
from zek import _core, core, qmfx, _qmfx

START = """
import json
from zek import core, qmfx, _qmfx, _core
o = core.InitializationOptions()
o.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
assert _qmfx.QMFxComponent_initialize(core.Instance(o))
core.CoreComponent.logManager().setLevel(core.Str(""), 0)
"""


def results(code, *args):
    """Runs START and the code in a new interpreter; the JSON it printed last."""
    rc, out, err = run_python(START + code % args)
    assert "AddressSanitizer" not in err, err
    assert rc == 0, err
    return json.loads(out.splitlines()[-1])


# ---- every delete_ of either module --------------------------------------------------

# How the table makes an object of each class with a delete_ entry that no call without
# arguments makes; a class added later without one fails the table until it has one.
# `w` is a File open for writing, `buffer` an array of doubles.
DELETED = """
import array
w = qmfx.File()
assert w.create(%r, qmfx.FileSettings())
buffer = array.array("d", [1.0] * 6)
ids = iter(range(100))
MAKERS = {
    "SwigPyIterator": lambda: qmfx.IntArr([1, 2]).iterator(),
    "Case": lambda: qmfx.Case(w, "View", next(ids), 0),
    "Database": lambda: qmfx.Database(w, "Model", next(ids)),
    "Block": lambda: qmfx.NodeBlock(1, True),
    "GeometryBlock": lambda: qmfx.GeometryBlock(1),
    "GeometryInfoBlock": lambda: qmfx.GeometryInfoBlock(1),
    "NodeBlock": lambda: qmfx.NodeBlock(1, True),
    "ElementBlock": lambda: qmfx.ElementBlock(1, True, True),
    "ResultBlock": lambda: qmfx.ResultBlock(1, qmfx.ResultBlock.SCALAR, qmfx.ResultBlock.NODE_MAPPING),
    "ResultValuesBlock": lambda: qmfx.ResultValuesBlock(1, qmfx.ResultValuesBlock.SCALAR1D, False),
    "SetBlock": lambda: qmfx.SetBlock(1, True),
    "TransformationResultBlock": lambda: qmfx.TransformationResultBlock(1),
    "TransformationResultValuesBlock": lambda: qmfx.TransformationResultValuesBlock(1),
    "RefCountedObject": lambda: core.Image(),
    "Str": lambda: core.Str("hello"),
    "Instance": lambda: core.Instance(core.InitializationOptions()),
    "LogDestination": lambda: core.LogDestinationConsole(),
    "LogDestinationFile": lambda: core.LogDestinationFile(core.Str(%r)),
    "LogManager": lambda: core.CoreComponent.logManager(),
    "Vec3f": lambda: core.Vec3f(1, 2, 3), "Vec3d": lambda: core.Vec3d(1, 2, 3),
    "Vec2f": lambda: core.Vec2f(1, 2), "Vec2d": lambda: core.Vec2d(1, 2),
    "Color3f": lambda: core.Color3f(1, 2, 3), "Color4f": lambda: core.Color4f(1, 2, 3, 4),
    "SymmetricTensor": lambda: core.SymmetricTensor(1, 2, 3, 4, 5, 6),
    "SharedMemorySymmetricTensor": lambda: core.SharedMemorySymmetricTensor(buffer.buffer_info()[0]),
    "Variant": lambda: core.Variant(core.Str("a text longer than a short string")),
    "PropertySet": lambda: core.PropertySet(core.Str("camera")),
}
# Classes of which no object can be had.
NONE = {"QMFxComponent", "CoreComponent"}
PACKAGE = {"_qmfx": (_qmfx, qmfx), "_core": (_core, core)}

def outcome(call):
    try:
        answer = call()
        return "refused" if answer is NotImplemented else "answered %%r" %% (answer,)
    except ValueError as e:
        return "null" if str(e).startswith("invalid null reference in method ") else "ValueError: %%s" %% e
    except (TypeError, NotImplementedError):
        return "refused"  # another count or type of arguments

table = {}
for label, (module, package) in PACKAGE.items():
    for entry in sorted(n for n in dir(module) if n.startswith("delete_")):
        name = entry[len("delete_"):]
        if name in NONE:
            continue
        row = label + "." + name
        make = MAKERS.get(name) or getattr(package, name, None)
        if make is None:
            table[row] = ["no maker"]
            continue
        obj = make()
        getattr(module, entry)(obj)
        calls = [(n, getattr(module, n)) for n in sorted(dir(module))
                 if n.startswith(name + "_") and not n.endswith(("_swigregister", "_swiginit"))
                 and callable(getattr(module, n))]
        table[row] = [outcome(lambda: getattr(module, entry)(obj))] + sorted(
            {outcome(lambda: f(obj)) for n, f in calls})
print(json.dumps(table))
"""


def test_every_deleted_proxy_of_either_module_raises_on_its_later_calls(tmp_path):
    table = results(DELETED, str(tmp_path / "w.qmfx"), str(tmp_path / "x.log"))
    assert {"_qmfx.IntArr", "_qmfx.Database", "_qmfx.SwigPyIterator", "_qmfx.File", "_core.Str", "_core.IntArr",
            "_core.LogDestinationFile", "_core.PropertySetCollection"} <= set(table)
    # The second delete_ raises as every call of one argument does; others are refused
    # for their count of arguments.
    wrong = {row: outcomes for row, outcomes in table.items()
             if outcomes[0] != "null" or not set(outcomes[1:]) <= {"null", "refused"}}
    assert wrong == {}


# ---- borrowed proxies --------------------------------------------------------------

def write_case_file(path):
    f = qmfx.File()
    assert f.create(path, qmfx.FileSettings())
    d = qmfx.Database(f, "Model", 0)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "Step 1", 0.5, _qmfx.StateInfoBlock_TIME)
    nodes = qmfx.NodeBlock(1, True)
    assert nodes.setNodes([0.0, 1.0, 2.0], [7])
    geometry = qmfx.GeometryBlock(1)
    assert geometry.setElementBlocks(0, [1], [])
    for b in (states, nodes, geometry):
        assert d.writeBlock(b)
    c = qmfx.Case(f, "View", 3, 0)
    sets = core.PropertySetCollection()
    sets.addPropertySet(core.PropertySet(core.Str("camera")))
    assert c.setProperties(sets)
    assert f.close()
    return path


refcount = _core.RefCountedObject_refCount

# What hands out a proxy it does not own, and every delete_ that takes it.
BORROWED = [
    ("File.database", lambda f: f.database(0), [_qmfx.delete_Database, _core.delete_RefCountedObject]),
    ("File.fileCase", lambda f: f.fileCase(0), [_qmfx.delete_Case, _core.delete_RefCountedObject]),
    ("Case.properties", lambda f: f.fileCase(0).properties(),
     [_core.delete_PropertySetCollection, _core.delete_RefCountedObject]),
    ("File.settings", lambda f: f.settings(), [_qmfx.delete_FileSettings]),
]


@pytest.mark.parametrize("give, deletes", [row[1:] for row in BORROWED], ids=[row[0] for row in BORROWED])
def test_deleting_a_borrowed_proxy_drops_only_its_own_reference(tmp_path, give, deletes):
    f = qmfx.File()
    assert f.open(write_case_file(str(tmp_path / "case.qmfx")))
    kept = give(f)
    counted = deletes[-1] is _core.delete_RefCountedObject
    before = refcount(kept) if counted else None
    for delete in deletes * 3:
        borrowed = give(f)
        assert not borrowed.thisown
        delete(borrowed)
        with pytest.raises(ValueError, match="invalid null reference"):
            delete(borrowed)
    if counted:
        assert refcount(kept) == before
    # What the file gave is still whole, and still its.
    assert str(f.database(0).name()) == "Model" and f.fileCase(0).id() == 3
    assert f.fileCase(0).properties().count() == 1
    assert str(f.fileCase(0).properties().propertySet(0).classType()) == "camera"
    assert f.settings().compressionLevel == 5
    assert f.close()


# ---- iterators ---------------------------------------------------------------------

# A container of each class of the module and one of the core module's vectors, with two
# items (keys of maps in order); a class added later without one fails the table.
ITERATED = """
def image(width):
    i = core.Image()
    i.fill(width, 1, 0, 0, 0)
    return i
def items(map_class, pairs):
    m = map_class()
    for k, v in pairs:
        m[k] = v
    return m
S = core.Str
SAMPLES = {
    "IntArr": lambda: qmfx.IntArr([10, 20]), "UIntArr": lambda: qmfx.UIntArr([10, 20]),
    "SizeTArr": lambda: qmfx.SizeTArr([10, 20]), "UCharArr": lambda: qmfx.UCharArr([10, 20]),
    "ArrUIntArr": lambda: qmfx.ArrUIntArr([[1], [2, 3]]), "DoubleArr": lambda: qmfx.DoubleArr([0.5, 1.5]),
    "FloatArr": lambda: qmfx.FloatArr([0.5, 1.5]), "ArrDoubleArr": lambda: qmfx.ArrDoubleArr([[0.5], [1.5]]),
    "BoolArr": lambda: qmfx.BoolArr([True, False]), "StrArr": lambda: qmfx.StrArr([S("a"), S("b")]),
    "Vec2dArr": lambda: qmfx.Vec2dArr([core.Vec2d(1, 2), core.Vec2d(3, 4)]),
    "Vec3dArr": lambda: qmfx.Vec3dArr([core.Vec3d(1, 2, 3), core.Vec3d(4, 5, 6)]),
    "Vec2fArr": lambda: qmfx.Vec2fArr([core.Vec2f(1, 2), core.Vec2f(3, 4)]),
    "Vec3fArr": lambda: qmfx.Vec3fArr([core.Vec3f(1, 2, 3), core.Vec3f(4, 5, 6)]),
    "SymmetricTensorArr": lambda: qmfx.SymmetricTensorArr([core.SymmetricTensor(1, 1, 1, 0, 0, 0),
                                                           core.SymmetricTensor(2, 2, 2, 0, 0, 0)]),
    "Mat4dArr": lambda: qmfx.Mat4dArr([core.Mat4d(), core.Mat4d()]),
    "Color3fArr": lambda: qmfx.Color3fArr([core.Color3f(1, 0, 0), core.Color3f(0, 1, 0)]),
    "Color4fArr": lambda: qmfx.Color4fArr([core.Color4f(1, 0, 0, 1), core.Color4f(0, 1, 0, 1)]),
    "VariantArr": lambda: qmfx.VariantArr([core.Variant(1), core.Variant(2.5)]),
    "ImageArr": lambda: qmfx.ImageArr([image(4), image(8)]),
    "ElementTypeArr": lambda: qmfx.ElementTypeArr([qmfx.ElementBlock.TRIANGLES, qmfx.ElementBlock.QUADS]),
    "StrStrMap": lambda: items(qmfx.StrStrMap, [(S("a"), S("x")), (S("b"), S("y"))]),
    "IntDoubleArrMap": lambda: items(qmfx.IntDoubleArrMap, [(1, [0.5]), (2, [1.5])]),
    "StrImageMap": lambda: items(qmfx.StrImageMap, [(S("a"), image(4)), (S("b"), image(8))]),
}
FIRST_KEY = {"StrStrMap": S("a"), "IntDoubleArrMap": 1, "StrImageMap": S("a")}

def text(v):
    if isinstance(v, (tuple, list)):
        return [text(x) for x in v]
    for fields in (("x", "y", "z"), ("r", "g", "b"), ("trace",), ("width",), ("type",), ("rowCol",)):
        if hasattr(v, fields[0]):
            return [getattr(v, f)(0, 0) if f == "rowCol" else getattr(v, f)() for f in fields if hasattr(v, f)]
    return str(v) if isinstance(v, core.Str) else v

def made(name, v):
    # Each call that gives an iterator, and the steps that read the item after it.
    forward = lambda it: [text(it.value()), text(it.next()), text(it.next())]
    two = lambda it: [text(it.value()), text(it.next())]
    back = lambda it: [text(it.decr().value()), text(it.previous())]
    calls = {"iterator": (v.iterator, forward), "begin": (v.begin, forward), "end": (v.end, back),
             "rbegin": (v.rbegin, forward), "rend": (v.rend, back)}
    if name in FIRST_KEY:
        k = FIRST_KEY[name]
        calls.update({"key_iterator": (v.key_iterator, forward), "value_iterator": (v.value_iterator, forward),
                      "find": (lambda: v.find(k), forward), "lower_bound": (lambda: v.lower_bound(k), forward),
                      "upper_bound": (lambda: v.upper_bound(k), two)})
    else:
        first = v[0]
        calls.update({"insert": (lambda: v.insert(v.begin(), first), forward),
                      "erase": (lambda: v.erase(v.begin()), two)})
    return calls

def read(it, steps):
    try:
        return steps(it)
    except ValueError as e:
        return "ValueError: %%s" %% e
    except StopIteration:
        return "StopIteration"

ENDS = {
    "delete_": lambda name, v: getattr(_qmfx, "delete_" + name)(v),
    "__init__": lambda name, v: v.__init__(SAMPLES[name]()),
    "del this": lambda name, v: delattr(v, "this"),
}
names = sorted(n for n in dir(qmfx) if n.endswith(("Arr", "Map")))
table = {}
for name in names:
    if name not in SAMPLES:
        table[name] = "no sample"
        continue
    for end, how in ENDS.items():
        for call in made(name, SAMPLES[name]()):
            v = SAMPLES[name]()
            given, steps = made(name, v)[call]
            it = given()
            expected = read(it.copy(), steps)
            how(name, v)
            table["%%s.%%s %%s" %% (name, call, end)] = [expected, read(it, steps)]
# Every step of an iterator whose container was deleted raises.
STEPS = {"value": lambda it: it.value(), "next": lambda it: it.next(), "__next__": lambda it: it.__next__(),
         "previous": lambda it: it.previous(), "incr": lambda it: it.incr(), "decr": lambda it: it.decr(),
         "advance": lambda it: it.advance(1), "+": lambda it: it + 1, "-": lambda it: it - 1,
         "+=": lambda it: it.__iadd__(1)}
for name in names:
    v = SAMPLES[name]()
    it = v.iterator()
    it.next()
    getattr(_qmfx, "delete_" + name)(v)
    table["%%s steps delete_" %% name] = [[], sorted({read(it, lambda it: STEPS[s](it)) for s in STEPS})]
# An iterator of this module over the core module's vector, which that module deletes.
v = core.IntArr([10, 20])
it = _qmfx.IntArr_iterator(v)
_core.delete_IntArr(v)
table["core IntArr delete_"] = [[10], read(it, lambda it: [it.value()])]
print(json.dumps(table))
"""

GONE = "ValueError: This iterator's container was deleted."


def test_an_iterator_keeps_its_container_or_raises_once_it_was_deleted():
    table = results(ITERATED)
    assert "no sample" not in table.values()
    for row, (expected, got) in table.items():
        assert isinstance(expected, list), row  # the steps read before the end
        if row.endswith("delete_"):
            assert got in (GONE, [GONE]), row
        else:
            assert got == expected, row  # the container it read lives on


# ---- what a call took, while its argument's conversion runs Python code ---------------

WAIT = 30  # seconds: the bound of each wait for the other thread


class Meanwhile:
    """Runs `action` while a call converts an argument: the argument's __index__ (or a
    path's __fspath__) runs it on this thread, or lets another thread run it and waits
    until it did."""

    def __init__(self, action, threaded):
        self.action, self.threaded = action, threaded
        self.go, self.done = threading.Event(), threading.Event()
        self.error = None
        if threaded:
            self.thread = threading.Thread(target=self.other, daemon=True)
            self.thread.start()

    def other(self):
        if self.go.wait(WAIT):
            self.run()
            self.done.set()

    def run(self):
        try:
            self.action()
        except BaseException as e:  # raised again by the waiting conversion
            self.error = e

    def now(self):
        if self.threaded:
            self.go.set()
            assert self.done.wait(WAIT), "the other thread's deletion did not return"
            self.thread.join(WAIT)
        else:
            self.run()
        if self.error:
            raise self.error

    def index(self, value):
        """A number (or, for a text value, a path) whose conversion runs the action."""
        meanwhile = self

        class Argument:
            def __index__(self):
                meanwhile.now()
                return value

            __fspath__ = __index__

        return Argument()


def vector_item(w, path, m):
    v = qmfx.IntArr([1, 2, 3])
    m.action = lambda: _qmfx.delete_IntArr(v)
    assert v[m.index(1)] == 2
    with pytest.raises(ValueError, match="invalid null reference in method 'IntArr___len__'"):
        len(v)


def vector_made_again(w, path, m):
    v = qmfx.IntArr([1, 2, 3])
    m.action = lambda: v.__init__([7])  # the proxy's old "this" goes
    assert v[m.index(1)] == 2
    assert list(v) == [7]


def node_block(w, path, m):
    b = qmfx.NodeBlock(1, True)
    assert b.setNodes([0.0, 1.0, 2.0, 3.0, 4.0, 5.0], [7, 8])
    m.action = lambda: _qmfx.delete_NodeBlock(b)
    assert b.nodeIndex(m.index(8)) == 1
    with pytest.raises(ValueError, match="invalid null reference in method 'NodeBlock_nodeCount'"):
        b.nodeCount()


def block_by_index(w, path, m):
    f = qmfx.File()
    assert f.open(path)
    d = f.database(0)

    def close_and_drop():
        assert f.close()
        _qmfx.delete_Database(d)

    m.action = close_and_drop
    # Closed before it reads: the database answers as one without a container does.
    assert d.blockByIndex(_qmfx.Block_NODES, m.index(0)) is None
    with pytest.raises(ValueError, match="invalid null reference in method 'Database_id'"):
        d.id()


def file_open(w, path, m):
    f = qmfx.File()
    m.action = lambda: _qmfx.delete_File(f)
    assert f.open(m.index(path))  # and then closed by its deletion
    with pytest.raises(ValueError, match="invalid null reference in method 'File_close'"):
        f.close()


def core_name_of_a_case(w, path, m):
    name = core.Str("View")
    m.action = lambda: _core.delete_Str(name)
    view = qmfx.Case(w, name, m.index(3), 0)
    assert (str(view.name()), view.id()) == ("View", 3)
    with pytest.raises(ValueError, match="invalid null reference in method 'Str_size'"):
        name.size()


@pytest.mark.parametrize("threaded", [False, True], ids=["this thread", "another thread"])
@pytest.mark.parametrize("case", [vector_item, vector_made_again, node_block, block_by_index, file_open,
                                  core_name_of_a_case])
def test_a_call_keeps_what_it_took_while_its_conversion_runs_a_deletion(tmp_path, case, threaded):
    w = qmfx.File()
    assert w.create(str(tmp_path / "w.qmfx"), qmfx.FileSettings())
    m = Meanwhile(None, threaded)
    case(w, write_case_file(str(tmp_path / "case.qmfx")), m)
    assert m.done.is_set() or not threaded
    _qmfx.delete_File(w)


def test_a_held_deletion_runs_once_the_call_returned(tmp_path):
    f = qmfx.File()
    assert f.open(write_case_file(str(tmp_path / "case.qmfx")))
    taken, other = f.database(0), f.database(0)  # each holds a reference of its own
    case, other_case = f.fileCase(0), f.fileCase(0)
    counts = []

    def delete_both():
        _qmfx.delete_Database(taken)  # held: the call took it
        _qmfx.delete_Case(case)  # at once: the call did not take it
        counts.append((refcount(other), refcount(other_case)))

    before = (refcount(other), refcount(other_case))
    m = Meanwhile(delete_both, True)
    assert taken.blockByIndex(_qmfx.Block_NODES, m.index(0)).blockId() == 1
    assert counts == [(before[0], before[1] - 1)]
    assert (refcount(other), refcount(other_case)) == (before[0] - 1, before[1] - 1)
    assert f.close()


def test_a_child_forked_while_a_deletion_is_held_runs_it(tmp_path):
    """The calls of the parent's other threads are gone in the child: what they held
    runs there, and nothing of theirs is waited for."""
    f = qmfx.File()
    assert f.open(write_case_file(str(tmp_path / "case.qmfx")))
    taken, other = f.database(0), f.database(0)
    before = refcount(other)
    converting, release = threading.Event(), threading.Event()
    answers = []

    class Index:
        def __index__(self):
            converting.set()
            assert release.wait(WAIT)
            return 0

    caller = threading.Thread(target=lambda: answers.append(taken.blockByIndex(_qmfx.Block_NODES, Index())))
    caller.start()
    try:
        assert converting.wait(WAIT)
        _qmfx.delete_Database(taken)
        assert refcount(other) == before  # held by the other thread's call
        reader, writer = os.pipe()
        pid = os.fork()
        if pid == 0:  # the child: its first call drops the other thread's call
            try:
                os.write(writer, ("%d %d" % (refcount(other), refcount(other))).encode())
            finally:
                os._exit(0)
        os.close(writer)
        assert select.select([reader], [], [], WAIT)[0], "the child did not answer"
        child = os.read(reader, 100).decode()
        os.close(reader)
        assert os.waitpid(pid, 0)[1] == 0
        assert child == "%d %d" % (before, before - 1)
        assert refcount(other) == before
    finally:
        release.set()
        caller.join(WAIT)
    assert answers[0].blockId() == 1 and refcount(other) == before - 1
    assert f.close()
