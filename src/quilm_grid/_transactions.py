"""The machinery every change of a grid runs through: transactions over the
content, bringing the sheet in line with it, and replaying undo and redo
steps. `GridCore` holds a grid's state; `Grid` adds the public operations.

How a change runs. An operation checks its arguments first, then changes the
content through a `ContentLog` (which can put it back exactly), then brings
the sheet in line: in place when one sheet call does it, else by building a
new sheet and swapping it in. If any step fails, the content is put back and
the sheet is the one it was: every operation is all or nothing. Inside a
batch the sheet is brought in line once, at the end.
"""

from __future__ import annotations

import contextlib
import sys
from collections.abc import Iterator
from contextlib import contextmanager
from typing import TYPE_CHECKING, Literal, NamedTuple, Union

import quilm

from quilm_grid._content import CellDelta, Content, ContentLog
from quilm_grid._journal import EditStep, History, Step, SwapStep
from quilm_grid._registrations import Registration, Setup
from quilm_grid._sheet_sync import (
    build_sheet,
    change_was_applied,
    name_calls,
    pin_calls,
    remove_name,
    set_name,
    unpin,
    write_cells,
)

if TYPE_CHECKING:
    from quilm_grid._content import Rows
    from quilm_grid._entries import Change, Entry
    from quilm_grid._structure import Restructured


class Txn:
    """One transaction: the content and sheet it started from, the log of its
    in-place changes (to the starting content only), and the cells of a
    structural edit as pairs ready for loading, while still valid."""

    __slots__ = ("start_content", "start_sheet", "log", "loading", "failed", "sheet_unknown")

    def __init__(self, content: Content, sheet: quilm.Sheet) -> None:
        self.start_content = content
        self.start_sheet = sheet
        self.log = ContentLog(content)
        # The last structural edit's result while nothing changed after it.
        self.loading: Restructured | None = None
        self.failed = False
        # Set when a failure left the sheet part-way through two calls.
        self.sheet_unknown = False


class Synced(NamedTuple):
    """A sheet brought in line with the content: the sheet, the cycle it
    reported, an interrupt raised after the change was made, and whether the
    previous sheet is untouched (and can serve the other side of the step)."""

    sheet: quilm.Sheet
    cycle: ValueError | None
    interrupt: BaseException | None
    old_kept: bool


class GridCore:
    """A grid's state and the machinery that changes it."""

    __slots__ = ("_content", "_sheet", "_setup", "_registrations", "_history", "_txn", "version")
    _content: Content
    _sheet: quilm.Sheet
    _setup: Setup | None
    _registrations: tuple[Registration, ...]
    _history: History
    _txn: Txn | None
    version: int

    @contextmanager
    def _change(self) -> Iterator[ContentLog]:
        """The log to change the content through, inside the open batch or in a
        transaction of its own."""
        txn = self._txn
        if txn is not None:
            if txn.failed:
                raise RuntimeError("an edit in this batch failed part-way; the batch will be undone")
            try:
                yield self._writer(txn)
            except BaseException:
                txn.failed = True
                raise
            return
        txn = self._txn = Txn(self._content, self._sheet)
        try:
            yield self._writer(txn)
        except BaseException:
            self._txn = None
            self._rollback(txn)
            raise
        self._txn = None
        self._commit(txn)

    def _writer(self, txn: Txn) -> ContentLog:
        txn.loading = None
        if self._content is txn.start_content:
            return txn.log
        return ContentLog(self._content)  # content made in this transaction: nothing to put back

    def _rollback(self, txn: Txn) -> None:
        """Puts the content and the sheet back as the transaction found them.
        After an internal error of quilm the sheet's state is not known, so it
        is built again from the content (if even that fails, it stays)."""
        self._content = txn.start_content
        txn.log.revert()
        self._sheet = txn.start_sheet
        if txn.sheet_unknown or isinstance(sys.exception(), quilm.InternalError):
            try:
                self._sheet = build_sheet(self._content, self._setup, self._registrations)[0]
            except Exception:
                pass

    def _commit(self, txn: Txn) -> None:
        history = self._history
        version = self.version + 1  # made before anything changes, like the step's room
        history.undo.append(PLACEHOLDER)
        try:
            step, cycle, interrupt = self._apply(txn)
        except BaseException:
            history.undo.pop()
            raise
        if step is None:
            history.undo.pop()
            return
        history.undo[-1] = step
        history.redo.clear()
        self._changed(version)
        if interrupt is not None:
            raise interrupt
        if cycle is not None:
            raise cycle

    def _apply(self, txn: Txn) -> tuple[Step | None, ValueError | None, BaseException | None]:
        """Brings the sheet in line with the transaction's content; on failure
        puts everything back and raises."""
        if self._content is not txn.start_content:
            return self._apply_restructured(txn)
        log = txn.log
        try:
            delta = log.cell_delta()
            names = None
            if log.names_before is not None and log.names_changed():
                names = (log.names_before, (self._content.names, self._content.broken))
            pins = None
            if log.pins_before is not None and log.pins_changed():
                pins = (log.pins_before, self._content.pins)
            if not delta and names is None and pins is None:
                return None, None, None
            step = EditStep(delta, names, pins)
            synced = self._sync(txn, delta.forward(), names, pins)
        except BaseException:
            self._rollback(txn)
            raise
        if synced.old_kept:
            step.sheet = self._sheet
        self._sheet = synced.sheet
        return step, synced.cycle, synced.interrupt

    def _apply_restructured(self, txn: Txn) -> tuple[Step, ValueError | None, BaseException | None]:
        """A transaction that replaced the content (structural edits): the
        sheet takes the edit in place when the edit's result says it can (the
        old sheet is then gone, and undo builds it again), else a new sheet is
        built and the old one kept for undo."""
        content, loading = self._content, txn.loading
        try:
            txn.log.revert()  # the content the transaction started from, for the step
            start = txn.start_content
            if loading is not None and loading.in_place:
                try:
                    cycle = write_cells(self._sheet, loading.pairs, loading.typed > 0)
                except BaseException as e:
                    if not change_was_applied(e):
                        raise
                    return SwapStep(start, None), None, e
                self._sheet, cycle = self._confirmed(txn, self._sheet, cycle)
                return SwapStep(start, None), cycle, None
            pairs = None if loading is None else (loading.pairs, loading.typed)
            sheet, _, cycle = build_sheet(content, self._setup, self._registrations, pairs)
        except BaseException:
            self._rollback(txn)
            raise
        self._sheet = sheet
        return SwapStep(start, txn.start_sheet), cycle, None

    def _sync(
        self,
        txn: Txn,
        cells: list[Change] | None,
        names: tuple[tuple[dict[str, str], frozenset[str]], tuple[dict[str, str], frozenset[str]]] | None,
        pins: tuple[dict[str, Rows], dict[str, Rows]] | None,
    ) -> Synced:
        """Changes the sheet from one side of a step to the other (the content
        already holds the target side): in place when one sheet call does it
        exactly, else with a new sheet. `cells` None: only a rebuild restores
        the cells' order."""
        content = self._content
        calls: list[SheetCall] = []
        in_place = cells is not None
        if cells:
            calls.append(("cells", cells))
        if names is not None and in_place:
            before = [(n, d) for n, d in names[0][0].items() if n not in names[0][1]]
            name_plan = name_calls(before, content.live_names())
            in_place = name_plan is not None
            calls.extend(("name", call) for call in name_plan or ())
        if pins is not None and in_place:
            pin_plan = pin_calls(pins[0], pins[1])
            in_place = pin_plan is not None
            calls.extend(("pin", call) for call in pin_plan or ())
        if in_place and len(calls) == 1:
            sheet = self._sheet
            try:
                cycle = call_sheet(sheet, calls[0], content.cells)
            except BaseException as e:
                if not change_was_applied(e):
                    # An unpin is two sheet calls: the first may have been made.
                    txn.sheet_unknown = calls[0][0] == "pin"
                    raise
                return Synced(sheet, None, e, False)
            sheet, cycle = self._confirmed(txn, sheet, cycle)
            return Synced(sheet, cycle, None, False)
        sheet, _, cycle = build_sheet(content, self._setup, self._registrations)
        return Synced(sheet, cycle, None, True)

    def _confirmed(self, txn: Txn, sheet: quilm.Sheet, cycle: ValueError | None) -> tuple[quilm.Sheet, ValueError | None]:
        """A sheet changed in place that reports a cycle may owe it to its past:
        a reference to a cell that its own formula spilled into before counts
        as a reference to itself until the sheet recalculates once more. So a
        new sheet built from the content decides; when it finds no cycle, it
        replaces the changed one. A real cycle keeps the changed sheet, which
        goes on showing the values from before, as a sheet does."""
        if cycle is None:
            return sheet, None
        txn.sheet_unknown = True  # the change is made: a failure from here on needs a rebuild
        fresh, _, fresh_cycle = build_sheet(self._content, self._setup, self._registrations)
        txn.sheet_unknown = False
        return (sheet, cycle) if fresh_cycle is not None else (fresh, None)

    def _changed(self, version: int) -> None:
        """After a change is complete (nothing may fail from here on but the
        host's own callback)."""
        self.version = version
        with contextlib.suppress(MemoryError):  # housekeeping: the next change trims again
            self._history.trim()
        self._notify()

    def _notify(self) -> None:
        """Tells the host about a change (Grid calls its on_change)."""

    def _step(self, source: list[Step], target: list[Step], backward: bool) -> bool:
        if self._txn is not None:
            raise RuntimeError("undo and redo are not available inside a batch")
        if not source:
            return False
        step = source[-1]
        version = self.version + 1
        target.append(step)  # room first: nothing may fail after the change
        interrupt = None
        try:
            if isinstance(step, SwapStep):
                self._swap(step)
            else:
                interrupt = self._replay(step, backward)
        except BaseException:
            target.pop()
            raise
        source.pop()
        self._changed(version)
        if interrupt is not None:
            raise interrupt
        return True

    def _swap(self, step: SwapStep) -> None:
        content = step.other
        sheet = step.sheet
        if sheet is None:
            sheet = build_sheet(content, self._setup, self._registrations)[0]
        step.other, step.sheet = self._content, self._sheet
        self._content, self._sheet = content, sheet

    def _replay(self, step: EditStep, backward: bool) -> BaseException | None:
        txn = Txn(self._content, self._sheet)
        log = txn.log
        side = 0 if backward else 1
        cells: list[Change] | None
        try:
            if backward:
                cells = step.delta.backward_in_place()
                if cells is None:
                    log.replace_cells(step.delta.backward_rebuilt(self._content.cells))
                else:
                    log.write_all(cells)
            else:
                cells = step.delta.forward()
                log.write_all(cells)
            if step.names is not None:
                log.set_names(*step.names[side])
            if step.pins is not None:
                log.set_pins(step.pins[side])
            if step.sheet is not None:
                synced = Synced(step.sheet, None, None, True)
            else:
                names = step.names if step.names is None or not backward else (step.names[1], step.names[0])
                pins = step.pins if step.pins is None or not backward else (step.pins[1], step.pins[0])
                synced = self._sync(txn, cells, names, pins)
        except BaseException:
            self._rollback(txn)
            raise
        step.sheet = self._sheet if synced.old_kept else None
        self._sheet = synced.sheet
        return synced.interrupt

# One in-place sheet call: ("cells", changes), ("name", (name, definition
# or None to remove)), ("pin", (anchor, rows or None to unpin)).
SheetCall = Union[
    tuple[Literal["cells"], "list[Change]"],
    tuple[Literal["name"], tuple[str, Union[str, None]]],
    tuple[Literal["pin"], "tuple[str, Rows | None]"],
]


def call_sheet(sheet: quilm.Sheet, call: SheetCall, cells: dict[str, Entry]) -> ValueError | None:
    """Makes one in-place call; returns the cycle it reported."""
    if call[0] == "cells":
        return write_cells(sheet, call[1])
    if call[0] == "name":
        name, definition = call[1]
        return remove_name(sheet, name) if definition is None else set_name(sheet, name, definition)
    anchor, rows = call[1]
    if rows is None:
        return unpin(sheet, anchor, cells)
    sheet.pin_value(anchor, rows)
    return None


PLACEHOLDER = EditStep(CellDelta([], [], [], [], 0), None, None)
