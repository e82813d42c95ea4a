"""Grid: a quilm.Sheet plus what the sheet cannot give back (the raw texts,
typed payloads, names and pins as written), with structural edits, clipboard
moves, CSV, undo and redo, batches, and persistence.

How a change runs. Every operation checks its arguments first, then changes
the content through a `ContentLog` (which can put it back exactly), then
brings the sheet in line: in place when one sheet call does it, else by
building a new sheet and swapping it in. If any step fails, the content is
put back and the sheet is the one it was: every operation is all or nothing.
Inside `batch()` the sheet is brought in line once, at the end.

The sheet object may change: structural edits, undo and redo can replace it,
so readers always go through `grid.sheet`; and changes go through the grid
(a write made on the sheet directly is not known to the grid and is lost at
the next rebuild).
"""

from __future__ import annotations

import contextlib
import os
import sys
from collections.abc import Callable, Iterator
from contextlib import contextmanager
from typing import TYPE_CHECKING, Literal, NamedTuple, Union

import quilm

from quilm_grid import _clipboard, _csv_io, _persist
from quilm_grid._addresses import index_argument, parse_rect
from quilm_grid._content import CellDelta, Content, ContentLog
from quilm_grid._entries import copy_entry, read_raw_changes, read_typed_changes
from quilm_grid._journal import EditStep, History, Step, SwapStep
from quilm_grid._registrations import Registration, Setup, new_sheet
from quilm_grid._sheet_sync import (
    build_sheet,
    change_was_applied,
    name_calls,
    pin_calls,
    refused_definition,
    remove_name,
    set_name,
    unpin,
    write_cells,
)
from quilm_grid._structure import EditKind, Restructured, restructured

if TYPE_CHECKING:
    from quilm import Payload

    from quilm_grid._clipboard import Clip
    from quilm_grid._content import Rows
    from quilm_grid._entries import Change, Entry


class _Txn:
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


class _Synced(NamedTuple):
    """A sheet brought in line with the content: the sheet, the cycle it
    reported, an interrupt raised after the change was made, and whether the
    previous sheet is untouched (and can serve the other side of the step)."""

    sheet: quilm.Sheet
    cycle: ValueError | None
    interrupt: BaseException | None
    old_kept: bool


class Grid:
    """An editable sheet: `grid.sheet` is a quilm.Sheet for every reader.

    `setup(sheet)`, when given, registers the host's types, functions and
    extensions; the grid calls it for every sheet it builds.

    `version` grows by one with every change (undo and redo included);
    `on_change`, when set, is called with the grid after each change.
    """

    __slots__ = ("_content", "_sheet", "_setup", "_registrations", "_history", "_txn", "version", "on_change")

    def __init__(self, setup: Setup | None = None) -> None:
        sheet, registrations = new_sheet(setup)
        self._setup = setup
        self._init(Content(), sheet, registrations)

    def _init(self, content: Content, sheet: quilm.Sheet, registrations: tuple[Registration, ...]) -> None:
        self._content = content
        self._sheet = sheet
        self._registrations = registrations
        self._history = History()
        self._txn: _Txn | None = None
        self.version = 0
        self.on_change: Callable[[Grid], object] | None = None

    # --- reading ------------------------------------------------------------------

    @property
    def sheet(self) -> quilm.Sheet:
        """The sheet with the grid's content; replaced by structural edits,
        undo and redo, so read it through the grid each time."""
        return self._sheet

    def raw(self, cell_id: str) -> str | Payload | None:
        """What was written to the cell: its raw text or typed payload, None if nothing."""
        entry = self._content.cells.get(cell_id)
        return None if entry is None else copy_entry(entry)

    def raw_cells(self) -> dict[str, str | Payload]:
        """Every cell's raw text or typed payload, in the sheet's store order."""
        return {k: copy_entry(v) for k, v in self._content.cells.items()}

    def names(self) -> dict[str, str]:
        """Every name (upper case) with its definition, in definition order,
        including names held back from the sheet because a deletion left
        "#REF!" in their definition (see README)."""
        return dict(self._content.names)

    def pins(self) -> dict[str, list[list[str]]]:
        """Every pin's anchor with its array, in pin order."""
        return {a: [list(row) for row in rows] for a, rows in self._content.pins.items()}

    def copy(self, range: str) -> Clip:
        """The cells of a range (cell or range text), to paste or keep."""
        return _clipboard.copy(range, self._content.cells)

    def to_csv(self, range: str) -> str:
        """The displayed values of a range as CSV (a range unbounded downward
        ends at the last row in use)."""
        return _csv_io.to_csv(self._sheet, _clipboard.bounded(parse_rect(range), self._content.cells))

    # --- content changes ------------------------------------------------------------

    def set_cells(self, changes: list[tuple[str, str]] | tuple[tuple[str, str], ...]) -> None:
        """Writes raw texts, as Sheet.set_cells does ("" deletes)."""
        entries = read_raw_changes(changes)
        with self._change() as log:
            log.write_all(entries)

    def set_cells_typed(self, changes: list[tuple[str, Payload]] | tuple[tuple[str, Payload], ...]) -> None:
        """Writes typed payloads or raw texts, as Sheet.set_cells_typed does."""
        entries = read_typed_changes(changes)
        with self._change() as log:
            log.write_all(entries)

    def clear(self, range: str) -> None:
        """Deletes the cells of a range."""
        entries = _clipboard.clear(range, self._content.cells)
        with self._change() as log:
            log.write_all(entries)

    def paste(self, cell_id: str, clip: Clip) -> None:
        """Writes a clip with its top-left corner at cell_id, shifting relative
        references; the clip's empty cells clear their targets."""
        entries = _clipboard.paste(cell_id, clip, self._content.cells)
        with self._change() as log:
            log.write_all(entries)

    def fill(self, source_range: str, target_range: str) -> None:
        """Repeats the source over the target, shifting relative references."""
        entries = _clipboard.fill(source_range, target_range, self._content.cells)
        with self._change() as log:
            log.write_all(entries)

    def paste_csv(self, cell_id: str, text: str) -> None:
        """Writes the fields of CSV text as raw texts from cell_id on."""
        entries = _csv_io.paste_csv(cell_id, text)
        with self._change() as log:
            log.write_all(entries)

    def set_name(self, name: str, definition: str) -> None:
        """Defines a name, as Sheet.set_name does (an invalid name or a
        definition that does not parse raises ValueError, nothing stored)."""
        if not isinstance(name, str) or not isinstance(definition, str):
            raise TypeError("set_name(name, definition) takes two str")
        message = refused_definition(name, definition)
        if message is not None:
            raise ValueError(message)
        key = name.upper()
        names = dict(self._content.names)
        names[key] = str.__str__(definition)
        with self._change() as log:
            log.set_names(names, self._content.broken - {key})

    def remove_name(self, name: str) -> None:
        """Removes a name (nothing happens when it is not defined)."""
        if not isinstance(name, str):
            raise TypeError("argument 'name': expected str")
        key = name.upper()
        if key not in self._content.names:
            return
        names = dict(self._content.names)
        del names[key]
        with self._change() as log:
            log.set_names(names, self._content.broken - {key})

    def pin_value(self, cell_id: str, rows: list[list[str]] | tuple[tuple[str, ...], ...]) -> None:
        """Pins an array of texts at an anchor, as Sheet.pin_value does."""
        if not isinstance(cell_id, str):
            raise TypeError("argument 'cell_id': expected str")
        quilm.Sheet().pin_value(cell_id, rows)  # the sheet's own checks and messages
        pinned: Rows = tuple(tuple(str.__str__(t) for t in row) for row in rows)
        pins = dict(self._content.pins)
        pins[cell_id] = pinned
        with self._change() as log:
            log.set_pins(pins)

    def unpin_value(self, cell_id: str) -> None:
        """Removes a pin (nothing happens when there is none)."""
        if cell_id not in self._content.pins:
            return
        pins = dict(self._content.pins)
        del pins[cell_id]
        with self._change() as log:
            log.set_pins(pins)

    # --- structural edits -----------------------------------------------------------

    def insert_rows(self, index: int, count: int = 1) -> None:
        """Inserts count rows before the zero-based row index."""
        self._restructure(EditKind.INSERT_ROWS, index_argument(index, "index"), index_argument(count, "count"))

    def delete_rows(self, index: int, count: int = 1) -> None:
        """Deletes count rows from the zero-based row index on."""
        self._restructure(EditKind.DELETE_ROWS, index_argument(index, "index"), index_argument(count, "count"))

    def insert_cols(self, index: int, count: int = 1) -> None:
        """Inserts count columns before the zero-based column index."""
        self._restructure(EditKind.INSERT_COLS, index_argument(index, "index"), index_argument(count, "count"))

    def delete_cols(self, index: int, count: int = 1) -> None:
        """Deletes count columns from the zero-based column index on."""
        self._restructure(EditKind.DELETE_COLS, index_argument(index, "index"), index_argument(count, "count"))

    def move_rows(self, src_start: int, src_end: int, final_start: int) -> None:
        """Moves rows src_start..src_end (inclusive) so that the first lands at
        final_start (counted after the move); references follow the data."""
        self._restructure(EditKind.MOVE_ROWS, index_argument(src_start, "src_start"),
                          index_argument(src_end, "src_end"), index_argument(final_start, "final_start"))

    def move_cols(self, src_start: int, src_end: int, final_start: int) -> None:
        """Moves columns as move_rows moves rows."""
        self._restructure(EditKind.MOVE_COLS, index_argument(src_start, "src_start"),
                          index_argument(src_end, "src_end"), index_argument(final_start, "final_start"))

    def _restructure(self, kind: EditKind, a: int, b: int, c: int = 0) -> None:
        if kind in (EditKind.MOVE_ROWS, EditKind.MOVE_COLS) and a == c and a <= b:
            return  # a block moved onto itself changes nothing
        # Changing the sheet in place is possible when it holds the content the
        # edit starts from: not inside a batch, where the sheet waits for the end.
        result = restructured(self._content, kind, a, b, c, may_change_in_place=self._txn is None)
        with self._change():
            self._content = result.content
            assert self._txn is not None
            self._txn.loading = result

    # --- transactions ------------------------------------------------------------------

    @contextmanager
    def batch(self) -> Iterator[None]:
        """Many edits as one undo step and one recalculation. Inside, raw(),
        raw_cells(), names() and pins() show the edits; the sheet shows them
        when the batch ends. An exception leaving the block undoes them all."""
        if self._txn is not None:
            yield
            return
        txn = self._txn = _Txn(self._content, self._sheet)
        try:
            yield
        except BaseException:
            self._txn = None
            self._rollback(txn)
            raise
        self._txn = None
        if txn.failed:
            self._rollback(txn)
            raise RuntimeError("the batch was undone: an edit in it failed part-way")
        self._commit(txn)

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
        txn = self._txn = _Txn(self._content, self._sheet)
        try:
            yield self._writer(txn)
        except BaseException:
            self._txn = None
            self._rollback(txn)
            raise
        self._txn = None
        self._commit(txn)

    def _writer(self, txn: _Txn) -> ContentLog:
        txn.loading = None
        if self._content is txn.start_content:
            return txn.log
        return ContentLog(self._content)  # content made in this transaction: nothing to put back

    def _rollback(self, txn: _Txn) -> None:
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

    def _commit(self, txn: _Txn) -> None:
        history = self._history
        version = self.version + 1  # made before anything changes, like the step's room
        history.undo.append(_PLACEHOLDER)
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

    def _apply(self, txn: _Txn) -> tuple[Step | None, ValueError | None, BaseException | None]:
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

    def _apply_restructured(self, txn: _Txn) -> tuple[Step, ValueError | None, BaseException | None]:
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
        txn: _Txn,
        cells: list[Change] | None,
        names: tuple[tuple[dict[str, str], frozenset[str]], tuple[dict[str, str], frozenset[str]]] | None,
        pins: tuple[dict[str, Rows], dict[str, Rows]] | None,
    ) -> _Synced:
        """Changes the sheet from one side of a step to the other (the content
        already holds the target side): in place when one sheet call does it
        exactly, else with a new sheet. `cells` None: only a rebuild restores
        the cells' order."""
        content = self._content
        calls: list[_SheetCall] = []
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
                cycle = _call_sheet(sheet, calls[0], content.cells)
            except BaseException as e:
                if not change_was_applied(e):
                    # An unpin is two sheet calls: the first may have been made.
                    txn.sheet_unknown = calls[0][0] == "pin"
                    raise
                return _Synced(sheet, None, e, False)
            sheet, cycle = self._confirmed(txn, sheet, cycle)
            return _Synced(sheet, cycle, None, False)
        sheet, _, cycle = build_sheet(content, self._setup, self._registrations)
        return _Synced(sheet, cycle, None, True)

    def _confirmed(self, txn: _Txn, sheet: quilm.Sheet, cycle: ValueError | None) -> tuple[quilm.Sheet, ValueError | None]:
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
        if self.on_change is not None:
            self.on_change(self)

    # --- undo and redo ----------------------------------------------------------------------

    def can_undo(self) -> bool:
        return bool(self._history.undo)

    def can_redo(self) -> bool:
        return bool(self._history.redo)

    def undo(self) -> bool:
        """Takes back the last change; False when there is none. Every reader of
        grid.sheet, and raw_cells(), are as before that change."""
        return self._step(self._history.undo, self._history.redo, backward=True)

    def redo(self) -> bool:
        """Makes the last undone change again; False when there is none."""
        return self._step(self._history.redo, self._history.undo, backward=False)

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
        txn = _Txn(self._content, self._sheet)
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
                synced = _Synced(step.sheet, None, None, True)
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

    # --- persistence ---------------------------------------------------------------------------

    def save(self, path: str | os.PathLike[str]) -> None:
        """Writes the grid to a SQLite file in one transaction: a save that is
        interrupted leaves the file's previous content."""
        self._refuse_in_batch("save")
        _persist.save(os.fspath(path), self._content, self._registrations)

    def to_bytes(self) -> bytes:
        """The grid as the bytes of a SQLite database, as save() writes it."""
        self._refuse_in_batch("to_bytes")
        return _persist.to_bytes(self._content, self._registrations)

    @classmethod
    def open(cls, path: str | os.PathLike[str], setup: Setup | None = None) -> Grid:
        """A grid from a file that save() wrote. setup(sheet) is called before
        any cell is written and must register what the file records."""
        return cls._loaded(_persist.load(os.fspath(path)), setup)

    @classmethod
    def from_bytes(cls, data: bytes, setup: Setup | None = None) -> Grid:
        """A grid from to_bytes() output, as open() reads a file."""
        return cls._loaded(_persist.from_bytes(data), setup)

    @classmethod
    def _loaded(cls, loaded: _persist.Loaded, setup: Setup | None) -> Grid:
        sheet, made, _ = build_sheet(loaded.content, setup, loaded.registrations, loaded.pairs)
        grid = cls.__new__(cls)
        grid._setup = setup
        grid._init(loaded.content, sheet, made)
        return grid

    def _refuse_in_batch(self, what: str) -> None:
        if self._txn is not None:
            raise RuntimeError(f"{what} is not available inside a batch")


# Holds the undo stack's room for a step while a transaction commits.
# One in-place sheet call: ("cells", changes), ("name", (name, definition
# or None to remove)), ("pin", (anchor, rows or None to unpin)).
_SheetCall = Union[
    tuple[Literal["cells"], "list[Change]"],
    tuple[Literal["name"], tuple[str, Union[str, None]]],
    tuple[Literal["pin"], "tuple[str, Rows | None]"],
]


def _call_sheet(sheet: quilm.Sheet, call: _SheetCall, cells: dict[str, Entry]) -> ValueError | None:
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


_PLACEHOLDER = EditStep(CellDelta([], [], [], [], 0), None, None)
