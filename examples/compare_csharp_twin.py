"""Compares what the C# twin of the example wrote with what the C++ example wrote.
The twin writes the same model but for the set, so:

- its own listing is the C++ example's but for the set's lines;
- the C++ example's --list mode and the Python twin's --list mode list each file it
  wrote identically, and as the C++ example's file but for those lines;
- its files hold the C++ example's entries in the same order with the same bytes,
  but for the set's entries; the table of contents lacks the
  set, and the main documents differ in the export time and the signature only.

Usage: compare_csharp_twin.py CS_FOLDER CPP_FOLDER CPP_EXAMPLE PYTHON PYTHON_EXAMPLE
"""

import os
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

FILES = ["bracket.qmfx", "bracket_text.qmfx"]
STAMPS = {"ExportDate", "ExportTime", "DigitalSignature"}


def without_set(lines):
    """A listing of the C++ example's file as the twin's file lists: no set block (its
    header and contents), no set counted."""
    out, in_set = [], False
    for line in lines:
        if line.startswith("    set block"):
            in_set = True
            continue
        if in_set and line.startswith("      "):
            continue
        in_set = False
        out.append(line[:-len(", 1 set")] + ", 0 set" if line.startswith("  database ") and line.endswith(", 1 set")
                   else line)
    return out


def listing(command, folder, name):
    proc = subprocess.run(command + ["--list", name], cwd=folder, capture_output=True, text=True, timeout=120)
    if proc.returncode != 0:
        sys.exit("%s --list %s failed:\n%s%s" % (command, name, proc.stdout, proc.stderr))
    return proc.stdout.splitlines()


def local_name(tag):
    return tag.rsplit("}", 1)[-1]


def document(data, drop=()):
    """An XML entry as text: the export stamps emptied, elements named in drop removed,
    the white space between elements left out."""
    root = ET.fromstring(data)
    for parent in root.iter():
        for child in list(parent):
            if local_name(child.tag) in drop:
                parent.remove(child)
        if local_name(parent.tag) in STAMPS:
            parent.text = ""
        parent.text = (parent.text or "").strip()
        parent.tail = None
    return ET.tostring(root, encoding="unicode")


def is_left_out(name):
    return "/Set/" in name


def compare_files(cs_path, cpp_path):
    with zipfile.ZipFile(cs_path) as cs, zipfile.ZipFile(cpp_path) as cpp:
        cs_names = [i.filename for i in cs.infolist()]
        cpp_names = [i.filename for i in cpp.infolist() if not is_left_out(i.filename)]
        if cs_names != cpp_names:
            return ["entries: %s against %s" % (cs_names, cpp_names)]
        differing = []
        for name in cs_names:
            a, b = cs.read(name), cpp.read(name)
            if name == "QMF.xml" or name.endswith("Database-TOC.xml"):
                same = document(a) == document(b, drop={"Set"})
            else:
                same = a == b
            if not same:
                differing.append(name)
        return differing


def main(cs_folder, cpp_folder, cpp_example, python, python_example):
    failures = []
    with open(os.path.join(cs_folder, "listing.txt")) as f:
        twin = f.read().splitlines()
    with open(os.path.join(cpp_folder, "listing.txt")) as f:
        cpp = f.read().splitlines()
    if twin != without_set(cpp):
        failures.append("the twin's listing is not the C++ example's without the set")

    for name in FILES:
        by_cpp = listing([cpp_example], cs_folder, name)
        by_python = listing([python, python_example], cs_folder, name)
        if by_cpp != by_python:
            failures.append("%s: the C++ and the Python listing differ:\n%s\n--\n%s"
                            % (name, "\n".join(by_cpp), "\n".join(by_python)))
        of_cpp_file = listing([cpp_example], cpp_folder, name)
        if by_cpp != without_set(of_cpp_file):
            failures.append("%s: listed unlike the C++ example's file:\n%s" % (name, "\n".join(by_cpp)))
        differing = compare_files(os.path.join(cs_folder, name), os.path.join(cpp_folder, name))
        if differing:
            failures.append("%s: entries that differ: %s" % (name, ", ".join(differing)))

    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        return 1
    print("the twin's files and listings agree with the C++ example's (%d files)" % len(FILES))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
