"""Undo, redo and batches: a batch is one undo step and one recalculation,
an exception leaving it undoes all of it, and the history forgets its oldest
steps beyond its limits."""

import pytest

from grid_support import check_against_plain, content, readers
from quilm_grid import Grid, _journal


def counting_setup(calls):
    """A setup whose function counts its calls: Python functions are volatile,
    so a cell using one is computed once in every recalculation."""
    def setup(sheet):
        def tick(args):
            calls.append(1)
            return len(calls)
        sheet.register_function("TICK", tick)
    return setup


def ticking_grid():
    """A grid whose cell Z1 counts the recalculations, and that count."""
    calls = []
    grid = Grid(counting_setup(calls))
    grid.set_cells([("Z1", "=TICK()"), ("A1", "1")])
    calls.clear()
    return grid, calls


def test_a_batch_is_one_recalculation_and_one_undo_step():
    grid, calls = ticking_grid()
    before = content(grid)
    with grid.batch():
        grid.set_cells([("A2", "2")])
        grid.set_cells([("A3", "=A1+A2")])
        grid.set_cells_typed([("A4", {"kind": "number", "value": 4})])
        grid.paste("B1", grid.copy("A1:A4"))
        assert grid.raw("B3") == "=B1+B2"  # the content shows the edits at once
    assert len(calls) == 1
    assert grid.sheet.get("A3") == "3" and grid.sheet.get("B3") == "3"
    grid.undo()
    assert content(grid) == before


def test_a_batch_with_names_pins_and_a_structural_edit_is_one_step():
    grid, calls = ticking_grid()
    before = content(grid)
    with grid.batch():
        grid.set_name("one", "=A1")
        grid.set_name("two", "=ONE*2")
        grid.pin_value("C1", [["p"]])
        grid.insert_rows(0)
        grid.set_cells([("B1", "=TWO")])
    assert len(calls) == 1
    assert grid.names() == {"ONE": "=A2", "TWO": "=ONE*2"} and grid.pins() == {"C2": [["p"]]}
    assert grid.sheet.get("B1") == "2"
    check_against_plain(grid, counting_setup([]))
    grid.undo()
    assert content(grid) == before
    assert grid.sheet.names() == {} and grid.sheet.pinned_cells() == [] and grid.sheet.get("A1") == "1"


def test_an_exception_in_a_batch_undoes_all_of_it():
    grid = Grid()
    grid.set_cells([("A1", "1"), ("A2", "2")])
    before, sheet, version = content(grid), grid.sheet, grid.version
    with pytest.raises(KeyError):
        with grid.batch():
            grid.set_cells([("A1", ""), ("A3", "3")])
            grid.insert_cols(0)
            grid.set_name("n", "=B1")
            raise KeyError("host code failed")
    assert content(grid) == before and grid.sheet is sheet and grid.version == version
    assert not grid.can_redo() and grid.can_undo()


def test_a_failed_edit_inside_a_batch_changes_nothing_and_the_batch_goes_on():
    grid = Grid()
    with grid.batch():
        grid.set_cells([("A1", "1")])
        with pytest.raises(ValueError):
            grid.set_name("A1", "2")  # refused before anything is written
        grid.set_cells([("A2", "2")])
    assert grid.raw_cells() == {"A1": "1", "A2": "2"}


def test_nested_batches_join_the_outer_one_and_history_is_closed_inside():
    grid = Grid()
    with grid.batch():
        grid.set_cells([("A1", "1")])
        with grid.batch():
            grid.set_cells([("A2", "2")])
        assert grid.sheet.get("A1") is None  # the sheet waits for the end
        with pytest.raises(RuntimeError):
            grid.undo()
        with pytest.raises(RuntimeError):
            grid.to_bytes()
    assert grid.sheet.get("A2") == "2"
    assert grid.undo() and grid.raw_cells() == {}
    assert not grid.undo()


def test_undo_and_redo_walk_the_history_and_a_new_edit_drops_the_redo_side():
    grid = Grid()
    grid.set_cells([("A1", "1")])
    grid.set_cells([("A1", "2")])
    grid.insert_rows(0)
    assert grid.undo() and grid.undo() and grid.raw_cells() == {"A1": "1"}
    assert grid.redo() and grid.raw_cells() == {"A1": "2"}
    grid.set_cells([("B1", "x")])
    assert not grid.can_redo() and not grid.redo()
    assert grid.undo() and grid.undo() and grid.undo() and not grid.can_undo()
    assert grid.raw_cells() == {}


def test_undo_of_a_deletion_puts_cells_back_in_their_place():
    # Which of two spills wanting the same cell wins follows the sheet's store
    # order, so a cell deleted and put back by undo must get its old place.
    grid = Grid()
    grid.set_cells([("A2", "=SEQUENCE(1,2)"), ("B1", "=SEQUENCE(2,1)"), ("C9", "tail")])
    assert grid.sheet.get("B1") == "#SPILL!"
    before = content(grid), readers(grid.sheet)
    grid.clear("A2")
    grid.undo()
    assert (content(grid), readers(grid.sheet)) == before
    check_against_plain(grid)


def undo_all(grid):
    undone = 0
    while grid.undo():
        undone += 1
    return undone


@pytest.mark.parametrize("limit, value, edit, undone, left", [
    ("UNDO_LIMIT", 3, lambda g, i: g.set_cells([("A1", str(i))]), 3, ("A1", "2")),
    # each structural step keeps the 10 cells of the side it left
    ("CELL_BUDGET", 25, lambda g, i: g.insert_cols(0), 2, ("E1", "1")),
])
def test_the_history_forgets_its_oldest_steps(monkeypatch, limit, value, edit, undone, left):
    monkeypatch.setattr(_journal, limit, value)
    grid = Grid()
    grid.set_cells([(f"A{i}", str(i)) for i in range(1, 11)])
    for i in range(6):
        edit(grid, i)
    assert undo_all(grid) == undone and grid.raw(left[0]) == left[1]


def test_old_steps_build_their_sheet_again_when_undone(monkeypatch):
    monkeypatch.setattr(_journal, "KEEP_SHEETS", 1)
    grid = Grid()
    grid.set_cells([("A1", "1"), ("B1", "=A1+1")])
    states = [(content(grid), readers(grid.sheet))]
    for _ in range(3):
        grid.insert_cols(0)
        states.append((content(grid), readers(grid.sheet)))
    for state in reversed(states[:-1]):
        grid.undo()
        assert (content(grid), readers(grid.sheet)) == state


@pytest.mark.parametrize("first", [
    lambda g: g.set_cells([("A2", "20"), ("Z9", "new")]),  # undone in place
    lambda g: g.set_cells([("A1", "")]),  # undone by rebuilding the store: A1 goes back first
])
def test_a_store_made_late_after_undo_and_redo_is_the_one_the_edit_made(first):
    # A row edit in place leaves its store to be made from the store before
    # it and the changes; undoing and redoing the step before it, which works
    # on that very store, must not show through when the store is made.
    def build():
        grid = Grid()
        grid.set_cells([(f"A{i}", str(i)) for i in range(1, 9)] + [("B1", "=SUM(A1:A8)")])
        first(grid)
        grid.delete_rows(3)
        return grid

    expected = content(build())
    grid = build()
    assert grid._content._cells is None  # the store is not made yet
    assert grid.undo() and grid.undo() and grid.redo() and grid.redo()
    assert content(grid) == expected
    check_against_plain(grid)
