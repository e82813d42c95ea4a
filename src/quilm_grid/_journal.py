"""Undo and redo steps and the history that holds them.

An `EditStep` changed the content in place (cells, names, pins) and keeps
only the net change: undo applies it backwards, redo forwards. A `SwapStep`
replaced the content with a new one (a structural edit): it keeps the content
of the other side, and undo and redo swap it in.

A step whose change was carried out by building a new sheet keeps the sheet
of the other side too, so that undoing a structural edit of a 100,000-row
sheet is putting the previous sheet back, untouched since, rather than
building it again. Sheets are large, so only the most recent `KEEP_SHEETS`
steps keep one; an older step builds its sheet again when it is undone.
"""

from __future__ import annotations

from typing import TYPE_CHECKING

if TYPE_CHECKING:
    import quilm

    from quilm_grid._content import CellDelta, Content, Rows

# Steps kept for undo; beyond it the oldest are forgotten.
UNDO_LIMIT = 100
# Cells held by the contents of structural steps; beyond it the oldest steps
# are forgotten (each such step holds a whole cell store).
CELL_BUDGET = 2_000_000
# Steps that keep the sheet of their other side.
KEEP_SHEETS = 3


class EditStep:
    """names/pins: the stores before and after, when the step changed them."""

    __slots__ = ("delta", "names", "pins", "sheet")

    def __init__(
        self,
        delta: CellDelta,
        names: tuple[tuple[dict[str, str], frozenset[str]], tuple[dict[str, str], frozenset[str]]] | None,
        pins: tuple[dict[str, Rows], dict[str, Rows]] | None,
    ) -> None:
        self.delta = delta
        self.names = names
        self.pins = pins
        self.sheet: quilm.Sheet | None = None  # the sheet of the other side, if kept

    def held_cells(self) -> int:
        return 0


class SwapStep:
    """other: the content of the side that is not current."""

    __slots__ = ("other", "sheet")

    def __init__(self, other: Content, sheet: quilm.Sheet | None) -> None:
        self.other = other
        self.sheet = sheet

    def held_cells(self) -> int:
        return self.other.cell_count()


Step = EditStep | SwapStep


class History:
    __slots__ = ("undo", "redo")

    def __init__(self) -> None:
        self.undo: list[Step] = []
        self.redo: list[Step] = []

    def trim(self) -> None:
        """Forgets the oldest steps beyond the limits and drops the sheets of
        all but the most recent steps."""
        held = sum(s.held_cells() for s in self.undo) + sum(s.held_cells() for s in self.redo)
        forget = 0
        while forget < len(self.undo) and (len(self.undo) - forget > UNDO_LIMIT or held > CELL_BUDGET):
            held -= self.undo[forget].held_cells()
            forget += 1
        if forget:
            del self.undo[:forget]
        kept = 0
        for step in [*reversed(self.undo), *reversed(self.redo)]:
            if step.sheet is not None:
                kept += 1
                if kept > KEEP_SHEETS:
                    step.sheet = None
