#!/usr/bin/env python3
"""Short calls beside a busy Python thread: a viewer's listing of a database's blocks
(blockCount, then blockByIndex of each) and a writer's small writeBlocks, timed alone and
while another thread runs a pure Python loop, and the ratio of the two (the binding keeps
the interpreter lock through short calls: near the ratio of the same pure Python work,
about 2, as the two threads share the interpreter; a call that gave the lock up would
wait a whole switch interval to get it back, 5 ms).

    PYTHONPATH=<build>/python python3 bench/python/threads_short_calls_bench.py [blocks=5015] [writes=2000] [runs=5]

Last, the longest pause of a Python thread while another one's block call waits for the
file's lock behind a third thread's long writeBlock (the call waits without the
interpreter lock: well under 10 ms; holding it, as long as the write)."""

import os
import random
import sys
import tempfile
import threading
import time

from zek import core, qmfx, _qmfx
from threads_write_bench import write_model

NODES = _qmfx.Block_NODES
TYPES = [getattr(_qmfx, "Block_" + n) for n in (
    "NODES", "ELEMENTS", "GEOMETRY", "GEOMETRYINFO", "RESULT", "RESULTVALUES", "TRANSFORMATIONRESULT",
    "TRANSFORMATIONRESULTVALUES", "STATEINFO", "SET")]


def model_file(path):
    """A new file (and its database) holding a model of 8 nodes: four blocks."""
    f = qmfx.File()
    assert f.create(path, qmfx.FileSettings())
    d = qmfx.Database(f, "Model", 0)
    write_model(d, [float(i) for i in range(24)], list(range(1, 9)))
    return f, d


def small_values(count):
    """count result values blocks of 8 values each (ids 10 on)."""
    blocks = []
    for v in range(count):
        b = qmfx.ResultValuesBlock(10 + v, _qmfx.ResultValuesBlock_SCALAR1D, False)
        assert b.setMapToBlockId(1, NODES)
        assert b.setResultValues([float(v + k) for k in range(8)])
        blocks.append(b)
    return blocks


def make_listed_file(path, blocks):
    f, d = model_file(path)
    for b in small_values(blocks - 4):
        assert d.writeBlock(b)
    assert f.close()


def listing(path, blocks):
    f = qmfx.File()
    assert f.open(path)
    d = f.database(0)
    start = time.perf_counter()
    n = 0
    for t in TYPES:
        for i in range(d.blockCount(t)):
            assert d.blockByIndex(t, i) is not None
            n += 1
    seconds = time.perf_counter() - start
    assert n == blocks, n
    assert f.close()
    return seconds


def small_writes(path, writes):
    f, d = model_file(path)
    blocks = small_values(writes)
    start = time.perf_counter()
    for b in blocks:
        assert d.writeBlock(b)
    seconds = time.perf_counter() - start
    assert f.close()
    return seconds


def pure_python():
    start = time.perf_counter()
    s = 0
    for i in range(5000000):
        s += i
    return time.perf_counter() - start


def busy(stop):
    x = 0
    while not stop.is_set():
        x += 1


def beside_busy(work):
    stop = threading.Event()
    thread = threading.Thread(target=busy, args=(stop,))
    thread.start()
    try:
        return work()
    finally:
        stop.set()
        thread.join()


def longest_pause_beside_waiting_block_call(folder, values):
    """The longest gap between two steps of a Python loop while the main thread's block
    call waits for the file's lock that a long writeBlock on a third thread holds."""
    path = os.path.join(folder, "waiting.qmfx")
    assert model_file(path)[0].close()
    f = qmfx.File()
    assert f.openForAppend(path)
    d = f.database(0)
    read = d.blockById(NODES, 1)
    large = qmfx.ResultValuesBlock(99, _qmfx.ResultValuesBlock_SCALAR1D, False)
    assert large.setMapToBlockId(1, NODES)
    assert large.setResultValues(values)
    stop = threading.Event()
    longest = [0.0]

    def ticker():
        last = time.perf_counter()
        while not stop.is_set():
            now = time.perf_counter()
            longest[0] = max(longest[0], now - last)
            last = now

    writing = threading.Event()

    def writer():
        writing.set()
        assert d.writeBlock(large)

    tick = threading.Thread(target=ticker)
    tick.start()
    write = threading.Thread(target=writer)
    write.start()
    writing.wait()
    time.sleep(0.02)  # the writer takes the file's lock
    longest[0] = 0.0
    started = time.perf_counter()
    assert read.blockType() == NODES
    waited = time.perf_counter() - started
    write.join()
    stop.set()
    tick.join()
    del read, d
    assert f.close()
    return longest[0], waited


def main():
    blocks = int(sys.argv[1]) if len(sys.argv) > 1 else 5015
    writes = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    options = core.InitializationOptions()
    options.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
    assert _qmfx.QMFxComponent_initialize(core.Instance(options))
    print("%d blocks listed, %d small writes, best of %d runs, %d cores" % (blocks, writes, runs, os.cpu_count()))
    print("%-26s %10s %16s %8s" % ("calls", "alone s", "beside busy s", "ratio"))
    with tempfile.TemporaryDirectory() as folder:
        listed = os.path.join(folder, "listed.qmfx")
        written = os.path.join(folder, "written.qmfx")
        make_listed_file(listed, blocks)
        cases = [
            ("pure Python (reference)", pure_python),
            ("listing (count, by index)", lambda: listing(listed, blocks)),
            ("small writeBlocks", lambda: small_writes(written, writes)),
        ]
        for name, work in cases:
            alone = min(work() for _ in range(runs))
            beside = min(beside_busy(work) for _ in range(runs))
            print("%-26s %10.3f %16.3f %8.2f" % (name, alone, beside, beside / alone))
        # Values that deflate slowly: the write takes a while.
        generator = random.Random(76)
        values = qmfx.FloatArr([generator.random() for _ in range(3000000)])
        for _ in range(3):
            pause, waited = longest_pause_beside_waiting_block_call(folder, values)
            print("a block call waited %.0f ms for a writeBlock's lock; another Python thread's longest pause "
                  "meanwhile: %.1f ms" % (waited * 1000, pause * 1000))


if __name__ == "__main__":
    main()
