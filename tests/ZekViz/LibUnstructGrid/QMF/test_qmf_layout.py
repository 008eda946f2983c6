"""The sample files of the older block format checked by the independent
layout reader, and their other-byte-order twins read back by the C++ reader.
QMF_SAMPLE names the sample program."""

import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qmf_layout  # noqa: E402

SAMPLE = os.environ.get("QMF_SAMPLE")


def sample_node(i):
    """The sample's node i: ID, x, y, z."""
    return (100 + 3 * i, 0.5 * i, -0.25 * i, 1000.0 + i)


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


def test_binary_headers(samples):
    assert read(samples, "binary.qmf")[:16].hex(" ") == "68 87 03 00 99 8b fd ff 87 d5 03 00 01 00 00 00"
    assert read(samples, "compressed.qmf")[:24].hex(" ") == (
        "68 87 03 00 99 8b fd ff 87 d5 03 00 02 00 00 00 04 00 00 00 01 00 00 00")


@pytest.mark.parametrize("name", ["binary.qmf", "compressed.qmf"])
def test_node_blocks(samples, name):
    f = qmf_layout.read_binary(read(samples, name))
    assert f.order == "<"
    assert [(b.keyword, b.block_id) for b in f.blocks] == [("*NODES", 1), ("*NODES", 2), ("*NODES", 3)]
    with_ids, without, empty = f.blocks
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


def test_ascii_file(samples):
    text = read(samples, "ascii.qmf").decode("utf-8")
    assert text.startswith("*QMF-1.00\n\n*NODES 1\n%WITH_ID\n100 0 -0 1000\n")
    version, blocks = qmf_layout.read_ascii(text)
    assert version == 1
    assert [(b.keyword, b.block_id, b.options) for b in blocks] == [
        ("*NODES", 1, ["%WITH_ID"]), ("*NODES", 2, []), ("*NODES", 3, [])]
    assert [tuple(float(v) for v in l.split()) for l in blocks[0].lines] == [sample_node(i) for i in range(10)]
    assert len(blocks[1].lines) == 400 and blocks[2].lines == []


@pytest.mark.parametrize("name", ["binary.qmf", "compressed.qmf"])
def test_twins_read_back_equal(samples, name):
    f = qmf_layout.read_binary(read(samples, name))
    data = qmf_layout.twin(f)
    assert data[:4] == bytes.fromhex("00038768")
    back = qmf_layout.read_binary(data)
    assert back.order == ">" and back.compressed == f.compressed
    assert [qmf_layout.decode(back, b) for b in back.blocks] == [qmf_layout.decode(f, b) for b in f.blocks]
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
    data[-34] ^= 0x40  # z of the last node of block 2 (block 3 takes the last 28 bytes)
    path = os.path.join(samples, "changed.qmf")
    with open(path, "wb") as out:
        out.write(data)
    result = subprocess.run([SAMPLE, "check", path], capture_output=True, text=True)
    assert result.returncode == 1
    assert "*NODES 2 differs" in result.stdout
