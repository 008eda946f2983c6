# Reads a zip archive as a streaming reader does (jar, bsdtar reading a pipe):
# from its first byte, one local header after another, never looking at the
# central directory. Data descriptors are honoured: an entry whose sizes follow
# its data is decoded to its end (deflate, bzip2, LZMA) or, stored, ends at the
# first descriptor that matches what came before it. Every entry's data are
# decoded and checked against its CRC and size. The walk ends at the central
# directory; anything else where a local header should be (a gap of zeros, say)
# is an error.
#
# Usage: zip_stream.py ARCHIVE ("-": standard input). Prints the names in file
# order, one a line; on an error prints "error: ..." and exits with 1.
import bz2
import lzma
import struct
import sys
import zlib

LOCAL, DESCRIPTOR = b'PK\x03\x04', b'PK\x07\x08'
ENDS = (b'PK\x01\x02', b'PK\x05\x06', b'PK\x06\x06')  # directory, end records


class Stream:
    """A binary file read forwards only, with bytes read too far given back."""

    def __init__(self, file):
        self.file, self.back, self.offset = file, b'', 0

    def read(self, n):
        data = self.back[:n]
        self.back = self.back[n:]
        if len(data) < n:
            data += self.file.read(n - len(data))
        self.offset += len(data)
        return data

    def exactly(self, n, what):
        data = self.read(n)
        if len(data) != n:
            raise ValueError('%s cut off at offset %d' % (what, self.offset))
        return data

    def unread(self, data):
        self.back = data + self.back
        self.offset -= len(data)


def lzma_decoder(head):
    # The zip form: version (2 bytes), size of the properties (2), properties.
    size = struct.unpack('<H', head[2:4])[0]
    filters = [lzma._decode_filter_properties(lzma.FILTER_LZMA1, head[4:4 + size])]
    return lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=filters), head[4 + size:]


def decode_to_end(stream, method, name):
    """Decodes a compressed entry of unknown size; leaves the stream behind it."""
    if method == 8:
        decoder, data = zlib.decompressobj(-15), b''
    elif method == 12:
        decoder, data = bz2.BZ2Decompressor(), b''
    elif method == 14:
        decoder, data = lzma_decoder(stream.exactly(9, name))
        data = decoder.decompress(data)
    else:
        raise ValueError('%s: method %d is not decoded here' % (name, method))
    while not decoder.eof:
        chunk = stream.read(65536)
        if not chunk:
            raise ValueError('%s: data cut off' % name)
        data += decoder.decompress(chunk)
    stream.unread(decoder.unused_data)
    return data


def decode(raw, method, name):
    if method == 0:
        return raw
    if method == 8:
        return zlib.decompress(raw, -15)
    if method == 12:
        return bz2.decompress(raw)
    if method == 14:
        decoder, rest = lzma_decoder(raw)
        return decoder.decompress(rest)
    raise ValueError('%s: method %d is not decoded here' % (name, method))


def stored_to_descriptor(stream, name):
    """The data of a stored entry whose sizes follow it: the bytes up to the
    first descriptor signature whose CRC matches them."""
    data = b''
    while True:
        chunk = stream.read(65536)
        if not chunk:
            raise ValueError('%s: no data descriptor' % name)
        data += chunk
        at = data.find(DESCRIPTOR)
        while 0 <= at <= len(data) - 8:
            if zlib.crc32(data[:at]) == struct.unpack('<I', data[at + 4:at + 8])[0]:
                stream.unread(data[at:])
                return data[:at]
            at = data.find(DESCRIPTOR, at + 1)


def entries(file):
    """(name, data) of every entry, in file order; raises ValueError."""
    stream = Stream(file)
    while True:
        at = stream.offset
        sig = stream.read(4)
        if sig in ENDS:
            return
        if sig != LOCAL:
            raise ValueError('no local header at offset %d (found %r)' % (at, sig))
        (_, flags, method, _, _, crc, compr, size, name_len,
         extra_len) = struct.unpack('<HHHHHIIIHH', stream.exactly(26, 'local header'))
        name = stream.exactly(name_len, 'name').decode('utf-8' if flags & 0x800 else 'cp437')
        extra = stream.exactly(extra_len, 'extra field of ' + name)
        if flags & 1:
            raise ValueError('%s: encrypted, not checked here' % name)
        zip64 = False
        while len(extra) >= 4:
            tag, length = struct.unpack('<HH', extra[:4])
            if tag == 1 and length >= 16 and 0xFFFFFFFF in (size, compr):
                size, compr = struct.unpack('<QQ', extra[4:20])
                zip64 = True
            extra = extra[4 + length:]
        if flags & 8 and method == 0 and compr == 0 and size == 0:
            data = stored_to_descriptor(stream, name)
        elif flags & 8 and compr == 0:
            data = decode_to_end(stream, method, name)
        else:
            data = decode(stream.exactly(compr, 'data of ' + name), method, name)
        if flags & 8:
            head = stream.exactly(4, 'data descriptor of ' + name)
            if head != DESCRIPTOR:
                stream.unread(head)  # a descriptor without its signature
            form = '<IQQ' if zip64 else '<III'
            crc, _, size = struct.unpack(form, stream.exactly(struct.calcsize(form), 'data descriptor of ' + name))
        if zlib.crc32(data) != crc or len(data) != size:
            raise ValueError('%s: %d bytes of CRC %08x, not %d bytes of CRC %08x'
                             % (name, len(data), zlib.crc32(data), size, crc))
        yield name, data


def main(path):
    try:
        with (open(path, 'rb') if path != '-' else sys.stdin.buffer) as file:
            for name, _ in entries(file):
                print(name)
    except (ValueError, zlib.error, OSError, EOFError, lzma.LZMAError) as e:
        print('error: %s' % e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
