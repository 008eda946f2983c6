# Lists the bytes of a zip archive that no record accounts for: every run
# outside the entries' local headers, data and descriptors, the central
# directory and the end records, as "gap of N bytes of free space before X"
# (filler records that no directory lists: stored, named ".zipkit-free" or a
# start of it, their data zeros with the CRC of zeros), "gap of N zero bytes
# before X" or "gap of N bytes of data before X"; prints "accounted" when
# there is none. Offsets come from Python's zipfile. Usage: zip_layout.py ARCHIVE
#
# zip_layout.py --live reads archive paths from standard input, one a line,
# and answers each with a line "LIVE SIZE TEST": the bytes the records take
# (live bytes), the file's size, and what zipfile's testzip says ("ok", the
# first bad entry, or "error:" and why the archive does not open; "-" when
# not asked for by a line "test PATH"), so that a test can ask after every
# change from one process.
import struct
import sys
import zipfile
import zlib

FILLER_NAME = b'.zipkit-free'


def fillers_end(data, at, stop):
    """The end of the filler records from at on (at itself when none is there)."""
    while stop - at >= 31:
        sig, _, flags, method, _, _, crc, csize, usize, name_len, extra_len = struct.unpack(
            '<IHHHHHIIIHH', data[at:at + 30])
        name = data[at + 30:at + 30 + name_len]
        end = at + 30 + name_len + csize
        if (sig != 0x04034b50 or flags or method or csize != usize or extra_len or not name
                or not FILLER_NAME.startswith(name) or end > stop):
            break
        body = data[at + 30 + name_len:end]
        if body.count(0) != len(body) or zlib.crc32(body) != crc:
            break
        at = end
    return at


def records(path, data):
    """(start, end, what) of every record of the archive, in file order."""
    archive = zipfile.ZipFile(path)
    spans = []
    for info in archive.infolist():
        at = info.header_offset
        assert data[at:at + 4] == b'PK\x03\x04', info.filename
        name_len, extra_len = struct.unpack('<HH', data[at + 26:at + 30])
        end = at + 30 + name_len + extra_len + info.compress_size
        if info.flag_bits & 8:
            end += 16 if data[end:end + 4] == b'PK\x07\x08' else 12
        spans.append((at, end, info.filename))
    eocd = data.rfind(b'PK\x05\x06')
    cd_size, comment_len = struct.unpack('<12xI4xH', data[eocd:eocd + 22])
    cd_end = archive.start_dir + cd_size
    if data[cd_end:cd_end + 4] == b'PK\x06\x06':
        cd_end += 56 + 20  # Zip64 end record and locator
    spans.append((archive.start_dir, cd_end, 'the directory end'))
    spans.append((eocd, eocd + 22 + comment_len, 'the end record'))
    return archive, sorted(spans)


def layout(path):
    data = open(path, 'rb').read()
    _, spans = records(path, data)
    spans.append((len(data), len(data), 'the end of the file'))
    gaps = []
    at = 0
    for start, end, name in spans:
        if start < at:
            gaps.append('%s overlaps what lies before it' % name)
        elif start > at:
            if fillers_end(data, at, start) == start:
                kind = 'bytes of free space'
            elif data.count(0, at, start) == start - at:
                kind = 'zero bytes'
            else:
                kind = 'bytes of data'
            gaps.append('gap of %d %s before %s' % (start - at, kind, name))
        at = max(at, end)
    return '\n'.join(gaps) if gaps else 'accounted'


def live(path, test):
    data = open(path, 'rb').read()
    try:
        archive, spans = records(path, data)
        bad = archive.testzip() if test else '-'
    except Exception as e:  # any failure to read is the answer
        return '0 %d error:%s' % (len(data), str(e).replace('\n', ' '))
    taken, at = 0, 0
    for start, end, _ in spans:
        taken += max(end, at) - max(start, at)
        at = max(at, end)
    return '%d %d %s' % (taken, len(data), 'ok' if bad is None else bad)


if sys.argv[1] == '--live':
    for line in sys.stdin:
        line = line.rstrip('\n')
        test = line.startswith('test ')
        print(live(line[5:] if test else line, test), flush=True)
else:
    print(layout(sys.argv[1]))
