"""Finding and loading the shared libraries, and their ctypes signatures.

The driver library is looked up as QUENRIX_LIBRARY names it (a path), then
by the system's library search (ctypes.util.find_library), then by its
soname. The embeddable emulator library the same way with
QUENRIX_EMULATOR_LIBRARY, or beside the driver library QUENRIX_LIBRARY names.
"""

import ctypes
import ctypes.util
import os
import sys
import threading

from . import _signatures

# The sonames of the libraries this package was written for (SOVERSION 4).
DRIVER_SONAME = "libquenrix_64.so.4"
EMULATOR_SONAME = "libquenrix_emulator.so.4"


class LibraryNotFound(OSError):
    """Neither QUENRIX_LIBRARY, the system's search nor the soname found the library."""


def _candidates(variable, stem, soname, beside=None):
    named = os.environ.get(variable)
    if named:
        yield named
        return
    if beside:
        folder = os.path.dirname(os.environ.get(beside, ""))
        if folder:
            yield os.path.join(folder, soname if sys.platform != "win32" else stem + ".dll")
    found = ctypes.util.find_library(stem)
    if found:
        yield found
    yield soname if sys.platform != "win32" else stem + ".dll"


def _load(variable, stem, soname, beside=None):
    tried = []
    for candidate in _candidates(variable, stem, soname, beside):
        try:
            return ctypes.CDLL(candidate)
        except OSError as e:
            tried.append("%s (%s)" % (candidate, e))
    raise LibraryNotFound("cannot load %s; tried %s. Set %s to the library's path." %
                          (soname, "; ".join(tried), variable))


def ctype(name):
    """The ctypes type a generated signature names ("c_double", "QuenrixTraceCallback")."""
    if name in CALLBACK_TYPES:
        return CALLBACK_TYPES[name]
    return getattr(ctypes, name)


def _callback_type(restype, argtypes):
    return ctypes.CFUNCTYPE(None if restype == "None" else getattr(ctypes, restype),
                            *(getattr(ctypes, a) for a in argtypes))


CALLBACK_TYPES = {name: _callback_type(*entry) for name, entry in _signatures.CALLBACKS.items()}

# How each role is passed to the C function.
_POINTER_ROLES = ("out", "array_in", "array_out")


def argtype(parameter):
    name, type_name, role = parameter[:3]
    if role in _POINTER_ROLES:
        return ctypes.POINTER(ctype(type_name))
    return ctype(type_name)


class _Driver:
    """The driver library, loaded on first use, with a function's signature set on its first call."""

    def __init__(self):
        self._cdll = None
        self._functions = {}
        self._lock = threading.Lock()

    def cdll(self):
        with self._lock:
            if self._cdll is None:
                self._cdll = _load("QUENRIX_LIBRARY", "quenrix_64", DRIVER_SONAME)
            return self._cdll

    def function(self, name):
        f = self._functions.get(name)
        if f is not None:
            return f
        restype, params = _signatures.EXPORTS[name]
        try:
            f = getattr(self.cdll(), name)
        except AttributeError:
            raise AttributeError("the loaded library has no %s (an older library than this package?)" % name)
        f.restype = ctype(restype)
        f.argtypes = [argtype(p) for p in params]
        self._functions[name] = f
        return f


driver = _Driver()


def load_emulator():
    return _load("QUENRIX_EMULATOR_LIBRARY", "quenrix_emulator", EMULATOR_SONAME, beside="QUENRIX_LIBRARY")
