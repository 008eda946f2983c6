"""The example program and its Python twin write the same model: their files
hold the same entries, in the same order, with the same bytes; XML entries are
compared as parsed documents without the export date and time."""

import os
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

import pytest

import zek

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON_EXAMPLE = os.path.normpath(os.path.join(HERE, "..", "..", "..", "examples", "qmfx_write_read.py"))
PACKAGE = os.path.dirname(os.path.abspath(zek.__file__))
# The build folder holds python/zek and examples/.
BUILD = os.path.dirname(os.path.dirname(PACKAGE))
CPP_EXAMPLE = os.environ.get("QMFX_EXAMPLE_PROGRAM", os.path.join(BUILD, "examples", "qmfx_write_read"))
FILES = ["bracket.qmfx", "bracket_text.qmfx"]
EXPORT_STAMPS = {"ExportDate", "ExportTime"}


def run(command, folder):
    os.makedirs(folder)
    # The twin imports the same zek package as this test.
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join([os.path.dirname(PACKAGE)] + env.get("PYTHONPATH", "").split(os.pathsep))
    proc = subprocess.run(command + ["bracket.qmfx"], cwd=folder, capture_output=True, text=True, env=env,
                          timeout=120)
    assert proc.returncode == 0, proc.stdout + proc.stderr
    return proc.stdout


@pytest.fixture(scope="module")
def outputs(tmp_path_factory):
    """(C++ folder, C++ listing, Python folder, Python listing)."""
    assert os.access(CPP_EXAMPLE, os.X_OK), "example program not built: " + CPP_EXAMPLE
    work = tmp_path_factory.mktemp("end_to_end")
    cpp, py = str(work / "cpp"), str(work / "py")
    return cpp, run([CPP_EXAMPLE], cpp), py, run([sys.executable, PYTHON_EXAMPLE], py)


def local_name(tag):
    return tag.rsplit("}", 1)[-1]


def parsed(data):
    """The document as text, with the export stamps emptied; also the stamps found."""
    root = ET.fromstring(data)
    stamps = set()
    for element in root.iter():
        if local_name(element.tag) in EXPORT_STAMPS:
            stamps.add(local_name(element.tag))
            element.text = ""
    return ET.tostring(root, encoding="unicode"), stamps


def entries(path):
    with zipfile.ZipFile(path) as archive:
        assert archive.testzip() is None
        return [(info.filename, archive.read(info)) for info in archive.infolist()]


@pytest.mark.parametrize("name", FILES)
def test_both_programs_write_the_same_file(outputs, name):
    cpp_folder, _, py_folder, _ = outputs
    cpp, py = entries(os.path.join(cpp_folder, name)), entries(os.path.join(py_folder, name))
    assert [n for n, _ in py] == [n for n, _ in cpp]
    names = {n for n, _ in cpp}
    # The whole road: results, transformation, set, case and user text are there.
    for expected in ["Database000/Results/Results0004.xml", "Database000/ResultValues/ResultValues0042.xml",
                     "Database000/TransformationResults/TransformationResults0001.xml",
                     "Database000/Set/Set0001.xml", "Case1/Case.xml", "Case1/Snapshot.jpeg",
                     "Case1/QMFxProperties.xml", "Case1/Textures/PartTexture_Steel.raw", "UserData/notes.txt"]:
        assert expected in names

    differing = []
    for (entry, cpp_data), (_, py_data) in zip(cpp, py):
        if entry.lower().endswith(".xml"):
            cpp_doc, cpp_stamps = parsed(cpp_data)
            py_doc, py_stamps = parsed(py_data)
            if entry == "QMF.xml":
                assert cpp_stamps == py_stamps == EXPORT_STAMPS
            same = cpp_doc == py_doc
        else:
            same = cpp_data == py_data
        if not same:
            differing.append(entry)
    assert not differing, "entries that differ: %s" % ", ".join(differing)


def test_signature_is_written_and_equal(outputs):
    cpp_folder, _, py_folder, _ = outputs
    signatures = []
    for folder in (cpp_folder, py_folder):
        with zipfile.ZipFile(os.path.join(folder, "bracket.qmfx")) as archive:
            root = ET.fromstring(archive.read("QMF.xml"))
        signatures += [e.text for e in root.iter() if local_name(e.tag) == "DigitalSignature"]
    assert len(signatures) == 2 and signatures[0] and signatures[0] == signatures[1]


def test_both_listings_agree_on_what_was_read_back(outputs):
    _, cpp_listing, _, py_listing = outputs
    # The Python twin lists blocks by type and id only: the C++ listing without the
    # contents of its blocks.
    cpp_lines = [line for line in cpp_listing.splitlines() if not line.startswith("      ")]
    assert py_listing.splitlines() == cpp_lines
    assert py_listing.count("    set block 1\n") == 2
    assert py_listing.count('    image "Steel" 8 x 8\n') == 2
    assert py_listing.count('  user text file "notes": 59 bytes, first line "Bracket clamped at z = 0."\n') == 2
