"""A session on an instrument: every export taking instrumentHandle as a
method, attributes by name, and a close that always runs."""

from . import _calls
from . import _values

# Text attributes are read once into a buffer this large: reading again on a
# cut answer could lose an error-queue entry.
TEXT_ATTRIBUTE_SIZE = 65536

# The typed accessors by the attribute type the header gives.
_ACCESSORS = {
    "ViInt32": ("SetAttributeViInt32", "GetAttributeViInt32"),
    "ViReal64": ("SetAttributeViReal64", "GetAttributeViReal64"),
    "ViBoolean": ("SetAttributeViBoolean", "GetAttributeViBoolean"),
    "event": ("SetAttributeViBoolean", "GetAttributeViBoolean"),
    "text": ("SetAttributeViString", "GetAttributeViString"),
}


class Session:
    """An open session. `dut.ConfigureGeneratorState(1, True)` calls quenrix_ConfigureGeneratorState
    with this session's handle; outputs come back as the result."""

    def __init__(self, handle, resource):
        self.handle = handle
        self.resource = resource

    def __repr__(self):
        state = "closed" if self.handle is None else "handle %d" % self.handle
        return "<quenrix.Session %s, %s>" % (self.resource, state)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        """Ends the session (quenrix_close); closing twice does nothing."""
        handle, self.handle = self.handle, None
        if handle is not None:
            _calls.export("close")(handle)

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        export = _calls.export(name)
        if not export.takes_session:
            raise AttributeError("quenrix_%s takes no session; call quenrix.api.%s" % (export.short, export.short))

        def call(*args, **kwargs):
            if self.handle is None:
                raise ValueError("the session is closed")
            return export(*args, _bound=self.handle, **kwargs)

        call.__name__ = export.short
        call.__doc__ = export.describe()
        return call

    def _typed(self, info, setting, type_name):
        kind = type_name or info.type
        if kind not in _ACCESSORS:
            raise ValueError("attribute %s has type %s, which no accessor reads" % (info.name, kind))
        return getattr(self, _ACCESSORS[kind][0 if setting else 1])

    def get(self, attribute, repcap="", type=None):
        """The value of an attribute by name ("Generator Frequency") or identifier; repcap selects the
        instance etc. ("i1", "i1,s2"). type overrides the header's type ("ViInt32", "ViReal64", ...)."""
        info = _info(attribute, type)
        getter = self._typed(info, False, type)
        if (type or info.type) == "text":
            return getter(repcap, info.id, TEXT_ATTRIBUTE_SIZE)
        return getter(repcap, info.id)

    def set(self, attribute, value=True, repcap=""):
        """Sets an attribute by name or identifier (an event attribute fires with the default value)."""
        info = _info(attribute, None)
        setter = self._typed(info, True, None)
        if info.type in ("ViBoolean", "event"):
            value = bool(value)
        setter(repcap, info.id, value)


def _info(attribute, type_name):
    try:
        return _values.attribute(attribute)
    except ValueError:
        if type_name is None or not isinstance(attribute, int):
            raise
        return _values.AttributeInfo("attribute %d" % attribute, int(attribute), type_name, "read-write")


def open(resource, options="", id_query=True, reset=False):
    """Opens a session (quenrix_InitWithOptions) for use in a with statement."""
    handle = _calls.export("InitWithOptions")(resource, bool(id_query), bool(reset), options or "")
    return Session(handle, resource)
