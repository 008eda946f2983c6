# Random rays against a sphere, a capped cylinder, a triangle, an axis-aligned
# and an oriented box, answered by brute force: every surface piece's hits,
# the nearest at t >= 0. Rows of 26 doubles: kind, 15 shape values, start,
# direction, hit, t, grazing (hit/miss or t not decidable at double precision).
import sys
import numpy as np

out_path, n = sys.argv[1], int(sys.argv[2])
rng = np.random.default_rng(531)
W = 26


def rays(center, size):
    # Starts around the shape, a fifth near its middle; most rays aimed at a
    # point of the shape's size, a third of those turned away from it.
    s = rng.uniform(-5.0, 5.0, (n, 3))
    near = rng.random(n) < 0.2
    s[near] = center[near] + rng.normal(size=(near.sum(), 3)) * 0.3 * size[near, None]
    d = center + rng.normal(size=(n, 3)) * size[:, None] - s
    d[rng.random(n) < 0.3] *= -1.0
    wild = rng.random(n) < 0.2
    d[wild] = rng.normal(size=(wild.sum(), 3))
    d /= np.linalg.norm(d, axis=1)[:, None]
    return s, d * 10.0 ** rng.uniform(-2.0, 2.0, (n, 1))


def dot(a, b):
    return np.einsum("ij,ij->i", a, b)


def nearest_ahead(ts, ok):
    ts = np.where(ok & (ts >= 0.0), ts, np.inf)
    t = ts.min(axis=1)
    hit = np.isfinite(t)
    return hit, np.where(hit, t, 0.0)


def near_start(ts, ok, d):
    # A surface within 1e-4 of the start: t has lost its digits there.
    return (ok & (np.abs(ts) * np.linalg.norm(d, axis=1)[:, None] < 1e-4)).any(axis=1)


def quadratic(a, b, c):
    disc = b * b - 4.0 * a * c
    ok = disc >= 0.0
    r = np.sqrt(np.where(ok, disc, 0.0))
    roots = np.stack([(-b - r) / (2.0 * a), (-b + r) / (2.0 * a)], axis=1)
    # Near tangency the roots move by more than the digits allow.
    graze = np.abs(disc) < 1e-6 * b * b + 1e-300
    return roots, np.stack([ok, ok], axis=1), graze


def emit(kind, params, s, d, hit, t, graze):
    rows = np.zeros((n, W))
    rows[:, 0] = kind
    rows[:, 1:1 + params.shape[1]] = params
    rows[:, 16:19] = s
    rows[:, 19:22] = d
    rows[:, 22] = hit
    rows[:, 23] = t
    rows[:, 24] = graze
    return rows


def sphere():
    c = rng.uniform(-2.0, 2.0, (n, 3))
    r = rng.uniform(0.3, 2.5, n)
    s, d = rays(c, r)
    w = s - c
    roots, ok, graze = quadratic(dot(d, d), 2.0 * dot(d, w), dot(w, w) - r * r)
    hit, t = nearest_ahead(roots, ok)
    graze |= near_start(roots, ok, d)
    return emit(0, np.column_stack([c, r]), s, d, hit, t, graze)


def cylinder():
    p0 = rng.uniform(-2.0, 2.0, (n, 3))
    p1 = p0 + rng.normal(size=(n, 3)) * rng.uniform(0.5, 2.0, (n, 1))
    r = rng.uniform(0.2, 2.0, n)
    s, d = rays(0.5 * (p0 + p1), np.maximum(r, 0.5 * np.linalg.norm(p1 - p0, axis=1)))
    L = np.linalg.norm(p1 - p0, axis=1)
    A = (p1 - p0) / L[:, None]
    w = s - p0
    dA, wA = dot(d, A), dot(w, A)
    dp = d - dA[:, None] * A
    wp = w - wA[:, None] * A
    side, side_ok, graze = quadratic(dot(dp, dp), 2.0 * dot(dp, wp), dot(wp, wp) - r * r)
    z = wA[:, None] + side * dA[:, None]
    side_ok &= (z >= 0.0) & (z <= L[:, None])
    graze |= (side_ok & ((np.abs(z) < 1e-7 * L[:, None]) | (np.abs(z - L[:, None]) < 1e-7 * L[:, None]))).any(axis=1)
    with np.errstate(divide="ignore", invalid="ignore"):
        caps = np.stack([-wA / dA, (L - wA) / dA], axis=1)
    cap_ok = np.isfinite(caps)
    for k in range(2):
        q = w + caps[:, k:k + 1] * d
        rho = np.linalg.norm(q - dot(q, A)[:, None] * A, axis=1)
        cap_ok[:, k] &= rho <= r
        graze |= np.isfinite(caps[:, k]) & (np.abs(rho - r) < 1e-7 * r)
    ts = np.concatenate([side, caps], axis=1)
    ok = np.concatenate([side_ok, cap_ok], axis=1)
    hit, t = nearest_ahead(ts, ok)
    # Nearly along the axis the side's parameters lose their digits.
    graze |= np.sqrt(dot(dp, dp)) < 1e-3 * np.linalg.norm(d, axis=1)
    graze |= near_start(ts, ok, d)
    return emit(1, np.column_stack([p0, p1, r]), s, d, hit, t, graze)


def triangle():
    a = rng.uniform(-2.0, 2.0, (n, 3))
    b = a + rng.normal(size=(n, 3))
    c = a + rng.normal(size=(n, 3))
    s, d = rays((a + b + c) / 3.0, 0.5 * np.linalg.norm(b - a, axis=1))
    e1, e2 = b - a, c - a
    p = np.cross(d, e2)
    det = dot(e1, p)
    tv = s - a
    u = dot(tv, p) / det
    q = np.cross(tv, e1)
    v = dot(d, q) / det
    t = dot(e2, q) / det
    inside = (u >= 0.0) & (v >= 0.0) & (u + v <= 1.0)
    hit = inside & (t >= 0.0)
    edge = np.minimum(np.minimum(np.abs(u), np.abs(v)), np.abs(1.0 - u - v))
    normal = np.cross(e1, e2)
    cosine = np.abs(dot(normal, d)) / (np.linalg.norm(normal, axis=1) * np.linalg.norm(d, axis=1))
    graze = (edge < 1e-7) | (cosine < 1e-3) | (np.abs(t) * np.linalg.norm(d, axis=1) < 1e-4)
    return emit(2, np.column_stack([a, b, c]), s, d, hit, np.where(hit, t, 0.0), graze)


def box_faces(lo, hi, s, d):
    ts, ok = [], []
    graze = np.zeros(n, dtype=bool)
    size = np.linalg.norm(hi - lo, axis=1)
    for i in range(3):
        for plane in (lo[:, i], hi[:, i]):
            with np.errstate(divide="ignore", invalid="ignore"):
                t = (plane - s[:, i]) / d[:, i]
            p = s + t[:, None] * d
            others = [j for j in range(3) if j != i]
            inside = np.isfinite(t)
            for j in others:
                inside &= (p[:, j] >= lo[:, j]) & (p[:, j] <= hi[:, j])
                rim = (np.abs(p[:, j] - lo[:, j]) < 1e-7 * size) | (np.abs(p[:, j] - hi[:, j]) < 1e-7 * size)
                graze |= np.isfinite(t) & rim
            ts.append(t)
            ok.append(inside)
    ts, ok = np.stack(ts, axis=1), np.stack(ok, axis=1)
    hit, t = nearest_ahead(ts, ok)
    graze |= near_start(ts, ok, d)
    return hit, t, graze


def aabb():
    lo = rng.uniform(-2.0, 1.0, (n, 3))
    hi = lo + rng.uniform(0.2, 3.0, (n, 3))
    s, d = rays(0.5 * (lo + hi), 0.5 * np.linalg.norm(hi - lo, axis=1))
    hit, t, graze = box_faces(lo, hi, s, d)
    return emit(3, np.column_stack([lo, hi]), s, d, hit, t, graze)


def obb():
    c = rng.uniform(-2.0, 2.0, (n, 3))
    h = rng.uniform(0.1, 1.5, (n, 3))
    R = np.linalg.qr(rng.normal(size=(n, 3, 3)))[0]  # columns: the box's axes
    s, d = rays(c, np.linalg.norm(h, axis=1))
    sl = np.einsum("nji,nj->ni", R, s - c)
    dl = np.einsum("nji,nj->ni", R, d)
    hit, t, graze = box_faces(-h, h, sl, dl)
    axes = R.transpose(0, 2, 1).reshape(n, 9)
    return emit(4, np.column_stack([c, axes, h]), s, d, hit, t, graze)


rows = np.concatenate([sphere(), cylinder(), triangle(), aabb(), obb()])
rows.astype("<f8").tofile(out_path)
