#!/usr/bin/python3
"""Compares the dynamic symbols a shared library exports with its public headers.

Usage: check_exports.py NM LIBRARY NAMESPACE [--all-exported] HEADER...
       check_exports.py NM LIBRARY --only SYMBOL...

Every defined dynamic symbol (demangled) must be a function, vtable, type info or thunk
of NAMESPACE, each class on its way defined in one of the headers and each function
named there; a symbol of the standard library's templates, of another namespace or of a
class only declared there (a private implementation) is a finding. With --all-exported,
every class the headers mark ZEKQMFX_EXPORT must have exported symbols (the reverse
check). With --only, the library exports exactly the symbols given (C names).
"""
import re
import subprocess
import sys

PREFIXES = ("typeinfo name for ", "typeinfo for ", "vtable for ", "non-virtual thunk to ",
            "virtual thunk to ", "covariant return thunk to ")


def exported(nm, library, demangle):
    args = [nm, "-D", "--defined-only"] + (["-C"] if demangle else []) + [library]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    names = []
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] not in ("A",):  # A: version nodes
            names.append(parts[2])
    return sorted(set(names))


def split_top(text, sep):
    """Splits at SEP outside <...> and (...)."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        elif depth == 0 and text.startswith(sep, i):
            parts.append(text[start:i])
            i += len(sep)
            start = i
            continue
        i += 1
    parts.append(text[start:])
    return parts


def qualified_name(symbol):
    """The qualified name of a demangled symbol, without return type, arguments and the
    template arguments of its last component, and whether it names a class."""
    is_class = False
    for p in PREFIXES:
        if symbol.startswith(p):
            symbol = symbol[len(p):]
            is_class = p in ("typeinfo name for ", "typeinfo for ", "vtable for ")
            break
    head, depth = symbol, 0
    for i, c in enumerate(symbol):
        depth += {"<": 1, ">": -1}.get(c, 0)
        if c == "(" and depth == 0 and not symbol.startswith("operator()", max(0, i - 8)):
            head = symbol[:i]
            break
    # A template function's demangled name starts with its return type.
    head = split_top(head.strip(), " ")[-1]
    head = re.sub(r"\[abi:\w+\]", "", head)
    return split_top(head, "::"), is_class


def main(argv):
    nm, library = argv[1], argv[2]
    if argv[3] == "--only":
        wanted = sorted(set(argv[4:]))
        got = exported(nm, library, demangle=False)
        if got != wanted:
            print("%s exports %s, expected %s" % (library, got, wanted))
            return 1
        print("%s: exports %s only" % (library, ", ".join(wanted)))
        return 0

    namespace = argv[3].split("::")
    rest = argv[4:]
    reverse = "--all-exported" in rest
    headers = [h for h in rest if h != "--all-exported"]
    text = ""
    for h in headers:
        with open(h, encoding="utf-8") as f:
            text += f.read() + "\n"
    text = re.sub(r"//[^\n]*", "", text)
    defined = set(re.findall(r"\b(?:class|struct|union)\s+(?:ZEKQMFX_EXPORT\s+)?(\w+)\s*(?:final\s*)?(?:\{|:(?!:))",
                             text))
    marked = set(re.findall(r"\bclass\s+ZEKQMFX_EXPORT\s+(\w+)", text))
    called = set(re.findall(r"\b(\w+)\s*\(", text))

    findings = []
    seen_classes = set()
    symbols = exported(nm, library, demangle=True)
    for symbol in symbols:
        parts, is_class = qualified_name(symbol)
        if parts[:len(namespace)] != namespace or len(parts) == len(namespace):
            findings.append("outside %s: %s" % (argv[3], symbol))
            continue
        inner = [re.sub(r"<.*", "", p) for p in parts[len(namespace):]]
        classes = inner if is_class else inner[:-1]
        member = None if is_class else inner[-1]
        missing = [c for c in classes if c not in defined]
        if missing:
            findings.append("class %s not defined in a public header: %s" % (missing[0], symbol))
            continue
        if classes:
            seen_classes.add(classes[0])
        if member is not None and not member.startswith("operator") and not member.startswith("~") \
                and (not classes or member != classes[-1]) and member not in called:
            findings.append("%s not declared in a public header: %s" % (member, symbol))
    if reverse:
        for c in sorted(marked - seen_classes):
            findings.append("%s is marked ZEKQMFX_EXPORT but exports nothing" % c)
    for f in findings:
        print("FAIL: " + f)
    if findings:
        print("%d of %d exported symbols of %s fail" % (len(findings), len(symbols), library))
        return 1
    print("%s: %d exported symbols, all of %s in its public headers" % (library, len(symbols), argv[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
