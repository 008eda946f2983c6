"""Database, Case and Block entries."""

import shutil
import subprocess
import zipfile

import pytest

from zek import core, qmfx, _qmfx

NO_DATABASE_FORM = (
    "Wrong number or type of arguments for overloaded function 'new_Database'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    zek::qmfx::Database::Database(zek::qmfx::File *,zek::Str const &,int,zek::qmfx::Database::SimulationType,"
    "zek::qmfx::Database::SolutionType,zek::Str const &)\n"
    "    zek::qmfx::Database::Database(zek::qmfx::File *,zek::Str const &,int,zek::qmfx::Database::SimulationType,"
    "zek::qmfx::Database::SolutionType)\n"
    "    zek::qmfx::Database::Database(zek::qmfx::File *,zek::Str const &,int,zek::qmfx::Database::SimulationType)\n"
    "    zek::qmfx::Database::Database(zek::qmfx::File *,zek::Str const &,int)\n")


@pytest.fixture
def open_file(tmp_path):
    f = qmfx.File()
    assert f.create(str(tmp_path / "db.qmfx"), qmfx.FileSettings())
    yield f
    f.close()


def test_database_forms(open_file):
    dbs = [qmfx.Database(open_file, "d0", 0),
           qmfx.Database(open_file, "d1", 1, _qmfx.Database_SIMULATION_TYPE_THERMAL),
           qmfx.Database(open_file, "d2", 2, 1, _qmfx.Database_SOLUTION_TYPE_STATIC),
           qmfx.Database(open_file, core.Str("d3"), 3, 42, 0, "text")]
    assert [d.id() for d in dbs] == [0, 1, 2, 3]
    assert [str(d.name()) for d in dbs] == ["d0", "d1", "d2", "d3"]
    assert open_file.databaseCount() == 4
    assert open_file.unusedDatabaseId() == 4
    registered = open_file.database(1)
    assert registered.id() == 1 and not registered.thisown
    assert _qmfx.new_Database.__doc__.startswith("\nDatabase(File file, Str databaseName, int databaseId, ")


@pytest.mark.parametrize("args", [
    (b"bytes", 0), ("name",), ("name", 0, 1, 2, "d", 7), ("name", "0"),
])
def test_database_without_matching_form(open_file, args):
    with pytest.raises(NotImplementedError) as e:
        _qmfx.new_Database(open_file, *args)
    assert str(e.value) == NO_DATABASE_FORM


def test_block_reading_of_a_new_database(open_file):
    d = qmfx.Database(open_file, "d", 0)
    assert d.blockCount(_qmfx.Block_NODES) == 0
    assert d.blockByIndex(_qmfx.Block_NODES, 0) is None
    assert d.blockById(_qmfx.Block_NODES, 1) is None
    with pytest.raises(TypeError, match="in method 'Database_writeBlock', argument 2 of type 'zek::qmfx::Block const \\*'"):
        d.writeBlock(d)
    assert d.writeBlock(None) is False


def test_case_entries(open_file, tmp_path):
    c = qmfx.Case(open_file, "view", 0, 0)
    assert (c.id(), c.databaseId(), str(c.name())) == (0, 0, "view")
    c.setName("other")
    c.setDescription(b"<p>d</p>")
    assert (str(c.name()), str(c.description())) == ("other", "<p>d</p>")
    assert c.derivedResultsDisabled() is False
    c.setDerivedResultsDisabled(True)
    assert c.derivedResultsDisabled() is True
    with pytest.raises(TypeError) as e:
        c.setDerivedResultsDisabled(1)
    assert str(e.value) == "in method 'Case_setDerivedResultsDisabled', argument 2 of type 'bool'"
    with pytest.raises(OverflowError) as e:
        c.imageName(-1)
    assert str(e.value) == "in method 'Case_imageName', argument 2 of type 'size_t'"
    with pytest.raises(TypeError) as e:
        _qmfx.new_Case(open_file, "x", "1", 0)
    assert str(e.value) == "in method 'new_Case', argument 3 of type 'int'"
    assert str(c.imageName(c.imageCount())) == ""
    assert c.image(c.imageCount()) is None
    assert c.addImage("tex", None) is False
    assert open_file.fileCase(0).id() == 0
    assert open_file.unusedFileCaseId() == 1


def test_case_images_and_properties(open_file):
    c = qmfx.Case(open_file, "view", 0, 0)
    image = core.Image()
    image.fill(4, 2, 255, 0, 0)
    assert c.addImage("tex", image)
    assert c.imageCount() == 1
    read = c.image(0)
    assert isinstance(read, core.Image) and (read.width(), read.height()) == (4, 2)
    assert read.thisown  # handed over to the caller: released with its proxy
    c.setSnapshot(image)
    c.setSnapshot(None)
    collection = core.PropertySetCollection()
    c.setProperties(collection)
    held = c.properties()
    assert held is None or (isinstance(held, core.PropertySetCollection) and not held.thisown)


def test_case_round_trip_through_the_file(tmp_path):
    name = str(tmp_path / "case.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    c = qmfx.Case(f, "view", 0, 0)
    image = core.Image()
    image.fill(8, 4, 10, 200, 30)
    c.setSnapshot(image)
    c.setDescription("<b>d</b>")
    assert f.close()
    with zipfile.ZipFile(name) as z:
        jpeg = z.read("Case0/Snapshot.jpeg")
    assert jpeg[:2] == b"\xff\xd8"
    if shutil.which("djpeg"):
        ppm = subprocess.run(["djpeg", "-pnm"], input=jpeg, capture_output=True, check=True).stdout
        assert ppm.split()[1:3] == [b"8", b"4"]
    g = qmfx.File()
    assert g.open(name)
    assert g.fileCaseCount() == 1
    read = g.fileCase(0)
    assert (str(read.name()), str(read.description())) == ("view", "<b>d</b>")
    snapshot = read.snapshot()
    assert (snapshot.width(), snapshot.height()) == (8, 4) and snapshot.thisown
    assert g.close()
