"""CSV in and out. paste_csv writes each field as a cell's raw text (an empty
field clears its cell), so numbers, booleans and formulas in the text are
classified as if typed; to_csv gives the cells' displayed values, one line per
row, fields quoted only where CSV needs it, lines ended by "\\n"."""

from __future__ import annotations

import csv
import io
from typing import TYPE_CHECKING

import quilm

from quilm_grid._addresses import MAX_INDEX, Rect

if TYPE_CHECKING:
    from quilm_grid._entries import Change


def paste_csv(target_cell: str, text: str) -> list[Change]:
    if not isinstance(text, str):
        raise TypeError(f"argument 'text': expected str, not {type(text).__name__}")
    coords = quilm.parse_cell_id(target_cell)
    top, left = coords["row"], coords["col"]
    changes: list[Change] = []
    for r, fields in enumerate(csv.reader(io.StringIO(text, newline=""))):
        if top + r > MAX_INDEX or (fields and left + len(fields) - 1 > MAX_INDEX):
            raise ValueError("the CSV text reaches past the last row or column of the grid")
        changes.extend((quilm.cell_id(top + r, left + c), field or None) for c, field in enumerate(fields))
    return changes


def to_csv(sheet: quilm.Sheet, rect: Rect) -> str:
    assert rect.bottom is not None
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    get = sheet.get
    for row in range(rect.top, rect.bottom + 1):
        writer.writerow([get(quilm.cell_id(row, col)) or "" for col in range(rect.left, rect.right + 1)])
    return out.getvalue()
