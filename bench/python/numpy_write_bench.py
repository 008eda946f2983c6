#!/usr/bin/env python3
"""numpy arrays into the Python binding, against lists and against h5py, in one run.

    PYTHONPATH=<build>/python python3 bench/python/numpy_write_bench.py [cells=99] [states=20] [runs=3]

(bench/python/run.sh numpy [cells] [states] [runs] builds the binding in Release first.)
h5py is Debian's python3-h5py.

1. The calls that take numbers, given a numpy array of float32 or int32 values, against
   the same values as a list (made before the clock) and against numpy's own
   `astype` copy of the array (limits: 0.25 x the list, 3 x astype). 99 cells: 3,000,000
   result values and coordinates, 1,000,000 ids, 7,762,392 connectivity values.
2. The process peak that setResultValues of 6,000,000 float32 values adds (in a child;
   limit: twice the array's bytes plus 16 MiB).
3. The solver's road: (cells + 1)^3 nodes with ids, the hexahedra in two element blocks
   (two parts of one geometry), and per state a nodal vector and an element tensor of
   each block, written at level 0 and 5, against h5py writing the same arrays plainly
   and with gzip 5 (limits: 1.5 x plain at level 0, 0.6 x gzip at level 5), wall time.
Each figure is the best of the runs; the machine's load is printed with them."""

import os
import resource
import subprocess
import sys
import tempfile
import time

import numpy as np

from zek import core, qmfx

MIB = 1 << 20


def best_of(runs, make, call):
    """The best wall time of call(made) over the runs; make() runs outside the clock."""
    best = float("inf")
    for _ in range(runs):
        made = make()
        start = time.perf_counter()
        call(made)
        best = min(best, time.perf_counter() - start)
        del made
    return best


def grid(cells):
    n = cells + 1
    k, j, i = np.meshgrid(np.arange(n), np.arange(n), np.arange(n), indexing="ij")
    coordinates = np.stack([i, j, k], axis=-1).reshape(-1).astype(np.float32) * np.float32(0.5)
    node_ids = np.arange(1, n ** 3 + 1, dtype=np.int32)
    base = (np.arange(cells)[None, None, :] + n * (np.arange(cells)[None, :, None] +
                                                    n * np.arange(cells)[:, None, None])).reshape(-1) + 1
    corners = np.array([0, 1, 1 + n, n, n * n, 1 + n * n, 1 + n + n * n, n + n * n])
    connectivity = (base[:, None] + corners[None, :]).astype(np.int32)  # (elements, 8), by node id
    return coordinates, node_ids, connectivity


# ---- 1. the conversion --------------------------------------------------------------

def conversion(cells, runs):
    coordinates, node_ids, connectivity = grid(cells)
    connectivity = connectivity.reshape(-1)
    values = np.linspace(-1, 1, 3 * (cells + 1) ** 3, dtype=np.float32)
    element_ids = np.arange(1, len(connectivity) // 8 + 1, dtype=np.int32)
    hexahedra = qmfx.ElementBlock.HEXAHEDRONS

    def values_block():
        return qmfx.ResultValuesBlock(1, qmfx.ResultValuesBlock.VECTOR3D, False)

    cases = [
        # (name, arrays given, limits held, make the block, the call)
        ("setResultValues f32", [values], True, values_block, lambda b, v: b.setResultValues(*v)),
        ("setNodes f32", [coordinates], True, lambda: qmfx.NodeBlock(1, False), lambda b, v: b.setNodes(*v)),
        ("setNodes f32, ids i32", [coordinates, node_ids], True, lambda: qmfx.NodeBlock(1, True),
         lambda b, v: b.setNodes(*v)),
        ("addElements i32", [connectivity], True, lambda: qmfx.ElementBlock(1, False, True),
         lambda b, v: b.addElements(hexahedra, *v)),
        ("addElements i32, ids i32", [connectivity, element_ids], True, lambda: qmfx.ElementBlock(1, True, True),
         lambda b, v: b.addElements(hexahedra, *v)),
        ("setResultValues f64", [values.astype(np.float64)], False, values_block, lambda b, v: b.setResultValues(*v)),
        ("setResultValues f32 strided", [np.repeat(values, 2)[::2]], False, values_block,
         lambda b, v: b.setResultValues(*v)),
        ("addElements i64", [connectivity.astype(np.int64)], False, lambda: qmfx.ElementBlock(1, False, True),
         lambda b, v: b.addElements(hexahedra, *v)),
    ]
    print("1. conversion (best of %d, wall s); limits: numpy <= 0.25 x list, <= 3 x astype" % runs)
    print("%-28s %10s %9s %9s %9s %9s %9s" % ("call", "values", "numpy", "list", "astype", "/list", "/astype"))
    ok = True
    for name, arrays, held, make, call in cases:
        targets = [np.float32 if a.dtype.kind == "f" else np.int32 for a in arrays]
        t_numpy = best_of(runs, make, lambda b: call(b, arrays))
        as_lists = [a.tolist() for a in arrays]
        t_list = best_of(runs, make, lambda b: call(b, as_lists))
        del as_lists
        t_astype = best_of(runs, lambda: None, lambda _: [a.astype(t) for a, t in zip(arrays, targets)])
        r_list, r_astype = t_numpy / t_list, t_numpy / t_astype
        if held:
            ok = ok and r_list <= 0.25 and r_astype <= 3
        print("%-28s %10d %9.4f %9.4f %9.4f %9.3f %9.2f%s" % (name, sum(map(len, arrays)), t_numpy, t_list, t_astype,
                                                          r_list, r_astype, "" if held else "  (no limit)"))
    return ok


# ---- 2. the peak --------------------------------------------------------------------

def vm(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise RuntimeError(field)


def peak_child(kind, count):
    """In a child: the rise of the process peak over one call (bytes)."""
    array = np.linspace(-1, 1, count, dtype=np.float32)
    given = array if kind == "numpy" else array.tolist()
    block = qmfx.ResultValuesBlock(1, qmfx.ResultValuesBlock.SCALAR1D, False)
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")  # the peak starts again at what is resident now
    before = vm("VmHWM")
    assert block.setResultValues(given)
    print(vm("VmHWM") - before)


def peak(count):
    rise = {}
    for kind in ("numpy", "list"):
        out = subprocess.run([sys.executable, __file__, "--peak", kind, str(count)], check=True,
                             capture_output=True, text=True).stdout
        rise[kind] = int(out.split()[-1])
    array_bytes = 4 * count
    limit = 2 * array_bytes + 16 * MIB
    print("2. peak of setResultValues, %d float32 values (%.1f MiB): numpy +%.1f MiB (%.2f x the array; limit "
          "%.1f MiB), list +%.1f MiB" % (count, array_bytes / MIB, rise["numpy"] / MIB, rise["numpy"] / array_bytes,
                                         limit / MIB, rise["list"] / MIB))
    return rise["numpy"] <= limit


# ---- 3. the solver's road -----------------------------------------------------------

class Model:
    def __init__(self, cells, states):
        self.coordinates, self.node_ids, connectivity = grid(cells)
        half = (cells // 2) * cells * cells  # the lower layers are part 1
        self.parts = [connectivity[:half].reshape(-1), connectivity[half:].reshape(-1)]
        self.element_ids = [np.arange(1, half + 1, dtype=np.int32),
                            np.arange(half + 1, len(connectivity) + 1, dtype=np.int32)]
        rng = np.random.default_rng(7)
        x = self.coordinates
        # smooth fields with some noise, different in every state
        self.vectors = [(np.sin(x * np.float32(0.05 + 0.001 * s)) +
                         rng.standard_normal(len(x), dtype=np.float32) * np.float32(1e-3)).astype(np.float32)
                        for s in range(states)]
        self.tensors = [[(np.cos(np.arange(6 * len(ids), dtype=np.float32) * np.float32(1e-4 * (s + 1) + 1e-5 * p)) +
                          rng.standard_normal(6 * len(ids), dtype=np.float32) * np.float32(1e-3))
                         for p, ids in enumerate(self.element_ids)] for s in range(states)]

    def nbytes(self):
        arrays = [self.coordinates, self.node_ids, *self.parts, *self.element_ids, *self.vectors,
                  *[t for state in self.tensors for t in state]]
        return sum(a.nbytes for a in arrays)


def write_qmfx(m, path, level):
    settings = qmfx.FileSettings()
    settings.compressionLevel = level
    f = qmfx.File()
    assert f.create(path, settings)
    d = qmfx.Database(f, "Model", 1)
    nodes = qmfx.NodeBlock(1, True)
    assert nodes.setNodes(m.coordinates, m.node_ids)
    assert d.writeBlock(nodes)
    del nodes
    for b, (connectivity, ids) in enumerate(zip(m.parts, m.element_ids), 1):
        elements = qmfx.ElementBlock(b, True, True)
        elements.setNodeBlockId(1)
        assert elements.addElements(qmfx.ElementBlock.HEXAHEDRONS, connectivity, ids)
        assert d.writeBlock(elements)
    info = qmfx.GeometryInfoBlock(1)
    info.addPartInfo(0, 1, "Lower")
    info.addPartInfo(0, 2, "Upper")
    geometry = qmfx.GeometryBlock(1)
    assert geometry.setElementBlocks(0, [1, 2], [1, 2])
    states = qmfx.StateInfoBlock()
    for s in range(1, len(m.vectors) + 1):
        assert states.addStateInfo(s, "Step %d" % s, 0.1 * s, qmfx.StateInfoBlock.TIME)
    assert d.writeBlock(info) and d.writeBlock(geometry) and d.writeBlock(states)
    displacement = qmfx.ResultBlock(1, qmfx.ResultBlock.DISPLACEMENT, qmfx.ResultBlock.NODE_MAPPING)
    stress = qmfx.ResultBlock(2, qmfx.ResultBlock.TENSOR, qmfx.ResultBlock.ELEMENT_MAPPING)
    displacement.setResultId(1)
    stress.setResultId(2)
    next_id = 1
    for s, (vector, tensors) in enumerate(zip(m.vectors, m.tensors), 1):
        block = qmfx.ResultValuesBlock(next_id, qmfx.ResultValuesBlock.VECTOR3D, False)
        assert block.setMapToBlockId(1, qmfx.Block.NODES) and block.setResultValues(vector)
        assert d.writeBlock(block)
        assert displacement.setResultValuesBlocks([next_id], s)
        ids = []
        for b, tensor in enumerate(tensors, 1):
            block = qmfx.ResultValuesBlock(next_id + b, qmfx.ResultValuesBlock.TENSOR6D, False)
            assert block.setMapToBlockId(b, qmfx.Block.ELEMENTS) and block.setResultValues(tensor)
            assert d.writeBlock(block)
            ids.append(next_id + b)
        assert stress.setResultValuesBlocks(ids, s)
        next_id += 1 + len(tensors)
    assert d.writeBlock(displacement) and d.writeBlock(stress)
    assert f.close()


def write_h5py(m, path, level):
    import h5py
    options = {"compression": "gzip", "compression_opts": level} if level else {}
    with h5py.File(path, "w") as f:
        f.create_dataset("nodes/coordinates", data=m.coordinates, **options)
        f.create_dataset("nodes/ids", data=m.node_ids, **options)
        for b, (connectivity, ids) in enumerate(zip(m.parts, m.element_ids), 1):
            f.create_dataset("elements%d/connectivity" % b, data=connectivity, **options)
            f.create_dataset("elements%d/ids" % b, data=ids, **options)
        for s, (vector, tensors) in enumerate(zip(m.vectors, m.tensors), 1):
            f.create_dataset("state%d/displacement" % s, data=vector, **options)
            for b, tensor in enumerate(tensors, 1):
                f.create_dataset("state%d/stress%d" % (s, b), data=tensor, **options)


def timed(write, m, path, level):
    start_wall, start_cpu = time.perf_counter(), time.process_time()
    write(m, path, level)
    return time.perf_counter() - start_wall, time.process_time() - start_cpu, os.path.getsize(path)


def road(cells, states, runs):
    m = Model(cells, states)
    print("3. the solver's road: %d nodes, %d hexahedra in two blocks, %d states of a nodal vector and an "
          "element tensor (%.0f MiB of arrays); best of %d, wall s (cpu s), %d cores" %
          ((cells + 1) ** 3, cells ** 3, states, m.nbytes() / MIB, runs, os.cpu_count()))
    ok = True
    with tempfile.TemporaryDirectory(dir=os.environ.get("QMFX_BENCH_DIR")) as folder:
        for level, reference, limit in ((0, "h5py plain", 1.5), (5, "h5py gzip 5", 0.6)):
            figures = {}
            for name, write in (("qmfx", write_qmfx), ("h5py", write_h5py)):
                path = os.path.join(folder, name)
                best = None
                for _ in range(runs):
                    t = timed(write, m, path, level)
                    best = t if best is None or t[0] < best[0] else best
                    os.remove(path)
                figures[name] = best
            ratio = figures["qmfx"][0] / figures["h5py"][0]
            ok = ok and ratio <= limit
            print("   level %d: qmfx %.2f (%.2f) s, %.0f MiB; %s %.2f (%.2f) s, %.0f MiB; ratio %.2f (limit %.1f)" %
                  (level, figures["qmfx"][0], figures["qmfx"][1], figures["qmfx"][2] / MIB, reference,
                   figures["h5py"][0], figures["h5py"][1], figures["h5py"][2] / MIB, ratio, limit))
    return ok


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--peak":
        peak_child(sys.argv[2], int(sys.argv[3]))
        return
    cells = int(sys.argv[1]) if len(sys.argv) > 1 else 99
    states = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    options = core.InitializationOptions()
    options.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
    instance = core.Instance(options)
    assert qmfx.QMFxComponent.initialize(instance)
    print("load average before: %.2f %.2f %.2f" % os.getloadavg())
    ok = conversion(cells, runs)
    ok = peak(2 * 3 * (cells + 1) ** 3) and ok
    ok = road(cells, states, runs) and ok
    print("load average after: %.2f %.2f %.2f" % os.getloadavg())
    print("limits %s" % ("met" if ok else "NOT met"))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
