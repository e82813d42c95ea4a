"""Structural edits of the grid's content: rows or columns inserted, deleted
or moved as a block. Every cell moves to its new place and every formula and
name definition is rewritten with the module's reference rewriting; pins move
with their anchor.

The cells go through the native helper in one pass (a Python call per
formula made a 100,000-row edit several times slower than the sheet's own
loading); the few names go through the module's functions one by one.

A name whose definition the edit turns into one the sheet refuses (a deleted
cell leaves "#REF!" in it, and the formula language has no error literals) is
kept with that text but held back from the sheet, so formulas using it show
"#NAME?" until it is defined again or removed; undo brings back its old
definition with everything else.
"""

from __future__ import annotations

from enum import IntEnum
from typing import TYPE_CHECKING, NamedTuple

import quilm

from quilm_grid import _native
from quilm_grid._content import Content
from quilm_grid._deferred_store import DeferredStore, FromChanges, FromPairs
from quilm_grid._sheet_sync import refused_definition

if TYPE_CHECKING:
    from quilm_grid._content import Rows
    from quilm_grid._entries import Entry


class EditKind(IntEnum):
    """The kinds the native helper knows, by number."""

    INSERT_ROWS = 0
    DELETE_ROWS = 1
    INSERT_COLS = 2
    DELETE_COLS = 3
    MOVE_ROWS = 4
    MOVE_COLS = 5


def _rewrite_definition(definition: str, kind: EditKind, a: int, b: int, c: int) -> str:
    if not definition.startswith("="):
        return definition
    if kind == EditKind.INSERT_ROWS:
        return quilm.adjust_refs_for_insertion(definition, None, [a] * b)
    if kind == EditKind.INSERT_COLS:
        return quilm.adjust_refs_for_insertion(definition, [a] * b, None)
    if kind == EditKind.DELETE_ROWS:
        return quilm.adjust_refs_for_deletion(definition, None, range(a, a + b))
    if kind == EditKind.DELETE_COLS:
        return quilm.adjust_refs_for_deletion(definition, range(a, a + b), None)
    if kind == EditKind.MOVE_ROWS:
        return quilm.adjust_refs_for_row_block_move_data_following(definition, a, b, c)
    return quilm.adjust_refs_for_column_block_move_data_following(definition, a, b, c)


def _names(content: Content, kind: EditKind, a: int, b: int, c: int) -> tuple[dict[str, str], frozenset[str]]:
    names: dict[str, str] = {}
    broken = set(content.broken)
    for name, definition in content.names.items():
        rewritten = _rewrite_definition(definition, kind, a, b, c)
        names[name] = rewritten
        if rewritten != definition:
            if refused_definition(name, rewritten) is None:
                broken.discard(name)
            else:
                broken.add(name)
    return names, frozenset(broken)


class Restructured(NamedTuple):
    """The content after the edit and how to bring a sheet to it: `pairs` (the
    cells in order, for loading a new sheet) or, when `in_place`, the changes
    for one set_cells call on the sheet that holds the content before."""

    content: Content
    pairs: list[tuple[str, Entry]]
    typed: int
    in_place: bool


def restructured(content: Content, kind: EditKind, a: int, b: int, c: int, may_change_in_place: bool) -> Restructured:
    """The content after the edit. Raises ValueError for an edit that is out of
    range or would push a cell or pin past the last row or column; then
    nothing has changed. With may_change_in_place, when the names and pins
    stay as they were and the cells' contents change at few places (three in
    four at most), the result is changes for the sheet that holds `content`."""
    pins: dict[str, Rows] = content.pins
    if pins:
        pins = _native.restructure(pins, int(kind), a, b, c, -1)[0]
    names, broken = _names(content, kind, a, b, c) if content.names else ({}, frozenset[str]())
    same_names_and_pins = names == content.names and broken == content.broken and pins == content.pins
    limit = len(content.cells) * 3 // 4 if may_change_in_place and same_names_and_pins else -1
    # The new store is made when something first reads it: from the pairs,
    # or from the old store and the changes made in place.
    size, pairs, typed, in_place = _native.restructure(content.cells, int(kind), a, b, c, limit, False)
    store: DeferredStore = FromChanges(content.cells, pairs, size) if in_place else FromPairs(pairs, typed)
    return Restructured(Content(None, names, broken, pins, store), pairs, typed, in_place)
