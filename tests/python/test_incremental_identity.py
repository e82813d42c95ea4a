"""Incremental recalculation against full recalculation.

A sheet recalculates incrementally where it can be sure of the full
recalculation's results. This state machine drives two sheets through the
same random operations, one of them forced to recalculate in full through a
private switch, and compares every reader after every step: values (shown
and typed), spills and their owners and arrays, pins, names, and what each
operation returned or raised.

The operations cover raw and typed writes, deletions, formulas with cells,
ranges, whole rows and columns, spills and the texts that block them,
spill references, names (defined, redefined, removed, circular), pins,
cycles made and broken, a custom function, one that reads a clock the test
moves between steps, late registration of the date-time extension (native
types: the recalculation stays incremental) and of a Python custom type
(every recalculation full from then on). Rules aimed at the changes the
incremental recalculation updates its graph for: new cells inside and
outside the ranges formulas read, deletions of cells that ranges read,
formulas replaced by formulas of other shapes, content appearing in a
spilled area and the content blocking a spill going, spills competing for a
cell when a new cell (or one deleted and written again) reorders them, and
cycles closed by a new formula and broken again.

`make test` runs a bounded number of examples; `make soak` (QUILM_SOAK=1)
runs many more and longer sequences.
"""

import os

from hypothesis import HealthCheck, settings
from hypothesis import strategies as st
from hypothesis.stateful import RuleBasedStateMachine, initialize, invariant, precondition, rule

import quilm

SOAK = bool(os.environ.get("QUILM_SOAK"))

COLUMNS = "ABCDE"
ROWS = range(1, 9)
CELLS = [f"{c}{r}" for c in COLUMNS for r in ROWS]
# Cells no reference names (whole columns and rows aside): new content there
# widens the sheet's extent.
OUTSIDE = ["F2", "G9", "A11", "C12", "J20"]
NAMES = ["RATE", "AREA", "LOOP_A", "LOOP_B"]

cells = st.sampled_from(CELLS)
numbers = st.integers(-5, 12).map(str) | st.sampled_from(["0.5", "-0", "1e3", "1e400"])
plain_texts = numbers | st.sampled_from(["x", " 7", "TRUE", "false", "#N/A", "$2.50", "2024-01-31", "P1M", "12:30"])


def references(columns):
    """References into `columns` (and, rarely, anywhere: whole rows and
    columns, the names, spills), so that most formulas read cells to their
    left and cycles come now and then rather than all the time."""
    inside = st.sampled_from([f"{c}{r}" for c in columns for r in ROWS])
    anywhere = st.sampled_from(["A:A", "B:C", "2:2", "1:3", "A1#", "C2#", "E5#", *NAMES, *CELLS])
    return st.one_of(
        inside,
        st.builds(lambda a, b: f"{a}:{b}", inside, inside),
        st.integers(0, 9).flatmap(lambda k: anywhere if k == 0 else inside),
    )


@st.composite
def formulas(draw, columns, depth=0):
    """A formula body over `columns`: references, literals, operators and
    calls. The custom functions come rarely: a cell that calls one is
    evaluated at every recalculation, which leaves less for the incremental
    recalculation to get wrong."""
    refs = references(columns)
    leaves = refs | numbers | st.just('"t"')
    if depth >= 2:
        return draw(leaves)
    inner = formulas(columns, depth + 1)
    choice = draw(st.integers(0, 19))
    if choice <= 5:
        return draw(leaves)
    if choice <= 9:
        return f"{draw(inner)}{draw(st.sampled_from(['+', '-', '*', '/', '&', '<', '=']))}{draw(inner)}"
    if choice <= 11:
        return f"SUM({draw(refs)})+MAX({draw(refs)})"
    if choice <= 13:
        rows, cols = draw(st.integers(1, 3)), draw(st.integers(1, 3))
        return f"SEQUENCE({rows},{cols},{draw(inner)})"
    if choice == 14:
        return f"TRANSPOSE({draw(refs)})"
    if choice == 15:
        return f"DOUBLE({draw(inner)})"
    if choice == 16:
        return f"TICK()+{draw(inner)}"
    if choice == 17:
        return f"{draw(st.sampled_from(['YEAR', 'DAYS', 'DATEADD']))}({draw(inner)},{draw(inner)})"
    return f"IF({draw(inner)},{draw(inner)},{draw(inner)})"


@st.composite
def changes(draw, max_size):
    """(cell, raw text) pairs; a formula reads the columns left of its cell."""
    out = []
    for _ in range(draw(st.integers(1, max_size))):
        cell = draw(cells)
        content = plain_texts | formulas(left_of(cell)).map(lambda body: "=" + body) | st.sampled_from(["", "=1+"])
        out.append((cell, draw(content)))
    return out


typed_payloads = st.one_of(
    st.builds(lambda v: {"kind": "number", "value": v}, st.integers(-3, 3)),
    st.builds(lambda v: {"kind": "string", "value": v}, st.sampled_from(["=A1", "s", ""])),
    st.builds(lambda v: {"kind": "boolean", "value": v}, st.booleans()),
    st.just({"kind": "empty"}),
    st.builds(lambda v: {"kind": "raw", "value": v}, plain_texts),
)
definitions = st.sampled_from(["0.05", "=A1:B2", "=A1*2", "=LOOP_B", "=LOOP_A", "=SEQUENCE(2)", " 5", ""])
pin_rows = st.sampled_from([[["p"]], [["p", "q"]], [["p"], ["q"]], [["p", "q"], ["r", "s"]]])


def left_of(cell):
    """The columns a formula in `cell` reads: those left of it (A reads A),
    all of them from outside."""
    if cell[0] not in COLUMNS:
        return COLUMNS
    return COLUMNS[: COLUMNS.index(cell[0])] or "A"


def neighbours(cell, reach):
    """Cells right of and below `cell`, up to `reach` away, as A1 ids."""
    col, row = cell[0], int(cell[1:])
    return [f"{chr(ord(col) + dc)}{row + dr}" for dr in range(reach + 1) for dc in range(reach + 1) if dr or dc]


def comparable(value):
    """A typed reading with NaN made equal to itself."""
    if isinstance(value, float) and value != value:
        return "NaN"
    if isinstance(value, dict):
        return {k: comparable(v) for k, v in value.items()}
    if isinstance(value, list):
        return [comparable(v) for v in value]
    return value


class Money:
    """A custom type written in Python: it makes every recalculation full."""

    type_tag = "money"

    def parse_literal(self, raw):
        if raw.startswith("$"):
            return {"data": raw[1:]}

    def as_number(self, v):
        return float(v["data"])


class IdentityMachine(RuleBasedStateMachine):
    def __init__(self):
        super().__init__()
        self.clock = [0]  # a list, so the sheets' functions do not hold the machine
        self.incremental = quilm.Sheet()
        self.full = quilm.Sheet()
        self.full._force_full_recalculation(True)
        self.typed = False
        self.datetime = False
        self.plain = set()
        self.texts = {}  # what each cell holds, as far as the rules need to know
        self.cycle = []
        clock = self.clock
        for sheet in self.sheets:
            sheet.register_function("DOUBLE", lambda args: (args[0] * 2) if isinstance(args[0], (int, float)) else None)
            sheet.register_function("TICK", lambda args: clock[0])

    @property
    def sheets(self):
        return (self.incremental, self.full)

    def note(self, changes):
        """Keeps track of what cells hold: plain texts (the edits the
        incremental recalculation always handled), formulas, empty cells."""
        for cell, text in changes:
            if text and not text.startswith("="):
                self.plain.add(cell)
            else:
                self.plain.discard(cell)
            if text:
                self.texts[cell] = text
            else:
                self.texts.pop(cell, None)

    def write(self, changes):
        self.note(changes)
        self.apply(lambda s: s.set_cells(changes))

    def apply(self, operation):
        outcomes = []
        for sheet in self.sheets:
            try:
                outcomes.append(("ok", operation(sheet)))
            except (ValueError, TypeError) as e:
                outcomes.append((type(e).__name__, str(e)))
        assert outcomes[0] == outcomes[1]

    @initialize(data=st.data())
    def lay_out(self, data):
        """Numbers in column A, formulas over them beside: a sheet with
        dependencies to begin with."""
        changes = [(f"A{r}", data.draw(numbers)) for r in ROWS]
        changes += [(f"{c}{r}", "=" + data.draw(formulas(COLUMNS[: COLUMNS.index(c)]))) for c in "BC" for r in (1, 3, 5)]
        self.write(changes)

    @rule(batch=changes(4))
    def write_batch(self, batch):
        self.write(batch)

    @precondition(lambda self: self.plain)
    @rule(data=st.data(), value=plain_texts)
    def edit_plain(self, data, value):
        cell = data.draw(st.sampled_from(sorted(self.plain)))
        self.write([(cell, value)])

    @rule(data=st.data())
    def new_cell(self, data):
        """A value or a formula typed into an empty cell, inside the ranges
        formulas read or outside them."""
        empty = [c for c in CELLS + OUTSIDE if c not in self.texts]
        if not empty:
            return
        cell = data.draw(st.sampled_from(empty))
        self.write([(cell, data.draw(plain_texts | formulas(left_of(cell)).map(lambda body: "=" + body)))])

    @rule(data=st.data())
    def delete_read(self, data):
        """Deletes a cell with content inside the area formulas read."""
        filled = sorted(c for c in CELLS if c in self.texts)
        if filled:
            self.write([(data.draw(st.sampled_from(filled)), "")])

    @rule(data=st.data())
    def reshape(self, data):
        """A formula replaced by one of another shape, or by a value."""
        cells_with_formulas = sorted(c for c, t in self.texts.items() if t.startswith("="))
        if not cells_with_formulas:
            return
        cell = data.draw(st.sampled_from(cells_with_formulas))
        self.write([(cell, data.draw(formulas(left_of(cell)).map(lambda body: "=" + body) | numbers))])

    @rule(data=st.data())
    def blocker(self, data):
        """Content appears in a spilled area, or content in front of a
        blocked spill goes."""
        anchors = [c for c in CELLS if self.incremental.spill_at(c)]
        blocked = [c for c in CELLS if self.incremental.get(c) == "#SPILL!" and self.texts.get(c, "").startswith("=")]
        if anchors and (not blocked or data.draw(st.booleans())):
            anchor = data.draw(st.sampled_from(anchors))
            members = [c for c in CELLS + OUTSIDE if c != anchor and self.incremental.owner_of(c) == anchor]
            if members:
                self.write([(data.draw(st.sampled_from(members)), data.draw(plain_texts))])
        elif blocked:
            anchor = data.draw(st.sampled_from(blocked))
            in_front = [c for c in neighbours(anchor, 3) if c in self.texts]
            if in_front:
                self.write([(data.draw(st.sampled_from(in_front)), "")])

    @rule(data=st.data())
    def compete(self, data):
        """Two spills that want one cell, the later one reading an empty
        cell; then a value typed there, which puts that reader after the
        other spill in the full recalculation's order, so the other spill
        wins the cell."""
        col, row = data.draw(st.sampled_from("BCD")), data.draw(st.integers(1, 6))
        down, across = f"{col}{row}", f"{chr(ord(col) - 1)}{row + 1}"
        empty = [c for c in OUTSIDE + CELLS if c not in self.texts and c not in (down, across)]
        source = data.draw(st.sampled_from(empty)) if empty else "J20"
        pair = [(down, "=SEQUENCE(2)"), (across, f"=SEQUENCE(1,2,{source})")]
        if data.draw(st.booleans()):
            pair.reverse()
        self.write(pair)
        self.write([(source, data.draw(numbers))])

    @rule(data=st.data())
    def rewrite(self, data):
        """A cell deleted and written again in one change: the same content,
        later in the store's order."""
        filled = sorted(c for c, t in self.texts.items() if t != "typed")
        if filled:
            cell = data.draw(st.sampled_from(filled))
            self.write([(cell, ""), (cell, self.texts[cell])])

    @rule(data=st.data())
    def close_cycle(self, data):
        """A formula reading an empty cell, then a new formula in that cell
        reading it back: a cycle, made by the new formula."""
        empty = [c for c in CELLS + OUTSIDE if c not in self.texts]
        if not empty:
            return
        target = data.draw(st.sampled_from(empty))
        reader = data.draw(st.sampled_from([c for c in CELLS if c != target]))
        self.write([(reader, f"={target}*2+1")])
        self.write([(target, data.draw(st.sampled_from([f"={reader}+1", f"=SUM({reader}:{reader})", f"=SEQUENCE(2,1,{reader})"])))])
        self.cycle = [reader, target]

    @precondition(lambda self: self.cycle)
    @rule(data=st.data())
    def break_cycle(self, data):
        """One cell of the last cycle gets a new formula, a value, or goes."""
        cell = data.draw(st.sampled_from(self.cycle))
        self.write([(cell, data.draw(st.sampled_from(["", "7", "=1+2", "=A1*3"])))])
        self.cycle = []

    @rule(changes=st.lists(st.tuples(cells, typed_payloads), min_size=1, max_size=3))
    def write_typed(self, changes):
        for cell, payload in changes:
            if payload["kind"] == "raw":
                self.note([(cell, payload["value"])])
            else:
                self.plain.discard(cell)
                self.texts[cell] = "typed"
        self.apply(lambda s: s.set_cells_typed(changes))

    @rule(name=st.sampled_from(NAMES), definition=definitions)
    def define(self, name, definition):
        self.apply(lambda s: s.set_name(name, definition))

    @rule(name=st.sampled_from(NAMES))
    def undefine(self, name):
        self.apply(lambda s: s.remove_name(name))

    @rule(cell=cells, rows=pin_rows)
    def pin(self, cell, rows):
        self.apply(lambda s: s.pin_value(cell, rows))

    @rule(cell=cells)
    def unpin(self, cell):
        self.apply(lambda s: s.unpin_value(cell))

    @rule()
    def tick(self):
        self.clock[0] += 1
        self.apply(lambda s: s.set_cells([]))

    @precondition(lambda self: not self.typed)
    @rule(data=st.data())
    def register_money(self, data):
        if data.draw(st.integers(0, 9)) == 0:
            self.typed = True
            self.apply(lambda s: s.register_type(Money()))

    @precondition(lambda self: not self.datetime and hasattr(quilm.Sheet, "register_datetime"))
    @rule(data=st.data())
    def register_datetime(self, data):
        if data.draw(st.integers(0, 4)) == 0:
            self.datetime = True
            self.apply(lambda s: s.register_datetime())

    @invariant()
    def readers_agree(self):
        a, b = self.incremental, self.full
        assert a.get_all() == b.get_all()
        assert comparable(a.get_all_typed()) == comparable(b.get_all_typed())
        assert a.pinned_cells() == b.pinned_cells()
        assert a.names() == b.names()
        for cell in CELLS + OUTSIDE:
            assert a.spill_at(cell) == b.spill_at(cell), cell
            assert a.owner_of(cell) == b.owner_of(cell), cell
            assert a.get_array(cell) == b.get_array(cell), cell
            assert comparable(a.get_array_typed(cell)) == comparable(b.get_array_typed(cell)), cell


IdentityMachine.TestCase.settings = settings(
    max_examples=1500 if SOAK else 40,
    stateful_step_count=80 if SOAK else 30,
    deadline=None,
    suppress_health_check=[HealthCheck.too_slow, HealthCheck.filter_too_much],
)
TestIncrementalIdentity = IdentityMachine.TestCase
