"""The instrument emulator in this process (libquenrix_emulator, quenrix_emulator.h).

    with quenrix.Emulator() as emu:
        with quenrix.open(emu.resource) as dut:
            ...
"""

import ctypes
import enum
import os
import threading

from . import _library

PORTMAPPER_VARIABLE = "QUENRIX_VXI11_PORTMAPPER_PORT"


class Fault(enum.IntEnum):
    """What a scripted fault does (qxemu_fault_kind)."""
    DELAY = 0
    NEVER_ANSWER = 1
    ANSWER_THEN_DROP = 2
    TRUNCATE_BLOCK = 3
    LYING_BLOCK_LENGTH = 4
    PREPEND_JUNK = 5
    QUEUE_ERROR = 6
    STUCK_STATUS_BIT = 7
    ANSWER_TEXT = 8


class _Options(ctypes.Structure):
    _fields_ = [("bindAddress", ctypes.c_char_p), ("rawPort", ctypes.c_int), ("portmapperPort", ctypes.c_int),
                ("hislipPort", ctypes.c_int), ("identity", ctypes.c_char_p), ("options", ctypes.c_char_p), ("operationMs", ctypes.c_int),
                ("resetMs", ctypes.c_int), ("errorQueueSize", ctypes.c_int), ("seed", ctypes.c_uint),
                ("verbosity", ctypes.c_int), ("storageDir", ctypes.c_char_p), ("sensor", ctypes.c_char_p),
                ("cables", ctypes.c_char_p)]


class _FaultRecord(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("header", ctypes.c_char_p), ("exchange", ctypes.c_int),
                ("count", ctypes.c_int), ("delayMs", ctypes.c_int), ("amount", ctypes.c_long),
                ("errorCode", ctypes.c_int), ("text", ctypes.c_char_p)]


_P = ctypes.c_void_p
_SIGNATURES = {
    "qxemu_options_init": (None, [ctypes.POINTER(_Options)]),
    "qxemu_start_with": (_P, [ctypes.POINTER(_Options), ctypes.c_char_p, ctypes.c_size_t]),
    "qxemu_stop": (None, [_P]),
    "qxemu_raw_port": (ctypes.c_int, [_P]),
    "qxemu_portmapper_port": (ctypes.c_int, [_P]),
    "qxemu_vxi_core_port": (ctypes.c_int, [_P]),
    "qxemu_hislip_port": (ctypes.c_int, [_P]),
    "qxemu_add_fault": (ctypes.c_int, [_P, ctypes.POINTER(_FaultRecord)]),
    "qxemu_remove_fault": (None, [_P, ctypes.c_int]),
    "qxemu_clear_faults": (None, [_P]),
    "qxemu_log_take": (_P, [_P]),
    "qxemu_log_size": (ctypes.c_size_t, [_P]),
    "qxemu_log_direction": (ctypes.c_int, [_P, ctypes.c_size_t]),
    "qxemu_log_client": (ctypes.c_int, [_P, ctypes.c_size_t]),
    "qxemu_log_bytes": (ctypes.POINTER(ctypes.c_char), [_P, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]),
    "qxemu_log_free": (None, [_P]),
    "qxemu_clear_log": (None, [_P]),
    "qxemu_setting": (ctypes.c_long, [_P, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t]),
}

_lib = None
_lib_lock = threading.Lock()


def _emulator_library():
    global _lib
    with _lib_lock:
        if _lib is None:
            lib = _library.load_emulator()
            for name, (restype, argtypes) in _SIGNATURES.items():
                f = getattr(lib, name)
                f.restype, f.argtypes = restype, argtypes
            _lib = lib
        return _lib


def _text(value):
    return None if value is None else str(value).encode()


class EmulatorError(RuntimeError):
    """The emulator could not start (the reason is the message)."""


class Emulator:
    """An emulated instrument on loopback. raw: serve the SCPI socket; vxi11: serve VXI-11 too; hislip:
    serve HiSLIP on a free port.

    The library finds a VXI-11 portmapper by QUENRIX_VXI11_PORTMAPPER_PORT, read once before the first
    VXI-11 session of the process. With vxi11=True and no portmapper_port, the emulator's portmapper
    takes the port that variable names; when it names none, a free port, which is then set in it.
    """

    def __init__(self, raw=True, vxi11=False, hislip=True, portmapper_port=None, identity=None, options=None,
                 operation_ms=None, reset_ms=None, error_queue=None, seed=None, storage=None, sensor=None,
                 cables=None, verbosity=0, bind="127.0.0.1"):
        lib = _emulator_library()
        o = _Options()
        lib.qxemu_options_init(ctypes.byref(o))
        self._texts = [_text(bind), _text(identity), _text(options), _text(storage), _text(sensor),
                       _text(";".join(cables) if isinstance(cables, (list, tuple)) else cables)]
        o.bindAddress, o.identity, o.options, o.storageDir, o.sensor, o.cables = self._texts
        o.rawPort = 0 if raw else -1
        o.hislipPort = 0 if hislip else -1
        named = os.environ.get(PORTMAPPER_VARIABLE, "")
        if not vxi11:
            o.portmapperPort = -1
        elif portmapper_port is not None:
            o.portmapperPort = int(portmapper_port)
        else:
            o.portmapperPort = int(named) if named.isdigit() else 0
        for field, value in (("operationMs", operation_ms), ("resetMs", reset_ms), ("errorQueueSize", error_queue),
                             ("seed", seed)):
            if value is not None:
                setattr(o, field, int(value))
        o.verbosity = int(verbosity)
        error = ctypes.create_string_buffer(512)
        self._instance = lib.qxemu_start_with(ctypes.byref(o), error, len(error))
        if not self._instance:
            raise EmulatorError("the emulator did not start: %s" % error.value.decode(errors="replace"))
        self._lib = lib
        if vxi11 and portmapper_port is None and not named.isdigit():
            os.environ[PORTMAPPER_VARIABLE] = str(self.portmapper_port)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def __del__(self):
        try:
            self.stop()
        except Exception:  # at interpreter exit ctypes may be gone already
            pass

    def stop(self):
        """Closes every connection and stops the emulator; stopping twice does nothing."""
        instance, self._instance = getattr(self, "_instance", None), None
        if instance:
            self._lib.qxemu_stop(instance)

    def _running(self):
        if not self._instance:
            raise ValueError("the emulator is stopped")
        return self._instance

    @property
    def raw_port(self):
        return self._lib.qxemu_raw_port(self._running())

    @property
    def portmapper_port(self):
        return self._lib.qxemu_portmapper_port(self._running())

    @property
    def vxi_core_port(self):
        return self._lib.qxemu_vxi_core_port(self._running())

    @property
    def hislip_port(self):
        return self._lib.qxemu_hislip_port(self._running())

    @property
    def socket_resource(self):
        return "TCPIP::127.0.0.1::%d::SOCKET" % self.raw_port

    @property
    def vxi11_resource(self):
        return "TCPIP::127.0.0.1::INSTR"

    @property
    def hislip_resource(self):
        return "TCPIP::127.0.0.1::hislip0,%d::INSTR" % self.hislip_port

    @property
    def resource(self):
        """The SCPI socket's resource name, or the VXI-11 one when the socket is off."""
        return self.socket_resource if self.raw_port > 0 else self.vxi11_resource

    def setting(self, header):
        """The value the emulated instrument holds for a setting ("SOUR:MOLV:GEN1:RFS:FREQ")."""
        size = 256
        while True:
            buffer = ctypes.create_string_buffer(size)
            length = self._lib.qxemu_setting(self._running(), header.encode(), buffer, size)
            if length < 0:
                raise ValueError("no setting %r" % header)
            if length < size:
                return buffer.value.decode(errors="surrogateescape")
            size = length + 1

    def log(self):
        """Every message received and sent: a list of (direction "received"/"sent", client, bytes)."""
        log = self._lib.qxemu_log_take(self._running())
        if not log:
            raise MemoryError("no copy of the log could be taken")
        try:
            entries = []
            length = ctypes.c_size_t()
            for i in range(self._lib.qxemu_log_size(log)):
                data = self._lib.qxemu_log_bytes(log, i, ctypes.byref(length))
                direction = "sent" if self._lib.qxemu_log_direction(log, i) == 1 else "received"
                entries.append((direction, self._lib.qxemu_log_client(log, i), ctypes.string_at(data, length.value)))
            return entries
        finally:
            self._lib.qxemu_log_free(log)

    def clear_log(self):
        self._lib.qxemu_clear_log(self._running())

    def add_fault(self, kind, header=None, exchange=0, count=1, delay_ms=0, amount=0, error_code=0, text=None):
        """Scripts a fault (Fault.DELAY, ...) for units matching header; returns its id."""
        fault = _FaultRecord(int(kind), _text(header), int(exchange), int(count), int(delay_ms), int(amount),
                             int(error_code), _text(text))
        fault_id = self._lib.qxemu_add_fault(self._running(), ctypes.byref(fault))
        if fault_id < 0:
            raise ValueError("the fault was refused")
        return fault_id

    def remove_fault(self, fault_id):
        self._lib.qxemu_remove_fault(self._running(), int(fault_id))

    def clear_faults(self):
        self._lib.qxemu_clear_faults(self._running())
