#!/usr/bin/python3
"""Runs the commands of the top-level README as they stand, in order, in a scratch copy of
the source tree, and checks what the README says each one produces.

Usage: check_readme.py SOURCE_DIR BUILD_DIR WORK_DIR CMAKE [COMPILER_LAUNCHER]

The commands are the README's indented blocks: shell lines, the Python snippet and the
CMake lines of the package. A command this script does not know fails the test, so that
README and test cannot drift apart. The main job's build is this build: in the scratch
copy, build/ holds links to this build's products and `bash scripts/run.sh` runs with a
cmake that leaves configure and build of the tree out (with QMFX_BIG_TESTS=1 it builds the
scratch copy for real). `bash scripts/test.sh` is not run: it is what runs this test.
"""
import os
import re
import shutil
import subprocess
import sys

DATABASE_LINE = '  database 0 "Bracket": 1 nodes, 2 elements, 1 geometry, 1 geometry info, 4 result, ' \
    '8 result values, 1 transformation result, 2 transformation result values, 1 state info, 1 set'
# The C# twin writes no set.
DATABASE_LINE_CS = DATABASE_LINE[:-len(", 1 set")] + ", 0 set"
LISTED = '  database 0 "Bracket"'

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def readme_blocks(path):
    """The indented blocks of the README, each a list of its lines, in order."""
    blocks, current, previous_blank = [], None, True
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("    ") and (current is not None or previous_blank):
                if current is None:
                    current = []
                    blocks.append(current)
                current.append(line[4:])
            elif line.strip():
                current = None
            previous_blank = not line.strip()
    return blocks


def copy_sources(src, dest):
    listed = subprocess.run(["git", "-C", src, "ls-files", "-z"], capture_output=True)
    if listed.returncode == 0 and listed.stdout:
        for name in listed.stdout.decode().split("\0"):
            if name and os.path.isfile(os.path.join(src, name)):
                os.makedirs(os.path.dirname(os.path.join(dest, name)), exist_ok=True)
                shutil.copy2(os.path.join(src, name), os.path.join(dest, name))
    else:
        shutil.copytree(src, dest, dirs_exist_ok=True, symlinks=True,
                        ignore=shutil.ignore_patterns("build*", ".git"))


def link_build(build, dest):
    """build/ of the scratch copy: links to this build's entries, with a folder examples/
    of its own (the main job writes there) holding links to the example programs."""
    os.makedirs(os.path.join(dest, "examples"))
    for name in os.listdir(build):
        if name != "examples":
            os.symlink(os.path.join(build, name), os.path.join(dest, name))
    for name in ("qmfx_write_read", "qmfx_write_read_cs.exe"):
        if os.path.exists(os.path.join(build, "examples", name)):
            os.symlink(os.path.join(build, "examples", name), os.path.join(dest, "examples", name))


def cmake_shim(folder, cmake):
    """A cmake that leaves the main job's configure and build of the tree out."""
    os.makedirs(folder)
    path = os.path.join(folder, "cmake")
    with open(path, "w") as f:
        f.write('#!/bin/sh\n'
                '# The tree is this build: its configure and build are done.\n'
                'case " $* " in *" -S . -B build "*|*" --build build "*) exit 0 ;; esac\n'
                'exec "%s" "$@"\n' % cmake)
    os.chmod(path, 0o755)


def run(command, cwd, env):
    print("$ " + command)
    done = subprocess.run(["bash", "-c", command], cwd=cwd, env=env, capture_output=True, text=True)
    sys.stdout.write(done.stdout[-4000:])
    if done.returncode != 0:
        sys.stdout.write(done.stderr[-4000:])
        fail("exit status %d: %s" % (done.returncode, command))
    return done.stdout


def expect_files(root, names, command):
    for name in names:
        if not os.path.exists(os.path.join(root, name)):
            fail("%s: %s not produced" % (command, name))


def expect_qmfx_pair(root, path, command):
    """PATH and its text twin exist and are zip archives that unzip tests sound."""
    stem, ext = os.path.splitext(path)
    for p in (path, stem + "_text" + ext):
        full = os.path.join(root, p)
        if not os.path.isfile(full):
            fail("%s: %s not produced" % (command, p))
        elif subprocess.run(["unzip", "-tq", full], capture_output=True).returncode != 0:
            fail("%s: %s is not a sound zip archive" % (command, p))


def expect_lines(out, line, count, command):
    got = out.splitlines().count(line)
    if got != count:
        fail("%s: %d times %r in its output, expected %d" % (command, got, line, count))


def main(argv):
    src, build, work, cmake = (os.path.abspath(a) for a in argv[1:5])
    launcher = argv[5] if len(argv) > 5 else ""
    big = os.environ.get("QMFX_BIG_TESTS") == "1"
    shutil.rmtree(work, ignore_errors=True)
    clone = os.path.join(work, "clone")
    os.makedirs(clone)
    copy_sources(src, clone)
    env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "PYTHONPATH", "PYTHONHOME")}
    if launcher:
        env["CMAKE_CXX_COMPILER_LAUNCHER"] = launcher
    if not big:
        link_build(build, os.path.join(clone, "build"))
        cmake_shim(os.path.join(work, "shim"), cmake)
        env["PATH"] = os.path.join(work, "shim") + os.pathsep + env.get("PATH", "")
    prefix = os.path.join(work, "opt", "zekqmfx")
    have_mcs = shutil.which("mcs") is not None

    blocks = readme_blocks(os.path.join(clone, "README.md"))
    if not blocks:
        fail("no commands found in README.md")
    for block in blocks:
        text = "\n".join(block)
        if block[0].startswith("from zek"):
            # The Python snippet, with the package built into build/python.
            script = os.path.join(work, "snippet.py")
            with open(script, "w") as f:
                f.write(text + "\n")
            run("PYTHONPATH=build/python /usr/bin/python3 " + script, clone, env)
            expect_files(clone, ["model.qmfx"], "the Python snippet")
            continue
        if block[0].startswith("find_package("):
            # The package's CMake lines: the names the installed package gives.
            targets = os.path.join(prefix, "lib", "cmake", "ZekQMFx", "ZekQMFxTargets.cmake")
            names = re.findall(r"\b(ZekQMFx::\w+)", text)
            have = open(targets).read() if os.path.exists(targets) else ""
            for name in names:
                if 'add_library(%s SHARED IMPORTED)' % name not in have:
                    fail("the installed package does not define %s" % name)
            if not re.search(r"find_package\(ZekQMFx CONFIG REQUIRED\)", text):
                fail("unexpected package lines: %s" % text)
            continue
        for command in block:
            line = command.replace("/opt/zekqmfx", prefix)
            m = None
            if command == "bash scripts/test.sh":
                print("$ %s  (not run: it runs this test)" % command)
            elif command == "bash scripts/run.sh":
                out = run(line, clone, env)
                expect_qmfx_pair(clone, "build/examples/bracket.qmfx", command)
                expect_lines(out, DATABASE_LINE, 2, command)
                expect_files(clone, ["build/python/zek/__init__.py", "build/python/zek/_qmfx.so"], command)
                if have_mcs:
                    expect_files(clone, ["build/examples/qmfx_write_read_cs.exe"], command)
            elif re.fullmatch(r"(\S+=\S+ )*(\S+ )?(build/examples/qmfx_write_read|\S*python3 examples/qmfx_write_read\.py)"
                              r" --list (\S+)", command):
                out = run(line, clone, env)
                expect_lines(out, DATABASE_LINE_CS if "_cs" in command else DATABASE_LINE, 1, command)
            elif (m := re.fullmatch(r"PYTHONPATH=build/python /usr/bin/python3 examples/qmfx_write_read\.py (\S+)",
                                    command)):
                out = run(line, clone, env)
                expect_qmfx_pair(clone, m.group(1), command)
                expect_lines(out, DATABASE_LINE, 2, command)
            elif (m := re.fullmatch(r"LD_LIBRARY_PATH=(?:build/csharp|/opt/zekqmfx/lib) mono "
                                    r"(?:build/examples/)?qmfx_write_read_cs\.exe (\S+)", command)):
                # The C# twin of the tree's build, or the one built against the prefix.
                if not have_mcs:
                    print("$ %s  (not run: mcs is not installed)" % command)
                    continue
                out = run(line, clone, env)
                expect_qmfx_pair(clone, m.group(1), command)
                expect_lines(out, DATABASE_LINE_CS, 2, command)
            elif command == ("mcs -out:qmfx_write_read_cs.exe examples/qmfx_write_read.cs "
                             "/opt/zekqmfx/share/ZekQMFx/csharp/Pending.cs"):
                if not have_mcs:
                    print("$ %s  (not run: mcs is not installed)" % command)
                    continue
                run(line, clone, env)
                expect_files(clone, ["qmfx_write_read_cs.exe"], command)
            elif command == "cmake --install build --prefix /opt/zekqmfx":
                run(line + " >/dev/null", clone, env)
                expect_files(prefix, ["lib/libZekQMFx.so", "lib/libZekCore.so", "lib/libMorvaneQMFx_impl.so",
                                      "lib/libMorvaneCore_impl.so", "include/ZekQMFx/zekqmfxFile.h",
                                      "lib/cmake/ZekQMFx/ZekQMFxConfig.cmake",
                                      "lib/python3/dist-packages/zek/__init__.py",
                                      "share/ZekQMFx/csharp/Pending.cs"], command)
            elif command == "cmake -S examples -B build-example -DCMAKE_PREFIX_PATH=/opt/zekqmfx":
                run(line + " >/dev/null", clone, env)
                cache = os.path.join(clone, "build-example", "CMakeCache.txt")
                if not os.path.exists(cache) or "ZekQMFx_DIR:PATH=%s/" % prefix not in open(cache).read():
                    fail("%s: the package was not found in the prefix" % command)
            elif command == "cmake --build build-example":
                run(line + " >/dev/null", clone, env)
                out = run("build-example/qmfx_write_read build-example/bracket.qmfx", clone, env)
                expect_lines(out, DATABASE_LINE, 2, "the example built against the prefix")
            else:
                fail("a README command this test does not know: " + command)
    if failures:
        print("%d README commands or claims fail" % len(failures))
        return 1
    print("README commands ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
