"""The grid against its own oracle, over random sequences of every operation.

After each step the grid's sheet must read exactly as a plain Sheet built
from the grid's own raw_cells(), names() and pins(); every undo must bring
back exactly what was there before the step (the content in its order and,
where no cycle holds, every reader of the sheet), and every redo what was
there after it. Saving to bytes and opening again must give the same grid.

QUILM_SOAK=1 runs many more and longer sequences.
"""

import os

import pytest
from hypothesis import HealthCheck, settings, strategies as st
from hypothesis.stateful import RuleBasedStateMachine, invariant, precondition, rule

from grid_support import CYCLE, check_against_plain, content, readers
from quilm_grid import Grid

SOAK = bool(os.environ.get("QUILM_SOAK"))


def setup(sheet):
    sheet.register_function("TWICE", lambda args: (args[0] if isinstance(args[0], (int, float)) else 0) * 2)


COLS = "ABCDE"
cells = st.builds(lambda c, r: f"{c}{r}", st.sampled_from(COLS), st.integers(1, 6))
ranges = st.builds(lambda a, b: f"{a}:{b}", cells, cells)
texts = st.one_of(
    st.sampled_from(["", "", "1", "2", "-2.5", "x", "TRUE", "hello world"]),
    st.builds(lambda a: f"={a}+1", cells),
    st.builds(lambda r: f"=SUM({r})", ranges),
    st.builds(lambda a, b: f"=${a[0]}${a[1:]}*{b}", cells, cells),
    st.builds(lambda a: f"={a}#", cells),
    st.builds(lambda a: f"=TWICE({a})", cells),
    st.sampled_from(["=SEQUENCE(2)", "=SEQUENCE(1,2)", "=SEQUENCE(2,2)", "=TAX*2", "=RATE+A1", "=SUM(A:A)",
                     "=SUM(1:2)", '="a"&B2', "=1/0", "=(", "=A1:B2"]),
)
payloads = st.one_of(
    st.builds(lambda v: {"kind": "number", "value": v}, st.integers(-5, 5)),
    st.builds(lambda v: {"kind": "string", "value": v}, st.sampled_from(["=A1", "t", ""])),
    st.builds(lambda v: {"kind": "boolean", "value": v}, st.booleans()),
    st.builds(lambda v: {"kind": "raw", "value": v}, texts),
    st.just({"kind": "empty"}),
)
definitions = st.one_of(st.builds(lambda a: f"={a}", cells), st.builds(lambda r: f"={r}", ranges),
                        st.sampled_from(["0.05", "=SUM(A1:A3)", "x", "=A1*2"]))
pin_rows = st.sampled_from([[["p"]], [["p", "q"]], [["p"], ["q"]], [["1", "2"], ["3", "4"]]])
indexes = st.integers(0, 5)


class GridMachine(RuleBasedStateMachine):
    def __init__(self):
        super().__init__()
        self.grid = Grid(setup)
        self.undone = []  # steps that can be redone: (before, after)
        self.done = []  # steps that can be undone: (before, after)

    def state(self):
        cycle = check_against_plain(self.grid, setup)
        return content(self.grid), None if cycle else readers(self.grid.sheet)

    def same(self, seen, now):
        assert now[0] == seen[0]
        if seen[1] is not None and now[1] is not None:
            assert now[1] == seen[1]

    def change(self, action):
        """Runs an operation; records it as a step when it changed the grid."""
        before, version = self.state(), self.grid.version
        try:
            action()
        except ValueError as e:
            # A cycle is reported after the change is made; anything else changed nothing.
            assert str(e).startswith(CYCLE) or self.grid.version == version, e
        after = self.state()
        if self.grid.version != version:
            self.done.append((before, after))
            self.undone.clear()
        else:
            self.same(before, after)

    @rule(changes=st.lists(st.tuples(cells, texts), min_size=1, max_size=4))
    def set_cells(self, changes):
        self.change(lambda: self.grid.set_cells(changes))

    @rule(changes=st.lists(st.tuples(cells, payloads), min_size=1, max_size=3))
    def set_cells_typed(self, changes):
        self.change(lambda: self.grid.set_cells_typed(changes))

    @rule(name=st.sampled_from(["TAX", "rate", "Other"]), definition=definitions)
    def set_name(self, name, definition):
        self.change(lambda: self.grid.set_name(name, definition))

    @rule(name=st.sampled_from(["TAX", "RATE", "OTHER"]))
    def remove_name(self, name):
        self.change(lambda: self.grid.remove_name(name))

    @rule(anchor=cells, rows=pin_rows)
    def pin(self, anchor, rows):
        self.change(lambda: self.grid.pin_value(anchor, rows))

    @rule(anchor=cells)
    def unpin(self, anchor):
        self.change(lambda: self.grid.unpin_value(anchor))

    @rule(what=st.sampled_from(["insert_rows", "delete_rows", "insert_cols", "delete_cols"]),
          index=indexes, count=st.integers(1, 2))
    def structural(self, what, index, count):
        self.change(lambda: getattr(self.grid, what)(index, count))

    @rule(what=st.sampled_from(["move_rows", "move_cols"]), start=indexes, length=st.integers(0, 2),
          final=indexes)
    def move(self, what, start, length, final):
        self.change(lambda: getattr(self.grid, what)(start, start + length, final))

    @rule(source=ranges, at=cells)
    def copy_paste(self, source, at):
        clip = self.grid.copy(source)
        self.change(lambda: self.grid.paste(at, clip))

    @rule(source=ranges, into=ranges)
    def fill(self, source, into):
        self.change(lambda: self.grid.fill(source, into))

    @rule(area=ranges)
    def clear(self, area):
        self.change(lambda: self.grid.clear(area))

    @rule(at=cells, text=st.sampled_from(["1,2\n3,4", 'a,"=A1",\n,x', "=B1*2"]))
    def paste_csv(self, at, text):
        self.change(lambda: self.grid.paste_csv(at, text))

    @rule(first=st.lists(st.tuples(cells, texts), min_size=1, max_size=3), index=indexes,
          second=st.lists(st.tuples(cells, texts), min_size=1, max_size=3))
    def batch(self, first, index, second):
        def run():
            with self.grid.batch():
                self.grid.set_cells(first)
                self.grid.insert_rows(index)
                self.grid.set_cells(second)
        self.change(run)

    @precondition(lambda self: self.done)
    @rule()
    def undo(self):
        assert self.grid.can_undo()
        before, after = self.done.pop()
        assert self.grid.undo()
        self.same(before, self.state())
        self.undone.append((before, after))

    @precondition(lambda self: self.undone)
    @rule()
    def redo(self):
        assert self.grid.can_redo()
        before, after = self.undone.pop()
        assert self.grid.redo()
        self.same(after, self.state())
        self.done.append((before, after))

    @rule()
    def through_bytes(self):
        opened = Grid.from_bytes(self.grid.to_bytes(), setup)
        assert content(opened) == content(self.grid)
        check_against_plain(opened, setup)

    @invariant()
    def history_is_known(self):
        assert self.grid.can_undo() == bool(self.done)
        assert self.grid.can_redo() == bool(self.undone)


TestGridMachine = GridMachine.TestCase
TestGridMachine.settings = settings(
    max_examples=400 if SOAK else 30,
    stateful_step_count=60 if SOAK else 25,
    deadline=None,
    suppress_health_check=[HealthCheck.too_slow, HealthCheck.filter_too_much],
)


def test_the_machine_covers_every_operation():
    """Guards the list above: every public operation of Grid has a rule (or
    is a reader the rules use)."""
    public = {n for n in dir(Grid) if not n.startswith("_")}
    exercised = {"set_cells", "set_cells_typed", "set_name", "remove_name", "pin_value", "unpin_value",
                 "insert_rows", "delete_rows", "insert_cols", "delete_cols", "move_rows", "move_cols", "copy",
                 "paste", "fill", "clear", "paste_csv", "batch", "undo", "redo", "can_undo", "can_redo",
                 "to_bytes", "from_bytes", "raw_cells", "names", "pins", "sheet", "version"}
    elsewhere = {"raw", "to_csv", "save", "open", "on_change"}  # test_grid_edits, test_grid_files
    assert public <= exercised | elsewhere, public - exercised - elsewhere


if SOAK:
    pytestmark = pytest.mark.filterwarnings("ignore")
