#!/usr/bin/env python3
"""Write benchmark of the Python binding: the same model written from Python and
from C++ in one run, with the times side by side.

Run everything (a Release build in build-bench-python, then the benchmark):

    bench/python/run.sh [cells per edge=99] [runs=3]

or, with a build made with -DQMFX_BUILD_BENCH=ON:

    PYTHONPATH=<build>/python python3 bench/python/python_write_bench.py <build>/bench/python/python_bench_write_model

The model is a hexahedral grid of (cells + 1)^3 nodes (99 cells: 1,000,000 nodes and
970,299 elements) with node and element ids, one geometry and one state. The Python
side holds coordinates and connectivity in plain lists, made before the clock starts,
as the C++ side holds its vectors. "fill" is setNodes and addElements alone (where the
binding converts the lists), "write" the whole road from create to close. Each figure
is the best of the runs, in CPU time and wall time. Both files must hold the same
entries, byte for byte."""

import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

from zek import core, qmfx, _qmfx


def make_model(cells):
    n = cells + 1
    coordinates = [0.5 * c for k in range(n) for j in range(n) for i in range(n) for c in (i, j, k)]
    node_ids = list(range(1, n ** 3 + 1))
    connectivity = []
    for k in range(cells):
        for j in range(cells):
            base = 1 + n * (j + n * k)
            for i in range(base, base + cells):
                connectivity += (i, i + 1, i + 1 + n, i + n,
                                 i + n * n, i + 1 + n * n, i + 1 + n + n * n, i + n + n * n)
    element_ids = list(range(1, cells ** 3 + 1))
    return coordinates, node_ids, connectivity, element_ids


def now():
    return time.process_time(), time.perf_counter()


def since(start):
    cpu, wall = now()
    return cpu - start[0], wall - start[1]


def write(model, path):
    coordinates, node_ids, connectivity, element_ids = model
    start = now()
    f = qmfx.File()
    assert f.create(path, qmfx.FileSettings())
    d = qmfx.Database(f, "Model", 1)
    nodes = qmfx.NodeBlock(1, True)
    elements = qmfx.ElementBlock(2, True, True)
    filling = now()
    assert nodes.setNodes(coordinates, node_ids)
    assert elements.addElements(_qmfx.ElementBlock_HEXAHEDRONS, connectivity, element_ids)
    fill = since(filling)
    elements.setNodeBlockId(1)
    geometry = qmfx.GeometryBlock(1)
    assert geometry.addElementBlock(0, 2, 1)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "Step 1", 0.0, _qmfx.StateInfoBlock_TIME)
    assert all(d.writeBlock(b) for b in (nodes, elements, geometry, states))
    assert f.close()
    return fill, since(start)


def without_export_time(name, data):
    """The entry's bytes, the export date and time of the main document blanked."""
    if name != "QMF.xml":
        return data
    return re.sub(rb"<(ExportDate|ExportTime)>[^<]*</\1>", rb"<\1/>", data)


def same_entries(a, b):
    """Whether two archives hold the same entries with the same bytes, but for the time they were written."""
    with zipfile.ZipFile(a) as x, zipfile.ZipFile(b) as y:
        return x.namelist() == y.namelist() and all(
            without_export_time(n, x.read(n)) == without_export_time(n, y.read(n)) for n in x.namelist())


def best(a, b):
    return min(a[0], b[0]), min(a[1], b[1])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    cells = int(sys.argv[2]) if len(sys.argv) > 2 else 99
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    options = core.InitializationOptions()
    options.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
    instance = core.Instance(options)
    assert _qmfx.QMFxComponent_initialize(instance)

    with tempfile.TemporaryDirectory() as folder:
        cpp_path = os.path.join(folder, "cpp.qmfx")
        cpp = subprocess.run([program, str(cells), cpp_path, str(runs)], check=True, capture_output=True,
                             text=True).stdout
        cpp_times = {line.split()[0]: tuple(float(x) for x in line.split()[1:]) for line in cpp.splitlines()}

        model = make_model(cells)
        py_path = os.path.join(folder, "py.qmfx")
        fill = total = (float("inf"), float("inf"))
        for _ in range(runs):
            f, t = write(model, py_path)
            fill, total = best(fill, f), best(total, t)
        same = same_entries(py_path, cpp_path)

    n = cells + 1
    print("model: %d nodes, %d hexahedra, %d connectivity values; best of %d runs" %
          (n ** 3, cells ** 3, 8 * cells ** 3, runs))
    print("%-6s %22s %22s %8s" % ("", "Python cpu (wall) s", "C++ cpu (wall) s", "ratio"))
    for name, py in (("fill", fill), ("write", total)):
        c = cpp_times[name]
        print("%-6s %12.3f (%7.3f) %12.3f (%7.3f) %8.2f" % (name, py[0], py[1], c[0], c[1], py[0] / max(c[0], 1e-9)))
    print("entries of the two files identical: %s" % ("yes" if same else "no"))
    if not same:
        sys.exit(1)


if __name__ == "__main__":
    main()
