"""Independent answers for the cut and iso-surface tests.

  marching FILE NX NY NZ H LEVEL
      FILE holds (NX+1)(NY+1)(NZ+1) float64 node values, x fastest, on a grid of
      spacing H; prints the triangle count and area of scikit-image's marching
      cubes surface at LEVEL (Lewiner's tables).
  section SX SY SZ PX PY PZ NX NY NZ
      prints the area and perimeter of the section of the box [0, S] by the
      plane through P with normal N, from the polygon of its edge crossings.
  bandvolume CX CY CZ R0 R1
      prints the volume of the points of the unit cube whose distance from C
      lies in [R0, R1], by the midpoint rule on 400^3 points.
"""
import sys

import numpy as np


def marching(path, nx, ny, nz, h, level):
    from skimage import measure

    values = np.fromfile(path, dtype=np.float64).reshape(nz + 1, ny + 1, nx + 1)
    verts, faces, _, _ = measure.marching_cubes(values, level=level, spacing=(h, h, h))
    print(len(faces), repr(float(measure.mesh_surface_area(verts, faces))))


def section(size, point, normal):
    n = normal / np.linalg.norm(normal)
    corners = np.array([[x, y, z] for x in (0, size[0]) for y in (0, size[1]) for z in (0, size[2])])
    d = (corners - point) @ n
    points = []
    for i in range(8):
        for j in range(i + 1, 8):
            # Box edges join corners that differ in one coordinate.
            if np.count_nonzero(corners[i] != corners[j]) != 1 or d[i] * d[j] >= 0:
                continue
            t = d[i] / (d[i] - d[j])
            points.append(corners[i] + t * (corners[j] - corners[i]))
    p = np.array(points)
    c = p.mean(axis=0)
    u = p[0] - c
    u /= np.linalg.norm(u)
    w = np.cross(n, u)
    order = np.argsort(np.arctan2((p - c) @ w, (p - c) @ u))
    p = p[order]
    q = np.roll(p, -1, axis=0)
    area = 0.5 * abs(np.cross(p - c, q - c) @ n).sum()
    perimeter = np.linalg.norm(q - p, axis=1).sum()
    print(repr(float(area)), repr(float(perimeter)))


def band_volume(centre, r0, r1):
    m = 400
    x = (np.arange(m) + 0.5) / m
    total = 0
    for z in x:  # a slab at a time keeps the memory small
        d = np.sqrt((x[None, :] - centre[0]) ** 2 + (x[:, None] - centre[1]) ** 2 + (z - centre[2]) ** 2)
        total += np.count_nonzero((d >= r0) & (d <= r1))
    print(repr(total / m ** 3))


if __name__ == "__main__":
    a = sys.argv[1:]
    if a[0] == "marching":
        marching(a[1], int(a[2]), int(a[3]), int(a[4]), float(a[5]), float(a[6]))
    elif a[0] == "section":
        f = [float(x) for x in a[1:10]]
        section(np.array(f[0:3]), np.array(f[3:6]), np.array(f[6:9]))
    elif a[0] == "bandvolume":
        f = [float(x) for x in a[1:6]]
        band_volume(f[0:3], f[3], f[4])
    else:
        sys.exit("unknown command " + a[0])
