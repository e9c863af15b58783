"""Calling an export the Python way: inputs as arguments, outputs as the result.

Every export of the header is described by its generated signature; from it
a call knows which parameters the caller gives (numbers, texts, input arrays,
callbacks) and which the function fills (numbers behind pointers, text
buffers, arrays), allocates the latter, checks the status and returns them:
one output as it is, several as a named tuple with the C parameter names.
"""

import collections
import ctypes
import os
import sys
import warnings

from . import _arrays
from . import _library
from . import _signatures

ENCODING = "utf-8"
ERRORS = "surrogateescape"  # any byte the library gives comes back, and goes out, unchanged

# The text buffer a size parameter gets when the caller leaves it out.
DEFAULT_TEXT_SIZE = 4096
_REPORT_SIZE = 4096
_MESSAGE_SIZE = 256

_INPUT_ROLES = ("in", "text_in", "array_in", "callback", "pointer")
_OUTPUT_ROLES = ("out", "text_out", "array_out")


def _hex(status):
    return "0x%08X" % (status & 0xFFFFFFFF)


class Error(Exception):
    """A failed call: .status (negative ViStatus), .text (its text), .report (the GetError report)."""

    def __init__(self, status, text, report, function=None):
        self.status = status
        self.text = text
        self.report = report
        self.function = function
        super().__init__(status, text, report)

    def __str__(self):
        head = "%s failed with status %s: %s" % (self.function or "quenrix", _hex(self.status), self.text)
        return head + ("\n" + self.report if self.report else "")


class QuenrixWarning(UserWarning):
    """A warning status (positive ViStatus) a call returned: .status, .text, .report."""

    def __init__(self, status, text, report, function=None):
        self.status = status
        self.text = text
        self.report = report
        self.function = function
        super().__init__("%s returned the positive status %d (%s): %s" % (function or "quenrix", status, _hex(status),
                                                                           text))


def encode(value):
    if value is None or isinstance(value, bytes):
        return value
    return str(value).encode(ENCODING, ERRORS)


def decode(raw):
    return raw.decode(ENCODING, ERRORS)


def status_text(handle, status):
    """quenrix_error_message's text of a status."""
    buffer = ctypes.create_string_buffer(_MESSAGE_SIZE)
    _library.driver.function("quenrix_error_message")(handle, status, buffer)
    return decode(buffer.value)


def error_report(handle):
    """The GetError report of the session (0: the process-wide one), which it clears."""
    code = ctypes.c_int32(0)
    buffer = ctypes.create_string_buffer(_REPORT_SIZE)
    _library.driver.function("quenrix_GetError")(handle, ctypes.byref(code), _REPORT_SIZE, buffer)
    return decode(buffer.value)


def check(status, handle, function):
    """Raises Error for a negative status, warns QuenrixWarning for a positive one; returns it."""
    if status < 0:
        report = error_report(handle)
        raise Error(status, status_text(handle, status), report, function)
    if status > 0:
        report = error_report(handle)
        warnings.warn(QuenrixWarning(status, status_text(handle, status), report, function),
                      stacklevel=_caller_level())
    return status


_PACKAGE = os.path.dirname(os.path.abspath(__file__))


def _caller_level():
    """The stacklevel of the first frame outside this package: warnings name the caller's line."""
    level, frame = 1, sys._getframe(1)
    while frame is not None and os.path.dirname(os.path.abspath(frame.f_code.co_filename)) == _PACKAGE:
        level += 1
        frame = frame.f_back
    return level


# Python callables installed as callbacks stay referenced here while the
# library may call them (until the next installation through the same export).
_installed_callbacks = {}


class Export:
    """One export, called with its inputs; `bound` is the session handle given to instrumentHandle."""

    def __init__(self, name):
        self.name = name
        self.short = name[len("quenrix_"):]
        self.params = _signatures.EXPORTS[name][1]
        first = self.params[0] if self.params else None
        self.takes_session = first is not None and first[0] == "instrumentHandle" and first[2] == "in"
        self.inputs = [p for p in self.params if p[2] in _INPUT_ROLES]
        self.outputs = [p for p in self.params if p[2] in _OUTPUT_ROLES]
        self._defaults = self._text_size_defaults()
        fields = [p[0] for p in self.outputs]
        self._tuple = collections.namedtuple(self.short + "Result", fields, rename=True) if len(fields) > 1 else None
        self.__doc__ = self.describe()

    def _text_size_defaults(self):
        """Trailing inputs that only size text buffers may be left out."""
        text_sizes = {p[3][1] for p in self.params if p[2] == "text_out" and p[3][0] == "param"}
        array_sizes = {p[3][1] for p in self.params if p[2] in ("array_in", "array_out") and p[3][0] == "param"}
        defaults = {}
        for p in reversed(self.inputs):
            if p[0] not in text_sizes or p[0] in array_sizes:
                break
            defaults[p[0]] = DEFAULT_TEXT_SIZE
        return defaults

    def describe(self):
        ins = ", ".join(p[0] for p in self.inputs)
        outs = ", ".join(p[0] for p in self.outputs) or "nothing"
        return "%s(%s) -> %s" % (self.name, ins, outs)

    def _bind(self, args, kwargs, bound):
        inputs = self.inputs[1:] if bound is not None else self.inputs
        if len(args) > len(inputs):
            raise TypeError("%s takes %d arguments (%s), %d given" %
                            (self.short, len(inputs), ", ".join(p[0] for p in inputs), len(args)))
        values = {} if bound is None else {"instrumentHandle": bound}
        for p, value in zip(inputs, args):
            values[p[0]] = value
        for key, value in kwargs.items():
            if key in values or key not in {p[0] for p in inputs}:
                raise TypeError("%s: unexpected or repeated argument %r" % (self.short, key))
            values[key] = value
        missing = [p[0] for p in inputs if p[0] not in values and p[0] not in self._defaults]
        if missing:
            raise TypeError("%s: missing %s (%s)" % (self.short, ", ".join(missing), self.describe()))
        for key, value in self._defaults.items():
            values.setdefault(key, value)
        return values

    def _count(self, size, values):
        if size[0] == "fixed":
            return size[1]
        return int(values[size[1]])

    def __call__(self, *args, _bound=None, **kwargs):
        values = self._bind(args, kwargs, _bound)
        keep = []
        c_args = []
        filled = []  # (parameter, holder) of each output in order
        for p in self.params:
            name, type_name, role, size = p[0], p[1], p[2], p[3]
            if role == "in":
                c_args.append(values[name])
            elif role == "text_in":
                c_args.append(encode(values[name]))
            elif role == "pointer":
                c_args.append(values[name])
            elif role == "callback":
                c_args.append(self._callback(type_name, values[name]))
            elif role == "array_in":
                data, pointer = _arrays.given(values[name], type_name, self._count(size, values), name)
                keep.append(data)
                c_args.append(pointer)
            elif role == "out":
                holder = _library.ctype(type_name)()
                filled.append((p, holder))
                c_args.append(ctypes.byref(holder))
            elif role == "text_out":
                holder = ctypes.create_string_buffer(max(self._count(size, values), 1))
                filled.append((p, holder))
                c_args.append(holder)
            else:  # array_out
                holder = _arrays.Filled(type_name, self._count(size, values))
                filled.append((p, holder))
                c_args.append(holder.pointer)
        status = _library.driver.function(self.name)(*c_args)
        c_args.clear()  # the arrays lent to the call are free to shrink now
        handle = values.get("instrumentHandle", 0) if self.takes_session else 0
        check(status, handle, self.name)
        return self._results(filled)

    def _callback(self, type_name, function):
        if function is None:
            _installed_callbacks.pop(self.name, None)
            return ctypes.cast(None, _library.ctype(type_name))
        if not isinstance(function, _library.ctype(type_name)):
            function = _library.ctype(type_name)(function)
        _installed_callbacks[self.name] = function
        return function

    def _results(self, filled):
        returned = None
        for p, holder in filled:
            if p[2] == "out" and p[0] == "returnedValues":
                returned = holder.value
        results = []
        for p, holder in filled:
            if p[2] == "out":
                results.append(bool(holder.value) if p[4] == "ViBoolean" else holder.value)
            elif p[2] == "text_out":
                results.append(decode(holder.value))
            else:
                results.append(holder.result(returned))
        if not results:
            return None
        if self._tuple is None:
            return results[0]
        return self._tuple(*results)


_exports = {}


def export(name):
    """The Export of quenrix_<name> (or of the full name)."""
    full = name if name.startswith("quenrix_") else "quenrix_" + name
    e = _exports.get(full)
    if e is None:
        if full not in _signatures.EXPORTS:
            raise AttributeError("quenrix has no export %s" % full)
        e = _exports[full] = Export(full)
    return e
