"""Writes blocks into a new file beside the one state and geometry a database needs,
and reads its entries back with Python's zipfile."""

import struct
import xml.etree.ElementTree as ET
import zipfile

from zek import qmfx, _qmfx

NS = {"q": "http://www.zek.com/QMFx"}


def write_blocks(path, blocks, binary=True):
    """Writes the blocks into database 0 of a new file at path; returns the file name."""
    name = str(path)
    f = qmfx.File()
    settings = qmfx.FileSettings()
    settings.binary = binary
    assert f.create(name, settings)
    d = qmfx.Database(f, "d", 0)
    states = qmfx.StateInfoBlock()
    assert states.addStateInfo(1, "s", 0.0, _qmfx.StateInfoBlock_TIME)
    geometry = qmfx.GeometryBlock(1)
    assert geometry.setElementBlocks(0, [1], [])
    for block in [states, geometry] + list(blocks):
        assert d.writeBlock(block)
    assert f.close()
    return name


def document(name, entry):
    """The parsed XML entry of database 0 ("Results/Results0020.xml")."""
    with zipfile.ZipFile(name) as z:
        return ET.fromstring(z.read("Database000/" + entry))


def numbers(name, entry, kind):
    """The values of a data entry named in a document ("ResultValues\\x.dat"): text lines,
    or little-endian binary of the struct kind ("f", "i")."""
    with zipfile.ZipFile(name) as z:
        data = z.read("Database000/" + entry.replace("\\", "/"))
    if entry.endswith(".txt"):
        convert = float if kind == "f" else int
        return [convert(line) for line in data.decode("ascii").split()]
    return list(struct.unpack("<%d%s" % (len(data) // 4, kind), data))
