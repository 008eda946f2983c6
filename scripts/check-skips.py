#!/usr/bin/env python3
"""Fails when a test skipped in a ctest run, unless its reason is one of ALLOWED,
and when the run holds no test or fewer than ctest listed for it.

Usage: check-skips.py JUNIT.xml [LISTED]
  JUNIT.xml  written by ctest --output-junit
  LISTED     the "Total Tests" of ctest -N with the run's own selection

scripts/test.sh and scripts/sanitize.sh run it when CI is set, so that a test
that skips for want of a package or a locale fails CI instead of passing quietly,
and so does a run that tested less than its build holds.
It reads each test's output: GoogleTest's skip messages (also those inside a
program that runs as one ctest test), pytest's skip lines (its -rs summary) and
tests that ctest marked as skipped by their output.
"""
import re
import sys
import xml.etree.ElementTree as ET

# Reasons that no package or set-up on the machine mends.
ALLOWED = [
    # The exhaustive and big-file forms, run with QMFX_BIG_TESTS=1.
    r"QMFX_BIG_TESTS",
    # The machine has a single processor: there is no parallel path to test.
    r"a single processor",
    # The file system holds no files over 4 GiB.
    r"no large files here",
    # The tests of files past 4 GiB (a 4.8 GB entry) need about 11 GB of memory
    # and 12 GB of disk, and leave the sanitizers' builds out.
    r"for a file past 4 GiB",
    # A ThreadSanitizer build starts no threads in a forked child.
    r"ThreadSanitizer starts no threads",
    # AddressSanitizer's shadow memory does not fit under an address-space limit.
    r"AddressSanitizer reserves its shadow memory",
    # No right to mount a small file system (not root, or a container without it):
    # the kit's injected full-disk test covers the same fault everywhere.
    r"mounting a tmpfs is not permitted here",
    # No right to mount a FUSE file system (no /dev/fuse, not root, a container
    # without it): two writers that do not share the lock need two bindfs views
    # of one folder.
    r"mounting a FUSE file system is not permitted here",
    # No right to bind a file over another path (not root, or a container without it).
    r"a bind mount is not permitted here",
]

GTEST_SKIP = re.compile(r"^.*: Skipped\n(.*?)^\[  SKIPPED \] (\S+)", re.M | re.S)
PYTEST_SKIP = re.compile(r"^SKIPPED \[\d+\] (.*)$", re.M)


def skips(case):
    """(test, reason) of every skip in the output of one ctest test."""
    out = case.findtext("system-out") or ""
    found = [(m.group(2), " ".join(m.group(1).split())) for m in GTEST_SKIP.finditer(out)]
    found += [(case.get("name"), m.group(1).strip()) for m in PYTEST_SKIP.finditer(out)]
    if not found and case.get("status") == "notrun":
        skipped = case.find("skipped")
        found.append((case.get("name"), skipped.get("message", "") if skipped is not None else ""))
    return found


def main(path, listed=None):
    cases = list(ET.parse(path).getroot().iter("testcase"))
    if not cases:
        print(f"no test ran: {path} holds none", file=sys.stderr)
        return 1
    if listed is not None and len(cases) < listed:
        print(f"{len(cases)} tests ran ({path}), but ctest listed {listed}", file=sys.stderr)
        return 1
    bad = []
    for case in cases:
        if case.get("status") == "disabled":
            continue
        for test, reason in skips(case):
            if not any(re.search(a, reason) for a in ALLOWED):
                bad.append((test, reason))
    for test, reason in bad:
        print(f"skipped in CI: {test}: {reason or '(no reason given)'}", file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and not sys.argv[2].isdigit()):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else None))
