"""The solver's road of the README from Python: the model and the first state
written with the file, then one append per step. Python reads no block's
contents, so the solver keeps its states and values block ids itself and writes
the state info block and each result block anew with all of them. Every state
reads back through Python's zipfile and struct, and readers that go through the
file from its start (tests/support/zip_stream.py, bsdtar, Java's jar) find every
entry. The blocks of a session may come in any order: a state info block that
drops a state still in use, or a result block on a state that the state info
block does not list, is taken by writeBlock and refused by the close, which
keeps the session open until the missing block is written. The README's
Python append step runs as it stands."""

import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

import pytest

from zek import qmfx

NS = {"q": "http://www.zek.com/QMFx"}
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "README.md")
STREAM_READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "zip_stream.py")
STEPS = 4
NODES = 4
TEMPERATURE, DISPLACEMENT = 1, 2  # result block ids and result ids


def values_block_id(result, step):
    return 100 * result + step


def values(result, step):
    if result == TEMPERATURE:
        return [20.0 + 10 * step + n for n in range(NODES)]
    return [0.5 * step * n + c for n in range(NODES) for c in range(3)]


class Solver:
    """What a solver keeps between its appends: the states and, per result,
    the values block of each state."""

    def __init__(self):
        self.states = []  # (state id, name, time)
        self.values_blocks = {TEMPERATURE: {}, DISPLACEMENT: {}}

    def write_step(self, database, step):
        self.states.append((step, "Step %d" % step, 0.25 * step))
        states = qmfx.StateInfoBlock()
        for state_id, name, time in self.states:
            assert states.addStateInfo(state_id, name, time, qmfx.StateInfoBlock.TIME)
        assert database.writeBlock(states)
        for result, dimension in ((TEMPERATURE, qmfx.ResultValuesBlock.SCALAR1D),
                                  (DISPLACEMENT, qmfx.ResultValuesBlock.VECTOR3D)):
            block = qmfx.ResultValuesBlock(values_block_id(result, step), dimension, False)
            assert block.setMapToBlockId(1, qmfx.Block.NODES)
            assert block.setResultValues(values(result, step))
            assert database.writeBlock(block)
            self.values_blocks[result][step] = block.blockId()
        for result, kind, name in ((TEMPERATURE, qmfx.ResultBlock.SCALAR, "Temperature"),
                                   (DISPLACEMENT, qmfx.ResultBlock.DISPLACEMENT, "Displacement")):
            block = qmfx.ResultBlock(result, kind, qmfx.ResultBlock.NODE_MAPPING)
            block.setName(name)
            block.setResultId(result)
            for state_id, values_id in sorted(self.values_blocks[result].items()):
                assert block.setResultValuesBlocks([values_id], state_id)
            assert database.writeBlock(block)


def create(name, solver):
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    database = qmfx.Database(f, "Solver", 0)
    write_model(database)
    solver.write_step(database, 1)
    assert f.close()


def write_model(database):
    nodes = qmfx.NodeBlock(1, False)
    assert nodes.setNodes([float(c) for n in range(NODES) for c in (n, 0, 0)])
    assert database.writeBlock(nodes)
    elements = qmfx.ElementBlock(1, False, False)
    elements.setNodeBlockId(1)
    assert elements.addElements(qmfx.ElementBlock.QUADS, [0, 1, 2, 3])
    assert database.writeBlock(elements)
    geometry = qmfx.GeometryBlock(1)
    assert geometry.setElementBlocks(0, [1], [])
    assert database.writeBlock(geometry)


def append(name, solver, step):
    f = qmfx.File()
    assert f.openForAppend(name)
    solver.write_step(f.database(0), step)
    assert f.close()


def read_states(name):
    """Per state in the state info block: (id, name, {result: values})."""
    with zipfile.ZipFile(name) as z:
        assert z.testzip() is None

        def doc(entry):
            return ET.fromstring(z.read("Database000/" + entry))

        read = []
        for state in doc("StateInfo/StateInfo0001.xml").iterfind("q:State", NS):
            found = {}
            for result in (TEMPERATURE, DISPLACEMENT):
                lists = [[int(v.text) for v in s.find("q:ResultValues", NS)]
                         for s in doc("Results/Results%04d.xml" % result).iterfind("q:State", NS)
                         if s.get("ID") == state.get("ID")]
                assert len(lists) == 1 and len(lists[0]) == 1, lists
                entry = doc("ResultValues/ResultValues%04d.xml" % lists[0][0]).find("q:File", NS).get("Filename")
                data = z.read("Database000/" + entry.replace("\\", "/"))
                found[result] = list(struct.unpack("<%df" % (len(data) // 4), data))
            read.append((int(state.get("ID")), state.get("Name"), found))
        return read


def streamed_names(name, *command):
    """The entries a reader that goes through the file from its start lists,
    sorted, the fillers over space an append freed (".zipkit-free") aside."""
    with open(name, "rb") as f:
        out = subprocess.run(command, stdin=f, capture_output=True, check=True).stdout.decode()
    return sorted(line for line in out.splitlines() if not (line and ".zipkit-free".startswith(line)))


def test_one_state_per_append_reads_back_every_state(tmp_path):
    name = str(tmp_path / "solver.qmfx")
    solver = Solver()
    create(name, solver)
    for step in range(2, STEPS + 1):
        append(name, solver, step)
    assert read_states(name) == [
        (step, "Step %d" % step, {result: values(result, step) for result in (TEMPERATURE, DISPLACEMENT)})
        for step in range(1, STEPS + 1)]
    reader = qmfx.File()
    assert reader.open(name)
    database = reader.database(0)
    assert database.blockCount(qmfx.Block.RESULTVALUES) == 2 * STEPS
    assert reader.close()
    # Readers from the file's start find every entry after the appends.
    with zipfile.ZipFile(name) as z:
        listed = sorted(z.namelist())
    assert streamed_names(name, sys.executable, STREAM_READER, "-") == listed
    assert streamed_names(name, "bsdtar", "tf", "-") == listed
    assert streamed_names(name, "jar", "t") == listed


def open_after_two_steps(name):
    """The solver's file of states 1 and 2, opened for append."""
    solver = Solver()
    create(name, solver)
    append(name, solver, 2)
    f = qmfx.File()
    assert f.openForAppend(name)
    return f


def test_a_state_info_block_that_forgets_a_state_is_refused_at_close(tmp_path, capfd):
    name = str(tmp_path / "forgetful.qmfx")
    f = open_after_two_steps(name)
    with open(name, "rb") as stored:
        before = stored.read()
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(3, "Step 3", 0.75, qmfx.StateInfoBlock.TIME)
    assert f.database(0).writeBlock(states)
    capfd.readouterr()
    assert not f.close()
    assert unlisted(1) in capfd.readouterr().out
    with open(name, "rb") as stored:
        assert stored.read() == before
    # A program that lets go of the file then leaves it as it was.
    del f, states
    with open(name, "rb") as stored:
        assert stored.read() == before
    assert [state[0] for state in read_states(name)] == [1, 2]


def write_result(database, result, states):
    """The temperature result block listing the values blocks of the states."""
    block = qmfx.ResultBlock(result, qmfx.ResultBlock.SCALAR, qmfx.ResultBlock.NODE_MAPPING)
    block.setName("Temperature")
    block.setResultId(result)
    for state_id in states:
        assert block.setResultValuesBlocks([values_block_id(result, state_id)], state_id)
    return database.writeBlock(block)


def write_states(database, states):
    block = qmfx.StateInfoBlock()
    for state_id in states:
        assert block.addStateInfo(state_id, "Step %d" % state_id, 0.25 * state_id, qmfx.StateInfoBlock.TIME)
    return database.writeBlock(block)


def unlisted(state, other_states=True):
    """The close's refusal of the temperature result on a state the state info block lacks."""
    without = ", or the result block without state %d" % state if other_states else ""
    return ("Result block %d refers to state %d, which the state info block does not list: write a state info block "
            "that lists every state that result and transformation result blocks refer to, state %d among them%s, "
            "then close again." % (TEMPERATURE, state, state, without))


@pytest.mark.parametrize("states_first", [True, False])
def test_a_result_on_a_state_the_state_info_lacks_is_refused_at_close_in_a_create(tmp_path, capfd, states_first):
    name = str(tmp_path / "created.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    database = qmfx.Database(f, "Solver", 0)
    write_model(database)
    for state_id in (1, 99):
        block = qmfx.ResultValuesBlock(values_block_id(TEMPERATURE, state_id), qmfx.ResultValuesBlock.SCALAR1D, False)
        assert block.setMapToBlockId(1, qmfx.Block.NODES)
        assert block.setResultValues(values(TEMPERATURE, 1))
        assert database.writeBlock(block)
    # Either order is taken; the close judges the whole.
    if states_first:
        assert write_states(database, [1])
        assert write_result(database, TEMPERATURE, [1, 99])
    else:
        assert write_result(database, TEMPERATURE, [1, 99])
        assert write_states(database, [1])
    capfd.readouterr()
    assert not f.close()
    out = capfd.readouterr().out
    assert unlisted(99) in out and "Could not write database (id 0) to file." in out
    # The session stays open: the state info block with state 99 completes it.
    assert write_states(database, [1, 99])
    assert f.close()
    with zipfile.ZipFile(name) as z:
        doc = ET.fromstring(z.read("Database000/StateInfo/StateInfo0001.xml"))
        assert [int(s.get("ID")) for s in doc.iterfind("q:State", NS)] == [1, 99]
        doc = ET.fromstring(z.read("Database000/Results/Results%04d.xml" % TEMPERATURE))
        assert [int(s.get("ID")) for s in doc.iterfind("q:State", NS)] == [1, 99]


@pytest.mark.parametrize("states_written", [True, False])
def test_a_result_on_a_state_the_stored_state_info_lacks_is_refused_at_close(tmp_path, capfd, states_written):
    name = str(tmp_path / "appended.qmfx")
    f = open_after_two_steps(name)
    database = f.database(0)
    block = qmfx.ResultValuesBlock(values_block_id(TEMPERATURE, 3), qmfx.ResultValuesBlock.SCALAR1D, False)
    assert block.setMapToBlockId(1, qmfx.Block.NODES)
    assert block.setResultValues(values(TEMPERATURE, 3))
    assert database.writeBlock(block)
    # Judged against the session's state info block, else the stored one (states 1 and 2).
    if states_written:
        assert write_states(database, [1, 2])
    assert write_result(database, TEMPERATURE, [1, 2, 3])
    capfd.readouterr()
    assert not f.close()
    out = capfd.readouterr().out
    assert unlisted(3) in out and "Could not write database (id 0) to file." in out
    assert [state[0] for state in read_states(name)] == [1, 2]
    # The session stays open: the state info block with state 3 completes it.
    assert write_states(database, [1, 2, 3])
    assert f.close()
    with zipfile.ZipFile(name) as z:
        doc = ET.fromstring(z.read("Database000/Results/Results%04d.xml" % TEMPERATURE))
        assert [int(s.get("ID")) for s in doc.iterfind("q:State", NS)] == [1, 2, 3]
        doc = ET.fromstring(z.read("Database000/StateInfo/StateInfo0001.xml"))
        assert [int(s.get("ID")) for s in doc.iterfind("q:State", NS)] == [1, 2, 3]


def readme_append_step():
    """The README's Python append step: the first python block under its solver's road."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    road = text[text.index("\n## Adding one state per step"):]
    begin = road.index("\n```python\n") + len("\n```python\n")
    return road[begin:road.index("\n```", begin)] + "\n"


def test_the_readme_append_step_runs_as_it_stands(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    create("solver.qmfx", Solver())
    # The README's solver keeps one temperature result; its first state as create wrote it.
    solver = {"solver_states": [(1, "Step 1", 0.25)], "values_ids": {1: values_block_id(TEMPERATURE, 1)}}
    step = readme_append_step()
    for number in (2, 3):
        exec(step, dict(solver, qmfx=qmfx, step=number, time=0.25 * number,
                        node_temperatures=values(TEMPERATURE, number)))
    with zipfile.ZipFile("solver.qmfx") as z:
        doc = lambda entry: ET.fromstring(z.read("Database000/" + entry))
        assert [int(s.get("ID")) for s in doc("StateInfo/StateInfo0001.xml").iterfind("q:State", NS)] == [1, 2, 3]
        listed = {int(s.get("ID")): [int(v.text) for v in s.find("q:ResultValues", NS)]
                  for s in doc("Results/Results%04d.xml" % TEMPERATURE).iterfind("q:State", NS)}
        assert listed == {state: [values_block_id(TEMPERATURE, state)] for state in (1, 2, 3)}
        for state in (2, 3):
            entry = doc("ResultValues/ResultValues%04d.xml" % values_block_id(TEMPERATURE, state))
            data = z.read("Database000/" + entry.find("q:File", NS).get("Filename").replace("\\", "/"))
            assert list(struct.unpack("<%df" % (len(data) // 4), data)) == values(TEMPERATURE, state)


def test_the_readme_append_step_stops_naming_the_block_it_cannot_write(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    create("solver.qmfx", Solver())
    solver = {"solver_states": [(1, "Step 1", 0.25)], "values_ids": {1: values_block_id(TEMPERATURE, 1)}}
    # Values for three of the four nodes: the result block that maps them is refused.
    with pytest.raises(RuntimeError, match="^failed: write result block 1$"):
        exec(readme_append_step(), dict(solver, qmfx=qmfx, step=2, time=0.5,
                                        node_temperatures=values(TEMPERATURE, 2)[:3]))


FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "legacy_unlisted_states.qmfx")


def held_before(block, state, what):
    return ("Database 0: %s refers to state %s, which %s; the file held it so before this session, and keeps it."
            % (block, state, what))


def state_ids(name, entry):
    with zipfile.ZipFile(name) as z:
        assert z.testzip() is None
        return [s.get("ID") for s in ET.fromstring(z.read("Database000/" + entry)).iterfind("q:State", NS)]


def test_the_readme_append_step_takes_a_file_of_earlier_code_with_a_warning(tmp_path, monkeypatch, capfd):
    """tests/data/legacy_unlisted_states.qmfx, as the code before the close judged
    sessions whole wrote it: transformation result 1 on state 99, which its state
    info block never listed, and transformation result 2 on its group 9."""
    monkeypatch.chdir(tmp_path)
    with open(FIXTURE, "rb") as src, open("solver.qmfx", "wb") as dst:
        dst.write(src.read())
    solver = {"solver_states": [(1, "Step 1", 0.1)], "values_ids": {1: values_block_id(TEMPERATURE, 1)}}
    warnings = [held_before("transformation result block 1", 99, "the state info block does not list"),
                held_before("transformation result block 2", 9, "the state info block does not list")]
    for number in (2, 3):
        capfd.readouterr()
        exec(readme_append_step(), dict(solver, qmfx=qmfx, step=number, time=0.1 * number,
                                        node_temperatures=[10.0 * number + n for n in range(3)]))
        said = [line[len("warn:  "):] for line in capfd.readouterr().out.splitlines() if line.startswith("warn:")]
        assert said == warnings
    assert state_ids("solver.qmfx", "StateInfo/StateInfo0001.xml") == ["1", "2", "3"]
    assert state_ids("solver.qmfx", "TransformationResults/TransformationResults0001.xml") == ["1", "99"]
    assert state_ids("solver.qmfx", "TransformationResults/TransformationResults0002.xml") == ["9"]
    with zipfile.ZipFile("solver.qmfx") as z:
        doc = ET.fromstring(z.read("Database000/Results/Results%04d.xml" % TEMPERATURE))
        listed = {int(s.get("ID")): [int(v.text) for v in s.find("q:ResultValues", NS)]
                  for s in doc.iterfind("q:State", NS)}
        assert listed == {state: [values_block_id(TEMPERATURE, state)] for state in (1, 2, 3)}
        for state, expected in ((1, [20.0, 21.0, 22.0]), (2, [20.0, 21.0, 22.0]), (3, [30.0, 31.0, 32.0])):
            entry = ET.fromstring(z.read("Database000/ResultValues/ResultValues%04d.xml"
                                         % values_block_id(TEMPERATURE, state)))
            data = z.read("Database000/" + entry.find("q:File", NS).get("Filename").replace("\\", "/"))
            assert list(struct.unpack("<%df" % (len(data) // 4), data)) == expected
    reader = qmfx.File()
    assert reader.open("solver.qmfx")
    assert reader.database(0).blockCount(qmfx.Block.TRANSFORMATIONRESULT) == 2
    assert reader.close()


@pytest.mark.parametrize("stored, shown, what", [
    ("99", "99", "the state info block does not list"),
    ("-7", "-7", "is no state id (a state id is a whole number, 0 or more)"),
    ("abc", '"abc"', "is no state id (a state id is a whole number, 0 or more)"),
    ("", '""', "is no state id (a state id is a whole number, 0 or more)"),
    ("2147483648", '"2147483648"', "is no state id (a state id is a whole number, 0 or more)"),
    ("2.5", '"2.5"', "is no state id (a state id is a whole number, 0 or more)"),
    ("1e3", '"1e3"', "is no state id (a state id is a whole number, 0 or more)"),
    ("0x2", '"0x2"', "is no state id (a state id is a whole number, 0 or more)"),
])
def test_a_stored_result_on_a_state_another_tool_wrote_is_kept_with_a_warning(tmp_path, monkeypatch, capfd,
                                                                                stored, shown, what):
    """The solver's file of states 1 and 2, its displacement result's state 2
    written by another tool as `stored`; the README's step, which writes the
    temperature result anew, leaves that result as it was."""
    monkeypatch.chdir(tmp_path)
    solver = Solver()
    create("solver.qmfx", solver)
    append("solver.qmfx", solver, 2)
    entry = "Database000/Results/Results%04d.xml" % DISPLACEMENT
    with zipfile.ZipFile("solver.qmfx") as z:
        items = [(i.filename, z.read(i)) for i in z.infolist()]
    with zipfile.ZipFile("solver.qmfx", "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in items:
            z.writestr(name, data.replace(b'<State ID="2">', b'<State ID="%s">' % stored.encode())
                       if name == entry else data)
    step = {"solver_states": [(1, "Step 1", 0.25), (2, "Step 2", 0.5)],
            "values_ids": {1: values_block_id(TEMPERATURE, 1), 2: values_block_id(TEMPERATURE, 2)}}
    capfd.readouterr()
    exec(readme_append_step(), dict(step, qmfx=qmfx, step=3, time=0.75, node_temperatures=values(TEMPERATURE, 3)))
    said = [line[len("warn:  "):] for line in capfd.readouterr().out.splitlines() if line.startswith("warn:")]
    assert said == [held_before("result block %d" % DISPLACEMENT, shown, what)]
    assert state_ids("solver.qmfx", "StateInfo/StateInfo0001.xml") == ["1", "2", "3"]
    assert state_ids("solver.qmfx", entry[len("Database000/"):]) == ["1", stored]
    assert state_ids("solver.qmfx", "Results/Results%04d.xml" % TEMPERATURE) == ["1", "2", "3"]


GROUP_3 = ("Result block 1 refers to state 3, which the state info block lists as a group, not as a state: write a "
           "state info block in which 3 is a state (states and groups share one set of ids: the group takes another) "
           "and that lists every state that result and transformation result blocks refer to%s, then close again.")


@pytest.mark.parametrize("result_states, first, refusals, fix", [
    # A result on the missing state alone: no result block without it to write.
    ([2], ([1], []), [unlisted(2, other_states=False)], ([1, 2], [])),
    # The missing state's state info block alone misses the others.
    ([1, 2], ([1], []), [unlisted(2), unlisted(1)], ([1, 2], [])),
    # A group's id, named as such; the state info block that makes it a state.
    ([3], ([1, 2], [3]), [GROUP_3 % ""], ([1, 2, 3], [4])),
    ([1, 3], ([1, 2], [3]), [GROUP_3 % ", or the result block without state 3"], ([1, 2, 3], [4])),
])
def test_the_remedy_of_a_refused_close_can_be_followed_to_the_letter(tmp_path, capfd, result_states, first,
                                                                     refusals, fix):
    name = str(tmp_path / "remedy.qmfx")
    f = qmfx.File()
    assert f.create(name, qmfx.FileSettings())
    database = qmfx.Database(f, "Solver", 0)
    write_model(database)
    for state_id in result_states:
        block = qmfx.ResultValuesBlock(values_block_id(TEMPERATURE, state_id), qmfx.ResultValuesBlock.SCALAR1D, False)
        assert block.setMapToBlockId(1, qmfx.Block.NODES)
        assert block.setResultValues(values(TEMPERATURE, 1))
        assert database.writeBlock(block)
    assert write_result(database, TEMPERATURE, result_states)

    def write_state_info(states, groups):
        block = qmfx.StateInfoBlock()
        for state_id in states:
            assert block.addStateInfo(state_id, "Step %d" % state_id, 0.25 * state_id, qmfx.StateInfoBlock.TIME)
        for group_id in groups:
            assert block.addGroupInfo(group_id, "Group %d" % group_id, [])
        assert database.writeBlock(block)

    write_state_info(*first)
    for i, refusal in enumerate(refusals):
        capfd.readouterr()
        assert not f.close()
        out = capfd.readouterr().out
        assert refusal in out and "Could not write database (id 0) to file." in out
        if i + 1 < len(refusals):
            # The remedy read too literally: a state info block of the missing state alone.
            write_state_info([2], [])
    write_state_info(*fix)
    assert f.close()
    assert state_ids(name, "Results/Results%04d.xml" % TEMPERATURE) == [str(s) for s in result_states]
