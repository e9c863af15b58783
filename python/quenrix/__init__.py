"""quenrix from Python: the driver library through ctypes.

    import quenrix

    with quenrix.Emulator() as emu:
        with quenrix.open(emu.resource, options="Simulate=0") as dut:
            dut.set("Generator Frequency", 1.8e9, "i1")
            print(dut.get("Generator Frequency", "i1"))
            print(dut.IDQueryResponse().idQueryResponse)

Every export of quenrix.h is a method of a session without its prefix and its
instrumentHandle (dut.ConfigureGeneratorState(1, True)), and a function of
quenrix.api (quenrix.api.error_message(0, status)). The caller passes the
inputs in the C order; the outputs come back as the result (a named tuple
with the C parameter names when there are several). A negative status
raises quenrix.Error, a positive one warns quenrix.QuenrixWarning. Arrays come
back as numpy arrays when numpy is installed, array.array otherwise.

The library is loaded from the path in QUENRIX_LIBRARY, else as the system
finds libquenrix_64.
"""

from ._calls import Error, QuenrixWarning, export as _export
from ._arrays import use_arrays, array_kind
from ._emulator import Emulator, EmulatorError, Fault
from ._library import LibraryNotFound, DRIVER_SONAME, EMULATOR_SONAME
from ._session import Session, open
from ._values import Attribute, AttributeInfo, Status, VALUE_TABLES, attribute, attributes, constant_name
from ._values import *  # noqa: F401,F403  the value tables' IntEnums (TxConnector, ResultType, ...)
from . import _library
from . import _signatures

__version__ = "4.0.200"


class _Api:
    """Every export as a function: quenrix.api.<name without quenrix_>(inputs...) -> outputs."""

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        return _export(name)

    def __dir__(self):
        return [n[len("quenrix_"):] for n in _signatures.EXPORTS]


api = _Api()


def library():
    """The loaded ctypes.CDLL of libquenrix_64, for calls of one's own."""
    return _library.driver.cdll()


def exports():
    """The names of every export the header declares."""
    return list(_signatures.EXPORTS)
