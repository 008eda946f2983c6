# Packs a QMFx file again with Python's zipfile, as a user does after unpacking
# it: run in the unpacked folder, writes the archive $OUT.
#   stored, deflated, lzma: every file below the folder, with that method;
#   lower, upper: the entries of the original file $SRC, in its order, with
#                 every name in lower or upper case (deflated).
import os
import sys
import zipfile

METHODS = {"stored": zipfile.ZIP_STORED, "deflated": zipfile.ZIP_DEFLATED, "lzma": zipfile.ZIP_LZMA}

form, out = sys.argv[1], os.environ["OUT"]
if form in METHODS:
    with zipfile.ZipFile(out, "w", METHODS[form]) as z:
        for folder, _, files in sorted(os.walk(".")):
            for name in sorted(files):
                path = os.path.relpath(os.path.join(folder, name))
                z.write(path, path)
else:
    with zipfile.ZipFile(os.environ["SRC"]) as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info in src.infolist():
            name = info.filename.lower() if form == "lower" else info.filename.upper()
            z.writestr(name, src.read(info))
