"""scripts/check-skips.py over the JUnit file of a real ctest run: tests that print what
GoogleTest and pytest print when they skip, as a discovered test (marked skipped by
its output), inside a program run as one ctest test, and passing or failing as usual;
and runs of no test or of fewer tests than ctest -N lists."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

import pytest

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(ROOT, "scripts", "check-skips.py")


def gtest_skip(name, reason):
    return f"[ RUN      ] {name}\\nx.cpp:5: Skipped\\n{reason}\\n[  SKIPPED ] {name} (0 ms)\\n"


# (ctest test, its output, skipped with a reason the check refuses)
CASES = [
    ("big", gtest_skip("Z.Big", "set QMFX_BIG_TESTS=1 to write an archive over 4 GiB"), False),
    ("memory", gtest_skip("E.Big", "too little memory for a file past 4 GiB: 6.8 GB available, 11 needed"), False),
    ("browser", gtest_skip("D.Chromium", "chromium is not on PATH"), True),
    ("asan", gtest_skip("H.Limit", "AddressSanitizer reserves its shadow memory beyond any limit"), False),
    ("locale", gtest_skip("S.Locale", "no German locale could be built"), True),
    ("multiline", gtest_skip("S.Two", "first line\\nbzip2 is not on PATH"), True),
    ("one_process", "[ RUN      ] M.a\\n[       OK ] M.a (1 ms)\\n" + gtest_skip("M.b", "no EGL here") +
     "[  PASSED  ] 1 test.\\n[  SKIPPED ] 1 test, listed below:\\n[  SKIPPED ] M.b\\n", True),
    ("pytest", "..s\\nSKIPPED [1] t.py:44: QMF_SAMPLE does not name the sample program\\n"
     "2 passed, 1 skipped in 0.1s\\n", True),
    ("plain", "[ RUN      ] P.a\\n[       OK ] P.a (0 ms)\\n[  PASSED  ] 1 test.\\n", False),
]


@pytest.fixture(scope="module")
def junit(tmp_path_factory):
    src = tmp_path_factory.mktemp("project")
    lines = ["cmake_minimum_required(VERSION 3.20)", "project(skips NONE)", "enable_testing()"]
    for name, output, _ in CASES:
        lines.append(f'add_test(NAME {name} COMMAND printf "{output}")')
    # As gtest_discover_tests marks a discovered test.
    lines.append('set_tests_properties(big memory browser asan locale multiline PROPERTIES '
                 'SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")')
    (src / "CMakeLists.txt").write_text("\n".join(lines) + "\n")
    build = src / "build"
    subprocess.run(["cmake", "-S", str(src), "-B", str(build)], check=True, stdout=subprocess.DEVNULL)
    path = build / "junit.xml"
    subprocess.run(["ctest", "--output-junit", str(path), "--test-output-size-passed", "262144"],
                   cwd=build, check=True, stdout=subprocess.DEVNULL)
    return path


def test_only_the_refused_reasons_fail_the_run(junit):
    run = subprocess.run([sys.executable, CHECK, str(junit)], capture_output=True, text=True)
    assert run.returncode == 1
    refused = [line for line in run.stderr.splitlines() if line.startswith("skipped in CI: ")]
    assert sorted(refused) == sorted([
        "skipped in CI: D.Chromium: chromium is not on PATH",
        "skipped in CI: S.Locale: no German locale could be built",
        "skipped in CI: S.Two: first line bzip2 is not on PATH",
        "skipped in CI: M.b: no EGL here",
        "skipped in CI: pytest: t.py:44: QMF_SAMPLE does not name the sample program",
    ])


def test_a_run_with_allowed_skips_only_passes(junit, tmp_path):
    # The same file without the tests whose reasons are refused.
    tree = ET.parse(junit)
    suite = tree.getroot()
    for case in list(suite.iter("testcase")):
        if any(c[0] == case.get("name") and c[2] for c in CASES):
            suite.remove(case)
    kept = tmp_path / "kept.xml"
    tree.write(kept)
    run = subprocess.run([sys.executable, CHECK, str(kept)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr


def ctest_listed(build):
    """The "Total Tests" of ctest -N in the build."""
    shown = subprocess.run(["ctest", "-N"], cwd=build, check=True, capture_output=True, text=True).stdout
    return int(shown.rsplit("Total Tests:", 1)[1])


def test_a_run_of_no_test_or_fewer_than_listed_fails(junit, tmp_path):
    # Only the passing test kept, against what ctest -N lists for the whole project.
    listed = ctest_listed(junit.parent)
    assert listed == len(CASES)
    tree = ET.parse(junit)
    suite = tree.getroot()
    for case in list(suite.iter("testcase")):
        if case.get("name") != "plain":
            suite.remove(case)
    one = tmp_path / "one.xml"
    tree.write(one)
    # A project without tests, run by ctest as the test command runs it.
    empty = tmp_path / "empty"
    (empty / "src").mkdir(parents=True)
    (empty / "src" / "CMakeLists.txt").write_text("cmake_minimum_required(VERSION 3.20)\nproject(none NONE)\n")
    subprocess.run(["cmake", "-S", str(empty / "src"), "-B", str(empty / "b")], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ctest", "--output-junit", str(empty / "junit.xml")], cwd=empty / "b", check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for path, given, code, message in [
        (one, [], 0, ""),
        (one, ["1"], 0, ""),
        (one, [str(listed)], 1, f"1 tests ran ({one}), but ctest listed {listed}"),
        (empty / "junit.xml", [], 1, f"no test ran: {empty / 'junit.xml'} holds none"),
        (empty / "junit.xml", ["0"], 1, f"no test ran: {empty / 'junit.xml'} holds none"),
    ]:
        run = subprocess.run([sys.executable, CHECK, str(path), *given], capture_output=True, text=True)
        assert (run.returncode, run.stderr.strip()) == (code, message), given
