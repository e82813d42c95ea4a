"""Grid: a quilm.Sheet plus what the sheet cannot give back (the raw texts,
typed payloads, names and pins as written), with structural edits, clipboard
moves, CSV, undo and redo, batches, and persistence. Each operation checks
its arguments and describes its change; _transactions makes it, all or
nothing.

The sheet object may change: structural edits, undo and redo can replace it,
so readers always go through `grid.sheet`; and changes go through the grid
(a write made on the sheet directly is not known to the grid and is lost at
the next rebuild).
"""

from __future__ import annotations

import os
from collections.abc import Callable, Iterator
from contextlib import contextmanager
from typing import TYPE_CHECKING

import quilm

from quilm_grid import _clipboard, _csv_io, _persist
from quilm_grid._addresses import index_argument, parse_rect
from quilm_grid._content import Content
from quilm_grid._entries import copy_entry, read_raw_changes, read_typed_changes
from quilm_grid._journal import History
from quilm_grid._registrations import Registration, Setup, new_sheet
from quilm_grid._sheet_sync import build_sheet, refused_definition
from quilm_grid._structure import EditKind, restructured
from quilm_grid._transactions import GridCore, Txn

if TYPE_CHECKING:
    from quilm import Payload

    from quilm_grid._clipboard import Clip
    from quilm_grid._content import Rows


class Grid(GridCore):
    """An editable sheet: `grid.sheet` is a quilm.Sheet for every reader.

    `setup(sheet)`, when given, registers the host's types, functions and
    extensions; the grid calls it for every sheet it builds.

    `version` grows by one with every change (undo and redo included);
    `on_change`, when set, is called with the grid after each change.
    """

    __slots__ = ("on_change",)

    def __init__(self, setup: Setup | None = None) -> None:
        sheet, registrations = new_sheet(setup)
        self._setup = setup
        self._init(Content(), sheet, registrations)

    def _init(self, content: Content, sheet: quilm.Sheet, registrations: tuple[Registration, ...]) -> None:
        self._content = content
        self._sheet = sheet
        self._registrations = registrations
        self._history = History()
        self._txn: Txn | None = None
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
        txn = self._txn = Txn(self._content, self._sheet)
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

    def _notify(self) -> None:
        if self.on_change is not None:
            self.on_change(self)

    def _refuse_in_batch(self, what: str) -> None:
        if self._txn is not None:
            raise RuntimeError(f"{what} is not available inside a batch")


# Holds the undo stack's room for a step while a transaction commits.
