#!/usr/bin/env python3
"""Writes python/quenrix/_signatures.py from the public C header.

Reads include/quenrix.h (and the VISA types of include/quenrix_vitypes.h)
the way the header is written down in docs/conventions.md: every export is one
``QUENRIX_EXPORT(ViStatus) name(parameters);`` declaration with its ``/** */``
comment right before it, every attribute one ``#define QUENRIX_ATTR_`` line
with ``/* type, access */``, every value table a ``/* TABLE: ... */`` comment
followed by its ``#define QUENRIX_VAL_TABLE_...`` lines.

For each parameter it records the ctypes type (from the typedefs, never
guessed) and its role in a call:

  in         a number passed by value
  text_in    a zero-terminated text (ViString, ViRsrc)
  out        a number the function stores through a pointer
  text_out   a ViChar[] buffer the function fills
  array_in   an array the caller passes (const, or any array of a Configure... export)
  array_out  an array the function fills
  callback   a function pointer typedef of the header
  pointer    an untyped pointer (user data)

Buffers and arrays are sized either by a parameter (the nearest earlier one
named ...Size, ...Length or numberOf...) or by a fixed size the comment gives
("must hold 256 bytes", "an array of exactly five elements", "an array of
QUENRIX_..._FLAGS elements"). A declaration that fits none of this stops the
generator with a message, so a new export is either understood or reported.

Usage: gen_signatures.py [--header PATH] [--output PATH | --check PATH]
"""

import argparse
import difflib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_HEADER = os.path.join(ROOT, "include", "quenrix.h")
DEFAULT_OUTPUT = os.path.join(ROOT, "python", "quenrix", "_signatures.py")

# The C base types of quenrix_vitypes.h and their ctypes names.
BASE_CTYPES = {
    "uint64_t": "c_uint64", "int64_t": "c_int64",
    "uint32_t": "c_uint32", "int32_t": "c_int32",
    "uint16_t": "c_uint16", "int16_t": "c_int16",
    "uint8_t": "c_uint8", "int8_t": "c_int8",
    "char": "c_char", "unsigned char": "c_ubyte",
    "float": "c_float", "double": "c_double",
    "void": None,
}
# The element types an array may have, with the array module's type code.
ARRAY_ELEMENTS = {"c_double": "d", "c_float": "f", "c_int32": "i", "c_uint32": "I", "c_uint16": "H",
                  "c_int16": "h", "c_ubyte": "B"}
SIZE_NAME = re.compile(r"(Size|Length|^length|^numberOf\w+)$")
NUMBER_WORDS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8,
                "nine": 9, "ten": 10}


class HeaderError(Exception):
    pass


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def strip_comments(text):
    return re.sub(r"/\*.*?\*/", " ", text, flags=re.S)


def parse_typedefs(text):
    """{name: (base, pointer depth, const)} of the plain typedefs."""
    found = {}
    for m in re.finditer(r"typedef\s+(const\s+)?([\w ]+?)\s*(\*?)\s*(\w+)\s*;", strip_comments(text)):
        const, target, star, name = m.groups()
        found[name] = (target.strip(), 1 if star else 0, bool(const))
    return found


def resolve(name, typedefs, depth=0, const=False):
    """The base C type of a typedef name, with pointer depth and constness."""
    seen = 0
    while name in typedefs and name not in BASE_CTYPES:
        target, stars, is_const = typedefs[name]
        depth += stars
        const = const or is_const
        name = target
        seen += 1
        if seen > 32:
            raise HeaderError("typedef loop at " + name)
    if name not in BASE_CTYPES:
        raise HeaderError("unknown type " + name)
    return name, depth, const


def ctype_of(base, depth):
    scalar = BASE_CTYPES[base]
    if depth == 0:
        return scalar
    if depth == 1 and base == "char":
        return "c_char_p"
    if depth == 1 and base == "void":
        return "c_void_p"
    if depth == 1:
        return "POINTER(%s)" % scalar
    raise HeaderError("pointer to pointer to %s" % base)


def parse_callbacks(text, typedefs):
    """{name: (restype, (argtypes...))} of the function pointer typedefs."""
    found = {}
    pattern = r"typedef\s+(\w+)\s*\(\s*\*\s*(\w+)\s*\)\s*\(([^)]*)\)\s*;"
    for m in re.finditer(pattern, strip_comments(text)):
        ret, name, params = m.groups()
        args = []
        for param in split_params(params):
            type_name, stars, _, _ = split_param(param)
            base, depth, _ = resolve(type_name, typedefs, stars)
            args.append(ctype_of(base, depth))
        base, depth, _ = resolve(ret, typedefs)
        found[name] = (ctype_of(base, depth) or "None", tuple(args))
    return found


def split_params(params):
    params = " ".join(params.split())
    if params in ("", "void"):
        return []
    return [p.strip() for p in params.split(",")]


def split_param(param):
    """(type name, pointer stars, const, name, is array) of one parameter."""
    m = re.fullmatch(r"(const\s+)?(\w+)\s*(\**)\s*(\w+)\s*(\[\s*\])?", param)
    if not m:
        raise HeaderError("cannot read parameter '%s'" % param)
    const, type_name, stars, name, array = m.groups()
    return type_name, len(stars), bool(const), (name, bool(array))


def fixed_size(comment, kind, constants):
    """The size a comment states for a buffer or an array, or None."""
    if kind == "text_out":
        m = re.search(r"must hold (\d+) bytes", comment)
        return int(m.group(1)) if m else None
    m = re.search(r"array of (?:exactly )?(\w+)\s+elements", comment) or \
        re.search(r"each array of (?:exactly )?(\w+)\s+elements", comment)
    if not m:
        return None
    word = m.group(1)
    if word.isdigit():
        return int(word)
    if word in NUMBER_WORDS:
        return NUMBER_WORDS[word]
    if word in constants:
        return constants[word]
    raise HeaderError("an array size '%s' that names no constant" % word)


def size_of(params, index, comment, kind, constants, export):
    """("param", name) of the parameter sizing params[index], or ("fixed", n)."""
    for earlier in reversed(params[:index]):
        if earlier["kind"] == "in" and earlier["ctype"] in ("c_int32", "c_uint32") and SIZE_NAME.search(earlier["name"]):
            return ("param", earlier["name"])
    n = fixed_size(comment, kind, constants)
    if n is None:
        raise HeaderError("%s: no size for %s" % (export, params[index]["name"]))
    return ("fixed", n)


def parse_exports(text, typedefs, callbacks, constants):
    exports = []
    pattern = re.compile(r"(/\*\*(?:(?!\*/).)*\*/)?\s*QUENRIX_EXPORT\((\w+)\)\s*(\w+)\s*\(([^)]*)\)\s*;", re.S)
    for m in pattern.finditer(text):
        comment, ret, name, params = m.group(1) or "", m.group(2), m.group(3), m.group(4)
        if not name.startswith("quenrix_"):
            raise HeaderError("export %s lacks the quenrix_ prefix" % name)
        comment = " ".join(comment.split())
        configure = name[len("quenrix_"):].startswith("Configure")
        described = []
        for param in split_params(params):
            type_name, stars, const, (pname, is_array) = split_param(param)
            entry = {"name": pname, "size": None, "vitype": type_name}
            if type_name in callbacks:
                entry.update(ctype=type_name, kind="callback")
            else:
                base, depth, tconst = resolve(type_name, typedefs, stars, const)
                if is_array:
                    element = BASE_CTYPES[base]
                    if depth != 0 or element is None:
                        raise HeaderError("%s: array %s of pointers" % (name, pname))
                    if element == "c_char":
                        entry.update(ctype="c_char_p", kind="text_out")
                    else:
                        if element not in ARRAY_ELEMENTS:
                            raise HeaderError("%s: array %s of %s" % (name, pname, element))
                        entry.update(ctype=element, kind="array_in" if (const or configure) else "array_out")
                elif depth == 0:
                    entry.update(ctype=ctype_of(base, 0), kind="in")
                elif base == "char":
                    entry.update(ctype="c_char_p", kind="text_in")
                elif base == "void":
                    entry.update(ctype="c_void_p", kind="pointer")
                elif depth == 1 and not tconst:
                    entry.update(ctype=BASE_CTYPES[base], kind="out")
                else:
                    raise HeaderError("%s: cannot tell what %s is for" % (name, pname))
            described.append(entry)
        for i, entry in enumerate(described):
            if entry["kind"] in ("text_out", "array_in", "array_out"):
                entry["size"] = size_of(described, i, comment, entry["kind"], constants, name)
        base, depth, _ = resolve(ret, typedefs)
        exports.append((name, ctype_of(base, depth), described))
    if not exports:
        raise HeaderError("no QUENRIX_EXPORT declaration found")
    return exports


def parse_attributes(text):
    found = []
    pattern = r"#define\s+QUENRIX_ATTR_(\w+)\s+(\d+)UL\s*/\*\s*(\w+)[^,*]*,\s*(read-only|write-only|read-write)"
    for m in re.finditer(pattern, text):
        found.append((m.group(1), int(m.group(2)), m.group(3), m.group(4)))
    defined = len(re.findall(r"#define\s+QUENRIX_ATTR_\w+", text))
    if defined != len(found):
        raise HeaderError("%d QUENRIX_ATTR_ lines, %d with a readable type comment" % (defined, len(found)))
    return found


def parse_values(text):
    """[(table, [(member, value)...])] in header order."""
    tables = []
    current = None
    for line in text.splitlines():
        head = re.match(r"\s*/\*\s*([A-Z][A-Z0-9_]*):", line)
        if head:
            current = (head.group(1), [])
            tables.append(current)
            continue
        m = re.match(r"\s*#define\s+QUENRIX_VAL_(\w+)\s+\(?(-?\d+)\)?", line)
        if not m:
            continue
        full, value = m.group(1), int(m.group(2))
        if current is None or not full.startswith(current[0] + "_"):
            raise HeaderError("QUENRIX_VAL_%s is not under its table's comment" % full)
        current[1].append((full[len(current[0]) + 1:], value))
    return [t for t in tables if t[1]]


def to_signed32(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def parse_status_codes(*texts):
    found = {}
    pattern = r"#define\s+((?:VI|QUENRIX)_(?:ERROR|WARN|SUCCESS)\w*)\s+\(\(ViStatus\)(0x[0-9A-Fa-f]+)\)"
    for text in texts:
        for m in re.finditer(pattern, text):
            found.setdefault(m.group(1), to_signed32(int(m.group(2), 16)))
        for m in re.finditer(r"#define\s+(VI_SUCCESS)\s+(\d+)\b", text):
            found.setdefault(m.group(1), int(m.group(2)))
    return found


def parse_constants(text):
    skip = ("QUENRIX_ATTR_", "QUENRIX_VAL_")
    found = {}
    for m in re.finditer(r"#define\s+(QUENRIX_\w+)\s+(\d+)\s*$", text, re.M):
        if not m.group(1).startswith(skip):
            found[m.group(1)] = int(m.group(2))
    return found


def render(header_path):
    header = read(header_path)
    vitypes = read(os.path.join(os.path.dirname(header_path), "quenrix_vitypes.h"))
    typedefs = parse_typedefs(vitypes)
    typedefs.update(parse_typedefs(header))
    callbacks = parse_callbacks(header, typedefs)
    constants = parse_constants(header)
    exports = parse_exports(header, typedefs, callbacks, constants)
    out = ['"""The C interface of libquenrix_64 as include/quenrix.h declares it.',
           "",
           "Generated by python/tools/gen_signatures.py from include/quenrix.h; do not edit.",
           "A test regenerates it and fails on any difference.",
           '"""',
           "",
           "# Function pointer types: name -> (restype, argtypes).",
           "CALLBACKS = {"]
    for name, (ret, args) in sorted(callbacks.items()):
        out.append("    %r: (%r, %r)," % (name, ret, args))
    out += ["}", "",
            "# Exports: name -> (restype, parameters); a parameter is",
            "# (name, ctype, role, size, VISA type); size None, ('param', name) or ('fixed', n).",
            "EXPORTS = {"]
    for name, ret, params in exports:
        out.append("    %r: (%r, (" % (name, ret))
        for p in params:
            out.append("        (%r, %r, %r, %r, %r)," % (p["name"], p["ctype"], p["kind"], p["size"], p["vitype"]))
        out.append("    )),")
    out += ["}", "",
            "# Attributes: QUENRIX_ATTR_ name without the prefix -> (identifier, type, access).",
            "ATTRIBUTES = {"]
    for name, ident, type_word, access in parse_attributes(header):
        out.append("    %r: (%d, %r, %r)," % (name, ident, type_word, access))
    out += ["}", "",
            "# Value tables: table -> ((member, value), ...) of QUENRIX_VAL_<table>_<member>.",
            "VALUES = {"]
    for table, members in parse_values(header):
        out.append("    %r: %r," % (table, tuple(members)))
    out += ["}", "",
            "# Status codes of the header and the VISA types header, as signed ViStatus.",
            "STATUS_CODES = {"]
    for name, value in sorted(parse_status_codes(header, vitypes).items(), key=lambda kv: kv[0]):
        out.append("    %r: %d," % (name, value))
    out += ["}", "",
            "# Other numeric constants of the header.",
            "CONSTANTS = {"]
    for name, value in sorted(constants.items()):
        out.append("    %r: %d," % (name, value))
    out += ["}", ""]
    return "\n".join(out)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--header", default=DEFAULT_HEADER)
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--output", default=None, help="file to write (default: the package's _signatures.py)")
    group.add_argument("--check", metavar="PATH", help="compare with PATH instead of writing; exit 1 on a difference")
    args = parser.parse_args(argv)
    try:
        text = render(args.header)
    except HeaderError as e:
        print("gen_signatures: %s: %s" % (args.header, e), file=sys.stderr)
        return 2
    if args.check:
        current = read(args.check)
        if current == text:
            return 0
        sys.stdout.writelines(difflib.unified_diff(current.splitlines(True), text.splitlines(True),
                                                   args.check, "regenerated from " + args.header))
        print("\n%s is out of date: run python/tools/gen_signatures.py" % args.check, file=sys.stderr)
        return 1
    with open(args.output or DEFAULT_OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
