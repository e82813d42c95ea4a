"""Bringing a sheet in line with the grid's content: building a new sheet
from it, or changing the grid's sheet in place when one call of the sheet can
do it exactly.

A sheet recalculates after every content-changing call, so the grid changes
its sheet in place only when one call (one recalculation) suffices and leaves
the sheet's stores in the order the content has; anything more (several names
and pins at once, a structural edit, keys going back mid-store) is one new
sheet loaded in a single pass: names and pins first, while the sheet is still
empty and recalculating it costs nothing, then every cell in one call.
"""

from __future__ import annotations

from collections.abc import Callable, Sequence
from typing import TYPE_CHECKING, cast

import quilm

from quilm_grid import _native
from quilm_grid._entries import has_typed, sheet_changes_raw, sheet_changes_typed
from quilm_grid._registrations import Registration, Setup, check_registrations, new_sheet

if TYPE_CHECKING:
    from quilm_grid._content import Content, Rows
    from quilm_grid._entries import Change, Entry

CYCLE_PREFIX = "#CIRCULAR! Cycle detected involving: "


def is_cycle(error: BaseException) -> bool:
    """A cycle reported by a content change, which stays applied."""
    return isinstance(error, ValueError) and str(error).startswith(CYCLE_PREFIX)


def cycle_of(call: Callable[..., object], *args: object) -> ValueError | None:
    """Runs a content-changing sheet call; returns the cycle it reported (the
    change stays applied) and lets every other error through."""
    try:
        call(*args)
    except ValueError as e:
        if not is_cycle(e):
            raise
        return e
    return None


def change_was_applied(error: BaseException) -> bool:
    """Whether a sheet call that raised `error` applied its change: a cycle and
    an interrupt raised from a hook (KeyboardInterrupt, SystemExit: the call
    finishes, then raises) do; everything else (MemoryError, an invalid
    argument, the sheet in use, an internal error) does not, or leaves the
    sheet in a state that only rebuilding it can trust."""
    if is_cycle(error):
        return True
    return not isinstance(error, (Exception, quilm.InternalError))


def write_cells(sheet: quilm.Sheet, changes: Sequence[Change], typed: bool | None = None) -> ValueError | None:
    """One set_cells (or set_cells_typed) call; returns the cycle it reported.
    With `typed` given (whether any value is a typed payload), the changes are
    taken to be ready for set_cells already: "" deletes, no None."""
    if typed is None:
        typed = has_typed(changes)
        if not typed:
            changes = sheet_changes_raw(changes)
    if typed:
        return cycle_of(sheet.set_cells_typed, sheet_changes_typed([(k, v or None) for k, v in changes]))
    return cycle_of(sheet.set_cells, cast("list[tuple[str, str]]", changes))


def set_name(sheet: quilm.Sheet, name: str, definition: str) -> ValueError | None:
    return cycle_of(sheet.set_name, name, definition)


def remove_name(sheet: quilm.Sheet, name: str) -> ValueError | None:
    return cycle_of(sheet.remove_name, name)


def refused_definition(name: str, definition: str) -> str | None:
    """The sheet's message when it would refuse this name or definition
    (checked on an empty sheet, where no cycle can arise), else None."""
    try:
        quilm.Sheet().set_name(name, definition)
    except ValueError as e:
        return str(e)
    return None


def unpin(sheet: quilm.Sheet, anchor: str, cells: dict[str, Entry]) -> ValueError | None:
    """unpin_value, then, for an anchor without content of its own, deleting
    that cell: no recalculation writes an empty cell, so the sheet would go on
    showing what the pin left there (its text for a one-cell pin, "#SPILL!"
    for a blocked one). Returns the cycle the deletion reported."""
    sheet.unpin_value(anchor)
    if anchor in cells:
        return None
    return cycle_of(sheet.set_cells, [(anchor, "")])


def build_sheet(
    content: Content,
    setup: Setup | None,
    needed: Sequence[Registration] = (),
    pairs: tuple[list[tuple[str, Entry]], int] | None = None,
) -> tuple[quilm.Sheet, tuple[Registration, ...], ValueError | None]:
    """A new sheet holding the content, with setup's registrations (checked
    against `needed` before anything is written), and the cycle it reported.
    `pairs` may give the content's cells as a list in order, with the count of
    typed entries among them."""
    if pairs is None:
        pairs = content.cell_pairs()
    sheet, made = new_sheet(setup)
    check_registrations(needed, made)
    for name, definition in content.live_names():
        sheet.set_name(name, definition)
    for anchor, rows in content.pins.items():
        sheet.pin_value(anchor, rows)
    cycle = write_cells(sheet, pairs[0], pairs[1] > 0) if pairs[0] else None
    return sheet, made, cycle


# --- changing a sheet in place ------------------------------------------------


def name_calls(
    before: list[tuple[str, str]], after: list[tuple[str, str]]
) -> list[tuple[str, str | None]] | None:
    """set_name (definition) and remove_name (None) calls that turn the sheet's
    names `before` into `after`, order included; None when no such calls
    exist (a name would have to go back mid-order)."""
    old, new = dict(before), dict(after)
    calls: list[tuple[str, str | None]] = [(n, None) for n in old if n not in new]
    calls.extend((n, d) for n, d in after if n in old and old[n] != d)
    calls.extend((n, d) for n, d in after if n not in old)
    kept = [n for n in old if n in new]
    if kept + [n for n, _ in after if n not in old] != [n for n, _ in after]:
        return None
    return calls


def pin_calls(before: dict[str, Rows], after: dict[str, Rows]) -> list[tuple[str, Rows | None]] | None:
    """pin_value (rows) and unpin (None) calls, as name_calls does for names."""
    calls: list[tuple[str, Rows | None]] = [(a, None) for a in before if a not in after]
    calls.extend((a, r) for a, r in after.items() if a in before and before[a] != r)
    calls.extend((a, r) for a, r in after.items() if a not in before)
    kept = [a for a in before if a in after]
    if kept + [a for a in after if a not in before] != list(after):
        return None
    return calls
