"""PIL, the peer decoder and encoder of the core's image file tests.

write DIR: PNGs of every colour type PIL writes (gray, palette with transparency,
RGB, RGBA, 16-bit gray) as DIR/<kind>.png, each with the RGBA bytes it must load to
as DIR/<kind>.rgba.
dump FILE OUT: the RGBA bytes of an image file.
"""
import sys

from PIL import Image

W, H = 7, 5


def sample(x, y):
    return (x * 36) % 256, (y * 60) % 256, (x * y * 11 + 5) % 256, (x * 40 + y * 9) % 256


def write(folder):
    rgba = Image.new("RGBA", (W, H))
    rgba.putdata([sample(x, y) for y in range(H) for x in range(W)])
    cases = {
        "rgba": rgba,
        "rgb": rgba.convert("RGB"),
        "gray": rgba.convert("L"),
    }
    palette = rgba.convert("RGB").quantize(colors=16)
    palette.info["transparency"] = 3
    cases["palette"] = palette
    for kind, image in cases.items():
        image.save(f"{folder}/{kind}.png", transparency=image.info.get("transparency")) if kind == "palette" \
            else image.save(f"{folder}/{kind}.png")
        expected = Image.open(f"{folder}/{kind}.png").convert("RGBA").tobytes()
        with open(f"{folder}/{kind}.rgba", "wb") as out:
            out.write(expected)
    # 16-bit gray: each sample v * 257, which every 16-to-8-bit rule takes back to v.
    gray = [(x * 36 + y * 7) % 256 for y in range(H) for x in range(W)]
    deep = Image.new("I;16", (W, H))
    deep.putdata([v * 257 for v in gray])
    deep.save(f"{folder}/gray16.png")
    with open(f"{folder}/gray16.rgba", "wb") as out:
        out.write(bytes(b for v in gray for b in (v, v, v, 255)))


def dump(path, out_path):
    with open(out_path, "wb") as out:
        out.write(Image.open(path).convert("RGBA").tobytes())


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        dump(sys.argv[2], sys.argv[3])
