"""What a program keeps of a file past its close, an open of another file and its
deletion: databases, cases, their properties and blocks keep what they show (they hold
it); the settings a File keeps go with it, and a call on them then raises one
RuntimeError. The proxies stay what they are (non-owning where they were). Under
AddressSanitizer (scripts/python-asan.sh) nothing reaches freed memory."""

import zipfile

import pytest

from zek import core, qmfx, _qmfx

NODES = _qmfx.Block_NODES
SET = _qmfx.Block_SET
GONE = "This FileSettings object belongs to a file that was closed and deleted."


def write_file(path, name="Model"):
    f = qmfx.File()
    settings = qmfx.FileSettings()
    settings.compressionLevel = 4
    assert f.create(path, settings)
    d = qmfx.Database(f, name, 0)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "Step 1", 0.5, _qmfx.StateInfoBlock_TIME)
    nodes = qmfx.NodeBlock(1, True)
    assert nodes.setNodes([0.0, 1.0, 2.0, 3.0, 4.0, 5.5], [11, 12])
    geometry = qmfx.GeometryBlock(1)
    assert geometry.setElementBlocks(0, [1], [])
    chosen = qmfx.SetBlock(7, True)
    chosen.addItem(12, 1)
    for b in (states, nodes, geometry, chosen):
        assert d.writeBlock(b)
    c = qmfx.Case(f, "View", 3, 0)
    c.setDescription("<p>kept</p>")
    assert f.close()
    return path


def end_by_close(f, other):
    assert f.close()


def end_by_open(f, other):
    assert f.open(other)


def end_by_delete(f, other):
    _qmfx.delete_File(f)


@pytest.mark.parametrize("end", [end_by_close, end_by_open, end_by_delete])
def test_what_a_file_handed_out_outlives_it(tmp_path, end):
    path = write_file(str(tmp_path / "kept.qmfx"))
    other = write_file(str(tmp_path / "other.qmfx"), "Other")
    f = qmfx.File()
    assert f.open(path)
    d, c = f.database(0), f.fileCase(0)
    assert not d.thisown and not c.thisown  # borrowed, as before
    nodes = d.blockById(NODES, 1)
    chosen = d.blockByIndex(SET, 0)
    c.setProperties(core.PropertySetCollection())
    properties = c.properties()
    end(f, other)
    assert (d.id(), str(d.name()), d.blockCount(NODES)) == (0, "Model", 1)
    assert d.blockByIndex(NODES, 0) is None and d.blockById(NODES, 1) is None
    assert d.writeBlock(chosen) is False
    assert (c.id(), c.databaseId(), str(c.name()), str(c.description())) == (3, 0, "View", "<p>kept</p>")
    assert (nodes.blockId(), nodes.blockType(), chosen.blockId(), chosen.blockType()) == (1, NODES, 7, SET)
    assert nodes.checkValidity() and chosen.checkValidity()
    assert isinstance(properties, core.PropertySetCollection) and not properties.thisown
    if end is end_by_open:
        assert str(f.database(0).name()) == "Other"


def test_deleting_or_owning_a_borrowed_proxy_drops_only_its_own_reference(tmp_path):
    f = qmfx.File()
    assert f.open(write_file(str(tmp_path / "kept.qmfx")))
    _qmfx.delete_Database(f.database(0))
    _qmfx.delete_Case(f.fileCase(0))
    for borrowed in (f.database(0), f.fileCase(0), f.settings()):
        borrowed.thisown = True  # and then the proxy goes
    # The file's objects are still there, and still its.
    assert str(f.database(0).name()) == "Model" and f.fileCase(0).id() == 3
    assert f.settings().compressionLevel == 5
    assert f.close()


def test_the_settings_of_a_deleted_file_raise(tmp_path):
    f = qmfx.File()
    given = qmfx.FileSettings()
    given.vendorName = core.Str("Vendor")
    assert f.create(str(tmp_path / "s.qmfx"), given)
    s = f.settings()
    vendor = s.vendorName  # a copy: the file's field may change
    s.binary = False
    assert f.close()
    assert (s.binary, s.compressionLevel, str(s.vendorName)) == (False, 5, "Vendor")
    del f
    assert str(vendor) == "Vendor"
    calls = [
        lambda: s.binary,
        lambda: s.compressionLevel,
        lambda: s.vendorName,
        lambda: setattr(s, "binary", True),
        lambda: setattr(s, "password", core.Str("p")),
        lambda: qmfx.File().create(str(tmp_path / "t.qmfx"), s),
    ]
    for call in calls:
        with pytest.raises(RuntimeError) as e:
            call()
        assert str(e.value) == GONE
    _qmfx.delete_FileSettings(s)  # lets go of them, deletes nothing
    assert s.this.own() is False


def test_a_write_through_a_live_files_settings_is_what_it_reads(tmp_path):
    path = str(tmp_path / "live.qmfx")
    f = qmfx.File()
    assert f.create(path, qmfx.FileSettings())
    f.settings().binary = False  # text entries for the databases made from now on
    d = qmfx.Database(f, "d", 0)
    values = qmfx.ResultValuesBlock(5, _qmfx.ResultValuesBlock_SCALAR1D, False)
    assert values.setMapToBlockId(1, NODES) and values.setResultValues([1.5, 2.5])
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "Step 1", 0.5, _qmfx.StateInfoBlock_TIME)
    geometry = qmfx.GeometryBlock(1)
    assert geometry.setElementBlocks(0, [1], [])
    for b in (values, states, geometry):
        assert d.writeBlock(b)
    assert f.close()
    with zipfile.ZipFile(path) as z:
        text = z.read("Database000/ResultValues/ResultValues0005.txt")
    assert [float(v) for v in text.split()] == [1.5, 2.5]
