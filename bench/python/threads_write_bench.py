#!/usr/bin/env python3
"""Parallel writes from Python: the wall time of N files written at once on N threads
against the time of one such write alone (1.0: the threads do not wait for one
another; N: they run one after the other, as they do while the binding holds the
interpreter lock through its calls).

    PYTHONPATH=<build>/python python3 bench/python/threads_write_bench.py [nodes=1500000] [threads=4] [runs=3] [level=6]

Each file holds a node block of that many nodes with ids, a tetrahedron, a geometry and
a state, written at that compression level. The zip kit deflates a large entry on its
worker threads, one per core: at a level above 0 one write alone already keeps several
cores busy, so that writes at once share the cores (and the ratio tells more about the
cores than about the binding); level 0 stores the entries and shows the binding. The
coordinates and ids are made before the clock starts, one set per thread,
in two forms: plain lists, which setNodes converts item by item under the interpreter
lock (a part no binding can run in parallel), and the binding's FloatArr and IntArr,
which it takes as they are. Each figure is the best of the runs; every file is tested
by Python's zipfile.

Last, the share of its own pace that a pure Python loop on another thread keeps while
one such file (FloatArr, IntArr) is written: near 0 when the binding holds the
interpreter lock through its calls, near 1 when it lets go of it."""

import os
import sys
import tempfile
import threading
import time
import zipfile

from zek import core, qmfx, _qmfx


def make_nodes(count, seed, vectors):
    coordinates = [float((i * 7 + seed) % 1009) * 0.5 for i in range(3 * count)]
    ids = list(range(1, count + 1))
    return (qmfx.FloatArr(coordinates), qmfx.IntArr(ids)) if vectors else (coordinates, ids)


def write_model(d, coordinates, ids):
    """Node block 1 of the nodes, a tetrahedron of nodes 1 to 4, its geometry and a state."""
    block = qmfx.NodeBlock(1, True)
    assert block.setNodes(coordinates, ids)
    elements = qmfx.ElementBlock(2, True, True)
    elements.setNodeBlockId(1)
    assert elements.addElements(_qmfx.ElementBlock_TETRAHEDRONS, [1, 2, 3, 4], [1])
    geometry = qmfx.GeometryBlock(1)
    assert geometry.addElementBlock(0, 2, 1)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "Step 1", 0.0, _qmfx.StateInfoBlock_TIME)
    assert all(d.writeBlock(b) for b in (block, elements, geometry, states))


def write(path, nodes, level):
    settings = qmfx.FileSettings()
    settings.compressionLevel = level
    f = qmfx.File()
    assert f.create(path, settings)
    write_model(qmfx.Database(f, "Model", 1), *nodes)
    assert f.close()


def timed_writes(folder, data, level):
    """Wall time of writing one file per entry of data, each on a thread of its own."""
    paths = [os.path.join(folder, "file%d.qmfx" % i) for i in range(len(data))]
    threads = [threading.Thread(target=write, args=(p, d, level)) for p, d in zip(paths, data)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    wall = time.perf_counter() - start
    for p in paths:
        with zipfile.ZipFile(p) as z:
            assert z.testzip() is None, p
    return wall


def loop_pace(seconds_or_work):
    """Iterations a second of a pure Python loop on its own thread while the main thread
    sleeps for the given seconds or runs the given work."""
    stop = threading.Event()
    count = [0]

    def spin():
        while not stop.is_set():
            count[0] += 1

    thread = threading.Thread(target=spin)
    thread.start()
    start = time.perf_counter()
    if callable(seconds_or_work):
        seconds_or_work()
    else:
        time.sleep(seconds_or_work)
    stop.set()
    seconds = time.perf_counter() - start
    thread.join()
    return count[0] / seconds


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1500000
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    level = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    options = core.InitializationOptions()
    options.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
    assert _qmfx.QMFxComponent_initialize(core.Instance(options))
    print("%d nodes a file, level %d, %d threads, best of %d runs, %d cores" % (count, level, n, runs, os.cpu_count()))
    print("%-20s %12s %16s %8s" % ("nodes given as", "one alone s", "%d at once s" % n, "ratio"))
    for vectors in (False, True):
        data = [make_nodes(count, seed, vectors) for seed in range(n)]
        with tempfile.TemporaryDirectory() as folder:
            one = min(timed_writes(folder, data[:1], level) for _ in range(runs))
            many = min(timed_writes(folder, data, level) for _ in range(runs))
        print("%-20s %12.3f %16.3f %8.2f" % ("FloatArr, IntArr" if vectors else "lists", one, many, many / one))
    print("(ratio 1.0: fully parallel; %d: one after the other)" % n)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "paced.qmfx")
        alone = max(loop_pace(0.3) for _ in range(runs))
        beside = max(loop_pace(lambda: write(path, data[0], level)) for _ in range(runs))
    print("a Python loop on another thread keeps %.2f of its pace during a write" % (beside / alone))


if __name__ == "__main__":
    main()
