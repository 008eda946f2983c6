"""Writes the table of hostile containers that test_zekqmfxHostileFiles.cpp
opens: each case is a copy of a container written by the library, changed the
way a careless tool or an attacker would change it, saved as <case>.qmfx in
the output folder.

Usage: hostile_files.py BASE BASE_TEXT OUTDIR [BOMB_BYTES] [CASE...]
BASE holds binary data entries, BASE_TEXT text entries; both hold database 0
with a node block, an element block and a case (with a description, a
snapshot and the texture "Steel") and the user text file "notes". The bombs
inflate to BOMB_BYTES (default 72 MiB, past the readers' limits; 1 GiB for
the measurements of the issue note). Without CASE every case is written.

Only Python's zipfile and zlib write the files: none of the library's code.
"""

import re
import struct
import sys
import warnings
import zipfile
import zlib

CHUNK = 1 << 20


def entries(path):
    with zipfile.ZipFile(path) as z:
        return [(i, z.read(i.filename)) for i in z.infolist()]


def info(name, original=None):
    zi = zipfile.ZipInfo(name, date_time=(2024, 3, 7, 12, 0, 0))
    zi.compress_type = zipfile.ZIP_DEFLATED
    if original is not None:
        zi.date_time = original.date_time
    return zi


def padded_stream(head, filler, total, tail):
    """head, then filler repeated up to total bytes in all, then tail: chunks."""
    yield head
    left = total - len(head) - len(tail)
    block = filler * (CHUNK // len(filler))
    while left > 0:
        piece = block[:left]
        left -= len(piece)
        yield piece
    yield tail


def write_case(out, source, replace=None, extra=()):
    """Copies the entries of source into out; replace maps an entry name to
    bytes, to a function giving the chunks of the new content, or to None
    (the entry is left out)."""
    replace = replace or {}
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # duplicate names are wanted here
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, allowZip64=True) as z:
            for zi, data in entries(source):
                new = replace.get(zi.filename, data)
                if new is None:
                    continue
                target = info(zi.filename, zi)
                if callable(new):
                    with z.open(target, "w", force_zip64=True) as f:
                        for chunk in new():
                            f.write(chunk)
                else:
                    z.writestr(target, new)
            for name, data in extra:
                z.writestr(info(name) if isinstance(name, str) else name, data)


def xml_bomb(data, total):
    """The document with white space before its last end tag, total bytes long."""
    cut = data.rindex(b"</")
    return lambda: padded_stream(data[:cut], b" ", total, data[cut:])


def patch_central(path, name, change):
    """change(record: bytearray, at: offset of the name's central record)."""
    raw = bytearray(open(path, "rb").read())
    at = 0
    while True:
        at = raw.index(b"PK\x01\x02", at)
        name_len = struct.unpack_from("<H", raw, at + 28)[0]
        if raw[at + 46:at + 46 + name_len] == name:
            break
        at += 4
    change(raw, at)
    open(path, "wb").write(raw)


def append_stored(path, items):
    """Appends stored entries (name, bytes) to the archive at path by hand,
    with Zip64 end records: zipfile takes a second for 70,000 of them."""
    append_entries(path, [(name, data, 0, zlib.crc32(data), len(data)) for name, data in items])


def append_entries(path, items):
    """Appends entries (name, stored bytes, method, CRC, size) by hand."""
    raw = open(path, "rb").read()
    at = raw.rindex(b"PK\x05\x06")
    count, cd_size, cd_offset = struct.unpack_from("<HII", raw, at + 10)
    out = bytearray(raw[:cd_offset])
    cd = bytearray(raw[cd_offset:cd_offset + cd_size])
    for name, data, method, crc, size in items:
        name = name.encode()
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0x800, method, 0, 0x5867, crc, len(data), size,
                           len(name), 0) + name + data
        cd += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0x800, method, 0, 0x5867, crc, len(data),
                          size, len(name), 0, 0, 0, 0, 0, offset) + name
    count += len(items)
    cd_offset = len(out)
    out += cd
    z64 = len(out)
    out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, len(cd), cd_offset)
    out += struct.pack("<IIQI", 0x07064B50, 0, z64, 1)
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, len(cd), cd_offset, 0)
    open(path, "wb").write(out)


def append_deflated_bomb(path, name, head, filler, total, tail):
    """Appends the entry head + filler repeated + tail, total bytes long (below
    4 GiB), deflated fast: the deflate stream of one chunk of filler, ended by
    a full flush, stands for every chunk (it refers to nothing before it)."""
    def piece(data, flush):
        c = zlib.compressobj(6, zlib.DEFLATED, -15)
        return c.compress(data) + c.flush(flush)
    chunk = filler * (CHUNK // len(filler))
    left = total - len(head) - len(tail)
    whole, rest = divmod(left, len(chunk))
    chunk_piece = piece(chunk, zlib.Z_FULL_FLUSH)
    stream = [piece(head, zlib.Z_FULL_FLUSH)] + [chunk_piece] * whole + [piece(chunk[:rest], zlib.Z_FULL_FLUSH),
                                                                          piece(tail, zlib.Z_FINISH)]
    crc = zlib.crc32(head)
    for _ in range(whole):
        crc = zlib.crc32(chunk, crc)
    crc = zlib.crc32(tail, zlib.crc32(chunk[:rest], crc))
    append_entries(path, [(name, b"".join(stream), 8, crc, total)])


def rename_raw(path, placeholder, raw_name):
    """Gives an entry name bytes that zipfile would not write (same length)."""
    raw = open(path, "rb").read()
    assert len(placeholder) == len(raw_name) and raw.count(placeholder) == 2
    open(path, "wb").write(raw.replace(placeholder, raw_name))


def main(argv):
    base, base_text, outdir = argv[1], argv[2], argv[3]
    bomb = int(argv[4]) if len(argv) > 4 else 72 << 20
    wanted = set(argv[5:])
    binary = dict((i.filename, d) for i, d in entries(base))
    text = dict((i.filename, d) for i, d in entries(base_text))
    db = "Database000/"

    def first(pattern):
        return next(n for n in binary if re.fullmatch(pattern, n))
    nodes = first(db + r"Nodes/Nodes\d+\.xml")[:-4]
    elements_data = first(db + r"Elements/Elements\d+-\d+\.dat")
    case_document = first(r"Case\d+/Case\.xml")

    def want(name):
        return not wanted or name in wanted

    def case(name, source, replace=None, extra=(), then=None):
        if not want(name):
            return
        path = "%s/%s.qmfx" % (outdir, name)
        write_case(path, source, replace, extra)
        if then:
            then(path)

    # Entries that inflate far beyond what the reader expects of them.
    case("main_bomb", base, {"QMF.xml": xml_bomb(binary["QMF.xml"], bomb)})
    case("database_bomb", base, {db + "Database.xml": xml_bomb(binary[db + "Database.xml"], bomb)})
    case("toc_bomb", base, {db + "Database-TOC.xml": xml_bomb(binary[db + "Database-TOC.xml"], bomb)})
    case("block_bomb", base, {nodes + ".xml": xml_bomb(binary[nodes + ".xml"], bomb)})
    case("case_bomb", base, {case_document: xml_bomb(binary[case_document], bomb)})
    case("data_bomb", base, {nodes + ".dat": lambda: padded_stream(b"", b"\0", bomb, b"")})
    case("text_data_bomb", base_text,
         {nodes + ".txt": lambda: padded_stream(text[nodes + ".txt"], b"0 0 0\n", bomb, b"")})

    # Entries of every other kind, their own content followed by filler: the
    # user text file, the case's description, snapshot and texture.
    def entry_bomb(entry, filler, terminator=b""):
        data = binary[entry]
        body = data[:len(data) - len(terminator)]
        return {entry: None}, lambda p: append_deflated_bomb(p, entry, body, filler, bomb, terminator)
    case_folder = case_document[:case_document.index("/") + 1]
    for name, entry, filler, terminator in (("user_text_bomb", "UserData/notes.txt", b" ", b"\0"),
                                            ("description_bomb", case_folder + "Description.html", b" ", b"\0"),
                                            ("snapshot_bomb", case_folder + "Snapshot.jpeg", b"\0", b""),
                                            ("texture_bomb", case_folder + "Textures/PartTexture_Steel.raw",
                                             b"\0", b"")):
        if want(name):
            drop, then = entry_bomb(entry, filler, terminator)
            case(name, base, drop, then=then)

    # An entry that holds more than its headers declare: inflating stops
    # one byte past the declared size.
    def lie_about_size(path):
        size = len(binary["QMF.xml"])

        def change(raw, at):
            struct.pack_into("<I", raw, at + 24, size)  # central uncompressed size
            local = struct.unpack_from("<I", raw, at + 42)[0]
            struct.pack_into("<I", raw, local + 22, size)
        patch_central(path, b"QMF.xml", change)
    case("main_longer_than_declared", base, {"QMF.xml": b"".join(xml_bomb(binary["QMF.xml"], 4 << 20)())},
         then=lie_about_size)

    # Names that are not UTF-8 although flagged so (a continuation byte where a
    # character must start): one in a damaged central record (the archive
    # cannot be opened), one of an entry whose CRC fails (the signature check
    # of an append reads it).
    # zipfile flags the names as UTF-8 because the placeholders are not ASCII.
    bad = info("UserData/\u00e9.txt")
    bad.extra = struct.pack("<HH", 0x9999, 16)  # an extra field running past its record
    case("bad_utf8_name_in_directory", base, extra=[(bad, b"text\0")],
         then=lambda p: rename_raw(p, "UserData/\u00e9.txt".encode(), b"UserData/\x80\xfe.txt"))

    def break_crc(name):
        def change(raw, at):
            crc = struct.unpack_from("<I", raw, at + 16)[0] ^ 0x5A5A5A5A
            struct.pack_into("<I", raw, at + 16, crc)
            local = struct.unpack_from("<I", raw, at + 42)[0]
            struct.pack_into("<I", raw, local + 14, crc)
        return lambda p: patch_central(p, name, change)
    placeholder = (db + "\u00e9.dat").encode()
    case("bad_utf8_name_with_bad_crc", base, extra=[(info(placeholder.decode()), b"data")],
         then=lambda p: (break_crc(placeholder)(p), rename_raw(p, placeholder, db.encode() + b"\xa9(.dat")))

    # One damaged entry among good ones.
    case("bad_crc_block", base, then=break_crc(elements_data.encode()))

    # Main documents that hold no root, or the wrong one.
    case("main_empty", base, {"QMF.xml": b""})
    case("main_declaration_only", base, {"QMF.xml": b'<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n'})
    case("main_other_root", base, {"QMF.xml": b"<Other/>"})

    # A database entry of the main document without its ID.
    no_id = re.sub(rb'(<Database) ID="0"', rb"\1", binary["QMF.xml"])
    case("database_without_id", base, {"QMF.xml": no_id})

    # A case document with another root.
    case("case_other_root", base, {case_document: b"<Other/>"})

    # An element with 100,000 attributes.
    main = binary["QMF.xml"]
    if want("many_attributes"):
        at = main.index(b"<QMF") + 4
        many = b"".join(b' a%d="%d"' % (i, i % 10) for i in range(100000))
        case("many_attributes", base, {"QMF.xml": main[:at] + many + main[at:]})

    # 70,000 user text files.
    if want("user_texts_70000"):
        texts = [("UserData/t%05d.txt" % i, b"text %d\0" % i) for i in range(70000)]
        case("user_texts_70000", base, then=lambda p: append_stored(p, texts))

    # Two entries of one name: the main document and a user text file.
    second_main = main.replace(b"<VendorName>", b"<VendorName>Second ")
    case("duplicate_names", base,
         extra=[("QMF.xml", second_main), ("UserData/notes.txt", b"second notes\0"),
                ("userdata/NOTES.txt", b"third notes\0")])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
