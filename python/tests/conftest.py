"""Runs the tests against the package in this tree and the libraries of a
build tree: QUENRIX_LIBRARY names the driver library (the emulator library
is found beside it), e.g. QUENRIX_LIBRARY=build/libquenrix_64.so."""

import os
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
if os.environ.get("QUENRIX_TEST_INSTALLED") != "1":
    sys.path.insert(0, os.path.join(ROOT, "python"))

import quenrix  # noqa: E402


@pytest.fixture
def emulator():
    with quenrix.Emulator() as emu:
        yield emu


@pytest.fixture
def dut(emulator):
    with quenrix.open(emulator.resource) as session:
        yield session


@pytest.fixture(params=["numpy", "array"])
def array_kind(request):
    if request.param == "numpy":
        pytest.importorskip("numpy")
    previous = quenrix.use_arrays(request.param)
    yield request.param
    quenrix.use_arrays(previous)
