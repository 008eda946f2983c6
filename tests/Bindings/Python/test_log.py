"""Where the SDK's messages go: the core's log manager from Python, its destinations
and levels, in a fresh interpreter each (the manager is the process's), and the bytes
they write to the interpreter's real standard output and error."""

import os
import subprocess
import sys

import pytest

from conftest import run_python

SETUP = """
import os
from zek import core, qmfx
instance = core.CoreComponent.initialize(core.InitializationOptions())
qmfx.QMFxComponent.initialize(instance)
log = core.CoreComponent.logManager()
def fail_open(tag):
    assert not qmfx.File().open(os.path.join(os.environ["DIR"], tag + ".qmfx"))
"""


def run(tmp_path, code):
    status, out, err = run_python("import os; os.environ['DIR'] = %r\n" % str(tmp_path) + SETUP + code)
    assert status == 0, err
    return out


def test_messages_go_to_the_destination_set_and_none_silences(tmp_path):
    log_file = tmp_path / "sdk.log"
    out = run(tmp_path, """
fail_open("default")
print("--", flush=True)
destination = core.LogDestinationFile(core.Str(os.path.join(os.environ["DIR"], "sdk.log")))
assert str(destination.targetName()).endswith("sdk.log")
log.setDestination(destination)
del destination
fail_open("to_file")
log.setDestination(None)
fail_open("silenced")
log.setDestination(core.LogDestinationConsole())
fail_open("console")
""")
    before, after = out.split("--\n")
    assert "File not found. '" in before and "default.qmfx" in before
    assert "to_file" not in out and "silenced" not in out
    assert "console.qmfx" in after
    text = log_file.read_text()
    assert "ERROR: File not found." in text and "to_file.qmfx" in text
    assert "default" not in text and "silenced" not in text and "console" not in text


def test_levels_by_logger_name(tmp_path):
    out = run(tmp_path, """
log.setLevel(core.Str(""), 0)
fail_open("nothing")
log.setLevel(core.Str(""), 2)
log.setLevelRecursive(core.Str("zek.qdl.unstruct.qmfx"), 0)
fail_open("api_only")
log.setLevel(core.Str(""), 2)
fail_open("all")
""")
    assert "nothing" not in out
    # The storage's line names the file; the API's does not.
    assert "Error opening file." in out.split("all.qmfx")[0]
    assert "api_only" not in out
    assert "File not found. '" in out and "all.qmfx" in out


def test_the_manager_outlives_its_proxies(tmp_path):
    out = run(tmp_path, """
for _ in range(3):
    other = core.CoreComponent.logManager()
    assert other.refCount() >= 2
    del other
del log
core.CoreComponent.logManager().setDestination(None)
fail_open("after")
print("ok")
""")
    assert out.strip() == "ok"


@pytest.fixture(scope="module")
def latin1_locale(tmp_path_factory):
    """A folder for LOCPATH holding de_DE.ISO-8859-1, which localedef builds."""
    folder = tmp_path_factory.mktemp("locale")
    subprocess.run(["localedef", "-i", "de_DE", "-f", "ISO-8859-1", str(folder / "de_DE.ISO-8859-1")],
                   check=True, capture_output=True)
    return str(folder)


# The component starts with the default options (the dialog action); the names are
# escapes, which the interpreter's reading of its arguments leaves as they are.
UTF8_RUN = SETUP + r"""
import locale
print("locale " + locale.setlocale(locale.LC_CTYPE), flush=True)
model = os.path.join(os.environ["DIR"], "no", "\u03a3-\u00dcber.qmfx")
f = qmfx.File()
assert f.create(os.path.join(os.environ["DIR"], "\u03a3-\u00dcber.qmfx"), qmfx.FileSettings())
for lower, upper in (("\u03c3x", "\u03a3x"), ("\u00e5y", "\u00c5y")):
    assert f.addUserTextFile(lower, "a") and f.addUserTextFile(upper, "b")
f.close()
assert not qmfx.File().open(model)
log.setDestination(core.LogDestinationConsole())
assert not qmfx.File().open(model)
log.setDestination(core.LogDestinationFile(core.Str(os.path.join(os.environ["DIR"], "no", "\u03a3.log"))))
assert not qmfx.File().open(model)
log.setDestination(core.LogDestinationConsole())
qmfx.File().unusedDatabaseId()
"""


@pytest.mark.parametrize("lang", ["C", "C.UTF-8", "de_DE.UTF-8", "de_DE.ISO-8859-1"])
def test_messages_are_utf8_on_every_destination_whatever_the_locale(tmp_path, latin1_locale, lang):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    env.update(LANG=lang, DIR=str(tmp_path))
    if lang == "de_DE.ISO-8859-1":
        env["LOCPATH"] = latin1_locale
    proc = subprocess.run([sys.executable, "-c", UTF8_RUN], capture_output=True, env=env, timeout=120)
    assert proc.returncode == 0, proc.stderr
    # Strict: a Latin-1 byte or a cut sequence raises here.
    out, err = proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8")
    if lang != "C":  # Python makes a C locale C.UTF-8
        assert out.startswith("locale %s\n" % lang), out
    for lower, upper in (("\u03c3x", "\u03a3x"), ("\u00e5y", "\u00c5y")):
        assert ("warn:  User text file '%s' replaces the user text file '%s': names of user text files "
                "ignore letter case.\n" % (upper, lower)) in out
    model = os.path.join(str(tmp_path), "no", "\u03a3-\u00dcber.qmfx")
    not_found = "ERROR: File not found. '%s'\n" % model
    assert out.count(not_found) == 2 and "?" not in out, out
    head = ("The log file '%s' cannot be opened for appending (No such file or directory); its message goes "
            "to standard error:\n" % os.path.join(str(tmp_path), "no", "\u03a3.log"))
    assert err.startswith(head + not_found), err
    assert "ERROR: ASSERT:  (m_qmfxAccess)\n" in out
    assert "\nAssertion Failed\nAssertion failed\n\nFile: " in err and "\n\nExpression: m_qmfxAccess\n" in err, err
