#!/usr/bin/python3
"""Writes tests/data/obb_pairs.txt: random pairs of oriented boxes with the
verdict of an independent solver on whether they share a point.

Each box has a centre, a rotation (unit quaternion w x y z, its matrix columns
are the box's axes) and three half extents. scipy.optimize.linprog maximises
the slack s with which a point x lies inside all twelve face half-spaces
(n . x + s <= d for the unit face normals n); the boxes share a point when
s > 0. Pairs whose slack lies within 1e-6 of 0 are drawn again, so every
verdict holds with a margin.

Line format (whitespace separated):
  cx cy cz qw qx qy qz hx hy hz  (box A)  cx ... hz  (box B)  verdict (1 shared, 0 apart)

Usage: scripts/gen_obb_cases.py [output] [count] [seed]
"""

import math
import random
import sys

from scipy.optimize import linprog

MARGIN = 1e-6


def axes_of(q):
    """The three axes (matrix columns) of the rotation of a unit quaternion."""
    w, x, y, z = q
    return [
        (1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)),
        (2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)),
        (2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)),
    ]


def normalised(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def half_spaces(centre, axes, half):
    """Rows (n, d) with n . x <= d for the six faces."""
    rows = []
    for a, h in zip(axes, half):
        ac = sum(ai * ci for ai, ci in zip(a, centre))
        rows.append((a, ac + h))
        rows.append((tuple(-ai for ai in a), -ac + h))
    return rows


def slack(box_a, box_b):
    rows = half_spaces(*box_a) + half_spaces(*box_b)
    a_ub = [list(n) + [1.0] for n, _ in rows]
    b_ub = [d for _, d in rows]
    res = linprog(c=[0, 0, 0, -1], A_ub=a_ub, b_ub=b_ub,
                  bounds=[(None, None)] * 3 + [(None, 10.0)], method="highs")
    if res.status != 0:
        raise RuntimeError("linprog failed: " + res.message)
    return -res.fun


def random_box(rng, centre):
    q = normalised([rng.gauss(0, 1) for _ in range(4)])
    q = tuple(round(c, 9) for c in q)
    half = tuple(round(rng.uniform(0.1, 2.0), 4) for _ in range(3))
    return centre, q, half


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/obb_pairs.txt"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20240527)
    lines = []
    while len(lines) < count:
        a = random_box(rng, tuple(round(rng.uniform(-5.0, 5.0), 4) for _ in range(3)))
        # B's centre in a random direction, as far as the boxes may just touch.
        reach = math.sqrt(sum(h * h for h in a[2]))
        b = random_box(rng, (0.0, 0.0, 0.0))
        reach += math.sqrt(sum(h * h for h in b[2]))
        d = normalised([rng.gauss(0, 1) for _ in range(3)])
        r = rng.uniform(0.0, reach)
        b = (tuple(round(ca + c * r, 4) for ca, c in zip(a[0], d)), b[1], b[2])
        # Both sides build the axes from the same rounded quaternion, normalised.
        box_a = (a[0], axes_of(normalised(a[1])), a[2])
        box_b = (b[0], axes_of(normalised(b[1])), b[2])
        s = slack(box_a, box_b)
        if abs(s) <= MARGIN:
            continue
        fields = [*a[0], *a[1], *a[2], *b[0], *b[1], *b[2]]
        lines.append(" ".join(repr(float(f)) for f in fields) + " " + ("1" if s > 0 else "0"))
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
