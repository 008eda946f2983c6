"""Calls that run out of memory (reads of a long text, and one given as an argument):
each gives its text, the failure value or MemoryError, never a signal (a native
exception escaping into the interpreter aborts it)."""

import os
import subprocess
import sys
import textwrap
from concurrent.futures import ThreadPoolExecutor

import pytest

from zek import qmfx

BIG = os.environ.get("QMFX_BIG_TESTS") == "1"
# Characters of each text: a text entry holds 64 MiB with its terminator. The normal
# run takes 4 MiB, under limits that scale with it.
SIZE = ((64 if BIG else 4) << 20) - 1
# The address space a child may grow by, in multiples of SIZE: from too little for the
# library's read to more than the read and every conversion of its result need (with
# 64 MiB, steps of 48 MiB up to 1.2 GB).
FACTORS = [f / 4 for f in range(34, 77, 3)]

with open("/proc/self/maps") as maps:
    UNDER_ASAN = "libasan" in maps.read()

CHILD = """
import resource, sys
from zek import core, qmfx, _qmfx
o = core.InitializationOptions()
o.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
assert _qmfx.QMFxComponent_initialize(core.Instance(o))
path, what, size, factor = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
given = "g" * size if what == "argument" else ""
with open("/proc/self/status") as status:
    vm = next(int(line.split()[1]) for line in status if line.startswith("VmSize:")) << 10
limit = vm + int(factor * size)
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

def read():
    if what == "argument":
        # converted by each module, then refused: no file is open
        refused = _qmfx.File_addUserTextFile(qmfx.File(), "big", given) is False
        return "text" if refused and core.Str(given).size() == size else "other text"
    f = qmfx.File()
    if not f.open(path):
        return "failure value"
    if what == "text":
        text = f.userTextFileContent(0)
    else:
        case = f.fileCase(0)
        if case is None:
            return "failure value"
        text = case.description()
    if text.size() == 0:
        return "failure value"
    s = str(text)
    return "text" if len(s) == size and not s.strip(s[0]) and text.size() == size else "other text"

try:
    result = read()
except MemoryError:
    result = "MemoryError"
print("result:" + result)
"""


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    """A file with one user text of SIZE characters and one with a case whose
    description has as many."""
    work = tmp_path_factory.mktemp("out_of_memory")
    text, described = str(work / "text.qmfx"), str(work / "description.qmfx")
    f = qmfx.File()
    assert f.create(text, qmfx.FileSettings())
    assert f.addUserTextFile("big", b"a" * SIZE)
    assert f.close()
    f = qmfx.File()
    assert f.create(described, qmfx.FileSettings())
    case = qmfx.Case(f, "View", 1, 0)
    case.setDescription(b"d" * SIZE)
    assert f.close()
    return {"text": text, "description": described}


def read_under_limit(path, what, factor):
    proc = subprocess.run([sys.executable, "-c", textwrap.dedent(CHILD), path, what, str(SIZE), str(factor)],
                          capture_output=True, text=True, env=dict(os.environ), timeout=600)
    if proc.returncode < 0:
        return "signal %d: %s" % (-proc.returncode, proc.stderr.strip().splitlines()[-1:])
    lines = [line for line in proc.stdout.splitlines() if line.startswith("result:")]
    return lines[0][len("result:"):] if proc.returncode == 0 and lines else "exit %d: %s" % (
        proc.returncode, proc.stderr.strip().splitlines()[-1:])


@pytest.mark.skipif(UNDER_ASAN, reason="AddressSanitizer reserves its shadow memory beyond any address-space limit")
@pytest.mark.parametrize("what", ["text", "description", "argument"])
def test_calls_under_address_space_limits_never_abort(files, what):
    # Each limit in its own process, two at a time.
    with ThreadPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(lambda factor: read_under_limit(files.get(what, ""), what, factor), FACTORS))
    by_limit = dict(zip(FACTORS, results))
    assert set(results) <= {"text", "failure value", "MemoryError"}, by_limit
    # The limits reach from a call that fails to one that gives the whole text.
    assert results[0] != "text" and results[-1] == "text", by_limit


class Exhausting:
    """A sequence whose items cannot be made: Python's own allocation failing while a
    conversion reads it."""

    def __len__(self):
        return 3

    def __getitem__(self, i):
        raise MemoryError


@pytest.mark.parametrize("call", [
    lambda b: qmfx.IntArr(Exhausting()),  # a container's overloads
    lambda b: b.setNodes(Exhausting()),  # an entry's overloads
    lambda b: b.setNodes([0.0, 1.0, 2.0], Exhausting()),
])
def test_memory_errors_of_python_in_argument_conversions_stay_memory_errors(call):
    b = qmfx.NodeBlock(1, True)
    assert b.setNodes([0.0, 0.0, 0.0], [7]) is True
    with pytest.raises(MemoryError, match="^Memory error$"):
        call(b)
    assert b.nodeIds() == (7,)
