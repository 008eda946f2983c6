"""Threads: one File read by several threads at once, and separate files written by
several threads at once (the binding lets go of the interpreter lock in its long calls);
every value compared with what was written, through the binding and Python's zipfile."""

import array
import os
import subprocess
import sys
import threading
import time
import zipfile

from zek import qmfx, _qmfx

NODES = _qmfx.Block_NODES
ELEMENTS = _qmfx.Block_ELEMENTS
RESULTVALUES = _qmfx.Block_RESULTVALUES
# Seconds a test waits for another thread's turn: long beside busy loops, reached only when
# the binding is wrong.
TURN_SECONDS = 30


def run_together(n, work):
    """Runs work(i) on n threads that start at once; raises the first failure."""
    start = threading.Barrier(n)
    failures = []

    def body(i):
        start.wait()
        try:
            work(i)
        except BaseException as e:  # reported by the test's thread
            failures.append(e)

    threads = [threading.Thread(target=body, args=(i,)) for i in range(n)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if failures:
        raise failures[0]


def coordinates(count, seed):
    return [float((i * 13 + seed) % 4001) * 0.25 for i in range(3 * count)]


def write_model(d, count, seed, values_ids):
    """Nodes 1 (count, ids seed + 1 on), a tetrahedron, geometry, one state and a scalar
    values block per id in values_ids."""
    nodes = qmfx.NodeBlock(1, True)
    assert nodes.setNodes(coordinates(count, seed), list(range(seed + 1, seed + count + 1)))
    elements = qmfx.ElementBlock(2, True, True)
    elements.setNodeBlockId(1)
    assert elements.addElements(_qmfx.ElementBlock_TETRAHEDRONS, [seed + 1, seed + 2, seed + 3, seed + 4], [7])
    geometry = qmfx.GeometryBlock(1)
    assert geometry.addElementBlock(0, 2, 1)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "Step 1", 0.5, _qmfx.StateInfoBlock_TIME)
    blocks = [nodes, elements, geometry, states]
    for vid in values_ids:
        values = qmfx.ResultValuesBlock(vid, _qmfx.ResultValuesBlock_SCALAR1D, False)
        assert values.setMapToBlockId(1, NODES)
        assert values.setResultValues([float(vid + k) for k in range(count)])
        blocks.append(values)
    for b in blocks:
        assert d.writeBlock(b)


def stored_floats(path, database, entry):
    with zipfile.ZipFile(path) as z:
        return array.array("f", z.read("Database%03d/%s" % (database, entry))).tolist()


def test_threads_share_one_file_for_reading(tmp_path):
    path = str(tmp_path / "shared.qmfx")
    count = 40000
    f = qmfx.File()
    assert f.create(path, qmfx.FileSettings())
    for k in range(2):
        d = qmfx.Database(f, "Model %d" % k, k)
        write_model(d, count, 100 * k, [10 + k, 20 + k, 30 + k])
    assert f.addUserTextFile("notes", "read by eight threads")
    view = qmfx.Case(f, "View", 0, 1)
    view.setDescription("<p>Both models</p>")
    assert f.close()
    del view

    shared = qmfx.File()
    assert shared.open(path)

    def read(i):
        for _ in range(4):
            assert shared.databaseCount() == 2
            for k in (i % 2, 1 - i % 2):
                d = shared.database(k)
                assert (d.id(), str(d.name())) == (k, "Model %d" % k)
                assert [d.blockCount(t) for t in (NODES, ELEMENTS, RESULTVALUES)] == [1, 1, 3]
                ids = [d.blockByIndex(RESULTVALUES, j).blockId() for j in range(3)]
                assert ids == [10 + k, 20 + k, 30 + k]
                node_block = d.blockById(NODES, 1)
                assert (node_block.blockId(), node_block.blockType()) == (1, NODES)
                assert d.blockById(ELEMENTS, 2).blockType() == ELEMENTS
                assert d.blockById(NODES, 99) is None
            assert shared.userTextFileCount() == 1
            assert str(shared.userTextFileName(0)) == "notes"
            assert str(shared.userTextFileContent(0)) == "read by eight threads"
            case = shared.fileCase(0)
            assert (str(case.name()), case.databaseId(), str(case.description())) == ("View", 1, "<p>Both models</p>")

    run_together(8, read)
    assert shared.close()
    for k in range(2):
        assert stored_floats(path, k, "Nodes/Nodes0001.dat") == coordinates(count, 100 * k)


def test_threads_write_separate_files_at_once(tmp_path):
    count = 60000
    paths = [str(tmp_path / ("file%d.qmfx" % i)) for i in range(4)]

    def write(i):
        f = qmfx.File()
        settings = qmfx.FileSettings()
        settings.compressionLevel = 1 + 2 * i
        assert f.create(paths[i], settings)
        d = qmfx.Database(f, "Model", 0)
        write_model(d, count, 10 * i, [40 + i])
        assert f.addUserTextFile("writer", "thread %d" % i)
        assert f.close()

    run_together(4, write)
    for i, path in enumerate(paths):
        with zipfile.ZipFile(path) as z:
            assert z.testzip() is None
            assert z.read("UserData/writer.txt") == b"thread %d\0" % i  # stored with its terminator
            ids = array.array("i", z.read("Database000/Nodes/Nodes0001-IDs.dat")).tolist()
        assert stored_floats(path, 0, "Nodes/Nodes0001.dat") == coordinates(count, 10 * i)
        assert ids == list(range(10 * i + 1, 10 * i + count + 1))
        values = stored_floats(path, 0, "ResultValues/ResultValues%04d.dat" % (40 + i))
        assert values == [float(40 + i + k) for k in range(count)]
        f = qmfx.File()
        assert f.open(path)
        assert f.database(0).blockById(NODES, 1).blockId() == 1
        assert f.close()


GONE = "This FileSettings object belongs to a file that was closed and deleted."


def write_listing_file(path, values_blocks):
    f = qmfx.File()
    assert f.create(path, qmfx.FileSettings())
    d = qmfx.Database(f, "Model", 0)
    write_model(d, 8, 0, range(10, 10 + values_blocks))
    view = qmfx.Case(f, "View", 0, 0)
    assert f.close()
    del view


def test_calls_on_kept_objects_beside_the_end_of_their_file(tmp_path):
    """Readers through a database, case, block and settings kept past their file while
    the main thread closes it, opens it again, creates another file in it (which sets
    its settings) or deletes it: every call answers as on the open file, as on one
    without a container, or (the settings of a deleted file) raises; none crashes,
    reads freed memory (AddressSanitizer) or races the file's calls (ThreadSanitizer)."""
    path = str(tmp_path / "kept.qmfx")
    write_listing_file(path, 6)
    allowed = {("count", 6), ("block", True), ("block", None), ("case", "View"), ("level", 5), ("level", 2),
               ("type", RESULTVALUES), ("raised", GONE)}
    created = qmfx.FileSettings()
    created.compressionLevel = 2
    ends = [lambda f: f.close(), lambda f: f.open(path), lambda f: _qmfx.delete_File(f),
            lambda f: f.create(str(tmp_path / "created.qmfx"), created)]
    for round_ in range(12):
        f = qmfx.File()
        assert f.open(path)
        d, c, s = f.database(0), f.fileCase(0), f.settings()
        block = d.blockByIndex(RESULTVALUES, 0)
        answers = set()

        def read(i):
            if i == 0:
                assert ends[round_ % 4](f) is not False
                return
            for k in range(60):
                try:
                    answers.add(("count", d.blockCount(RESULTVALUES)))
                    b = d.blockByIndex(RESULTVALUES, k % 6)
                    answers.add(("block", None if b is None else b.blockId() == 10 + k % 6))
                    answers.add(("case", str(c.name())))
                    answers.add(("type", block.blockType()))
                    answers.add(("level", s.compressionLevel))
                except RuntimeError as e:
                    answers.add(("raised", str(e)))

        run_together(4, read)
        assert answers <= allowed, answers - allowed
        del f


class OtherThread:
    """A thread that counts its turns: with a switch interval too long for the
    interpreter to take the lock from this thread, it runs only while this thread lets
    go of the interpreter lock."""

    def __enter__(self):
        self.turns = 0
        self.stop = False
        self.previous = sys.getswitchinterval()
        started = threading.Event()

        def body():
            started.set()
            while not self.stop:
                self.turns += 1
                os.sched_yield()  # lets go of the interpreter lock, and takes it again

        sys.setswitchinterval(1000)
        self.thread = threading.Thread(target=body)
        self.thread.start()
        started.wait()
        return self

    def turns_during(self, call):
        before = self.turns
        call()
        return self.turns - before

    def ran_during_one_of(self, call, seconds=TURN_SECONDS):
        """Whether the thread ran while one of repeated calls ran: a call that lets go of
        the lock gives the thread a turn once the scheduler gives it a core within the
        call, which a busy machine may not do for many calls, so they repeat until it ran
        or for some seconds. A call that keeps the lock never gives it one."""
        deadline = time.monotonic() + seconds
        while True:
            if self.turns_during(call):
                return True
            if time.monotonic() > deadline:
                return False

    def __exit__(self, *exc):
        self.stop = True
        sys.setswitchinterval(self.previous)
        self.thread.join()


def test_short_calls_keep_the_interpreter_lock_and_long_ones_let_go(tmp_path):
    path = str(tmp_path / "listed.qmfx")
    write_listing_file(path, 40)
    f = qmfx.File()
    assert f.open(path)
    d, c = f.database(0), f.fileCase(0)
    block = d.blockByIndex(RESULTVALUES, 0)
    written_path = str(tmp_path / "written.qmfx")
    w = qmfx.File()
    assert w.create(written_path, qmfx.FileSettings())
    written = qmfx.Database(w, "Written", 0)
    write_model(written, 8, 0, [])
    small = [qmfx.ResultValuesBlock(100 + k, _qmfx.ResultValuesBlock_SCALAR1D, False) for k in range(50)]
    for b in small:
        assert b.setMapToBlockId(1, NODES) and b.setResultValues([0.5] * 8)
    large = qmfx.ResultValuesBlock(99, _qmfx.ResultValuesBlock_SCALAR1D, False)
    assert large.setMapToBlockId(1, NODES)
    assert large.setResultValues(qmfx.FloatArr([float(k % 997) for k in range(200000)]))  # 800 kB
    short = {
        "file counts": lambda: [(f.databaseCount(), f.fileCaseCount(), f.unusedFileCaseId()) for _ in range(50)],
        "listing": lambda: [d.blockByIndex(RESULTVALUES, k).blockId() for k in range(d.blockCount(RESULTVALUES))],
        "case and block": lambda: [(str(c.name()), block.blockType()) for _ in range(50)],
        "settings": lambda: [f.settings().compressionLevel for _ in range(50)],
        "small writes": lambda: [written.writeBlock(b) for b in small],
    }
    g = qmfx.File()
    with OtherThread() as other:
        turns = {name: other.turns_during(call) for name, call in short.items()}
        let_go = {"large write": other.ran_during_one_of(lambda: written.writeBlock(large))}
        assert w.close()
        assert g.open(written_path)
        let_go["large read"] = other.ran_during_one_of(lambda: g.database(0).blockById(RESULTVALUES, 99))
        let_go["open and close"] = other.ran_during_one_of(lambda: g.close() and g.open(path))
    assert turns == {name: 0 for name in short}
    assert let_go == {name: True for name in let_go}
    assert f.close() and g.close()


# A block call of a file whose lock another thread holds (an open of a FIFO, which waits
# in the kernel for a writer). With a switch interval too long for the interpreter to take
# its lock from a thread, the main thread holds it from the flag to the call: the
# releaser, which opens the FIFO for writing once it sees the flag, runs only while the
# call waits without it (holding it, the call would wait for ever).
WAITING_BLOCK_CALL = r"""
import os, sys, threading
from zek import core, qmfx, _qmfx
sys.setswitchinterval(1000)
o = core.InitializationOptions()
o.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
assert _qmfx.QMFxComponent_initialize(core.Instance(o))
path, fifo = sys.argv[1], sys.argv[2]
f = qmfx.File()
assert f.open(path)
block = f.database(0).blockByIndex(_qmfx.Block_RESULTVALUES, 0)
opener = threading.Thread(target=lambda: f.open(fifo))
opener.start()
OPENAT = {"x86_64": "257", "aarch64": "56"}[os.uname().machine]
while open("/proc/self/task/%d/syscall" % opener.native_id).read().split()[0] != OPENAT:
    os.sched_yield()  # until the opener, the file's lock taken, waits for the FIFO's writer
flag = []
def release():
    while not flag:
        os.sched_yield()
    os.close(os.open(fifo, os.O_WRONLY))
releaser = threading.Thread(target=release)
releaser.start()
flag.append(True)
assert block.blockType() == _qmfx.Block_RESULTVALUES
opener.join()
releaser.join()
print("waited")
"""


def test_a_block_call_waiting_for_its_files_lock_lets_other_threads_run(tmp_path):
    path = str(tmp_path / "waiting.qmfx")
    write_listing_file(path, 1)
    fifo = str(tmp_path / "fifo.qmfx")
    os.mkfifo(fifo)
    proc = subprocess.run([sys.executable, "-c", WAITING_BLOCK_CALL, path, fifo], capture_output=True, text=True,
                          timeout=60)
    assert proc.returncode == 0 and proc.stdout.splitlines()[-1] == "waited", proc.stderr


# Daemon threads inside and between calls when the program ends: one looping short calls,
# one opening and closing a file, one writing a large block again and again, one whose
# block calls wait for that writer's lock.
DAEMONS_AT_EXIT = r"""
import sys, threading
from zek import core, qmfx, _qmfx
o = core.InitializationOptions()
o.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
assert _qmfx.QMFxComponent_initialize(core.Instance(o))
path, written = sys.argv[1], sys.argv[2]
RV = _qmfx.Block_RESULTVALUES
f = qmfx.File()
assert f.open(path)
d = f.database(0)
w = qmfx.File()
assert w.openForAppend(written)
e = w.database(0)
large = qmfx.ResultValuesBlock(99, _qmfx.ResultValuesBlock_SCALAR1D, False)
assert large.setMapToBlockId(1, _qmfx.Block_NODES)
assert large.setResultValues(qmfx.FloatArr([float(k % 997) for k in range(300000)]))
beside = e.blockById(RV, 10)  # shares the lock of the appended file

def short():
    f.databaseCount(); d.blockByIndex(RV, 0).blockType(); str(f.fileCase(0).name())

g = qmfx.File()
def reopen():
    assert g.open(path); g.database(0).blockCount(RV); g.close()

def write():
    e.writeBlock(large)

def wait():
    beside.blockType()

def loop(body, went):
    while True:
        body()
        went.set()

# The program ends once each daemon went through its calls once.
went = [threading.Event() for _ in range(4)]
for body, event in zip((short, reopen, write, wait), went):
    threading.Thread(target=loop, args=(body, event), daemon=True).start()
for event in went:
    event.wait()
sys.exit(7)
"""


def test_daemon_threads_in_calls_at_exit_leave_the_exit_status(tmp_path):
    path = str(tmp_path / "daemons.qmfx")
    write_listing_file(path, 2)
    appended = [str(tmp_path / ("appended%d.qmfx" % i)) for i in range(12)]
    for name in appended:
        write_listing_file(name, 1)
    runs = [subprocess.Popen([sys.executable, "-c", DAEMONS_AT_EXIT, path, name], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True) for name in appended]
    results = [(p.wait(timeout=120), p.stdout.read(), p.stderr.read()) for p in runs]
    for p in runs:
        p.stdout.close()
        p.stderr.close()
    assert results == [(7, "", "")] * 12
