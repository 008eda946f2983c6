"""Paths as Python's own libraries take them (str, bytes, any os.PathLike), files whose
names another tool wrote in another case or with a leading "./", and the refusal of a
password-protected file, which the binding cannot open."""

import os
import pathlib
import subprocess
import zipfile

import pytest

from zek import core, qmfx


class Place(os.PathLike):
    """A path object of the caller's own, as pathlib's are."""

    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


def write_file(path, password=""):
    """A file with a case, an image and a user text file; returns its name."""
    name = str(path)
    f = qmfx.File()
    settings = qmfx.FileSettings()
    settings.password = core.Str(password)
    assert f.create(name, settings)
    d = qmfx.Database(f, "d", 0)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "s", 0.0, qmfx.StateInfoBlock.TIME)
    geometry = qmfx.GeometryBlock(1)
    assert geometry.setElementBlocks(0, [1], [])
    assert d.writeBlock(states) and d.writeBlock(geometry)
    c = qmfx.Case(f, "View", 0, 0)
    image = core.Image()
    image.fill(4, 2, 10, 20, 30)
    assert c.addImage("Steel", image)
    assert f.addUserTextFile("notes", "the notes")
    assert f.close()
    return name


@pytest.mark.parametrize("spell", [str, os.fsencode, pathlib.Path, lambda p: Place(str(p)),
                                   lambda p: Place(os.fsencode(p))],
                         ids=["str", "bytes", "pathlib", "PathLike-str", "PathLike-bytes"])
def test_every_call_that_takes_a_path_takes_each_spelling(tmp_path, spell):
    path = tmp_path / "d\u00e9j\u00e0 vu.qmfx"
    f = qmfx.File()
    assert f.create(spell(path), qmfx.FileSettings())
    assert f.addUserTextFile("notes", "written")
    assert f.close()
    assert qmfx.File.isQMFxFile(spell(path)) is True
    assert f.openForAppend(spell(path))
    assert f.close()
    assert f.open(spell(path))
    assert str(f.userTextFileContent(0)) == "written"
    assert f.close()
    # the name on disk is the UTF-8 of the text
    assert os.listdir(os.fsencode(tmp_path)) == ["d\u00e9j\u00e0 vu.qmfx".encode()]


@pytest.mark.parametrize("path, error, text", [
    (b"\xff.qmfx", ValueError, "path that is not valid UTF-8 in method 'File_open', argument 2"),
    ("\udcff.qmfx", ValueError, "path that is not valid UTF-8 in method 'File_open', argument 2"),
    (Place(b"\xff.qmfx"), ValueError, "path that is not valid UTF-8 in method 'File_open', argument 2"),
    (Place("a\0.qmfx"), ValueError, "embedded null character in method 'File_open', argument 2"),
    (Place(5), TypeError, "expected Place.__fspath__() to return str or bytes, not int"),
    (5, TypeError, "in method 'File_open', argument 2 of type 'zek::Str const &'"),
])
def test_paths_that_name_no_file_are_refused(path, error, text):
    with pytest.raises(error) as e:
        qmfx.File().open(path)
    assert text in str(e.value)


@pytest.mark.parametrize("repack", ["lower", "upper", "folders", "dot"])
def test_names_in_another_case_or_with_a_dot_folder_list_everything(tmp_path, repack, capfd):
    source = write_file(tmp_path / "source.qmfx")
    name = str(tmp_path / "repacked.qmfx")
    if repack in ("lower", "upper"):
        with zipfile.ZipFile(source) as z, zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as out:
            for info in z.infolist():
                out.writestr(getattr(info.filename, repack)(), z.read(info))
    else:
        tree = tmp_path / "tree"
        zipfile.ZipFile(source).extractall(tree)
        if repack == "folders":
            (tree / "UserData").rename(tree / "userdata")
            (tree / "Case0" / "Textures").rename(tree / "Case0" / "textures")
            command = ["zip", "-qr", name, "."]
        else:
            command = ["bsdtar", "-cf", name, "--format", "zip", "."]
        subprocess.run(command, cwd=tree, check=True)
    f = qmfx.File()
    assert f.open(name)
    assert f.userTextFileCount() == 1
    assert str(f.userTextFileName(0)).lower() == "notes"
    assert str(f.userTextFileContent(0)) == "the notes"
    view = f.fileCase(0)
    assert view.imageCount() == 1
    assert str(view.imageName(0)).lower() == "steel"
    assert view.image(0).width() == 4
    assert f.close()
    # an append replaces the text, whatever the case of its name
    assert f.openForAppend(name)
    assert f.addUserTextFile("notes", "replaced")
    assert f.close()
    with zipfile.ZipFile(name) as z:
        assert z.testzip() is None
        texts = [n for n in z.namelist() if n.lower().lstrip("./").startswith("userdata/")]
        assert [n for n in texts if not n.endswith("/")] == ["UserData/notes.txt"]
    assert f.open(name)
    assert [str(f.userTextFileContent(i)) for i in range(f.userTextFileCount())] == ["replaced"]
    assert f.close()
    assert "ERROR" not in capfd.readouterr().out


def test_a_protected_file_is_refused_as_one_the_binding_does_not_open(tmp_path, capfd):
    name = write_file(tmp_path / "protected.qmfx", password="s3cret")
    f = qmfx.File()
    for call in (f.open, f.openForAppend):
        assert call(name) is False
        out = capfd.readouterr().out
        assert "The file is password protected; the Python binding does not open such files (use C++)." in out
        assert "Give its password" not in out
    # the binding has no password form
    with pytest.raises(TypeError):
        f.open(name, "s3cret")
    # the file is whole: an independent reader opens it with the password
    with zipfile.ZipFile(name) as z:
        assert all(i.flag_bits & 1 for i in z.infolist())


@pytest.mark.parametrize("anew", [False, True], ids=["in-place", "written-anew"])
@pytest.mark.parametrize("other", [True, False], ids=["another-x.qmfx-there", "none-there"])
def test_a_relative_path_stays_the_file_opened_when_the_working_folder_changes(tmp_path, monkeypatch, anew, other):
    """A close after os.chdir writes the file that openForAppend opened: in place, or
    anew when the text it replaces leaves the file mostly dead bytes; another x.qmfx in
    the new working folder stays as it was."""
    (tmp_path / "a").mkdir()
    (tmp_path / "b").mkdir()
    monkeypatch.chdir(tmp_path / "a")
    f = qmfx.File()
    assert f.create("x.qmfx", qmfx.FileSettings())
    assert f.addUserTextFile("big", os.urandom(1600000).hex() if anew else "small")
    assert f.close()
    opened = tmp_path / "a" / "x.qmfx"
    before = opened.stat().st_ino
    stranger = tmp_path / "b" / "x.qmfx"
    if other:
        with zipfile.ZipFile(stranger, "w") as z:
            z.writestr("QMF.xml", "<not this one/>")
        stranger_bytes = stranger.read_bytes()

    assert f.openForAppend("x.qmfx")
    assert f.addUserTextFile("big", "replaced")
    assert f.addUserTextFile("added", "appended")
    os.chdir(tmp_path / "b")
    assert f.close()

    assert (opened.stat().st_ino != before) == anew
    assert os.listdir(tmp_path / "a") == ["x.qmfx"]
    with zipfile.ZipFile(opened) as z:
        assert z.testzip() is None
    assert f.open(str(opened))
    texts = {str(f.userTextFileName(i)): str(f.userTextFileContent(i)) for i in range(f.userTextFileCount())}
    assert f.close()
    assert texts == {"big": "replaced", "added": "appended"}
    if other:
        assert stranger.read_bytes() == stranger_bytes
    else:
        assert os.listdir(tmp_path / "b") == []
