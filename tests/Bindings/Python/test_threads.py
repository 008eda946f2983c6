"""Threads: one File read by several threads at once, and separate files written by
several threads at once (the binding lets go of the interpreter lock in its long calls);
every value compared with what was written, through the binding and Python's zipfile."""

import array
import threading
import zipfile

from zek import qmfx, _qmfx

NODES = _qmfx.Block_NODES
ELEMENTS = _qmfx.Block_ELEMENTS
RESULTVALUES = _qmfx.Block_RESULTVALUES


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
