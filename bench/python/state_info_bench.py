#!/usr/bin/env python3
"""The cost per state of a state info block built from Python as it grows, as the
README's solver step builds it at every append: states added with addStateInfo, read
back by index (id, name, reference value and its kind) and found by id. Each size is
the best of three runs in CPU time; the cost per state of the largest size must stay
within 3 times that of the smallest (exit code 1 when it does not).

    PYTHONPATH=<build>/python python3 bench/python/state_info_bench.py [states...]

(default: 10000 40000)."""

import sys
import time

from zek import core, qmfx

LIMIT = 3.0
REPEATS = 3


def add(block, count):
    for i in range(count):
        if not block.addStateInfo(i + 1, "Step %d" % (i + 1), 0.5 * i, qmfx.StateInfoBlock.TIME):
            raise RuntimeError("addStateInfo failed")


def read_by_index(block, count):
    if block.stateCount() != count:
        raise RuntimeError("stateCount is wrong")
    for i in range(count):
        if (block.stateId(i) != i + 1 or not block.stateName(i) or block.stateReferenceValue(i) != 0.5 * i
                or block.stateReferenceValueType(i) != qmfx.StateInfoBlock.TIME):
            raise RuntimeError("state %d reads back wrong" % i)


def find_by_id(block, count):
    for i in range(count):
        if block.stateIndex(i + 1) != i:
            raise RuntimeError("stateIndex is wrong")


def best(run, prepare=lambda: None):
    seconds = None
    for _ in range(REPEATS):
        prepare()
        start = time.process_time()
        run()
        taken = time.process_time() - start
        seconds = taken if seconds is None else min(seconds, taken)
    return seconds


def measure(count):
    held = {}

    def fresh():
        held["block"] = qmfx.StateInfoBlock()

    def built():
        if "block" not in held or held["block"].stateCount() != count:
            fresh()
            add(held["block"], count)

    per_state = 1e6 / count
    return {"add": per_state * best(lambda: add(held["block"], count), fresh),
            "read": per_state * best(lambda: read_by_index(held["block"], count), built),
            "find": per_state * best(lambda: find_by_id(held["block"], count), built)}


def main():
    instance = core.CoreComponent.initialize(core.InitializationOptions())
    qmfx.QMFxComponent.initialize(instance)
    counts = [int(a) for a in sys.argv[1:]] or [10000, 40000]
    costs = []
    print("%10s %10s %10s %10s   (microseconds per state, CPU)" % ("states", "add", "read", "find"))
    for count in counts:
        costs.append(measure(count))
        print("%10d %10.3f %10.3f %10.3f" % (count, costs[-1]["add"], costs[-1]["read"], costs[-1]["find"]),
              flush=True)
    lost = False
    if len(costs) > 1:
        for what in ("add", "read", "find"):
            ratio = costs[-1][what] / costs[0][what]
            print("%-5s %d -> %d states: %.2f times the cost per state (limit %.1f)"
                  % (what, counts[0], counts[-1], ratio, LIMIT))
            lost = lost or ratio > LIMIT
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
