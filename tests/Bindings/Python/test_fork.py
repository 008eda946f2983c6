"""Children forked while other threads of the program use the SDK use it at once: each
child writes a file, reads it back (checked by the binding and by zipfile), fails to
open a missing file and finds that error in its own standard output. A child that does
not end within its alarm counts as hung. Three forms, each in a fresh interpreter (this
file run as a script) whose standard output is a pipe:
- "os.fork" and "multiprocessing" (its fork start method): beside two busy threads, one
  failing opens (each logged), one writing files (holding each file's lock, with a
  refused block logged under it); 1,000 children each (200 under AddressSanitizer);
- "blocked write": beside a thread that is writing a message into the full pipe (so
  inside the console destination), 20 children.
AddressSanitizer (of GCC 12) keeps no fork handlers for its allocator, so under it the
busy threads stop between two calls for each fork (then the run checks what the
children do, and the normal run the locks held at the fork)."""

import ctypes
import multiprocessing
import os
import select
import signal
import struct
import subprocess
import sys
import threading
import time
import traceback
import zipfile

import pytest

with open("/proc/self/maps") as maps:
    UNDER_ASAN = "libasan" in maps.read()

BUSY_CHILDREN = 200 if UNDER_ASAN else 1000
CHILDREN = {"os.fork": BUSY_CHILDREN, "multiprocessing": BUSY_CHILDREN, "blocked write": 20}
CHILD_SECONDS = 30
# Seconds for the writer thread to block in the full pipe, and to end once end() drains
# it (a moment each, but for busy cores).
BLOCK_SECONDS = 60
WAVE = 8
COORDINATES = [0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.5]

# What a child's exit code says.
ENDS = {1: "an exception", 2: "create or close failed", 3: "the file did not read back",
        4: "zipfile found the file damaged or other nodes", 5: "the missing file opened",
        6: "the open's error is not in the child's output"}


def write_file(qmfx, _qmfx, path):
    """Creates the file with nodes, a tetrahedron and one state (and a refused element
    block without its node block); whether all else succeeded."""
    f = qmfx.File()
    if not f.create(path, qmfx.FileSettings()):
        return False
    d = qmfx.Database(f, "Model", 0)
    nodes = qmfx.NodeBlock(1, True)
    elements = qmfx.ElementBlock(2, True, True)
    elements.setNodeBlockId(1)
    geometry = qmfx.GeometryBlock(1)
    states = qmfx.StateInfoBlock()
    ok = (nodes.setNodes(COORDINATES, [1, 2, 3, 4])
          and elements.addElements(_qmfx.ElementBlock_TETRAHEDRONS, [1, 2, 3, 4], [7])
          and geometry.addElementBlock(0, 2, 1)
          and states.addStateInfo(1, "Step 1", 0.5, _qmfx.StateInfoBlock_TIME))
    for block in (nodes, elements, geometry, states):
        ok = d.writeBlock(block) and ok
    ok = not d.writeBlock(qmfx.ElementBlock(3, True, True)) and ok
    return f.close() and ok


def child_work(folder, child):
    """A child's work; its exit code (0 when all went well)."""
    from zek import qmfx, _qmfx
    libc = ctypes.CDLL(None)
    c_stdout = ctypes.c_void_p.in_dll(libc, "stdout")
    # What the parent's threads left in the stream's buffer is not the child's.
    libc.__fpurge(c_stdout)
    out = os.path.join(folder, "child-%d.out" % child)
    fd = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.dup2(fd, 1)
    os.close(fd)

    path = os.path.join(folder, "child-%d.qmfx" % child)
    if not write_file(qmfx, _qmfx, path):
        return 2
    f = qmfx.File()
    if not f.open(path) or f.databaseCount() != 1:
        return 3
    d = f.database(0)
    counts = [d.blockCount(kind) for kind in (_qmfx.Block_NODES, _qmfx.Block_ELEMENTS, _qmfx.Block_STATEINFO)]
    nodes = d.blockByIndex(_qmfx.Block_NODES, 0)
    if counts != [1, 1, 1] or nodes is None or nodes.blockId() != 1 or not f.close():
        return 3
    with zipfile.ZipFile(path) as z:
        stored = struct.unpack("<12f", z.read("Database000/Nodes/Nodes0001.dat"))
        if z.testzip() is not None or list(stored) != COORDINATES:
            return 4
    if qmfx.File().open(os.path.join(folder, "missing.qmfx")):
        return 5
    libc.fflush(c_stdout)
    with open(out) as logged:
        if "ERROR: Error opening file.\n" not in logged.read():
            return 6
    os.unlink(out)
    os.unlink(path)
    return 0


def child(folder, number):
    """Runs a child's work and ends the child with its code, within the alarm."""
    signal.alarm(CHILD_SECONDS)
    try:
        code = child_work(folder, number)
    except BaseException:
        traceback.print_exc()
        code = 1
    os._exit(code)


class BusyThreads:
    """Two threads using the SDK until end(); pause() stops them between two calls
    until resume()."""

    def __init__(self, folder):
        from zek import qmfx, _qmfx
        self.changed = threading.Condition()
        self.stopped = self.paused = False
        self.parked = 0
        self.rounds = [0, 0]

        def failing_opens():
            missing = os.path.join(folder, "missing-busy.qmfx")
            while self.next():
                qmfx.File().open(missing)
                self.rounds[0] += 1

        def writes():
            # A child holds the lock of the file being written when it was forked until
            # it ends: each round writes a file of its own.
            n = 0
            while self.next():
                path = os.path.join(folder, "busy-%d.qmfx" % n)
                write_file(qmfx, _qmfx, path)
                os.unlink(path)
                n += 1
                self.rounds[1] += 1

        # Daemons, so that a failure of the script does not wait for them (end() joins them).
        self.threads = [threading.Thread(target=t, daemon=True) for t in (failing_opens, writes)]
        for t in self.threads:
            t.start()
        with self.changed:
            self.changed.wait_for(lambda: all(self.rounds))

    def next(self):
        with self.changed:
            self.changed.notify_all()
            if self.paused:
                self.parked += 1
                self.changed.notify_all()
                self.changed.wait_for(lambda: not self.paused)
                self.parked -= 1
            return not self.stopped

    def pause(self):
        with self.changed:
            self.paused = True
            self.changed.wait_for(lambda: self.parked == len(self.threads))

    def resume(self):
        with self.changed:
            self.paused = False
            self.changed.notify_all()

    def end(self):
        with self.changed:
            self.stopped = True
            self.paused = False
            self.changed.notify_all()
        for t in self.threads:
            t.join()


class BlockedWriter:
    """A thread inside a log message's write to standard output, a full pipe, until
    end() drains the pipe."""

    def __init__(self, folder, pipe):
        from zek import qmfx
        self.pipe = pipe
        os.set_blocking(1, False)
        try:
            while True:
                os.write(1, b"x" * 4096)
        except BlockingIOError:
            pass
        os.set_blocking(1, True)
        missing = os.path.join(folder, "missing-busy.qmfx")
        self.thread = threading.Thread(target=lambda: qmfx.File().open(missing), daemon=True)
        self.thread.start()
        wchan = "/proc/self/task/%d/wchan" % self.thread.native_id
        deadline = time.monotonic() + BLOCK_SECONDS
        while time.monotonic() < deadline:
            with open(wchan) as f:
                if "pipe_write" in f.read():
                    return
            self.thread.join(0.001)
        raise AssertionError("the thread did not block in its write to the full pipe")

    def pause(self):
        pass

    def resume(self):
        pass

    def end(self):
        # Reads only what the pipe holds: once the thread has written its message and
        # ended, nothing writes to the pipe any more (this process holds its write end).
        deadline = time.monotonic() + BLOCK_SECONDS
        while self.thread.is_alive():
            if time.monotonic() > deadline:
                raise AssertionError("the thread did not end its write once the pipe was drained")
            if select.select([self.pipe], [], [], 0.01)[0]:
                os.read(self.pipe, 1 << 16)
            else:
                self.thread.join(0.01)


def run_children(form, folder, children):
    """Forks the children in the form's way; prints "hung H" and the other ends of the
    children that did not end well."""
    from zek import core, qmfx
    options = core.InitializationOptions()
    options.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
    assert qmfx.QMFxComponent.initialize(core.CoreComponent.initialize(options))
    # Standard output a pipe, as a program's often is; the busy threads' messages go
    # through it to a file, not into the test's output.
    saved = os.dup(1)
    read, write = os.pipe()
    os.dup2(write, 1)
    os.close(write)
    if form == "blocked write":
        others = BlockedWriter(folder, read)
    else:
        with open(os.path.join(folder, "busy.out"), "wb") as out:
            drain = subprocess.Popen(["cat"], stdin=read, stdout=out)
        os.close(read)
        others = BusyThreads(folder)
    quiet = UNDER_ASAN and form != "blocked write"
    codes = []
    context = multiprocessing.get_context("fork")
    for first in range(0, children, WAVE):
        numbers = range(first, min(first + WAVE, children))
        if quiet:
            others.pause()
        if form == "multiprocessing":
            wave = [context.Process(target=child, args=(folder, n)) for n in numbers]
            for p in wave:
                p.start()
        else:
            wave = []
            for n in numbers:
                pid = os.fork()
                if pid == 0:
                    child(folder, n)
                wave.append(pid)
        if quiet:
            others.resume()
        for p in wave:
            if form == "multiprocessing":
                p.join(2 * CHILD_SECONDS)
                if p.exitcode is None:
                    p.kill()
                    p.join()
                codes.append(p.exitcode)
            else:
                status = os.waitpid(p, 0)[1]
                codes.append(-os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))
    others.end()
    os.dup2(saved, 1)
    os.close(saved)
    if form != "blocked write":
        drain.wait()
    print("hung", codes.count(-signal.SIGALRM))
    for code in sorted(set(codes) - {0, -signal.SIGALRM}):
        print("%d children ended with %s" % (codes.count(code), ENDS.get(code, "code %d" % code)))


@pytest.mark.parametrize("form", ["os.fork", "multiprocessing", "blocked write"])
def test_children_forked_beside_threads_use_the_sdk(tmp_path, form):
    proc = subprocess.run([sys.executable, __file__, form, str(tmp_path), str(CHILDREN[form])],
                          capture_output=True, text=True, timeout=900)
    assert proc.returncode == 0, proc.stderr
    lines = proc.stdout.splitlines()
    assert lines == ["hung 0"], "of %d children: %s\n%s" % (CHILDREN[form], lines, proc.stderr)


if __name__ == "__main__":
    run_children(sys.argv[1], sys.argv[2], int(sys.argv[3]))
