"""A cell store that is made only when something first reads it.

A structural edit, and opening a file, produce a whole new store; most often
the next thing that happens is loading a sheet from the cells (which takes a
list, not a dict) or undoing the edit, and the store itself is never read.
So a content can hold what its store is made from instead of the store:

- `FromPairs`: the cells in order, as a list of (id, entry) pairs with
  distinct ids; a sheet loads from that very list.
- `FromChanges`: the store a change in place started from and the changes of
  that one set_cells call on it ("" deletes: no empty text is ever written
  in place); valid because a store a step
  starts from is, whenever that step's other side is current again, exactly
  as it was (undo and redo restore contents exactly, and a new change clears
  the steps that could be redone).
"""

from __future__ import annotations

from typing import TYPE_CHECKING, Union

from quilm_grid import _native

if TYPE_CHECKING:
    from quilm_grid._entries import Entry


class FromPairs:
    __slots__ = ("pairs", "typed")

    def __init__(self, pairs: list[tuple[str, Entry]], typed: int) -> None:
        self.pairs = pairs
        self.typed = typed  # how many entries are typed payloads

    def count(self) -> int:
        return len(self.pairs)

    def make(self) -> dict[str, Entry]:
        return _native.store_from_pairs(self.pairs)

    def load_pairs(self) -> tuple[list[tuple[str, Entry]], int] | None:
        return self.pairs, self.typed


class FromChanges:
    __slots__ = ("base", "changes", "size")

    def __init__(self, base: dict[str, Entry], changes: list[tuple[str, Entry]], size: int) -> None:
        self.base = base
        self.changes = changes
        self.size = size  # the size of the store made

    def count(self) -> int:
        return self.size

    def make(self) -> dict[str, Entry]:
        return _native.store_with_changes(self.base, self.changes)

    def load_pairs(self) -> tuple[list[tuple[str, Entry]], int] | None:
        return None


DeferredStore = Union[FromPairs, FromChanges]
