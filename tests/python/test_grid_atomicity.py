"""Every grid operation is all or nothing: when any one of its steps runs
out of memory, the operation raises MemoryError and the grid (its content,
its sheet, its history, its version) is exactly as before and keeps working;
when no step fails, the result is that of an undisturbed run.

The failure is injected at each step in turn: every function of the grid's
own modules that an operation goes through (content changes, sheet calls,
sheet building, the native passes) raises MemoryError on its k-th call, for
k = 0, 1, 2, ... until the operation runs through. (Making CPython's own
allocations fail, with _testcapi.set_nomemory, crashes CPython 3.13.0 itself
when the failure hits a generator that list.extend consumes.)
"""

import pytest

import quilm_grid._content as content_module
import quilm_grid._grid as grid_module
import quilm_grid._sheet_sync as sync_module
import quilm_grid._transactions as transactions_module
from grid_support import check_against_plain, content, readers
from quilm_grid import Grid, _native, _persist

LIMIT = 500


def steps():
    """(owner, attribute) of every step an operation can fail in."""
    owners = [
        (grid_module, ["restructured", "build_sheet"]),
        (transactions_module, ["write_cells", "build_sheet", "call_sheet", "name_calls", "pin_calls"]),
        (sync_module, ["write_cells", "new_sheet", "set_name", "remove_name", "unpin"]),
        (content_module.ContentLog, ["write", "set_names", "set_pins", "replace_cells", "cell_delta", "revert"]),
        (content_module.CellDelta, ["forward", "backward_in_place", "backward_rebuilt"]),
        (_native, ["restructure", "positions", "ids_in_rect", "extent", "decode_cells", "typed_count"]),
        (_persist, ["_read"]),
    ]
    return [(owner, name) for owner, names in owners for name in names]


class Injector:
    """Makes the k-th call into any step raise MemoryError (once)."""

    def __init__(self, monkeypatch):
        self.calls = 0
        self.fail_at = -1
        for owner, name in steps():
            monkeypatch.setattr(owner, name, self.wrap(getattr(owner, name), name))

    def wrap(self, real, name):
        def step(*args, **kwargs):
            k = self.calls
            self.calls += 1
            if k == self.fail_at and name != "revert":  # putting back is what is under test
                raise MemoryError(f"injected at {name}")
            return real(*args, **kwargs)
        return step

    def arm(self, k):
        self.calls, self.fail_at = 0, k

    def disarm(self):
        self.fail_at = -1


def small_grid():
    grid = Grid()
    grid.set_cells([("A1", "1"), ("A2", "2"), ("A3", "=SUM(A1:A2)"), ("B1", "=SEQUENCE(2)"), ("C1", "=A3*RATE"),
                    ("D4", "x")])
    grid.set_name("rate", "=A1")
    grid.set_name("half", "=A1/2")
    grid.pin_value("E1", [["p"]])
    return grid


def state(grid):
    return (content(grid), readers(grid.sheet), grid.version, grid.can_undo(), grid.can_redo())


def sweep(injector, prepare, operation):
    injector.disarm()
    reference = prepare()
    operation(reference)
    expected = state(reference)
    for k in range(LIMIT):
        injector.disarm()
        grid = prepare()
        before = state(grid)
        injector.arm(k)
        try:
            operation(grid)
        except MemoryError:
            injector.disarm()
            assert state(grid) == before, f"failure {k} changed the grid"
            check_against_plain(grid)
            operation(grid)  # ... and it keeps working
            assert state(grid) == expected
            continue
        injector.disarm()
        assert state(grid) == expected
        return k
    pytest.fail("the operation never ran through")


OPERATIONS = {
    "set_cells": lambda g: g.set_cells([("A1", "5"), ("F1", "=A1+1")]),
    "set_cells deleting": lambda g: g.set_cells([("A1", ""), ("A2", "")]),
    "set_cells_typed": lambda g: g.set_cells_typed([("A2", {"kind": "number", "value": 7})]),
    "set_name": lambda g: g.set_name("rate", "=A2"),
    "remove_name": lambda g: g.remove_name("rate"),
    "pin_value": lambda g: g.pin_value("E1", [["q", "r"]]),
    "unpin_value": lambda g: g.unpin_value("E1"),
    "insert_rows": lambda g: g.insert_rows(0),
    "insert_cols": lambda g: g.insert_cols(0),
    "delete_rows": lambda g: g.delete_rows(0),
    "delete_rows in place": lambda g: g.delete_rows(3),  # names and pins stay: the sheet changes in place
    "move_cols": lambda g: g.move_cols(0, 1, 3),
    "paste": lambda g: g.paste("B5", g.copy("A1:B3")),
    "fill": lambda g: g.fill("A3", "A3:A6"),
    "clear": lambda g: g.clear("A1:B2"),
    "paste_csv": lambda g: g.paste_csv("A1", "9,8\n7"),
}


def batch(grid):
    with grid.batch():
        grid.set_cells([("A1", "3")])
        grid.insert_cols(1)
        grid.set_name("other", "=A2")


OPERATIONS["batch"] = batch


@pytest.fixture
def injector(monkeypatch):
    return Injector(monkeypatch)


@pytest.mark.parametrize("name", OPERATIONS)
def test_an_operation_that_runs_out_of_memory_changes_nothing(injector, name):
    assert sweep(injector, small_grid, OPERATIONS[name]) > 0


@pytest.mark.parametrize("name", ["set_cells deleting", "set_name", "unpin_value", "insert_rows", "insert_cols",
                                  "delete_rows in place", "batch"])
def test_undo_and_redo_that_run_out_of_memory_change_nothing(injector, name):
    # Undoing a step that kept the other side's sheet only swaps it back:
    # nothing there can fail, and the sweep ends at once.
    def done():
        grid = small_grid()
        OPERATIONS[name](grid)
        return grid

    def undone():
        grid = done()
        grid.undo()
        return grid

    sweep(injector, done, lambda g: g.undo())
    sweep(injector, undone, lambda g: g.redo())


def test_opening_bytes_that_run_out_of_memory_makes_no_grid(injector):
    data = small_grid().to_bytes()
    opened = []
    assert sweep(injector, Grid, lambda g: opened.append(Grid.from_bytes(data))) > 0
    assert content(opened[-1]) == content(small_grid())


def pending_after_column_insert():
    grid = small_grid()
    grid.insert_cols(0)  # the new store waits for its first reader
    return grid


def pending_after_opening():
    return Grid.from_bytes(small_grid().to_bytes())


def pending_after_a_change_in_place():
    grid = small_grid()
    grid.delete_rows(3)  # names and pins stay: the sheet changes in place, the store waits
    return grid


@pytest.mark.parametrize("prepare", [pending_after_column_insert, pending_after_opening,
                                     pending_after_a_change_in_place])
@pytest.mark.parametrize("name", OPERATIONS)
def test_a_store_made_on_first_read_that_runs_out_of_memory_changes_nothing(monkeypatch, prepare, name):
    real = content_module.Content.cells
    armed = []

    def cells(self):
        if armed and self._cells is None:
            armed.clear()
            raise MemoryError("injected while making the store")
        return real.fget(self)

    monkeypatch.setattr(content_module.Content, "cells", property(cells, real.fset))
    grid, twin = prepare(), prepare()
    armed.append(True)
    try:
        OPERATIONS[name](grid)
    except MemoryError:
        assert not armed and state(grid) == state(twin)
        check_against_plain(grid)
        OPERATIONS[name](grid)
    armed.clear()
    OPERATIONS[name](twin)
    assert state(grid) == state(twin)
    assert grid.undo() and twin.undo() and state(grid) == state(twin)
