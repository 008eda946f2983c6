"""Reader of the layout of the older block format QMF, written from the
format's description with Python's struct and bz2 only, as an independent
check of the C++ writer and reader.

It reads binary files (header, block frames, data sections stored or
bzip2-compressed, in either byte order) and ASCII files (header line, keyword
lines, data lines), decodes the blocks whose layout it knows, and writes the
twin of a binary file in the other byte order (ints and floats reversed, raw
text fields unchanged, compressed sections compressed again).

A block type's layout is one entry of LAYOUTS: the struct format of its
header fields after the two size ints, and how its data section decodes and
swaps.
"""

import bz2
import struct

MAGIC = (231272, -160871, 251271)
END_MARKER = -999
STORED = -1
MAX_STORED = 4096

KEYWORDS = [
    "*NODES", "*DUMMY1", "*COLORS", "*MATERIALS", "*DESCRIPTION", "*INDEXEDFACESET", "*ELEMENTS",
    "*TARVINGEOMETRY", "*RESULTS", "*TARVINSCALAR", "*TARVINVECTOR", "*TARVINVISIBILITY",
    "*TRANSFORMATIONS", "*VIEWPOINTS", "*TARVINCOMMANDS", "*2DPLOTSERIES", "*PARTATTRIBUTES",
    "*SETTINGS", "*ITEMS", "*TEXTURES", "*USER", "*INTERNALSTRING", "*POSITIONRESULTS",
    "*TARVINPOSITIONRESULT", "*DUMMY2", "*TRANSFORMATIONRESULT", "*TARVINTRANSFORMATION",
    "*CROSSECTIONS", "*DIRECTIONS", "*PROPERTIES", "*TARVINSTATEINFO", "*TARVINDISPLACEMENT", "*SET",
    "*2DPLOTDATA", "*ELEMENTPROPERTIES", "*PROPERTIES_NEW", "*UNKNOWN",
]


def binary_id(keyword):
    return 1001 + KEYWORDS.index(keyword)


class LayoutError(ValueError):
    pass


def swap_words(data):
    """Every 4-byte word reversed (a section of ints and floats only)."""
    if len(data) % 4:
        raise LayoutError("section of %d bytes is no list of words" % len(data))
    n = len(data) // 4
    return struct.pack(">%dI" % n, *struct.unpack("<%dI" % n, data))


# --- Block layouts ----------------------------------------------------------

class NodeLayout:
    """*NODES: header {with ID, node count}; per node [int ID], x, y, z."""
    header = "ii"

    @staticmethod
    def decode(block, order):
        with_id, count = block.fields
        stride = 16 if with_id == 1 else 12
        if len(block.payload) < count * stride:
            raise LayoutError("node section too short")
        nodes = []
        for i in range(count):
            if with_id == 1:
                nodes.append(struct.unpack_from(order + "ifff", block.payload, i * stride))
            else:
                nodes.append((None,) + struct.unpack_from(order + "fff", block.payload, i * stride))
        return {"with_id": with_id == 1, "nodes": nodes}

    @staticmethod
    def swap_payload(payload, fields):
        return swap_words(payload)


LAYOUTS = {
    binary_id("*NODES"): NodeLayout,
}


# --- Binary files -----------------------------------------------------------

class Block:
    def __init__(self):
        self.binary_id = 0
        self.block_id = 0
        self.header_size = 0
        self.data_size = 0
        self.fields = ()          # decoded header fields (known layouts)
        self.header_rest = b""    # header bytes after the known fields
        self.section = b""        # the data section as stored
        self.uncompressed = None  # compressed files: the int in front
        self.payload = b""        # the data, decompressed

    @property
    def keyword(self):
        t = self.binary_id - 1001
        return KEYWORDS[t] if 0 <= t < 36 else "*UNKNOWN"


class BinaryFile:
    def __init__(self):
        self.order = "<"
        self.version = 0
        self.compressed = False
        self.extended = b""       # extended header bytes after the flag
        self.blocks = []

    def block(self, keyword, block_id):
        for b in self.blocks:
            if b.keyword == keyword and b.block_id == block_id:
                return b
        raise KeyError((keyword, block_id))


def read_binary(data):
    f = BinaryFile()
    if len(data) < 16:
        raise LayoutError("too short for a header")
    if struct.unpack_from("<i", data)[0] == MAGIC[0]:
        f.order = "<"
    elif struct.unpack_from(">i", data)[0] == MAGIC[0]:
        f.order = ">"
    else:
        raise LayoutError("no QMF magic number")
    o = f.order
    magic = struct.unpack_from(o + "3i", data)
    if magic != MAGIC:
        raise LayoutError("wrong magic numbers %r" % (magic,))
    f.version = struct.unpack_from(o + "i", data, 12)[0]
    pos = 16
    if f.version >= 2:
        size, flag = struct.unpack_from(o + "2i", data, pos)
        f.compressed = flag != 0
        f.extended = data[pos + 8:pos + 4 + size]
        pos += 4 + size
    while pos < len(data):
        b = Block()
        b.binary_id, b.block_id, b.header_size, b.data_size = struct.unpack_from(o + "4i", data, pos)
        if not 1001 <= b.binary_id <= 1500:
            raise LayoutError("illegal block type %d at %d" % (b.binary_id, pos))
        header = data[pos + 16:pos + 8 + b.header_size]
        layout = LAYOUTS.get(b.binary_id)
        if layout:
            n = struct.calcsize(layout.header)
            b.fields = struct.unpack_from(o + layout.header, header)
            b.header_rest = header[n:]
        else:
            b.header_rest = header
        start = pos + 8 + b.header_size
        b.section = data[start:start + b.data_size]
        if len(b.section) != b.data_size:
            raise LayoutError("section passes the end of the file")
        b.payload = b.section
        if f.compressed:
            b.uncompressed = struct.unpack_from(o + "i", b.section)[0]
            if b.uncompressed < 0:
                b.payload = b.section[4:]
            else:
                b.payload = bz2.decompress(b.section[4:])
                if len(b.payload) != b.uncompressed:
                    raise LayoutError("stream gives %d bytes, not %d" % (len(b.payload), b.uncompressed))
        end = struct.unpack_from(o + "i", data, start + b.data_size)[0]
        if end != END_MARKER:
            raise LayoutError("no end marker after block %d" % b.block_id)
        pos = start + b.data_size + 4
        f.blocks.append(b)
    return f


def decode(f, block):
    layout = LAYOUTS.get(block.binary_id)
    if not layout:
        raise LayoutError("no layout for block type %d" % block.binary_id)
    return layout.decode(block, f.order)


def twin(f):
    """The bytes of the file in the other byte order."""
    src, dst = f.order, ">" if f.order == "<" else "<"
    out = [struct.pack(dst + "4i", *(MAGIC + (f.version,)))]
    if f.version >= 2:
        out.append(struct.pack(dst + "2i", 4 + len(f.extended), 1 if f.compressed else 0))
        out.append(swap_words(f.extended))
    for b in f.blocks:
        layout = LAYOUTS.get(b.binary_id)
        if not layout:
            raise LayoutError("no layout for block type %d" % b.binary_id)
        payload = layout.swap_payload(b.payload, b.fields)
        if f.compressed:
            if b.uncompressed < 0:
                section = struct.pack(dst + "i", STORED) + payload
            else:
                section = struct.pack(dst + "i", len(payload)) + bz2.compress(payload, 9)
        else:
            section = payload
        header = struct.pack(dst + layout.header, *b.fields) + swap_words(b.header_rest)
        out.append(struct.pack(dst + "4i", b.binary_id, b.block_id, 8 + len(header), len(section)))
        out.append(header)
        out.append(section)
        out.append(struct.pack(dst + "i", END_MARKER))
    return b"".join(out)


# --- ASCII files ------------------------------------------------------------

class AsciiBlock:
    def __init__(self, keyword, block_id):
        self.keyword = keyword
        self.block_id = block_id
        self.options = []
        self.lines = []


def read_ascii(text):
    """Header version and the blocks with their option and data lines."""
    lines = [l for l in text.split("\n")
             if l.strip() and l[0] not in "#!;"]
    if not lines or lines[0].split("-")[0] != "*QMF":
        raise LayoutError("no ASCII QMF header")
    version = int(float(lines[0].split("-")[1]))
    blocks = []
    for line in lines[1:]:
        if line.startswith("*"):
            words = line.split()
            blocks.append(AsciiBlock(words[0], int(words[1]) if len(words) > 1 else 0))
        elif not blocks:
            raise LayoutError("data line before any block")
        elif line.startswith("%"):
            blocks[-1].options.append(line.strip())
        else:
            blocks[-1].lines.append(line.strip())
    return version, blocks
