"""The sample files of the older block format checked by the independent
layout reader, and their other-byte-order twins read back by the C++ reader.
QMF_SAMPLE names the sample program."""

import os
import struct
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qmf_layout  # noqa: E402

SAMPLE = os.environ.get("QMF_SAMPLE")
FLT_MAX = struct.unpack("<f", struct.pack("<I", 0x7F7FFFFF))[0]

# The property groups have a binary form only (the second, of class 125, has the newer keyword).
PROPERTY_BLOCKS = [("*PROPERTIES", 1), ("*PROPERTIES_NEW", 2)]
BINARY_BLOCKS = [("*NODES", 1), ("*NODES", 2), ("*NODES", 3), ("*INDEXEDFACESET", 1), ("*ELEMENTS", 1),
                 ("*ELEMENTS", 2), ("*ELEMENTS", 3), ("*TARVINGEOMETRY", 1), ("*RESULTS", 1), ("*RESULTS", 2),
                 ("*TARVINSCALAR", 1), ("*TARVINVECTOR", 1), ("*POSITIONRESULTS", 1), ("*CROSSECTIONS", 1),
                 ("*DIRECTIONS", 1)] + PROPERTY_BLOCKS + [
                 ("*TARVINSTATEINFO", 1), ("*TARVINDISPLACEMENT", 1), ("*SET", 1), ("*SET", 2),
                 ("*ELEMENTPROPERTIES", 1)]
ASCII_BLOCKS = [b for b in BINARY_BLOCKS if b not in PROPERTY_BLOCKS]
# The blocks with an ASCII form only, by type order among the others.
TEXT_BLOCKS = [("*COLORS", 1), ("*COLORS", 2), ("*MATERIALS", 1), ("*DESCRIPTION", 1)]


def sample_node(i):
    """The sample's node i: ID, x, y, z."""
    return (100 + 3 * i, 0.5 * i, -0.25 * i, 1000.0 + i)


def sample_quad(e):
    """The node indices of quadrilateral e of element block 2."""
    return [(e + c) % 400 for c in (0, 1, 21, 20)]


@pytest.fixture(scope="module")
def samples(tmp_path_factory):
    if not SAMPLE:
        pytest.skip("QMF_SAMPLE does not name the sample program")
    folder = tmp_path_factory.mktemp("qmf")
    subprocess.run([SAMPLE, "write", str(folder)], check=True, capture_output=True)
    return folder


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def decoded(f, keyword, block_id):
    return qmf_layout.decode(f, f.block(keyword, block_id))


def test_binary_headers(samples):
    assert read(samples, "binary.qmf")[:16].hex(" ") == "68 87 03 00 99 8b fd ff 87 d5 03 00 01 00 00 00"
    assert read(samples, "compressed.qmf")[:24].hex(" ") == (
        "68 87 03 00 99 8b fd ff 87 d5 03 00 02 00 00 00 04 00 00 00 01 00 00 00")


@pytest.mark.parametrize("name", ["binary.qmf", "compressed.qmf"])
def test_node_blocks(samples, name):
    f = qmf_layout.read_binary(read(samples, name))
    assert f.order == "<"
    # The colour, material and description blocks have no binary form.
    assert [(b.keyword, b.block_id) for b in f.blocks] == BINARY_BLOCKS
    with_ids, without, empty = f.blocks[:3]
    # Ten nodes with IDs: 160 bytes, stored as they are in a compressed file.
    assert with_ids.header_size == 16 and with_ids.fields == (1, 10)
    assert len(with_ids.payload) == 160
    assert with_ids.data_size == (164 if f.compressed else 160)
    assert with_ids.uncompressed == (-1 if f.compressed else None)
    assert qmf_layout.decode(f, with_ids)["nodes"] == [sample_node(i) for i in range(10)]
    # 400 nodes without IDs: 4800 bytes, a bzip2 stream in a compressed file.
    assert without.fields == (0, 400)
    assert len(without.payload) == 4800
    if f.compressed:
        assert without.uncompressed == 4800
        assert without.section[4:8] == b"BZh9"
        assert without.data_size < 4800
    assert qmf_layout.decode(f, without)["nodes"] == [(None,) + sample_node(i)[1:] for i in range(400)]
    assert empty.fields == (0, 0) and empty.payload == b""
    assert empty.data_size == (4 if f.compressed else 0)


@pytest.mark.parametrize("name", ["binary.qmf", "compressed.qmf"])
def test_element_blocks(samples, name):
    f = qmf_layout.read_binary(read(samples, name))
    for block_id in (1, 2, 3):
        assert f.block("*ELEMENTS", block_id).header_size == 124
    # Node IDs (automatic mapping over nodes with IDs), element IDs first.
    first = decoded(f, "*ELEMENTS", 1)
    assert first["name"] == "Sample part" and first["part_id"] == 11 and first["node_block"] == 1
    assert first["mapping"] == 255 and first["with_ids"] and first["color"] == (-1.0, -1.0, -1.0)
    assert first["groups"] == [
        {"code": 9, "crossections": -1, "directions": -1, "elements": [[501] + [100 + 3 * i for i in range(8)]]},
        {"code": 3, "crossections": 1, "directions": 1, "elements": [[502, 100, 103, 106], [503, 109, 112, 115]]}]
    # Node indices are one-based in the file.
    quads = decoded(f, "*ELEMENTS", 2)
    assert quads["mapping"] == 0 and not quads["with_ids"] and quads["part_id"] == -1
    assert quads["groups"] == [{"code": 5, "crossections": -1, "directions": -1,
                                "elements": [[v + 1 for v in sample_quad(e)] for e in range(300)]}]
    block = f.block("*ELEMENTS", 2)
    assert len(block.payload) == 20 + 300 * 16
    if f.compressed:
        assert block.section[4:8] == b"BZh9"
    empty = decoded(f, "*ELEMENTS", 3)
    assert empty["mapping"] == 1
    assert empty["groups"] == [{"code": 7, "crossections": -1, "directions": -1, "elements": []}]


@pytest.mark.parametrize("name", ["binary.qmf", "compressed.qmf"])
def test_model_blocks(samples, name):
    f = qmf_layout.read_binary(read(samples, name))
    faces = decoded(f, "*INDEXEDFACESET", 1)
    assert faces["name"] == "Sample skin" and faces["mapping"] == 0 and faces["node_block"] == 2
    # The last reference of a polygon is stored negated.
    assert faces["polygons"] == [(71, [1, 2, -3]), (72, [4, 5, 6, -7])]
    assert decoded(f, "*CROSSECTIONS", 1)["records"] == [
        {"shape": 1, "params": [0.5, 0.125], "num_ecc": 3, "ecc": [1, 0, 0, 0, 0, 0, 0, 0, 2],
         "offsets": [0.25, -0.5]},
        {"shape": -999, "params": [], "num_ecc": 0}]
    assert decoded(f, "*DIRECTIONS", 1)["directions"] == [(0, 0, 1), (0.5, 0.5, 0)]
    assert decoded(f, "*ELEMENTPROPERTIES", 1) == {"element_block": 2, "name": "Sample materials",
                                                   "ids": [e % 7 for e in range(300)]}
    states = decoded(f, "*TARVINSTATEINFO", 1)["states"]
    assert [(s["id"], s["step"], s["name"], s["kind"], s["group"], s["parent"]) for s in states] == [
        (1, 0, "Load step", 0, 1, -1), (2, 1, "Time 0.5", 0, 0, 1), (3, 2, "Mode 1", 1, 0, 1)]
    assert [s["ref"] for s in states] == [FLT_MAX, 0.5, 12.5]
    assert f.block("*TARVINSTATEINFO", 1).payload[:4] == struct.pack("<i", 112)
    # Indices one-based, IDs unchanged; an empty list.
    assert decoded(f, "*SET", 1) == {"set_id": 7, "name": "Sample set", "item_type": 4, "map_ids": False,
                                     "geometry": 1, "total": 3, "lists": [(2, [1, 6, 300]), (3, [])]}
    assert decoded(f, "*SET", 2) == {"set_id": -1, "name": "", "item_type": 4, "map_ids": True,
                                     "geometry": -1, "total": 1, "lists": [(1, [502])]}


@pytest.mark.parametrize("name", ["binary.qmf", "compressed.qmf"])
def test_step_and_result_blocks(samples, name):
    f = qmf_layout.read_binary(read(samples, name))
    assert f.block("*TARVINGEOMETRY", 1).header_size == 100
    geometry = decoded(f, "*TARVINGEOMETRY", 1)
    assert geometry["name"] == "Sample geometry"
    # 112-byte records, the element block IDs before the face-set IDs.
    assert geometry["steps"] == [
        {"number": 1, "name": "", "time": FLT_MAX, "state": 1, "geometry": 10, "reserved": (0, -1),
         "elements": [1, 2], "face_sets": [1]},
        {"number": 2, "name": "Deformed", "time": 0.5, "state": 2, "geometry": 20, "reserved": (0, -1),
         "elements": [2, 3], "face_sets": []}]
    assert len(f.block("*TARVINGEOMETRY", 1).payload) == 2 * 112 + 5 * 4
    scalars = decoded(f, "*RESULTS", 1)
    assert f.block("*RESULTS", 1).header_size == 28
    assert (scalars["dimension"], scalars["map_to"], scalars["mapping"], scalars["with_ids"]) == (1, 1, 0, True)
    assert scalars["values"] == [(100 + 3 * i, 0.25 * i) for i in range(10)]
    vectors = decoded(f, "*RESULTS", 2)
    assert (vectors["dimension"], vectors["map_to"], vectors["mapping"], vectors["with_ids"]) == (3, 2, 1, False)
    assert vectors["values"] == [(e, -e, 0.5) for e in range(300)]
    for keyword in ("*TARVINSCALAR", "*TARVINVECTOR"):
        assert f.block(keyword, 1).header_size == 104
    assert decoded(f, "*TARVINSCALAR", 1) == {
        "name": "Sample scalar", "result_id": -1, "section_id": -1,
        "steps": [{"number": 1, "name": "", "time": FLT_MAX, "state": 1, "results": [1]},
                  {"number": 2, "name": "Second", "time": 0.5, "state": 2, "results": [1]}]}
    assert decoded(f, "*TARVINVECTOR", 1)["steps"] == [
        {"number": 1, "name": "", "time": FLT_MAX, "state": 1, "results": [2]}]
    assert f.block("*TARVINDISPLACEMENT", 1).header_size == 108
    assert decoded(f, "*TARVINDISPLACEMENT", 1) == {
        "name": "Sample displacement", "result_id": -1, "scale": 1.0, "relative": True,
        "steps": [{"number": 1, "name": "", "time": FLT_MAX, "state": 1, "results": [2]}]}
    # Records of 32 bytes: the index, the position, the vector and its type.
    assert f.block("*POSITIONRESULTS", 1).header_size == 52
    assert decoded(f, "*POSITIONRESULTS", 1) == {
        "dimension": 3, "kind": 1, "block": 2, "mapping": 2, "global": (1, 0), "color": (10, 20, 30),
        "scaling": 0.5, "results": [(0, 0.0, 1.0, 2.0, 1.0, 0.0, 0.0, 1), (5, 0.5, 1.0, 2.0, 1.0, 0.0, -1.0, 101)]}


@pytest.mark.parametrize("name", ["binary.qmf", "compressed.qmf"])
def test_property_blocks(samples, name):
    f = qmf_layout.read_binary(read(samples, name))
    view = f.block("*PROPERTIES", 1)
    assert view.header_size == 20 and view.fields[0] == 101
    # Strings as UTF-8 with their zero; part items as FEM model, state,
    # geometry, part, item, sub-item.
    assert decoded(f, "*PROPERTIES", 1) == {
        "class_type": 101, "context": [7],
        "values": [(1001, 1, 5), (1002, 2, 0.5), (1003, 3, 1), (1004, 4, (1, 2, 3)),
                   (1005, 5, tuple([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 0, 0, 1])), (1006, 6, "Sample \u00e4"),
                   (1007, 7, (10, 20, 30)), (1008, 8, (12, 3)), (1009, 10, (0.25, 0.5, 0.75, 1)),
                   (1010, 11, (1, 2, 3, 4, 5, 255))]}
    assert struct.pack("<4i", 16, 10, 1006, 6) + "Sample \u00e4".encode() + b"\0" in view.payload
    assert decoded(f, "*PROPERTIES_NEW", 2) == {"class_type": 125, "context": [1, 2], "values": [(2001, 6, "Plot")]}


# Hand-made blocks of the forms the C++ writer does not write.
READ_ONLY_BLOCKS = [
    ("*TARVINVISIBILITY", 1, {"name": "Visibility", "default_visible": False, "steps": [
        {"number": 1, "name": "first", "time": 0.5, "ids": [8, 9]},
        {"number": 2, "name": "", "time": FLT_MAX, "ids": []}]}),
    ("*TRANSFORMATIONS", 1, {"name": "Rigid", "with_ids": True, "steps": [
        {"number": 3, "name": "moved", "time": 1.5, "elements": [(10, [float(i) for i in range(12)])],
         "face_sets": [(11, [0.5 * i for i in range(12)]), (12, [-1.0] * 12)]},
        {"number": 4, "name": "", "time": 2.0, "elements": [], "face_sets": []}]}),
    ("*TRANSFORMATIONS", 2, {"name": "No IDs", "with_ids": False, "steps": [
        {"number": 1, "name": "one", "time": 0.25, "elements": [(0, [1.0, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7])],
         "face_sets": []}]}),
    ("*VIEWPOINTS", 1, {"name": "Cameras", "steps": [
        {"number": 4, "name": "side", "time": 2.5, "eye": (0, 0, 10), "vrp": (0, 0, 0), "vup": (0, 1, 0)},
        {"number": 6, "name": "top", "time": 3.0, "eye": (1, 2, 3), "vrp": (4, 5, 6), "vup": (7, 8, 9)}]}),
]


def expected_dump(blocks):
    """What qmf_sample dump prints for the blocks."""
    def g(v):
        return "%.9g" % v

    def step(s):
        return 'step %d "%s" %s' % (s["number"], s["name"], g(s["time"]))

    lines = []
    for keyword, block_id, d in blocks:
        if keyword == "*TARVINVISIBILITY":
            lines.append('%s %d "%s" default %d steps %d' % (keyword, block_id, d["name"], d["default_visible"],
                                                            len(d["steps"])))
            lines += [step(s) + " ids" + "".join(" %d" % i for i in s["ids"]) for s in d["steps"]]
        elif keyword == "*TRANSFORMATIONS":
            lines.append('%s %d "%s" ids %d steps %d' % (keyword, block_id, d["name"], d["with_ids"],
                                                        len(d["steps"])))
            for s in d["steps"]:
                lines.append(step(s))
                for kind, key in (("elements", "elements"), ("facesets", "face_sets")):
                    for matrix_id, v in s[key]:
                        # Column 3 is 0, 0, 0, 1 whatever the file holds.
                        row = [v[3 * r:3 * r + 3] + [1.0 if r == 3 else 0.0] for r in range(4)]
                        lines.append("%s %d " % (kind, matrix_id) + " ".join(g(x) for r in row for x in r))
        else:
            lines.append('%s %d "%s" steps %d' % (keyword, block_id, d["name"], len(d["steps"])))
            lines += [step(s) + "".join(" " + g(x) for x in s["eye"] + s["vrp"] + s["vup"]) for s in d["steps"]]
    return "".join(line + "\n" for line in lines)


@pytest.mark.parametrize("order", ["<", ">"])
@pytest.mark.parametrize("compressed", [False, True])
def test_read_only_blocks_read_back(tmp_path, order, compressed):
    if not SAMPLE:
        pytest.skip("QMF_SAMPLE does not name the sample program")
    data = qmf_layout.write_binary(READ_ONLY_BLOCKS, order, compressed)
    f = qmf_layout.read_binary(data)
    assert f.order == order and f.compressed == compressed
    for keyword, block_id, d in READ_ONLY_BLOCKS:
        assert decoded(f, keyword, block_id) == d
    # Transformations and viewpoints are never compressed; the visibility
    # section is stored as it is (short).
    if compressed:
        assert f.block("*VIEWPOINTS", 1).data_size == 2 * 124
        assert f.block("*TARVINVISIBILITY", 1).uncompressed == -1
    assert qmf_layout.twin(qmf_layout.read_binary(qmf_layout.twin(f))) == data
    path = tmp_path / "read-only.qmf"
    path.write_bytes(data)
    result = subprocess.run([SAMPLE, "dump", str(path)], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout == expected_dump(READ_ONLY_BLOCKS)


def test_ascii_file(samples):
    text = read(samples, "ascii.qmf").decode("utf-8")
    assert text.startswith("*QMF-1.00\n\n*NODES 1\n%WITH_ID\n100 0 -0 1000\n")
    version, blocks = qmf_layout.read_ascii(text)
    assert version == 1
    names = [(b.keyword, b.block_id) for b in blocks]
    assert names == ASCII_BLOCKS[:3] + TEXT_BLOCKS + ASCII_BLOCKS[3:]
    assert [(b.keyword, b.block_id, b.options) for b in blocks[:3]] == [
        ("*NODES", 1, ["%WITH_ID"]), ("*NODES", 2, []), ("*NODES", 3, [])]
    assert [tuple(float(v) for v in l.split()) for l in blocks[0].lines] == [sample_node(i) for i in range(10)]
    assert len(blocks[1].lines) == 400 and blocks[2].lines == []
    by_name = dict(zip(names, blocks))
    # Colours are written as they are held, between 0 and 1.
    colors = by_name[("*COLORS", 1)]
    assert colors.options == ["%WITH_ID", "%FLOAT_COLORS"] and colors.lines == ["3 1 0.501961 0", "4 0 0 1"]
    assert by_name[("*MATERIALS", 1)].options == [
        "%AMBIENT 0.2 0.2 0.2", "%DIFFUSE 1 0 0", "%SPECULAR 0 0 0", "%EMISSIVE 0 0 0", "%SHININESS 0", "%ALPHA 0.5"]
    description = by_name[("*DESCRIPTION", 1)]
    assert description.options == ["%BEGIN", "%END"] and description.lines == ["Sample model", "of every block"]
    first = by_name[("*ELEMENTS", 1)]
    assert first.options[:4] == ["%NODES #1", '%NAME "Sample part"', "%WITH_ID", "%PART_ID 11"]
    assert first.lines[0].split() == ["501"] + [str(100 + 3 * i) for i in range(8)]
    assert by_name[("*INDEXEDFACESET", 1)].lines == ["71 1 2 -3", "72 4 5 6 -7"]
    assert by_name[("*CROSSECTIONS", 1)].lines == ["0.500000 0.125000", "1 0 0 0 0 0 0 0 2", "0.25 -0.5"]
    geometry = by_name[("*TARVINGEOMETRY", 1)]
    assert geometry.options == ['%NAME "Sample geometry"', "%STEP 1", "%GEOMETRY_ID 10", "%INDEXEDFACESET",
                                "%ELEMENTS", "%STEP 2", '%STEPNAME "Deformed"', "%STEPTIME 0.5", "%GEOMETRY_ID 20",
                                "%ELEMENTS"]
    assert geometry.lines == ["1", "1, 2", "2, 3"]
    results = by_name[("*RESULTS", 1)]
    assert results.options == ["%WITH_ID", "%DIMENSION 1", "%PER_NODE #1"] and results.lines[1] == "103 0.25"
    assert by_name[("*RESULTS", 2)].options == ["%NO_ID", "%DIMENSION 3", "%PER_ELEMENT #2"]
    assert by_name[("*TARVINDISPLACEMENT", 1)].options == ['%NAME "Sample displacement"', "%RELATIVE", "%STEP 1"]
    # A drawing type other than 1 is written as its code.
    assert by_name[("*POSITIONRESULTS", 1)].lines == ["0 0 1 2 1 0 0", "5 0.5 1 2 1 0 -1 101"]


@pytest.mark.parametrize("name", ["binary.qmf", "compressed.qmf"])
def test_twins_read_back_equal(samples, name):
    f = qmf_layout.read_binary(read(samples, name))
    data = qmf_layout.twin(f)
    assert data[:4] == bytes.fromhex("00038768")
    back = qmf_layout.read_binary(data)
    assert back.order == ">" and back.compressed == f.compressed
    assert [qmf_layout.decode(back, b) for b in back.blocks] == [qmf_layout.decode(f, b) for b in f.blocks]
    # Text fields keep their bytes.
    assert back.block("*TARVINSTATEINFO", 1).payload[16:25] == b"Load step"
    path = os.path.join(samples, "twin-" + name)
    with open(path, "wb") as out:
        out.write(data)
    result = subprocess.run([SAMPLE, "check", path, os.path.join(samples, name),
                             os.path.join(samples, "ascii.qmf")], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr


def test_check_sees_a_difference(samples):
    f = qmf_layout.read_binary(read(samples, "binary.qmf"))
    data = bytearray(qmf_layout.twin(qmf_layout.read_binary(qmf_layout.twin(f))))
    assert bytes(data) == read(samples, "binary.qmf")
    # The high byte of z of the last node of block 2.
    block = f.block("*NODES", 2)
    data[block.section_offset + len(block.payload) - 1] ^= 0x40
    path = os.path.join(samples, "changed.qmf")
    with open(path, "wb") as out:
        out.write(data)
    result = subprocess.run([SAMPLE, "check", path], capture_output=True, text=True)
    assert result.returncode == 1
    assert "*NODES 2 differs" in result.stdout
