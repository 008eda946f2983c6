"""Where the SDK's messages go: the core's log manager from Python, its destinations
and levels, in a fresh interpreter each (the manager is the process's)."""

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
