"""Copy, paste, fill and clear: the editing moves that write many cells at
once. A clip is what copy() took, relative to its top-left corner; pasting or
filling shifts the relative references of its formulas by how far each cell
travels, with the module's `shift_formula_refs` ("$" parts stay, references
pushed off the grid become "#REF!"), and writes the whole target rectangle:
cells the source left empty are cleared there, as a spreadsheet's paste does.
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import TYPE_CHECKING

import quilm

from quilm_grid import _native
from quilm_grid._addresses import MAX_INDEX, Rect, parse_rect

if TYPE_CHECKING:
    from quilm_grid._entries import Change, Entry

# Grid size handed to shift_formula_refs: every row and column a cell id can have.
_GRID_ROWS = MAX_INDEX + 1
_GRID_COLS = MAX_INDEX + 1


@dataclass(frozen=True, slots=True)
class Clip:
    """Cells copied from a rectangle: `rows` by `cols` cells whose top-left
    corner was at (`top`, `left`), zero-based; `cells` holds (row offset,
    column offset, entry) for the cells that had content."""

    top: int
    left: int
    rows: int
    cols: int
    cells: tuple[tuple[int, int, Entry], ...]


def bounded(rect: Rect, cells: dict[str, Entry]) -> Rect:
    """A range unbounded downward ("A:C", "B5:B") ends at the last row in use."""
    if rect.bottom is not None:
        return rect
    last_row = _native.extent(cells)[0] - 1
    return rect._replace(bottom=max(last_row, rect.top))


def ids_in(rect: Rect, cells: dict[str, Entry]) -> list[str]:
    """The ids with content inside a rectangle, in store order."""
    bottom = MAX_INDEX if rect.bottom is None else rect.bottom
    return _native.ids_in_rect(cells, rect.top, rect.left, bottom, rect.right)


def clear(range_text: str, cells: dict[str, Entry]) -> list[Change]:
    return [(k, None) for k in ids_in(parse_rect(range_text), cells)]


def copy(range_text: str, cells: dict[str, Entry]) -> Clip:
    rect = bounded(parse_rect(range_text), cells)
    assert rect.bottom is not None
    taken = []
    for key in ids_in(rect, cells):
        coords = quilm.parse_cell_id(key)
        taken.append((coords["row"] - rect.top, coords["col"] - rect.left, cells[key]))
    return Clip(rect.top, rect.left, rect.bottom - rect.top + 1, rect.right - rect.left + 1, tuple(taken))


def shifted(entry: Entry, d_row: int, d_col: int) -> Entry:
    if isinstance(entry, str) and entry.startswith("="):
        return quilm.shift_formula_refs(entry, d_row, d_col, _GRID_ROWS, _GRID_COLS)
    return entry


def _check_fits(top: int, left: int, rows: int, cols: int) -> None:
    if top + rows - 1 > MAX_INDEX or left + cols - 1 > MAX_INDEX:
        raise ValueError("the target reaches past the last row or column of the grid")


def _with_clears(target: Rect, written: list[Change], cells: dict[str, Entry]) -> list[Change]:
    """The writes, preceded by deleting the target's other cells."""
    keys = {k for k, _ in written}
    changes: list[Change] = [(k, None) for k in ids_in(target, cells) if k not in keys]
    changes.extend(written)
    return changes


def paste(target_cell: str, clip: Clip, cells: dict[str, Entry]) -> list[Change]:
    if not isinstance(clip, Clip):
        raise TypeError(f"argument 'clip': expected a Clip from copy(), not {type(clip).__name__}")
    coords = quilm.parse_cell_id(target_cell)
    top, left = coords["row"], coords["col"]
    _check_fits(top, left, clip.rows, clip.cols)
    d_row, d_col = top - clip.top, left - clip.left
    written: list[Change] = [
        (quilm.cell_id(top + r, left + c), shifted(entry, d_row, d_col)) for r, c, entry in clip.cells
    ]
    return _with_clears(Rect(top, left, top + clip.rows - 1, left + clip.cols - 1), written, cells)


def fill(source_text: str, target_text: str, cells: dict[str, Entry]) -> list[Change]:
    """The source repeated over the target in both directions, each copy's
    relative references shifted by how far it travels."""
    source = bounded(parse_rect(source_text), cells)
    target = parse_rect(target_text)
    if target.bottom is None:
        raise ValueError("fill needs a bounded target range")
    assert source.bottom is not None
    height, width = source.bottom - source.top + 1, source.right - source.left + 1
    written: list[tuple[int, int, Entry]] = []
    for key in ids_in(source, cells):
        coords = quilm.parse_cell_id(key)
        row, col = coords["row"], coords["col"]
        first_row = target.top + (row - target.top) % height
        first_col = target.left + (col - target.left) % width
        for r in range(first_row, target.bottom + 1, height):
            for c in range(first_col, target.right + 1, width):
                written.append((r, c, shifted(cells[key], r - row, c - col)))
    written.sort(key=lambda w: (w[0], w[1]))  # row by row, as a spreadsheet fills
    return _with_clears(target, [(quilm.cell_id(r, c), entry) for r, c, entry in written], cells)
