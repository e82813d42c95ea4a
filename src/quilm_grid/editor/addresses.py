"""Cell ids and ranges as requests name them, checked against the editor's
sheet size before any of them reaches the grid.

A request names cells by zero-based (row, column) numbers or by A1 text; both
are checked here so that no operation sees a coordinate beyond row 1,000,000
or column ZZZ, or a range larger than one write may touch.
"""

from __future__ import annotations

import quilm

from .limits import MAX_COLS, MAX_ROWS, MAX_WRITE_CELLS


class RequestError(ValueError):
    """A request the editor refuses; its text goes back to the page."""


def parse_cell(text: object) -> tuple[int, int]:
    """Zero-based (row, column) of an A1 id inside the editor's sheet."""
    if not isinstance(text, str) or not text or len(text) > 12:
        raise RequestError("a cell id such as B7 is required")
    try:
        at = quilm.parse_cell_id(text)
    except ValueError as error:
        raise RequestError(str(error)) from None
    row, col = at["row"], at["col"]
    if row >= MAX_ROWS or col >= MAX_COLS or quilm.cell_id(row, col) != text:
        raise RequestError(f"not a cell of this sheet: {text}")
    return row, col


def parse_rect(text: object) -> tuple[int, int, int, int]:
    """(top, left, bottom, right) of "B2:C9" or a single id, normalised, and
    no larger than one write may touch."""
    if not isinstance(text, str):
        raise RequestError("a range such as A1:B3 is required")
    first, sep, second = text.partition(":")
    r0, c0 = parse_cell(first)
    r1, c1 = parse_cell(second) if sep else (r0, c0)
    top, bottom = min(r0, r1), max(r0, r1)
    left, right = min(c0, c1), max(c0, c1)
    if (bottom - top + 1) * (right - left + 1) > MAX_WRITE_CELLS:
        raise RequestError(f"a range may hold at most {MAX_WRITE_CELLS} cells")
    return top, left, bottom, right


def rect_text(top: int, left: int, bottom: int, right: int) -> str:
    return f"{quilm.cell_id(top, left)}:{quilm.cell_id(bottom, right)}"
