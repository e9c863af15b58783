"""The generated signatures are those of the header and of the library."""

import os
import re
import subprocess
import sys

import quenrix
from quenrix import _emulator, _signatures

from conftest import ROOT

GENERATOR = os.path.join(ROOT, "python", "tools", "gen_signatures.py")
HEADER = os.path.join(ROOT, "include", "quenrix.h")
SIGNATURES = os.path.join(ROOT, "python", "quenrix", "_signatures.py")


def test_signatures_match_the_header():
    run = subprocess.run([sys.executable, GENERATOR, "--header", HEADER, "--check", SIGNATURES],
                         capture_output=True, text=True)
    assert run.returncode == 0, "the header changed; the difference:\n" + run.stdout + run.stderr


def test_every_declared_export_is_in_the_library():
    library = quenrix.library()
    missing = [name for name in _signatures.EXPORTS if not hasattr(library, name)]
    assert missing == []


def test_header_counts_are_all_read():
    with open(HEADER, encoding="latin-1") as f:
        text = f.read()
    declared = re.findall(r"QUENRIX_EXPORT\(\w+\)\s*(quenrix_\w+)", text)
    assert sorted(declared) == sorted(_signatures.EXPORTS)
    assert len(re.findall(r"#define QUENRIX_ATTR_", text)) == len(_signatures.ATTRIBUTES)
    assert len(re.findall(r"#define QUENRIX_VAL_", text)) == sum(len(m) for m in _signatures.VALUES.values())


def test_generator_refuses_a_buffer_without_a_size(tmp_path):
    for name in ("quenrix.h", "quenrix_vitypes.h"):
        with open(os.path.join(ROOT, "include", name), encoding="latin-1") as f:
            text = f.read()
        if name == "quenrix.h":
            text = text.replace("#ifdef __cplusplus\n}", "QUENRIX_EXPORT(ViStatus) quenrix_Odd(ViSession instrumentHandle, "
                                "ViChar name[]);\n#ifdef __cplusplus\n}")
        (tmp_path / name).write_text(text, encoding="latin-1")
    run = subprocess.run([sys.executable, GENERATOR, "--header", str(tmp_path / "quenrix.h"), "--output",
                          str(tmp_path / "out.py")], capture_output=True, text=True)
    assert run.returncode == 2
    assert "quenrix_Odd: no size for name" in run.stderr


def test_emulator_structures_match_its_header():
    with open(os.path.join(ROOT, "emulator", "emulator_c.h"), encoding="latin-1") as f:
        text = f.read()
    for struct, mirror in (("qxemu_options", _emulator._Options), ("qxemu_fault", _emulator._FaultRecord)):
        body = re.search(r"typedef struct %s \{(.*?)\} %s;" % (struct, struct), text, re.S).group(1)
        body = re.sub(r"/\*.*?\*/", "", body, flags=re.S)
        fields = re.findall(r"(\w+)\s*;", body)
        assert fields == [f[0] for f in mirror._fields_], struct
    for name in _emulator._SIGNATURES:
        assert re.search(r"\b%s\(" % name, text), name


def test_version_and_soname_are_the_build_tree_s():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        cmake = f.read()
    version = re.search(r"project\(quenrix VERSION ([\d.]+)", cmake).group(1)
    soversion = re.search(r"quenrix_64 PROPERTIES VERSION \$\{PROJECT_VERSION\} SOVERSION (\d+)", cmake).group(1)
    assert quenrix.__version__ == version
    with open(os.path.join(ROOT, "python", "pyproject.toml")) as f:
        assert re.search(r'^version = "%s"$' % re.escape(version), f.read(), re.M)
    assert quenrix.DRIVER_SONAME == "libquenrix_64.so.%s" % soversion
    assert quenrix.EMULATOR_SONAME == "libquenrix_emulator.so.%s" % soversion
