"""Cell ids and rectangles as the grid's range arguments give them, read with
the module's own A1 parsers so that the grid accepts exactly what they do."""

from __future__ import annotations

import operator
from typing import NamedTuple, SupportsIndex, cast

import quilm

# The largest zero-based row and column index a cell id can have.
MAX_INDEX = 4294967294


class Rect(NamedTuple):
    """Zero-based, inclusive; bottom is None for a range unbounded downward."""

    top: int
    left: int
    bottom: int | None
    right: int


def cell_rect(cell_id: str) -> tuple[int, int]:
    """The zero-based (row, col) of a cell id ("B2", "$b$2"); ValueError otherwise."""
    coords = quilm.parse_cell_id(cell_id)
    return coords["row"], coords["col"]


def parse_rect(text: str) -> Rect:
    """A range ("A1:C3", "A:C", "B5:B") or a single cell ("B2") as a rectangle."""
    if not isinstance(text, str):
        raise TypeError(f"a range must be str, not {type(text).__name__}")
    if ":" not in text:
        row, col = cell_rect(text)
        return Rect(row, col, row, col)
    info = quilm.parse_range(text)
    return Rect(info["start"]["row"], info["start"]["col"], info["end_row"], info["end_col"])


def index_argument(value: object, name: str) -> int:
    """An int argument that is an index (a bool is refused, as for the sheet)."""
    if isinstance(value, bool):
        raise TypeError(f"argument '{name}': expected int, not bool")
    try:
        number = operator.index(cast(SupportsIndex, value))
    except TypeError:
        raise TypeError(f"argument '{name}': expected int, not {type(value).__name__}") from None
    if number < 0:
        raise OverflowError(f"argument '{name}': must not be negative")
    return number
