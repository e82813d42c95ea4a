"""What the grid remembers for a cell: its raw text, or the typed payload it
was given, checked and normalised by the rules the sheet applies to
`set_cells_typed` payloads, so that what the grid stores is exactly what the
sheet accepted.

The checks run here, before anything is written, because inside a batch the
sheet only sees the edits at the end; the messages are the sheet's own.
"""

from __future__ import annotations

import operator
from collections.abc import Sequence
from typing import TYPE_CHECKING, Union, cast

if TYPE_CHECKING:
    from quilm import Payload

    # A cell's content: raw text, or a typed payload of kind "string",
    # "number" (value a float), "boolean" or "custom".
    Entry = Union[str, Payload]
    # One change: the new content, or None to delete the cell.
    Change = tuple[str, Union[Entry, None]]


def _text(value: object) -> str:
    """A str subclass as a plain str, so that stored texts never carry host types."""
    return value if type(value) is str else str.__str__(cast(str, value))


class _PayloadError(Exception):
    pass


def _required_text(payload: dict[object, object], kind: str, key: str) -> str:
    if key not in payload:
        raise _PayloadError(f"{kind}: missing key `{key}`")
    value = dict.__getitem__(payload, key)
    if not isinstance(value, str):
        raise _PayloadError(f"{kind}: `{key}` must be str")
    return _text(value)


def _number(value: object) -> float:
    """float() by the sheet's rule: a float or index conversion (bool included)."""
    try:
        if hasattr(type(value), "__float__"):
            return float(cast(float, value))
        return float(operator.index(cast(int, value)))
    except (TypeError, ValueError, OverflowError):
        raise _PayloadError("number: `value` must be numeric") from None


def _payload_entry(payload: object) -> Entry | None:
    if not isinstance(payload, dict):
        raise _PayloadError("payload must be a dict")
    if "kind" not in payload:
        raise _PayloadError("missing key `kind`")
    kind = dict.__getitem__(payload, "kind")
    if not isinstance(kind, str):
        raise _PayloadError("`kind` must be str")
    if kind == "raw":
        return _required_text(payload, kind, "value") or None
    if kind == "empty":
        return None
    if kind == "string":
        return {"kind": "string", "value": _required_text(payload, kind, "value")}
    if kind == "number":
        if "value" not in payload:
            raise _PayloadError("number: missing key `value`")
        return {"kind": "number", "value": _number(dict.__getitem__(payload, "value"))}
    if kind == "boolean":
        if "value" not in payload:
            raise _PayloadError("boolean: missing key `value`")
        value = dict.__getitem__(payload, "value")
        if not isinstance(value, bool):
            raise _PayloadError("boolean: `value` must be bool")
        return {"kind": "boolean", "value": bool(value)}
    if kind == "custom":
        tag = _required_text(payload, kind, "type_tag")
        return {"kind": "custom", "type_tag": tag, "data": _required_text(payload, kind, "data")}
    raise _PayloadError(f"unknown kind `{kind}`")


def _pairs(changes: object, argument: str) -> Sequence[object]:
    if isinstance(changes, (str, bytes)) or not isinstance(changes, Sequence):
        raise TypeError(f"argument '{argument}': expected a sequence of (cell id, value) tuples")
    return changes


def _pair(item: object, argument: str) -> tuple[str, object]:
    if not isinstance(item, tuple):
        raise TypeError(f"argument '{argument}': every change must be a tuple, not {type(item).__name__}")
    if len(item) != 2:
        raise ValueError(f"expected tuple of length 2, but got tuple of length {len(item)}")
    cell_id, value = item
    if not isinstance(cell_id, str):
        raise TypeError(f"argument '{argument}': a cell id must be str, not {type(cell_id).__name__}")
    return _text(cell_id), value


def read_raw_changes(changes: object) -> list[Change]:
    """(cell id, raw text) pairs as set_cells takes them; "" deletes."""
    out: list[Change] = []
    for item in _pairs(changes, "changes"):
        cell_id, text = _pair(item, "changes")
        if not isinstance(text, str):
            raise TypeError(f"argument 'changes': the text of {cell_id} must be str, not {type(text).__name__}")
        out.append((cell_id, _text(text) or None))
    return out


def read_typed_changes(changes: object) -> list[Change]:
    """(cell id, payload) pairs as set_cells_typed takes them, every payload
    checked before anything is written; the first invalid one raises
    ValueError "cell {id}: ValueError: {message}" as the sheet does."""
    pairs = [_pair(item, "changes") for item in _pairs(changes, "changes")]
    out: list[Change] = []
    for cell_id, payload in pairs:
        try:
            out.append((cell_id, _payload_entry(payload)))
        except _PayloadError as e:
            raise ValueError(f"cell {cell_id}: ValueError: {e}") from None
    return out


def copy_entry(entry: Entry) -> Entry:
    """An entry as handed to a host: a fresh dict, so that changing it
    changes nothing in the grid."""
    return entry if isinstance(entry, str) else cast("Payload", dict(entry))


def has_typed(changes: Sequence[Change]) -> bool:
    return any(value is not None and not isinstance(value, str) for _, value in changes)


def sheet_changes_raw(changes: Sequence[Change]) -> list[tuple[str, str]]:
    """Changes without typed entries, as set_cells takes them."""
    return [(cell_id, cast(str, value) if value is not None else "") for cell_id, value in changes]


def sheet_changes_typed(changes: Sequence[Change]) -> list[tuple[str, Payload]]:
    """Changes as set_cells_typed takes them: raw texts as "raw" payloads."""
    out: list[tuple[str, Payload]] = []
    for cell_id, value in changes:
        if value is None:
            out.append((cell_id, {"kind": "empty"}))
        elif isinstance(value, str):
            out.append((cell_id, {"kind": "raw", "value": value}))
        else:
            out.append((cell_id, value))
    return out
