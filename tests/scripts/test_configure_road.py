"""The README's road through the build folder: configured as scripts/run.sh configures
it, then by hand (Release, benchmarks), then as scripts/test.sh does, with the scripts' own
configure functions (scripts/configure.sh). Configure only: the folder lists every test
program and test of the suite, as this build lists them.

Environment: QMFX_SUITE_BUILD, the build whose ctest runs this test;
QMFX_ROAD_DIR, a scratch build folder (emptied first)."""
import json
import os
import shutil
import subprocess

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def configure(function, folder, *extra):
    """A function of scripts/configure.sh, run from the source root as the scripts run it."""
    subprocess.run(["bash", "-c", 'source scripts/configure.sh && "$@"', "configure", function, folder, *extra],
                   cwd=ROOT, check=True, stdout=subprocess.DEVNULL)


def listed(folder):
    """What ctest lists in the folder: a test program by its name (built or not), any
    other test by its own."""
    shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=folder, check=True, capture_output=True, text=True)
    names = set()
    for test in json.loads(shown.stdout)["tests"]:
        name, command = test["name"], test.get("command") or []
        filters = [i for i, a in enumerate(command) if a.startswith("--gtest_filter=") and i > 0]
        if name.endswith("_NOT_BUILT"):
            names.add(name[:-len("_NOT_BUILT")])
        elif filters:
            names.add(os.path.basename(command[filters[0] - 1]))
        else:
            names.add(name)
    return names


def cached(folder, name):
    with open(os.path.join(folder, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    return None


@pytest.fixture(scope="module")
def road():
    folder = os.environ["QMFX_ROAD_DIR"]
    shutil.rmtree(folder, ignore_errors=True)
    return folder


def test_the_test_configure_after_the_main_job_lists_the_suite(road):
    suite = listed(os.environ["QMFX_SUITE_BUILD"])
    assert "scripts_configure_road" in suite

    # The main job's configure of a fresh folder: no test at all, and a run of none fails.
    configure("qmfx_configure_main", road)
    assert listed(road) == set()
    empty = subprocess.run(["ctest", "--no-tests=error"], cwd=road, capture_output=True, text=True)
    assert empty.returncode != 0, empty.stdout

    # Benchmarks configured by hand, then the test command's configure.
    subprocess.run(["cmake", "-S", ".", "-B", road, "-DCMAKE_BUILD_TYPE=Release", "-DQMFX_BUILD_BENCH=ON",
                    "-DQMFX_TEST_SERVER=ON", "-DQMFX_WERROR=OFF"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    configure("qmfx_configure_test", road)
    assert listed(road) == suite
    assert [cached(road, n) for n in ("CMAKE_BUILD_TYPE", "QMFX_BUILD_BENCH", "QMFX_WERROR")] == \
        ["RelWithDebInfo", "OFF", "ON"]
