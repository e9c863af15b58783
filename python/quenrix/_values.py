"""The header's constants as Python data: the value tables as IntEnums, the
attribute identifiers with their types, the status codes."""

import difflib
import enum
import re

from . import _signatures


def _class_name(table):
    return "".join(part.capitalize() for part in table.split("_"))


# One IntEnum per value table: QUENRIX_VAL_TX_CONNECTOR_RF1C is TxConnector.RF1C.
VALUE_TABLES = {table: enum.IntEnum(_class_name(table), list(members), module=__name__)
                for table, members in _signatures.VALUES.items()}
globals().update({e.__name__: e for e in VALUE_TABLES.values()})

# QUENRIX_ATTR_GENERATOR_FREQUENCY is Attribute.GENERATOR_FREQUENCY.
Attribute = enum.IntEnum("Attribute", [(name, entry[0]) for name, entry in _signatures.ATTRIBUTES.items()],
                         module=__name__)

# Every status code the headers name (VI_..., QUENRIX_ERROR_..., QUENRIX_WARN_...).
Status = enum.IntEnum("Status", list(_signatures.STATUS_CODES.items()), module=__name__)

_BY_ID = {entry[0]: name for name, entry in _signatures.ATTRIBUTES.items()}


def constant_name(text):
    """'Generator Frequency', 'generator_frequency' -> 'GENERATOR_FREQUENCY' (the header's spelling)."""
    text = re.sub(r"^QUENRIX_ATTR_", "", text.strip(), flags=re.I)
    return "_".join(w.upper() for w in re.findall(r"[A-Za-z0-9]+", text))


class AttributeInfo:
    """An attribute of the driver: .name (the header's), .id, .type, .access."""

    __slots__ = ("name", "id", "type", "access")

    def __init__(self, name, ident, type_word, access):
        self.name, self.id, self.type, self.access = name, ident, type_word, access

    def __repr__(self):
        return "AttributeInfo(%s, %d, %s, %s)" % (self.name, self.id, self.type, self.access)


def attribute(key):
    """The AttributeInfo of an attribute given by name (any case, spaces or underscores) or identifier."""
    if isinstance(key, int):
        name = _BY_ID.get(int(key))
        if name is None:
            raise ValueError("no attribute has the identifier %d" % key)
    else:
        name = constant_name(key)
        if name not in _signatures.ATTRIBUTES:
            close = difflib.get_close_matches(name, _signatures.ATTRIBUTES, n=3)
            hint = "; did you mean %s?" % ", ".join(close) if close else ""
            raise ValueError("no attribute named %r%s" % (key, hint))
    return AttributeInfo(name, *_signatures.ATTRIBUTES[name])


def attributes():
    """Every attribute of the header, in its order."""
    return [AttributeInfo(name, *entry) for name, entry in _signatures.ATTRIBUTES.items()]
