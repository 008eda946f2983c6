"""scripts/busy-cores.sh where there is no built test tree to run: a fresh clone before
any build, an empty build folder, one the main job configured and built (no tests), and
a folder named by QMFX_BUSY_BUILD that is not there. Each time it says in one line what
to build and how, starts no busy loop and exits with 2."""
import os
import shutil
import subprocess

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def main_job_tree(build):
    """What scripts/run.sh's configure and build leave: a cache without the tests, a
    ctest file that lists none, the Python package."""
    os.makedirs(os.path.join(build, "python", "zek"))
    with open(os.path.join(build, "CMakeCache.txt"), "w") as f:
        f.write("QMFX_BUILD_TESTS:BOOL=OFF\n")
    open(os.path.join(build, "CTestTestfile.cmake"), "w").close()


@pytest.mark.parametrize("case", ["fresh clone", "empty build folder", "main job's tree", "named folder missing"])
def test_without_a_built_test_tree_it_says_what_to_build(tmp_path, case):
    clone = tmp_path / "clone"
    (clone / "scripts").mkdir(parents=True)
    shutil.copy(os.path.join(ROOT, "scripts", "busy-cores.sh"), clone / "scripts")
    env = {k: v for k, v in os.environ.items() if not k.startswith("QMFX_BUSY_")}
    build, folder = str(clone / "build"), "build"
    if case == "empty build folder":
        os.mkdir(build)
    elif case == "main job's tree":
        main_job_tree(build)
    elif case == "named folder missing":
        build = folder = env["QMFX_BUSY_BUILD"] = str(tmp_path / "elsewhere")

    done = subprocess.run(["bash", "scripts/busy-cores.sh", "1"], cwd=clone, env=env, capture_output=True,
                          text=True, timeout=60)
    assert done.returncode == 2, done
    assert done.stdout == "", "it started the runs: " + done.stdout
    assert done.stderr == ("busy-cores.sh: no built test tree in %s; build it first, from the source folder: "
                           "source scripts/configure.sh; qmfx_configure_test %s; cmake --build %s -j4 "
                           "(bash scripts/test.sh builds it too)\n" % (build, folder, folder))
