"""What a call hands out that points into another object, kept past that object:
iterator steps, the property sets of a collection (also one a file's case gave), the
text fields of settings and the images of a map answer with what they showed. Each row
runs in a fresh interpreter (under scripts/python-asan.sh, with AddressSanitizer), so
that a read of freed memory ends that interpreter alone. A deletion that an argument's
conversion runs (from __index__) waits for the call; a log file that cannot be written
says so on standard error and keeps each message there."""

import os

import pytest

from conftest import run_python
from zek import _core, core, qmfx, _qmfx

START = """
from zek import core, qmfx, _qmfx
o = core.InitializationOptions()
o.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
assert _qmfx.QMFxComponent_initialize(core.Instance(o))
"""

# A model written into `path` by `f`, its database `d` (a script of its own: rows run it
# in their interpreters).
MODEL = """
f = qmfx.File()
assert f.create(path, qmfx.FileSettings())
d = qmfx.Database(f, "Model", 0)
states = qmfx.StateInfoBlock()
states.addStateInfo(1, "Step 1", 0.5, qmfx.StateInfoBlock.TIME)
nodes = qmfx.NodeBlock(1, True)
nodes.setNodes([0.0, 1.0, 2.0], [7])
geometry = qmfx.GeometryBlock(1)
geometry.setElementBlocks(0, [1], [])
for b in (states, nodes, geometry):
    assert d.writeBlock(b)
"""

# The file opened again, with a case whose properties hold one camera set.
WITH_CASE = START + 'path = "%s"' + MODEL + """
c = qmfx.Case(f, "View", 3, 0)
sets = core.PropertySetCollection()
camera = core.PropertySet(core.Str("camera"))
camera.setValue(core.Str("field_of_view_y_degrees"), core.Variant(35.0))
sets.addPropertySet(camera)
assert c.setProperties(sets)
del sets, camera
assert f.close()
del d, c
assert f.open(path)
"""

KEPT = [
    ("iterator step",
     START + "it = qmfx.IntArr([10, 20, 30, 40]).iterator()\nstep = it.incr()\ndel it\nprint(step.value())",
     "20"),
    ("iterator steps back",
     START + "it = qmfx.IntArr([10, 20, 30, 40]).iterator()\nit.incr(3)\nstep = it.decr(2)\ndel it\n"
             "print(step.value(), step.next(), step.next())",
     "20 20 30"),
    ("property set of a deleted collection",
     START + "c = core.PropertySetCollection()\nc.addPropertySet(core.PropertySet(core.Str('Viewer')))\n"
             "s = c.propertySet(0)\ndel c\nprint(s.classType(), s.thisown)",
     "Viewer True"),
    ("property set of a case past its file",
     WITH_CASE + "s = f.fileCase(0).properties().propertySet(0)\nassert f.close()\ndel f\n"
                 "print(s.classType(), s.value(core.Str('field_of_view_y_degrees')).getDouble())",
     "camera 35.0"),
    ("text field of deleted settings",
     START + "fs = qmfx.FileSettings()\nfs.vendorName = core.Str('Zek')\nv = fs.vendorName\ndel fs\nprint(v)",
     "Zek"),
    ("image of a map, its own proxy deleted",
     START + "m = qmfx.StrImageMap()\nimg = core.Image()\nimg.fill(64, 8, 1, 2, 3)\nm[core.Str('a')] = img\n"
             "del img\nprint(m[core.Str('a')].width(), m.values()[0].height())",
     "64 8"),
    ("image of a deleted map",
     START + "m = qmfx.StrImageMap()\nimg = core.Image()\nimg.fill(64, 8, 1, 2, 3)\nm[core.Str('a')] = img\n"
             "del img\nkept = m[core.Str('a')]\nfirst = m.items()[0][1]\ndel m\nprint(kept.width(), first.width())",
     "64 64"),
    ("images of a map copied, erased and cleared",
     START + "m = qmfx.StrImageMap()\nfor name, width in (('a', 4), ('b', 8), ('c', 16)):\n"
             "    img = core.Image()\n    img.fill(width, 1, 0, 0, 0)\n    m[core.Str(name)] = img\n"
             "del img\ncopy = qmfx.StrImageMap(m)\nm.erase(core.Str('a'))\ndel m[core.Str('b')]\n"
             "m[core.Str('c')] = None\nm.clear()\ndel m\n"
             "print(*[copy[core.Str(n)].width() for n in 'abc'])",
     "4 8 16"),
]


@pytest.mark.parametrize("code, expected", [row[1:] for row in KEPT], ids=[row[0] for row in KEPT])
def test_a_kept_pointer_answers_past_its_owner(tmp_path, code, expected):
    rc, out, err = run_python(code.replace("%s", str(tmp_path / "case.qmfx")))
    assert "AddressSanitizer" not in err, err
    assert rc == 0, err
    assert out.strip() == expected


def make_file(path):
    exec(MODEL + "assert f.close()", {"qmfx": qmfx, "path": path})
    return path


class Index:
    """An index whose conversion first runs `action`."""

    def __init__(self, value, action):
        self.value, self.action = value, action

    def __index__(self):
        self.action()
        return self.value


def test_a_deletion_run_by_an_arguments_conversion_waits_for_the_call(tmp_path):
    f = qmfx.File()
    assert f.open(make_file(str(tmp_path / "m.qmfx")))
    kept = f.database(0)

    def close_and_drop():
        assert f.close()
        _qmfx.delete_Database(kept)

    # The database lives through the call (closed, it reads no block) and is gone after.
    assert kept.blockById(_qmfx.Block_NODES, Index(7, close_and_drop)) is None
    with pytest.raises(ValueError, match="invalid null reference in method 'Database_id'"):
        kept.id()

    numbers = qmfx.IntArr([1, 2, 3])
    assert numbers[Index(1, lambda: _qmfx.delete_IntArr(numbers))] == 2
    with pytest.raises(ValueError, match="invalid null reference"):
        len(numbers)

    # A name of the core module, deleted while the case's id converts.
    writer = qmfx.File()
    assert writer.create(str(tmp_path / "w.qmfx"), qmfx.FileSettings())
    name = core.Str("View")
    view = qmfx.Case(writer, name, Index(3, lambda: _core.delete_Str(name)), 0)
    assert (str(view.name()), view.id()) == ("View", 3)
    _qmfx.delete_File(writer)


LOG_START = START + """
import sys
log = core.CoreComponent.logManager()
log.setDestination(core.LogDestinationFile(core.Str(sys.argv[1])))
assert not qmfx.File().open("/no/such/model.qmfx")
print("done")
"""


@pytest.mark.parametrize("where, reason", [
    ("missing folder", "No such file or directory"),
    ("folder", "Is a directory"),
    ("empty name", "No such file or directory"),
    ("under /proc/self", "No such file or directory"),
])
def test_a_log_file_that_cannot_be_written_says_so_and_keeps_the_messages(tmp_path, where, reason):
    path = {"missing folder": str(tmp_path / "no" / "such" / "x.log"), "folder": str(tmp_path),
            "empty name": "", "under /proc/self": "/proc/self/x.log"}[where]
    rc, out, err = run_python(LOG_START.replace("sys.argv[1]", repr(path)))
    assert rc == 0 and out == "done\n", err
    head = "The log file '%s' cannot be opened for appending (%s); its message goes to standard error:\n" % (
        path, reason)
    assert err.startswith(head + "ERROR: File not found. '/no/such/model.qmfx'\n"), err
    assert err.count(head) == err.count("ERROR: ") >= 2  # each message, after its line


def test_a_writable_log_file_takes_the_messages(tmp_path):
    path = str(tmp_path / "qmfx.log")
    rc, out, err = run_python(LOG_START.replace("sys.argv[1]", repr(path)))
    assert rc == 0 and out == "done\n" and err == "", err
    with open(path) as f:
        assert f.read().startswith("ERROR: File not found. '/no/such/model.qmfx'\n")
    assert not os.path.isdir(path)
