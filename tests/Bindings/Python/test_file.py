"""FileSettings, File and QMFxComponent entries, conversions and error mapping."""

import subprocess
import sys
import zipfile

import pytest

from conftest import run_python
from zek import core, qmfx, _qmfx


def test_settings_defaults_and_fields():
    s = _qmfx.new_FileSettings()
    assert _qmfx.FileSettings_binary_get(s) is True
    assert _qmfx.FileSettings_createDigitalSignature_get(s) is False
    assert _qmfx.FileSettings_compressionLevel_get(s) == 5
    for field in ["vendorName", "applicationName", "password"]:
        assert str(getattr(_qmfx, "FileSettings_%s_get" % field)(s)) == ""
    # the getter gives a copy of the field: it keeps the value it read, past a later
    # assignment and past the settings themselves
    _qmfx.FileSettings_password_set(s, core.Str("secret"))
    password = _qmfx.FileSettings_password_get(s)
    _qmfx.FileSettings_password_set(s, core.Str("other"))
    _qmfx.delete_FileSettings(s)
    assert str(password) == "secret"


@pytest.mark.parametrize("entry, value, error, text", [
    ("FileSettings_binary_set", 1, TypeError, "in method 'FileSettings_binary_set', argument 2 of type 'bool'"),
    ("FileSettings_compressionLevel_set", 2147483648, OverflowError,
     "in method 'FileSettings_compressionLevel_set', argument 2 of type 'int'"),
    ("FileSettings_compressionLevel_set", "5", TypeError,
     "in method 'FileSettings_compressionLevel_set', argument 2 of type 'int'"),
    ("FileSettings_vendorName_set", "x", TypeError, "in method 'FileSettings_vendorName_set', argument 2 of type 'zek::Str *'"),
])
def test_settings_setter_refusals(entry, value, error, text):
    s = qmfx.FileSettings()
    with pytest.raises(error) as e:
        getattr(_qmfx, entry)(s, value)
    assert str(e.value) == text


def test_settings_proxy_properties():
    s = qmfx.FileSettings()
    s.binary = False
    s.compressionLevel = 9
    s.vendorName = core.Str("Vendor")
    assert (s.binary, s.compressionLevel, str(s.vendorName)) == (False, 9, "Vendor")
    _qmfx.FileSettings_binary_set(None, True)  # a null settings object assigns nothing


@pytest.mark.parametrize("index, error", [(-1, OverflowError), (1.0, TypeError), (2 ** 64, OverflowError)])
def test_size_t_arguments(index, error):
    f = qmfx.File()
    with pytest.raises(error) as e:
        _qmfx.File_database(f, index)
    assert str(e.value) == "in method 'File_database', argument 2 of type 'size_t'"


def test_string_arguments():
    f = qmfx.File()
    with pytest.raises(TypeError) as e:
        _qmfx.File_open(f, 5)
    assert str(e.value) == "in method 'File_open', argument 2 of type 'zek::Str const &'"
    with pytest.raises(ValueError) as e:
        _qmfx.File_open(f, None)
    assert str(e.value) == "invalid null reference in method 'File_open', argument 2 of type 'zek::Str const &'"
    # a NUL would cut the name and reach the file system as another name
    with pytest.raises(ValueError, match="argument 2 of type 'zek::Str const &'"):
        _qmfx.File_open(f, "a.qmfx\0.txt")
    with pytest.raises(ValueError, match="argument 2 of type 'zek::Str const &'"):
        _qmfx.File_open(f, b"a.qmfx\0.txt")
    with pytest.raises(TypeError, match=r"File_open\(\) takes exactly 2 arguments \(1 given\)"):
        _qmfx.File_open(f)


def test_self_argument():
    with pytest.raises(TypeError, match="in method 'File_close', argument 1 of type 'zek::qmfx::File \\*'"):
        _qmfx.File_close(qmfx.FileSettings())
    with pytest.raises(ValueError, match="argument 1"):
        _qmfx.File_close(None)
    with pytest.raises(TypeError, match="argument 1 of type 'zek::qmfx::File const \\*'"):
        _qmfx.File_databaseCount(5)


def test_component():
    assert _qmfx.QMFxComponent_isInitialized() is True
    assert _qmfx.QMFxComponent_version() == 199424
    assert str(qmfx.QMFxComponent.versionString()) == "3.11.0"
    assert not hasattr(_qmfx, "new_QMFxComponent")


def test_create_without_settings_is_refused(tmp_path):
    f = qmfx.File()
    with pytest.raises(ValueError) as e:
        f.create(str(tmp_path / "a.qmfx"), None)
    assert str(e.value) == ("invalid null reference in method 'File_create', argument 3 of type "
                            "'zek::qmfx::FileSettings const &'")


def test_user_text_round_trip(tmp_path):
    name = str(tmp_path / "notes.qmfx")
    f = qmfx.File()
    settings = qmfx.FileSettings()
    assert f.create(name, settings)
    assert f.addUserTextFile("readme", "hello \u00e9")
    assert f.database(f.databaseCount()) is None
    assert f.fileCase(f.fileCaseCount()) is None
    assert f.close()
    # an independent reader sees the entry
    with zipfile.ZipFile(name) as z:
        names = z.namelist()
        assert "QMF.xml" in names
        entry = [n for n in names if n.startswith("UserData")]
        assert len(entry) == 1 and entry[0].endswith("readme.txt")
    for spelling in [name, name.encode(), core.Str(name)]:
        assert qmfx.File.isQMFxFile(spelling) is True
    g = qmfx.File()
    assert g.open(name)
    assert g.userTextFileCount() == 1
    assert str(g.userTextFileName(0)).endswith("readme.txt") or str(g.userTextFileName(0)) == "readme"
    assert str(g.userTextFileContent(0)) == "hello \u00e9"
    assert str(g.userTextFileName(5)) == ""
    assert g.close()


def test_settings_of_the_file_are_its_own(tmp_path):
    f = qmfx.File()
    s = qmfx.FileSettings()
    s.compressionLevel = 3
    assert f.create(str(tmp_path / "s.qmfx"), s)
    kept = f.settings()
    assert kept.compressionLevel == 3 and not kept.thisown
    kept.compressionLevel = 7
    assert _qmfx.FileSettings_compressionLevel_get(f.settings()) == 7
    assert f.close()


def test_new_file_holds_one_reference():
    f = qmfx.File()
    # the core module reads the count of a File through the shared cast list
    assert core.RefCountedObject.refCount(f) == 1
    _qmfx.delete_File(f)
    assert not f.thisown


def test_throwing_assertion_gives_runtime_error():
    rc, out, err = run_python("""
        from zek import core, qmfx, _qmfx
        o = core.InitializationOptions()
        o.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_THROW_EXCEPTION)
        assert _qmfx.QMFxComponent_initialize(core.Instance(o))
        try:
            qmfx.File().unusedDatabaseId()
        except RuntimeError as e:
            print("caught:" + repr(str(e)))
    """)
    assert rc == 0, err
    text = eval(out.split("caught:")[1].strip())
    assert "\n\nAssertion: m_qmfxAccess\n\nFile: " in text
    assert "\nLine: " in text


def test_before_initialisation():
    rc, out, err = run_python("""
        import tempfile, os
        from zek import qmfx
        name = os.path.join(tempfile.mkdtemp(), "x.qmfx")
        f = qmfx.File()
        print("results:", f.create(name, qmfx.FileSettings()), f.open(name), f.openForAppend(name))
    """)
    assert rc == 0, err
    assert out.split("results:")[1].strip() == "False False False"
    assert "QMFx Component has not been properly initialized." in out + err


FORKED_CHILD = """
import os, random, sys
from zek import core, qmfx
assert qmfx.QMFxComponent.initialize(core.Instance(core.InitializationOptions()))
path, anew, child_first = sys.argv[1], sys.argv[2] == "1", sys.argv[3] == "1"
f = qmfx.File()
assert f.create(path, qmfx.FileSettings())
# Over 1 MiB of letters, replaced below: that close writes the file anew.
big = "".join(random.Random(1).choices("abcdefghijklmnopqrstuvwxyz", k=2000000)) if anew else "small"
assert f.addUserTextFile("big", big)
assert f.close()
f = qmfx.File()
assert f.openForAppend(path)
assert f.addUserTextFile("big", "replaced")
assert f.addUserTextFile("before", "written before the fork")
go_read, go_write = os.pipe()
pid = os.fork()
if pid == 0:
    # The child leaves normally with the parent's file still open: the
    # interpreter's end destroys it.
    os.close(go_write)
    if not child_first:
        os.read(go_read, 1)
    sys.exit(0)
os.close(go_read)
if child_first:
    assert os.waitpid(pid, 0)[1] == 0
assert f.addUserTextFile("after", "written after the fork")
assert f.close()
with open(path, "rb") as closed:
    written = closed.read()
if not child_first:
    os.write(go_write, b"g")
    assert os.waitpid(pid, 0)[1] == 0
with open(path, "rb") as now:
    assert now.read() == written, "the child changed the file"
print("closed")
"""


@pytest.mark.parametrize("anew", [False, True])
@pytest.mark.parametrize("child_first", [True, False])
def test_a_forked_child_never_writes_its_parents_file(tmp_path, anew, child_first):
    path = str(tmp_path / "forked.qmfx")
    proc = subprocess.run([sys.executable, "-c", FORKED_CHILD, path, str(int(anew)), str(int(child_first))],
                          capture_output=True, text=True, timeout=120)
    assert proc.returncode == 0 and proc.stdout == "closed\n", proc.stdout + proc.stderr
    with zipfile.ZipFile(path) as z:
        assert z.testzip() is None
        texts = {n.split("/")[-1]: z.read(n) for n in z.namelist() if n.startswith("UserData")}
    assert texts == {"big.txt": b"replaced\0", "before.txt": b"written before the fork\0",
                     "after.txt": b"written after the fork\0"}
    assert [p.name for p in tmp_path.iterdir()] == ["forked.qmfx"]
