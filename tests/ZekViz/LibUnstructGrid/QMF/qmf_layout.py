"""Reader of the layout of the older block format QMF, written from the
format's description with Python's struct and bz2 only, as an independent
check of the C++ writer and reader.

It reads binary files (header, block frames, data sections stored or
bzip2-compressed, in either byte order) and ASCII files (header line, keyword
lines, data lines), decodes the blocks whose layout it knows, and writes the
twin of a binary file in the other byte order (ints and floats reversed, raw
text fields unchanged, compressed sections compressed again).

A block type's layout is one entry of LAYOUTS: the struct format of its
header fields after the two size ints (80-byte text fields as "80s", never
swapped), and how its data section decodes and swaps (from the file's
order). Layouts whose blocks the C++ writer does not write (visibility,
transformations, viewpoints) also encode, so that write_binary makes
hand-made files of them in either byte order; a layout with raw_section has
its data section uncompressed also in compressed files.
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
    def swap_payload(payload, fields, order):
        return swap_words(payload)


def words(block, order, fmt="i"):
    """The payload as a list of 4-byte ints (or floats)."""
    if len(block.payload) % 4:
        raise LayoutError("section of %d bytes is no list of words" % len(block.payload))
    return list(struct.unpack(order + "%d%s" % (len(block.payload) // 4, fmt), block.payload))


def text(raw):
    """An 80-byte text field: the text up to the first zero byte."""
    return raw.split(b"\0", 1)[0].decode("utf-8")


# Nodes per element of the element file codes (1 to 21); other codes: none.
ELEMENT_NODES = {1: 2, 2: 3, 3: 3, 4: 6, 5: 4, 6: 8, 7: 4, 8: 10, 9: 8, 10: 20, 11: 6, 12: 15, 13: 8, 14: 8,
                 15: 4, 16: 4, 17: 2, 18: 1, 19: 9, 20: 5, 21: 13}

PART_HEADER = "i80s3fiiiii"


def part_header(fields):
    node_block, name, r, g, b, with_ids, count1, count2, part_id, mapping = fields
    return {"node_block": node_block, "name": text(name), "color": (r, g, b), "with_ids": with_ids == 1,
            "part_id": part_id, "mapping": mapping}, count1, count2


class ElementLayout:
    """*ELEMENTS: part header {.., groups, group headers, ..}; per group a
    header {20, code, elements, cross sections, directions} (or {code,
    elements}), then per element [ID] and its node references."""
    header = PART_HEADER

    @staticmethod
    def decode(block, order):
        result, num_groups, group_headers = part_header(block.fields)
        w = words(block, order)
        pos = 0
        groups = []
        for _ in range(num_groups):
            if group_headers:
                size, code, count, crossections, directions = w[pos:pos + 5]
                if size != 20:
                    raise LayoutError("group header of %d bytes" % size)
                pos += 5
            else:
                code, count = w[pos:pos + 2]
                crossections = directions = -1
                pos += 2
            nodes = ELEMENT_NODES.get(code, 0)
            stride = nodes + (1 if result["with_ids"] else 0)
            values = w[pos:pos + count * stride]
            if len(values) != count * stride:
                raise LayoutError("element group passes the section")
            pos += count * stride
            elements = [values[i * stride:(i + 1) * stride] for i in range(count)]
            groups.append({"code": code, "crossections": crossections, "directions": directions,
                           "elements": elements})
        if pos * 4 != len(block.payload):
            raise LayoutError("element section of %d bytes holds %d" % (len(block.payload), pos * 4))
        result["groups"] = groups
        return result

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_words(payload)


class FaceSetLayout:
    """*INDEXEDFACESET: part header {.., polygons, references, ..}; per
    polygon [ID] and its references, the last stored negated."""
    header = PART_HEADER

    @staticmethod
    def decode(block, order):
        result, num_polygons, num_references = part_header(block.fields)
        w = words(block, order)
        pos = 0
        polygons = []
        for _ in range(num_polygons):
            polygon_id = None
            if result["with_ids"]:
                polygon_id = w[pos]
                pos += 1
            refs = []
            while True:
                v = w[pos]
                pos += 1
                refs.append(v)
                if v <= 0:
                    break
            polygons.append((polygon_id, refs))
        if sum(len(r) for _, r in polygons) != num_references or pos != len(w):
            raise LayoutError("face set counts do not match its section")
        result["polygons"] = polygons
        return result

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_words(payload)


class CrossSectionLayout:
    """*CROSSECTIONS: header {count}; per record {20, shape, parameters,
    eccentricity vectors, offsets flag}, the parameters, 9 floats with
    eccentricities, 2 with offsets."""
    header = "i"

    @staticmethod
    def decode(block, order):
        ints, floats = words(block, order), words(block, order, "f")
        pos = 0
        records = []
        for _ in range(block.fields[0]):
            size, shape, num_params, num_ecc, offsets = ints[pos:pos + 5]
            if size != 20:
                raise LayoutError("cross-section record header of %d bytes" % size)
            pos += 5
            record = {"shape": shape, "params": floats[pos:pos + num_params], "num_ecc": num_ecc}
            pos += num_params
            if num_ecc > 0:
                record["ecc"] = floats[pos:pos + 9]
                pos += 9
            if offsets == 1:
                record["offsets"] = floats[pos:pos + 2]
                pos += 2
            records.append(record)
        if pos != len(ints):
            raise LayoutError("cross-section section holds more than its records")
        return {"records": records}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_words(payload)


class DirectionLayout:
    """*DIRECTIONS: header {count}; three floats per direction."""
    header = "i"

    @staticmethod
    def decode(block, order):
        f = words(block, order, "f")
        if len(f) != 3 * block.fields[0]:
            raise LayoutError("direction section of %d floats" % len(f))
        return {"directions": [tuple(f[i:i + 3]) for i in range(0, len(f), 3)]}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_words(payload)


class ElementPropertyLayout:
    """*ELEMENTPROPERTIES: header {count, element block, 80-byte name}; the IDs."""
    header = "ii80s"

    @staticmethod
    def decode(block, order):
        count, element_block, name = block.fields
        ids = words(block, order)
        if len(ids) != count:
            raise LayoutError("%d property IDs for a count of %d" % (len(ids), count))
        return {"element_block": element_block, "name": text(name), "ids": ids}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_words(payload)


class StateInfoLayout:
    """*TARVINSTATEINFO: header {count}; records {size, 0, ID, step, 80-byte
    name, reference value, kind, group, parent} of their own size."""
    header = "i"
    record = "iiii80sfiii"

    @staticmethod
    def records(payload, order, count):
        pos = 0
        for _ in range(count):
            size = struct.unpack_from(order + "i", payload, pos)[0]
            if size < struct.calcsize(StateInfoLayout.record):
                raise LayoutError("state record of %d bytes" % size)
            yield pos, size
            pos += size
        if pos != len(payload):
            raise LayoutError("state section holds more than its records")

    @staticmethod
    def decode(block, order):
        states = []
        for pos, _ in StateInfoLayout.records(block.payload, order, block.fields[0]):
            _, zero, state_id, step, name, ref, kind, group, parent = struct.unpack_from(
                order + StateInfoLayout.record, block.payload, pos)
            states.append({"id": state_id, "step": step, "name": text(name), "ref": ref, "kind": kind,
                           "group": group, "parent": parent, "zero": zero})
        return {"states": states}

    @staticmethod
    def swap_payload(payload, fields, order):
        # Every word but the name's bytes.
        out = bytearray(payload)
        for pos, size in StateInfoLayout.records(payload, order, fields[0]):
            out[pos:pos + 16] = swap_words(payload[pos:pos + 16])
            out[pos + 96:pos + size] = swap_words(payload[pos + 96:pos + size])
        return bytes(out)


class SetLayout:
    """*SET: header {set ID, 80-byte name, item type, IDs flag, lists,
    geometry, total}; per list {12, block ID, n} and n items."""
    header = "i80siiiii"

    @staticmethod
    def decode(block, order):
        set_id, name, item_type, map_ids, num_lists, geometry, total = block.fields
        w = words(block, order)
        pos = 0
        lists = []
        for _ in range(num_lists):
            size, block_id, count = w[pos:pos + 3]
            if size != 12:
                raise LayoutError("set list header of %d bytes" % size)
            lists.append((block_id, w[pos + 3:pos + 3 + count]))
            pos += 3 + count
        if pos != len(w):
            raise LayoutError("set section holds more than its lists")
        return {"set_id": set_id, "name": text(name), "item_type": item_type, "map_ids": map_ids != 0,
                "geometry": geometry, "total": total, "lists": lists}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_words(payload)


def step_records(payload, order, count, head, ids_of):
    """The step records of a step block's section: (position, size) of each
    record head and its IDs; ids_of gives the ID count of a head."""
    size = struct.calcsize(head)
    pos = 0
    for _ in range(count):
        if pos + size > len(payload):
            raise LayoutError("step section too short")
        values = struct.unpack_from(order + head, payload, pos)
        n = ids_of(values)
        yield pos, values, list(struct.unpack_from(order + "%di" % n, payload, pos + size))
        pos += size + 4 * n
    if pos != len(payload):
        raise LayoutError("step section holds more than its steps")


def swap_steps(payload, order, count, head, ids_of):
    """Every word of the step records but their 80-byte names (at 4)."""
    out = bytearray(swap_words(payload))
    for pos, _, _ in step_records(payload, order, count, head, ids_of):
        out[pos + 4:pos + 84] = payload[pos + 4:pos + 84]
    return bytes(out)


class GeometryStepLayout:
    """*TARVINGEOMETRY: header {80-byte name, steps, state-IDs flag,
    geometry-IDs flag}; per step {number, 80-byte name, time, element
    blocks e, face sets f, 0, -1, state ID, geometry ID}, e + f IDs."""
    header = "80siii"
    head = "i80sfiiiiii"

    @staticmethod
    def ids(values):
        return values[3] + values[4]

    @staticmethod
    def decode(block, order):
        name, count, with_states, with_geo = block.fields
        if (with_states, with_geo) != (1, 1):
            raise LayoutError("geometry step header without both ID flags")
        steps = []
        for _, v, ids in step_records(block.payload, order, count, GeometryStepLayout.head, GeometryStepLayout.ids):
            number, step_name, time, n_elements, _, zero, minus_one, state, geometry = v
            steps.append({"number": number, "name": text(step_name), "time": time, "state": state,
                          "geometry": geometry, "reserved": (zero, minus_one), "elements": ids[:n_elements],
                          "face_sets": ids[n_elements:]})
        return {"name": text(name), "steps": steps}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_steps(payload, order, fields[1], GeometryStepLayout.head, GeometryStepLayout.ids)


class ResultLayout:
    """*RESULTS: header {dimension, map-to block, mapping, with IDs, count};
    per result [int ID], one float (dimension 1) or three."""
    header = "iiiii"

    @staticmethod
    def decode(block, order):
        dimension, map_to, mapping, with_ids, count = block.fields
        fmt = ("i" if with_ids == 1 else "") + ("f" if dimension == 1 else "fff")
        size = struct.calcsize(fmt)
        if len(block.payload) != count * size:
            raise LayoutError("result section of %d bytes for %d results" % (len(block.payload), count))
        values = [struct.unpack_from(order + fmt, block.payload, i * size) for i in range(count)]
        return {"dimension": dimension, "map_to": map_to, "mapping": mapping, "with_ids": with_ids == 1,
                "values": values}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_words(payload)


class ResultStepLayout:
    """*TARVINSCALAR, *TARVINVECTOR: header {80-byte name, steps, result ID,
    section ID, state-IDs flag}; per step {number, 80-byte name, time, n,
    state ID} and n result block IDs."""
    header = "80siiii"
    head = "i80sfii"

    @staticmethod
    def ids(values):
        return values[3]

    @staticmethod
    def steps(block, order, count):
        return [{"number": v[0], "name": text(v[1]), "time": v[2], "state": v[4], "results": ids}
                for _, v, ids in step_records(block.payload, order, count, ResultStepLayout.head, ResultStepLayout.ids)]

    @staticmethod
    def decode(block, order):
        name, count, result_id, section_id, with_states = block.fields
        if with_states != 1:
            raise LayoutError("result step header without the state-IDs flag")
        return {"name": text(name), "result_id": result_id, "section_id": section_id,
                "steps": ResultStepLayout.steps(block, order, count)}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_steps(payload, order, fields[1], ResultStepLayout.head, ResultStepLayout.ids)


class DisplacementStepLayout:
    """*TARVINDISPLACEMENT: header {80-byte name, steps, result ID, state-IDs
    flag, default scale factor, relative}; steps as *TARVINSCALAR."""
    header = "80siiifi"

    @staticmethod
    def decode(block, order):
        name, count, result_id, with_states, scale, relative = block.fields
        if with_states != 1:
            raise LayoutError("displacement step header without the state-IDs flag")
        return {"name": text(name), "result_id": result_id, "scale": scale, "relative": relative != 0,
                "steps": ResultStepLayout.steps(block, order, count)}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_steps(payload, order, fields[1], ResultStepLayout.head, ResultStepLayout.ids)


class PositionResultLayout:
    """*POSITIONRESULTS: header {dimension, map-to kind, map-to block,
    mapping, global positions, global results, count, r, g, b, scaling};
    per result [int ID], x, y, z, then a float or three floats and an int type."""
    header = "iiiiiiiiiif"

    @staticmethod
    def decode(block, order):
        dimension, kind, block_id, mapping, positions, results, count, r, g, b, scaling = block.fields
        fmt = ("i" if mapping in (1, 2) else "") + "fff" + ("f" if dimension == 1 else "fffi")
        size = struct.calcsize(fmt)
        if len(block.payload) != count * size:
            raise LayoutError("position result section of %d bytes for %d results" % (len(block.payload), count))
        return {"dimension": dimension, "kind": kind, "block": block_id, "mapping": mapping,
                "global": (positions, results), "color": (r, g, b), "scaling": scaling,
                "results": [struct.unpack_from(order + fmt, block.payload, i * size) for i in range(count)]}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_words(payload)


def c80(name):
    """An 80-byte text field."""
    raw = name.encode("utf-8")
    if len(raw) > 79:
        raise LayoutError("name of %d bytes" % len(raw))
    return raw.ljust(80, b"\0")


class VisibilityLayout:
    """*TARVINVISIBILITY: header {80-byte name, default visible, steps}; per
    step {number, 80-byte name, time, n} and n result block IDs."""
    header = "80sii"
    head = "i80sfi"

    @staticmethod
    def ids(values):
        return values[3]

    @staticmethod
    def decode(block, order):
        name, visible, count = block.fields
        steps = [{"number": v[0], "name": text(v[1]), "time": v[2], "ids": ids}
                 for _, v, ids in step_records(block.payload, order, count, VisibilityLayout.head, VisibilityLayout.ids)]
        return {"name": text(name), "default_visible": visible != 0, "steps": steps}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_steps(payload, order, fields[2], VisibilityLayout.head, VisibilityLayout.ids)

    @staticmethod
    def encode(d, order):
        payload = b"".join(struct.pack(order + VisibilityLayout.head, s["number"], c80(s["name"]), s["time"],
                                       len(s["ids"])) + struct.pack(order + "%di" % len(s["ids"]), *s["ids"])
                           for s in d["steps"])
        return (c80(d["name"]), 1 if d["default_visible"] else 0, len(d["steps"])), payload


class TransformationLayout:
    """*TRANSFORMATIONS: header {80-byte name, with IDs, steps}; per step
    {number, 80-byte name, time, e, f}, then e element and f face-set
    transformations, each [block ID] and 12 floats (rows 0 to 3, columns 0
    to 2). The section is never compressed."""
    header = "80sii"
    head = "i80sfii"
    raw_section = True

    @staticmethod
    def steps(payload, order, fields):
        """(position, head values, [(position, ID, 12 floats)]) per step."""
        _, with_ids, count = fields
        size = struct.calcsize(TransformationLayout.head)
        matrix = ("i" if with_ids else "") + "12f"
        msize = struct.calcsize(matrix)
        pos = 0
        for _ in range(count):
            if pos + size > len(payload):
                raise LayoutError("transformation section too short")
            values = struct.unpack_from(order + TransformationLayout.head, payload, pos)
            start = pos
            pos += size
            matrices = []
            for _ in range(values[3] + values[4]):
                if pos + msize > len(payload):
                    raise LayoutError("transformation section too short")
                m = struct.unpack_from(order + matrix, payload, pos)
                matrices.append((pos, m[0] if with_ids else 0, list(m[-12:])))
                pos += msize
            yield start, values, matrices
        if pos != len(payload):
            raise LayoutError("transformation section holds more than its steps")

    @staticmethod
    def decode(block, order):
        name, with_ids, _ = block.fields
        steps = []
        for _, v, matrices in TransformationLayout.steps(block.payload, order, block.fields):
            pairs = [(block_id, values) for _, block_id, values in matrices]
            steps.append({"number": v[0], "name": text(v[1]), "time": v[2], "elements": pairs[:v[3]],
                          "face_sets": pairs[v[3]:]})
        return {"name": text(name), "with_ids": with_ids != 0, "steps": steps}

    @staticmethod
    def swap_payload(payload, fields, order):
        out = bytearray(swap_words(payload))
        for pos, _, _ in TransformationLayout.steps(payload, order, fields):
            out[pos + 4:pos + 84] = payload[pos + 4:pos + 84]
        return bytes(out)

    @staticmethod
    def encode(d, order):
        matrix = order + ("i" if d["with_ids"] else "") + "12f"
        parts = []
        for s in d["steps"]:
            parts.append(struct.pack(order + TransformationLayout.head, s["number"], c80(s["name"]), s["time"],
                                     len(s["elements"]), len(s["face_sets"])))
            for block_id, values in s["elements"] + s["face_sets"]:
                parts.append(struct.pack(matrix, *(([block_id] if d["with_ids"] else []) + list(values))))
        return (c80(d["name"]), 1 if d["with_ids"] else 0, len(d["steps"])), b"".join(parts)


class ViewpointLayout:
    """*VIEWPOINTS: header {80-byte name, steps}; 124 bytes a step {number,
    80-byte name, time, eye point, view reference point, view-up vector}.
    The section is never compressed."""
    header = "80si"
    step = "i80sf9f"
    raw_section = True

    @staticmethod
    def decode(block, order):
        name, count = block.fields
        size = struct.calcsize(ViewpointLayout.step)
        if len(block.payload) != count * size:
            raise LayoutError("viewpoint section of %d bytes for %d steps" % (len(block.payload), count))
        steps = []
        for i in range(count):
            v = struct.unpack_from(order + ViewpointLayout.step, block.payload, i * size)
            steps.append({"number": v[0], "name": text(v[1]), "time": v[2], "eye": v[3:6], "vrp": v[6:9],
                          "vup": v[9:12]})
        return {"name": text(name), "steps": steps}

    @staticmethod
    def swap_payload(payload, fields, order):
        return swap_steps(payload, order, fields[1], "i80sf9f", lambda v: 0)

    @staticmethod
    def encode(d, order):
        payload = b"".join(struct.pack(order + ViewpointLayout.step, s["number"], c80(s["name"]), s["time"],
                                       *(tuple(s["eye"]) + tuple(s["vrp"]) + tuple(s["vup"])))
                           for s in d["steps"])
        return (c80(d["name"]), len(d["steps"])), payload


# Property value layouts by file type code: struct format and whether it is
# a single value; 6 (a UTF-8 text with its zero), 9 and -1 (no bytes) apart.
PROPERTY_VALUES = {1: ("i", True), 2: ("f", True), 3: ("i", True), 4: ("3f", False), 5: ("16f", False),
                   7: ("3i", False), 8: ("2i", False), 10: ("4f", False), 11: ("6i", False)}


class PropertiesLayout:
    """*PROPERTIES, *PROPERTIES_NEW: header {class type, values, context
    size}; the int 1, the context ints, then per value a record {16, size,
    property ID, code} and the value's bytes."""
    header = "iii"

    @staticmethod
    def records(payload, order, fields):
        """(position of the value bytes, size, ID, code) per record."""
        _, count, context_size = fields
        pos = context_size
        for _ in range(count):
            size, value_size, prop_id, code = struct.unpack_from(order + "4i", payload, pos)
            if size != 16:
                raise LayoutError("property record header of %d bytes" % size)
            pos += 16
            nbytes = 0 if code in (9, -1) else value_size
            if code not in PROPERTY_VALUES and code not in (6, 9, -1):
                raise LayoutError("property type code %d" % code)
            yield pos, value_size, prop_id, code
            pos += nbytes
        if pos != len(payload):
            raise LayoutError("property section holds more than its records")

    @staticmethod
    def decode(block, order):
        class_type, _, context_size = block.fields
        w = struct.unpack_from(order + "%di" % (context_size // 4), block.payload)
        if w[0] != 1:
            raise LayoutError("%d contexts" % w[0])
        values = []
        for pos, size, prop_id, code in PropertiesLayout.records(block.payload, order, block.fields):
            if code == 6:
                raw = block.payload[pos:pos + size]
                if not raw.endswith(b"\0"):
                    raise LayoutError("property text without its zero")
                value = raw[:-1].decode("utf-8")
            elif code in (9, -1):
                value = None
            else:
                fmt, single = PROPERTY_VALUES[code]
                if struct.calcsize(fmt) != size:
                    raise LayoutError("property value of %d bytes for code %d" % (size, code))
                value = struct.unpack_from(order + fmt, block.payload, pos)
                value = value[0] if single else value
            values.append((prop_id, code, value))
        return {"class_type": class_type, "context": list(w[1:]), "values": values}

    @staticmethod
    def swap_payload(payload, fields, order):
        out = bytearray(swap_words(payload[:fields[2]]))
        pos = fields[2]
        for start, size, _, code in PropertiesLayout.records(payload, order, fields):
            value = payload[start:start + (0 if code in (9, -1) else size)]
            out += swap_words(payload[pos:start]) + (value if code == 6 else swap_words(value))
            pos = start + len(value)
        return bytes(out)


LAYOUTS = {
    binary_id("*NODES"): NodeLayout,
    binary_id("*ELEMENTS"): ElementLayout,
    binary_id("*INDEXEDFACESET"): FaceSetLayout,
    binary_id("*CROSSECTIONS"): CrossSectionLayout,
    binary_id("*DIRECTIONS"): DirectionLayout,
    binary_id("*ELEMENTPROPERTIES"): ElementPropertyLayout,
    binary_id("*TARVINSTATEINFO"): StateInfoLayout,
    binary_id("*SET"): SetLayout,
    binary_id("*TARVINGEOMETRY"): GeometryStepLayout,
    binary_id("*RESULTS"): ResultLayout,
    binary_id("*TARVINSCALAR"): ResultStepLayout,
    binary_id("*TARVINVECTOR"): ResultStepLayout,
    binary_id("*TARVINDISPLACEMENT"): DisplacementStepLayout,
    binary_id("*POSITIONRESULTS"): PositionResultLayout,
    binary_id("*TARVINVISIBILITY"): VisibilityLayout,
    binary_id("*TRANSFORMATIONS"): TransformationLayout,
    binary_id("*VIEWPOINTS"): ViewpointLayout,
    binary_id("*PROPERTIES"): PropertiesLayout,
    binary_id("*PROPERTIES_NEW"): PropertiesLayout,
}


def raw_section(binary_id):
    """Whether the block's section is uncompressed also in compressed files."""
    return getattr(LAYOUTS.get(binary_id), "raw_section", False)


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
        self.section_offset = 0   # where it starts in the file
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
        b.section_offset = start
        b.section = data[start:start + b.data_size]
        if len(b.section) != b.data_size:
            raise LayoutError("section passes the end of the file")
        b.payload = b.section
        if f.compressed and not raw_section(b.binary_id):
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
        payload = layout.swap_payload(b.payload, b.fields, src)
        stored = b.uncompressed is not None and b.uncompressed < 0
        out.append(frame(b.binary_id, b.block_id, struct.pack(dst + layout.header, *b.fields) +
                         swap_words(b.header_rest), section(b.binary_id, payload, dst, f.compressed, stored), dst))
    return b"".join(out)


def section(binary_id, payload, order, compressed, stored):
    """A data section as stored: in a compressed file with its uncompressed
    size first (-1 when stored as it is), unless the layout keeps it raw."""
    if not compressed or raw_section(binary_id):
        return payload
    if stored:
        return struct.pack(order + "i", STORED) + payload
    return struct.pack(order + "i", len(payload)) + bz2.compress(payload, 9)


def frame(binary_id, block_id, header, data, order):
    """A block: its binary ID, ID, header sizes and fields, section, end marker."""
    return (struct.pack(order + "4i", binary_id, block_id, 8 + len(header), len(data)) + header + data +
            struct.pack(order + "i", END_MARKER))


def write_binary(blocks, order="<", compressed=False):
    """A binary file of (keyword, block ID, decoded form) blocks, each encoded
    by its layout; sections up to MAX_STORED bytes are stored as they are in
    a compressed file, as the C++ writer does."""
    out = [struct.pack(order + "4i", *(MAGIC + (2 if compressed else 1,)))]
    if compressed:
        out.append(struct.pack(order + "2i", 4, 1))
    for keyword, block_id, d in blocks:
        layout = LAYOUTS[binary_id(keyword)]
        fields, payload = layout.encode(d, order)
        data = section(binary_id(keyword), payload, order, compressed, len(payload) <= MAX_STORED)
        out.append(frame(binary_id(keyword), block_id, struct.pack(order + layout.header, *fields), data, order))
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
