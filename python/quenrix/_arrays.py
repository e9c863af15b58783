"""Arrays handed to and filled by the C functions, without a Python loop.

Results are numpy arrays when numpy imports, array.array otherwise
(use_arrays() chooses). The C function writes straight into the result's
memory; shortening it to the values returned copies nothing (numpy: a view;
array.array: truncated in place).
"""

import array
import ctypes

try:
    import numpy
except ImportError:  # numpy is optional
    numpy = None

# ctypes element type -> (array type code, numpy dtype name).
_ELEMENTS = {
    "c_double": ("d", "float64"),
    "c_float": ("f", "float32"),
    "c_int32": ("i" if array.array("i").itemsize == 4 else "l", "int32"),
    "c_uint32": ("I" if array.array("I").itemsize == 4 else "L", "uint32"),
    "c_int16": ("h", "int16"),
    "c_uint16": ("H", "uint16"),
    "c_ubyte": ("B", "uint8"),
}

_kind = "numpy" if numpy is not None else "array"


def use_arrays(kind):
    """Returns array results as "numpy" arrays or as "array" (array.array); gives the previous choice."""
    global _kind
    if kind not in ("numpy", "array"):
        raise ValueError("kind must be 'numpy' or 'array'")
    if kind == "numpy" and numpy is None:
        raise ValueError("numpy is not installed")
    previous, _kind = _kind, kind
    return previous


def array_kind():
    return _kind


class Filled:
    """An array for the C function to fill: .pointer goes to the call, .result() comes back."""

    def __init__(self, type_name, count):
        self.count = max(count, 0)
        code, dtype = _ELEMENTS[type_name]
        element = getattr(ctypes, type_name)
        room = max(self.count, 1)  # never a NULL pointer, even for no values
        if _kind == "numpy":
            self._data = numpy.zeros(room, dtype=dtype)
            self.pointer = self._data.ctypes.data_as(ctypes.POINTER(element))
        else:
            self._data = array.array(code, bytes(room * array.array(code).itemsize))
            self.pointer = (element * room).from_buffer(self._data)

    def result(self, count=None):
        n = self.count if count is None else max(0, min(count, self.count))
        self.pointer = None  # releases the buffer array.array lends, so that it may shrink
        if _kind == "numpy":
            return self._data[:n]
        del self._data[n:]
        return self._data


def given(values, type_name, count, name):
    """(keep-alive, pointer) of a caller's sequence for an input array of at least `count` elements."""
    if values is None:
        return None, None
    code, dtype = _ELEMENTS[type_name]
    element = getattr(ctypes, type_name)
    if numpy is not None and isinstance(values, numpy.ndarray):
        data = numpy.ascontiguousarray(values, dtype=dtype)
        length = data.size
        pointer = data.ctypes.data_as(ctypes.POINTER(element)) if length else None
    else:
        if isinstance(values, array.array) and values.typecode == code:
            data = values
        else:
            data = array.array(code, values)
        length = len(data)
        pointer = (element * length).from_buffer(data) if length else None
    if length < count:
        raise ValueError("%s has %d values, the call reads %d" % (name, length, count))
    if pointer is None:  # no values: a one-element buffer rather than a NULL pointer
        data = (element * 1)()
        pointer = data
    return data, pointer
