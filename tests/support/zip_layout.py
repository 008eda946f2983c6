# Lists the bytes of a zip archive that no record accounts for: every run
# outside the entries' local headers, data and descriptors, the central
# directory and the end records, as "gap of N zero bytes before X" or "gap of
# N bytes of data before X"; prints "accounted" when there is none. Offsets
# come from Python's zipfile. Usage: zip_layout.py ARCHIVE
import struct
import sys
import zipfile

path = sys.argv[1]
data = open(path, 'rb').read()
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
spans.append((len(data), len(data), 'the end of the file'))
gaps = []
at = 0
for start, end, name in sorted(spans):
    if start < at:
        gaps.append('%s overlaps what lies before it' % name)
    elif start > at:
        kind = 'zero bytes' if data.count(0, at, start) == start - at else 'bytes of data'
        gaps.append('gap of %d %s before %s' % (start - at, kind, name))
    at = max(at, end)
print('\n'.join(gaps) if gaps else 'accounted')
