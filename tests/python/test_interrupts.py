"""Interrupts from Python code that a sheet calls.

KeyboardInterrupt, SystemExit and every other exception that derives from
BaseException but not from Exception reach the caller of the entry point:
no further Python code is called during that operation, the operation still
finishes (so every reader agrees afterwards), and the sheet keeps working.
Ordinary exceptions keep becoming cell errors or fallbacks.
"""

import pytest

import quilm


class Stop(BaseException):
    """A host's own BaseException, not an Exception."""


INTERRUPTS = [KeyboardInterrupt, SystemExit, GeneratorExit, Stop]


@pytest.mark.parametrize("interrupt", INTERRUPTS)
def test_a_function_interrupt_stops_python_and_finishes_the_operation(interrupt):
    calls = []

    def stop(args):
        calls.append(args)
        if len(calls) == 1:
            raise interrupt("stop")
        return 10

    sheet = quilm.Sheet()
    sheet.register_function("STOP", stop)
    changes = [("A1", "1"), ("B1", "=STOP(A1)"), ("B2", "=STOP(2)+1"), ("C1", "=A1*2"), ("C2", "=SEQUENCE(2)")]
    with pytest.raises(interrupt):
        sheet.set_cells(changes)
    assert len(calls) == 1  # the second call never reached Python
    # The operation finished: every other cell is computed and the readers agree.
    assert sheet.get("C1") == "2" and sheet.get_array("C2") == [["1"], ["2"]]
    values = sheet.get_all()
    assert {values["B1"], values["B2"]} == {f"{interrupt.__qualname__}: stop"}
    assert values == {k: sheet.get(k) for k in values}

    # The sheet keeps working: the next operation calls Python again.
    sheet.set_cells([("C1", "=A1*3")])
    assert len(calls) == 3
    assert (sheet.get("B1"), sheet.get("B2"), sheet.get("C1")) == ("10", "11", "3")


def hook_handler(hook, interrupt, armed):
    """A handler for "$"-texts whose `hook` raises `interrupt` while armed[0]."""

    def check():
        if armed[0]:
            raise interrupt()

    class Handler:
        type_tag = "m"

        def parse_literal(self, raw):
            if hook == "parse_literal":
                check()
            return {"data": raw[1:]} if raw.startswith("$") else None

        def display(self, v):
            if hook == "display":
                check()
            return "shown " + v["data"]

        def binary_op(self, op, lhs, rhs):
            if hook == "binary_op":
                check()
            return "added" if op == "+" else None

        def compare(self, op, lhs, rhs):
            if hook == "compare":
                check()
            return True

        def as_number(self, v):
            if hook == "as_number":
                check()
            return 7

    return Handler()


CELLS = [("A1", "$5"), ("A2", "=A1+1"), ("A3", "=A1=1"), ("A4", "=SUM(A1)"), ("A5", "plain"), ("A6", "=2*3"),
         ("A7", '="x"&A1')]
EXPECTED = {"A1": "5", "A2": "added", "A3": "TRUE", "A4": "7", "A5": "plain", "A6": "6", "A7": "xshown 5"}


# The first cell that asks each hook, and what it shows once the hook was
# interrupted: what the hook's failure gives (the interrupt's text for
# binary_op and compare, the fallbacks for the others).
INTERRUPTED = {"parse_literal": ("A1", "$5"), "display": ("A7", "x5"), "binary_op": ("A2", "{}: "),
               "compare": ("A3", "{}: "), "as_number": ("A4", "-0")}


@pytest.mark.parametrize("hook", ["parse_literal", "display", "binary_op", "compare", "as_number"])
@pytest.mark.parametrize("interrupt", [SystemExit, KeyboardInterrupt])
def test_a_hook_interrupt_reaches_the_writer_and_the_sheet_recovers(hook, interrupt):
    armed = [True]
    sheet = quilm.Sheet()
    sheet.register_type(hook_handler(hook, interrupt, armed))
    with pytest.raises(interrupt):
        sheet.set_cells(CELLS)
    assert sheet.get("A6") == "6" and sheet.get("A5") == "plain"
    cell, shown = INTERRUPTED[hook]
    assert sheet.get(cell) == shown.format(interrupt.__qualname__)
    values = sheet.get_all()
    assert values == {k: sheet.get(k) for k in values}
    armed[0] = False
    sheet.set_cells([("A5", "plain")])  # any write recalculates the whole sheet
    assert sheet.get_all() == EXPECTED


def test_a_parse_interrupt_reaches_try_parse():
    armed = [True]
    sheet = quilm.Sheet()
    sheet.register_type(hook_handler("parse_literal", SystemExit, armed))
    with pytest.raises(SystemExit):
        sheet.try_parse("m", "$1", "")
    armed[0] = False
    assert sheet.try_parse("m", "$1", "") == {"type_tag": "m", "data": "1"}


@pytest.mark.parametrize("interrupt", [KeyboardInterrupt, SystemExit])
def test_an_interrupt_in_a_returned_value_and_in_registration(interrupt):
    class Bad:
        def __float__(self):
            raise interrupt

    sheet = quilm.Sheet()
    sheet.register_function("BAD", lambda args: Bad())
    with pytest.raises(interrupt):
        sheet.set_cells([("A1", "=BAD()"), ("A2", "=1+1")])
    assert sheet.get("A2") == "2"

    class Tag:
        @property
        def type_tag(self):
            raise interrupt

    with pytest.raises(interrupt):
        sheet.register_type(Tag())
    with pytest.raises(interrupt):
        sheet.set_cells_typed([("A3", {"kind": "number", "value": Bad()})])
    assert sheet.get("A3") is None


def test_an_interrupt_in_a_nested_sheet_reaches_the_outer_caller():
    inner = quilm.Sheet()
    inner.register_function("STOP", lambda args: (_ for _ in ()).throw(KeyboardInterrupt()))
    outer = quilm.Sheet()
    outer.register_function("INNER", lambda args: inner.set_cells([("A1", "=STOP()")]))
    with pytest.raises(KeyboardInterrupt):
        outer.set_cells([("A1", "=INNER()"), ("A2", "=INNER()"), ("A3", "x")])
    assert outer.get("A3") == "x" and inner.get("A1") == "KeyboardInterrupt: "


def test_ordinary_exceptions_still_become_cell_errors(sheet):
    def fail(args):
        raise ValueError("bad")

    sheet.register_function("FAIL", fail)
    sheet.set_cells([("A1", "=FAIL()"), ("A2", "=FAIL()")])
    assert sheet.get("A1") == sheet.get("A2") == "ValueError: bad"


def test_an_interrupt_stays_with_the_thread_whose_call_raised_it():
    # Thread A's function raises while thread B's call is open, and A's call
    # ends first: each call keeps only what was raised inside it.
    import threading

    release = threading.Event()
    raised = {}

    def slow(args):
        release.wait(10)
        raise KeyboardInterrupt("from a")

    a = quilm.Sheet()
    a.register_function("SLOW", slow)

    def run_a():
        try:
            a.set_cells([("A1", "=SLOW()"), ("A2", "=1+1")])
        except KeyboardInterrupt as e:
            raised["a"] = e

    worker = threading.Thread(target=run_a)

    def wait_for_a(args):
        release.set()
        worker.join(10)  # A raises and finishes while this call is open
        return 7

    b = quilm.Sheet()
    b.register_function("WAIT_FOR_A", wait_for_a)
    worker.start()
    b.set_cells([("A1", "=WAIT_FOR_A()")])  # raises nothing: the interrupt was A's
    assert b.get("A1") == "7"
    assert str(raised["a"]) == "from a" and a.get("A1") == "KeyboardInterrupt: from a" and a.get("A2") == "2"
    b.set_cells([("A2", "=WAIT_FOR_A()+1")])  # and nothing is left over for B's next call
    assert b.get("A2") == "8"
