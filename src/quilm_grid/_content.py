"""The grid's content, what the sheet cannot give back: the cells' raw texts
and typed payloads, the names with their definitions, and the pins.

Every store keeps the order the sheet's own stores have (a new key goes to
the end, a replaced one keeps its place, a removed one leaves the others in
order), because that order decides which of two spilled arrays wanting the
same cells wins; so the order is part of what undo restores.

`ContentLog` records the changes one transaction makes in place, value by
value before each write, so that a failure at any point can put the content
back exactly, and turns them at the end into a `CellDelta`: the few facts
that undo and redo need, rather than a copy of the store.
"""

from __future__ import annotations

import itertools
from typing import TYPE_CHECKING, Final, Union

from quilm_grid import _native

if TYPE_CHECKING:
    from quilm_grid._deferred_store import DeferredStore
    from quilm_grid._entries import Change, Entry

    Rows = tuple[tuple[str, ...], ...]


class _Absent:
    __slots__ = ()

    def __repr__(self) -> str:
        return "ABSENT"


# The value a key had when it did not exist.
ABSENT: Final = _Absent()

if TYPE_CHECKING:
    Before = Union[Entry, _Absent]


class Content:
    """cells: id -> Entry; names: upper-case name -> definition (every name,
    including those the sheet refused); broken: the names held back from the
    sheet because their definition does not parse; pins: anchor -> rows.

    A content may hold what its store is made from instead of the store
    (`deferred`, see _deferred_store): the store is made when `cells` is
    first read."""

    __slots__ = ("_cells", "_deferred", "names", "broken", "pins")

    def __init__(
        self,
        cells: dict[str, Entry] | None = None,
        names: dict[str, str] | None = None,
        broken: frozenset[str] = frozenset(),
        pins: dict[str, Rows] | None = None,
        deferred: DeferredStore | None = None,
    ) -> None:
        self._cells: dict[str, Entry] | None = {} if cells is None and deferred is None else cells
        self._deferred = deferred if cells is None else None
        self.names: dict[str, str] = {} if names is None else names
        self.broken: frozenset[str] = broken
        self.pins: dict[str, Rows] = {} if pins is None else pins

    @property
    def cells(self) -> dict[str, Entry]:
        cells = self._cells
        if cells is None:
            assert self._deferred is not None
            cells = self._cells = self._deferred.make()
            self._deferred = None
        return cells

    @cells.setter
    def cells(self, cells: dict[str, Entry]) -> None:
        self._cells = cells
        self._deferred = None

    def cell_count(self) -> int:
        if self._cells is not None:
            return len(self._cells)
        assert self._deferred is not None
        return self._deferred.count()

    def cell_pairs(self) -> tuple[list[tuple[str, Entry]], int]:
        """The cells in order, for loading a sheet, with the count of typed entries."""
        if self._deferred is not None:
            pairs = self._deferred.load_pairs()
            if pairs is not None:
                return pairs
        cells = self.cells
        return list(cells.items()), _native.typed_count(cells)

    def live_names(self) -> list[tuple[str, str]]:
        """The names the sheet holds, in order."""
        return [(n, d) for n, d in self.names.items() if n not in self.broken]


def apply_changes(cells: dict[str, Entry], changes: list[Change]) -> None:
    for key, value in changes:
        if value is None:
            cells.pop(key, None)
        else:
            cells[key] = value


class CellDelta:
    """The net change one transaction made to the cell store.

    deletions: keys that existed before and left their place (deleted, or
    deleted and written again, which moves a key to the end);
    replacements: (key, old, new) for keys changed in place;
    appends: (key, new) for the keys now at the end of the store, in order;
    restores: (position, key, old) for the deletions, position counted in the
    store as it was before; before_len: the store's size before.
    """

    __slots__ = ("deletions", "replacements", "appends", "restores", "before_len")

    def __init__(
        self,
        deletions: list[str],
        replacements: list[tuple[str, Entry, Entry]],
        appends: list[tuple[str, Entry]],
        restores: list[tuple[int, str, Entry]],
        before_len: int,
    ) -> None:
        self.deletions = deletions
        self.replacements = replacements
        self.appends = appends
        self.restores = restores
        self.before_len = before_len

    def __bool__(self) -> bool:
        return bool(self.deletions or self.replacements or self.appends)

    def forward(self) -> list[Change]:
        """The changes, in an order that gives the store (and the sheet) the
        order it had after the transaction."""
        out: list[Change] = [(k, None) for k in self.deletions]
        out.extend((k, new) for k, _, new in self.replacements)
        out.extend(self.appends)
        return out

    def backward_in_place(self) -> list[Change] | None:
        """The changes that undo the transaction in place, or None when the
        deleted keys must go back somewhere other than the end of the store
        (then only rebuilding the store keeps its order exact)."""
        first = self.before_len - len(self.restores)
        if any(pos != first + i for i, (pos, _, _) in enumerate(self.restores)):
            return None
        out: list[Change] = [(k, None) for k, _ in self.appends]
        out.extend((k, old) for k, old, _ in self.replacements)
        out.extend((k, old) for _, k, old in self.restores)
        return out

    def backward_rebuilt(self, cells: dict[str, Entry]) -> dict[str, Entry]:
        """The store as it was before, in its exact order, built anew from the
        store as it is after the transaction."""
        appended = {k for k, _ in self.appends}
        old = {k: v for k, v, _ in self.replacements}
        survivors = (k for k in cells if k not in appended)
        out: dict[str, Entry] = {}
        restores = iter(self.restores)
        pending = next(restores, None)
        for position in range(self.before_len):
            if pending is not None and pending[0] == position:
                out[pending[1]] = pending[2]
                pending = next(restores, None)
            else:
                key = next(survivors)
                out[key] = old.get(key, cells[key])
        return out


class ContentLog:
    """The changes one transaction makes to a Content in place, recorded before
    each write. `revert()` puts the content back exactly, order included."""

    __slots__ = ("content", "cells_before", "moved", "order", "new_present", "names_before", "pins_before",
                 "replaced_from")

    def __init__(self, content: Content) -> None:
        self.content = content
        self.cells_before: dict[str, Before] = {}
        self.moved: set[str] = set()  # keys that existed before and were deleted
        self.order: tuple[str, ...] | None = None  # the keys that existed before, in order
        self.new_present = 0  # keys that did not exist before and exist now
        self.names_before: tuple[dict[str, str], frozenset[str]] | None = None
        self.pins_before: dict[str, Rows] | None = None
        self.replaced_from: dict[str, Entry] | None = None  # the store replace_cells() swapped out

    # --- writes -------------------------------------------------------------

    def write(self, key: str, value: Entry | None, cells: dict[str, Entry] | None = None) -> None:
        """Writes one cell; `cells`, when given, is the content's store."""
        assert self.replaced_from is None, "no write after replace_cells"
        if cells is None:
            cells = self.content.cells
        old: Before = cells.get(key, ABSENT)
        before = self.cells_before.setdefault(key, old)
        if value is None:
            if old is ABSENT:
                return
            if before is not ABSENT and key not in self.moved:
                if self.order is None:
                    # Nothing that existed before has left its place yet, so
                    # those keys are the store's first ones.
                    self.order = tuple(itertools.islice(cells, len(cells) - self.new_present))
                self.moved.add(key)
            elif before is ABSENT:
                self.new_present -= 1
            del cells[key]
        else:
            if old is ABSENT and before is ABSENT:
                self.new_present += 1
            cells[key] = value

    def write_all(self, changes: list[Change]) -> None:
        cells = self.content.cells  # read once: no write replaces the store
        for key, value in changes:
            self.write(key, value, cells)

    def replace_cells(self, cells: dict[str, Entry]) -> None:
        """Swaps the whole store for another (undo putting keys back mid-store);
        no write may follow it in the same log."""
        if self.replaced_from is None:
            self.replaced_from = self.content.cells
        self.content.cells = cells

    def set_names(self, names: dict[str, str], broken: frozenset[str]) -> None:
        if self.names_before is None:
            self.names_before = (self.content.names, self.content.broken)
        self.content.names = names
        self.content.broken = broken

    def set_pins(self, pins: dict[str, Rows]) -> None:
        if self.pins_before is None:
            self.pins_before = self.content.pins
        self.content.pins = pins

    # --- results ------------------------------------------------------------

    def names_changed(self) -> bool:
        nb = self.names_before
        return nb is not None and (nb[0] != self.content.names or list(nb[0]) != list(self.content.names)
                                   or nb[1] != self.content.broken)

    def pins_changed(self) -> bool:
        pb = self.pins_before
        return pb is not None and (pb != self.content.pins or list(pb) != list(self.content.pins))

    def cell_delta(self) -> CellDelta:
        if not self.cells_before:
            return CellDelta([], [], [], [], self.content.cell_count())  # the store need not be made
        cells = self.content.cells
        replacements: list[tuple[str, Entry, Entry]] = []
        appended = 0
        for key, old in self.cells_before.items():
            if key in self.moved or isinstance(old, _Absent):
                appended += key in cells
            elif cells[key] != old or type(cells[key]) is not type(old):
                replacements.append((key, old, cells[key]))
        tail = list(itertools.islice(reversed(cells), appended))
        tail.reverse()
        appends = [(k, cells[k]) for k in tail]
        restores: list[tuple[int, str, Entry]] = []
        before_len = len(cells) - appended + len(self.moved)
        if self.order is not None:
            before_len = len(self.order)
            positions = _native.positions(self.order, self.moved)
            restores = [(p, self.order[p], self._old(self.order[p])) for p in positions]
        return CellDelta([k for _, k, _ in restores], replacements, appends, restores, before_len)

    # --- failure --------------------------------------------------------------

    def revert(self) -> None:
        """Puts the content back as it was when the log began."""
        content = self.content
        if self.pins_before is not None:
            content.pins = self.pins_before
        if self.names_before is not None:
            content.names, content.broken = self.names_before
        if self.replaced_from is None and not self.cells_before:
            return  # no cell was written: the store (perhaps not made yet) is as it was
        cells = content.cells if self.replaced_from is None else self.replaced_from
        if self.order is None:
            for key, old in self.cells_before.items():
                if isinstance(old, _Absent):
                    cells.pop(key, None)
                else:
                    cells[key] = old
            content.cells = cells
            return
        content.cells = {k: (self._old(k) if k in self.cells_before else cells[k]) for k in self.order}

    def _old(self, key: str) -> Entry:
        """The value before the transaction of a key that existed then."""
        old = self.cells_before[key]
        assert not isinstance(old, _Absent)
        return old
