"""A created file whose close failed (a result on a state the state info block
lacks) and whose File the program then lets go of (del, an exception that
leaves the function, sys.exit, a reuse by create) is left without a zip
directory, as a create killed there leaves it: the SDK, zipfile and unzip all
refuse it, and nothing reads the refused result as whole. Small and large
models (8 and 60,000 nodes), new paths and paths that held a whole file."""

import os
import subprocess
import sys
import zipfile

import pytest

from conftest import run_python
from test_solver_road import unlisted
from zek import qmfx

GIVEN_UP = "is given up: its close failed, so it holds no zip directory and no reader opens it."
REFUSAL = unlisted(2, other_states=False)  # result block 1 on state 2 alone

# The refused session: node block 1, a geometry, state 1 and result 1 on state 2
# alone; stored, so that the large model reaches the file before the close.
SESSION = """
def refused_session(name, nodes):
    settings = qmfx.FileSettings()
    settings.compressionLevel = 0
    f = qmfx.File()
    assert f.create(name, settings)
    database = qmfx.Database(f, "Solver", 0)
    block = qmfx.NodeBlock(1, True)
    assert block.setNodes([0.001 * ((7 * i) % 1000003) for i in range(3 * nodes)], list(range(1, nodes + 1)))
    assert database.writeBlock(block)
    geometry = qmfx.GeometryBlock(1)
    assert geometry.setElementBlocks(0, [1], [])
    assert database.writeBlock(geometry)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "Step 1", 0.1, qmfx.StateInfoBlock.TIME)
    assert database.writeBlock(states)
    values = qmfx.ResultValuesBlock(102, qmfx.ResultValuesBlock.SCALAR1D, False)
    assert values.setMapToBlockId(1, qmfx.Block.NODES)
    assert values.setResultValues([0.5 * (i % 1000) for i in range(nodes)])
    assert database.writeBlock(values)
    result = qmfx.ResultBlock(1, qmfx.ResultBlock.SCALAR, qmfx.ResultBlock.NODE_MAPPING)
    result.setResultId(1)
    assert result.setResultValuesBlocks([102], 2)
    assert database.writeBlock(result)
    assert not f.close()
    return f, database
"""
exec(SESSION)


def let_go_by_del(name, nodes, capfd):
    f, database = refused_session(name, nodes)
    del f, database


def let_go_by_unwinding(name, nodes, capfd):
    def step():
        f, database = refused_session(name, nodes)
        raise RuntimeError("the close failed")

    with pytest.raises(RuntimeError):
        step()


def let_go_by_create(name, nodes, capfd):
    f, database = refused_session(name, nodes)
    del database
    other = name + ".next.qmfx"
    assert f.create(other, qmfx.FileSettings())
    assert f.close()
    del f
    with zipfile.ZipFile(other) as z:
        assert z.testzip() is None


def let_go_by_sys_exit(name, nodes, capfd):
    rc, out, err = run_python("""
        import sys
        from zek import core, qmfx, _qmfx
        o = core.InitializationOptions()
        o.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
        assert _qmfx.QMFxComponent_initialize(core.Instance(o))
        %s
        kept = refused_session(%r, %d)
        sys.exit(0)
    """ % (SESSION.replace("\n", "\n        "), name, nodes))
    assert rc == 0, err
    print(out)


@pytest.mark.parametrize("nodes", [8, 60000])
@pytest.mark.parametrize("held_a_file", [False, True])
@pytest.mark.parametrize("let_go", [let_go_by_del, let_go_by_unwinding, let_go_by_create, let_go_by_sys_exit])
def test_no_reader_takes_a_given_up_create_for_whole(tmp_path, capfd, let_go, held_a_file, nodes):
    name = str(tmp_path / "given-up.qmfx")
    if held_a_file:
        whole = qmfx.File()
        assert whole.create(name, qmfx.FileSettings())
        assert whole.addUserTextFile("note", "whole")
        assert whole.close()
    capfd.readouterr()
    let_go(name, nodes, capfd)
    out = capfd.readouterr().out
    assert REFUSAL in out
    assert "The file '%s' %s" % (name, GIVEN_UP) in out
    if nodes > 1000:
        assert os.path.getsize(name) > 500000  # written before the close, with no directory
    with pytest.raises(zipfile.BadZipFile, match="File is not a zip file"):
        zipfile.ZipFile(name)
    unzip = subprocess.run(["unzip", "-t", name], capture_output=True, text=True)
    assert unzip.returncode != 0 and "End-of-central-directory signature not found" in unzip.stdout
    reader = qmfx.File()
    assert not reader.open(name)
    assert not qmfx.File.isQMFxFile(name)
    assert "holds no zip directory: a create that did not finish leaves its file so" in capfd.readouterr().out
