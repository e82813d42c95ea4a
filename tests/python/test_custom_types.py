"""Custom cell types written in Python: registration of handler objects, what
each hook is asked and how its answer (or its exception) is read, try_parse,
re-entry into the sheet from a hook, and release of everything a sheet held.
"""

import gc
import threading
import tracemalloc
import weakref

import pytest

import quilm


class Money:
    """Amounts written like "$1.50", stored as whole cents in the data text."""

    type_tag = "money"

    def parse_literal(self, raw):
        if not raw.startswith("$"):
            return None
        return {"type_tag": "money", "data": str(round(float(raw[1:]) * 100))}

    def display(self, v):
        cents = int(v["data"])
        return f"${cents // 100}.{cents % 100:02d}"

    def binary_op(self, op, lhs, rhs):
        if op not in "+-" or not (is_money(lhs) and is_money(rhs)):
            return None
        a, b = int(lhs["data"]), int(rhs["data"])
        return {"type_tag": "money", "data": str(a + b if op == "+" else a - b)}

    def compare(self, op, lhs, rhs):
        if not (is_money(lhs) and is_money(rhs)):
            return None
        a, b = int(lhs["data"]), int(rhs["data"])
        return {"=": a == b, "<>": a != b, "<": a < b, "<=": a <= b, ">": a > b, ">=": a >= b}[op]

    def as_number(self, v):
        return int(v["data"]) / 100


def is_money(v):
    return isinstance(v, dict) and v.get("type_tag") == "money"


def custom(tag, data):
    return {"type_tag": tag, "data": data}


def handler(tag="t", **hooks):
    """A handler object with the given tag and hook attributes."""
    return type("Handler", (), {"type_tag": tag, **{k: staticmethod(f) if callable(f) else f for k, f in hooks.items()}})()


def typed_sheet(h, **cells):
    """A sheet with `h` registered and the given custom-value or raw cells."""
    s = quilm.Sheet()
    s.register_type(h)
    s.set_cells_typed(
        [(k, {"kind": "custom", "type_tag": h.type_tag, "data": v[1:]} if v.startswith("@") else {"kind": "raw", "value": v})
         for k, v in cells.items()]
    )
    return s


def raising(exc):
    def hook(*args):
        raise exc

    return hook


class Boom(Exception):
    pass


class Unprintable(Exception):
    def __str__(self):
        raise RuntimeError("no text")


def encoding_failure(text):
    """The failure text of a str that has no UTF-8 form (a lone surrogate)."""
    try:
        text.encode("utf-8")
    except UnicodeEncodeError as e:
        return f"UnicodeEncodeError: {e}"
    raise AssertionError("encodable")


# --- registration -------------------------------------------------------------


class TagRaises:
    def __init__(self, exc):
        self.exc = exc

    @property
    def type_tag(self):
        raise self.exc


@pytest.mark.parametrize(
    "h, message",
    [
        (object(), "handler: missing `type_tag`"),
        (TagRaises(AttributeError("gone")), "handler: missing `type_tag`"),
        (TagRaises(ZeroDivisionError()), "handler: missing `type_tag`"),
        (handler(tag=5), "handler: `type_tag` must be str"),
        (handler(tag=b"money"), "handler: `type_tag` must be str"),
        (handler(tag=None), "handler: `type_tag` must be str"),
        (handler(tag=""), "handler: `type_tag` must be non-empty"),
        (handler(tag=type("S", (str,), {})("")), "handler: `type_tag` must be non-empty"),
    ],
)
def test_invalid_handlers_are_refused(sheet, h, message):
    with pytest.raises(ValueError) as info:
        sheet.register_type(h)
    assert str(info.value) == message
    sheet.set_cells([("A1", "x")])  # nothing pending, sheet still usable
    assert sheet.get("A1") == "x"


def test_a_tag_without_utf8_form_raises_the_encoding_error(sheet):
    # The same rule as for every str argument: a lone surrogate cannot reach the engine.
    with pytest.raises(UnicodeEncodeError):
        sheet.register_type(handler("\ud800"))
    sheet.register_type(handler("\u00e9t\u00e9"))
    assert sheet.try_parse("\u00e9t\u00e9", "x", "") is None


def test_tag_collisions_are_case_sensitive(sheet):
    sheet.register_type(handler("date"))
    sheet.register_type(handler("Date"))
    with pytest.raises(ValueError) as info:
        sheet.register_type(handler("date"))
    assert str(info.value) == "custom type tag already registered: date"
    # Registrations belong to one sheet only.
    quilm.Sheet().register_type(handler("date"))


def test_registration_does_not_recalculate(sheet):
    sheet.set_cells([("A1", "$1.50")])
    sheet.register_type(Money())
    assert sheet.get_typed("A1") == "$1.50"
    sheet.set_cells([("B1", "1")])
    assert sheet.get_typed("A1") == custom("money", "150")


def test_a_handler_with_only_a_tag_shows_data_and_claims_nothing():
    s = typed_sheet(handler("bare"), A1="@raw data", B1="hello", C1='=A1&"!"', D1="=A1+1", E1="=SUM(A1)")
    assert s.get("A1") == "raw data"
    assert s.get_typed("A1") == custom("bare", "raw data")
    assert s.get_typed("B1") == "hello"
    assert s.get("C1") == "raw data!"
    assert s.get("D1") == "raw data1"  # "+" without numbers joins the texts
    assert s.get_typed("E1") == 0


def test_hooks_are_captured_at_registration():
    class Changing(Money):
        pass

    h = Changing()
    s = quilm.Sheet()
    s.register_type(h)
    h.parse_literal = lambda raw: None
    h.display = lambda v: "changed"
    Changing.as_number = lambda self, v: 99  # the bound method was taken already
    s.set_cells([("A1", "$2"), ("B1", '=A1&""'), ("C1", "=A1*1")])
    assert s.get_typed("A1") == custom("money", "200")
    assert s.get("B1") == "$2.00"
    assert s.get_typed("C1") == 2


class HookProperties:
    """Every optional hook is a property that raises when read."""

    type_tag = "p"

    def __getattr__(self, name):
        raise RuntimeError(name)


def test_unreadable_hooks_are_absent():
    s = typed_sheet(HookProperties(), A1="@5", B1="$1", C1="=A1+1", D1="=A1=A1", E1='=A1&"x"')
    assert s.get_typed("B1") == "$1"
    assert s.get("C1") == "51"  # binary_op absent: the engine's "+" on texts
    assert s.get_typed("D1") is True  # compare absent: equal custom values
    assert s.get("E1") == "5x"
    assert s.try_parse("p", "x", "") is None


def test_hooks_set_to_none_are_present_and_fail_when_called():
    h = handler("n", parse_literal=None, parse_with=None, display=None, binary_op=None, compare=None, as_number=None)
    s = typed_sheet(h, A1="@5", B1="$1", C1="=A1+1", D1="=A1<A1", E1='=A1&"x"', F1="=SUM(A1)")
    assert s.get_typed("B1") == "$1"
    assert s.get("C1") == "TypeError: 'NoneType' object is not callable"
    assert s.get("D1") == "TypeError: 'NoneType' object is not callable"
    assert s.get("E1") == "TypeError: 'NoneType' object is not callable"  # "&" asks binary_op too
    assert s.get_typed("F1") == 0
    assert s.try_parse("n", "x", "o") is None  # no fallback to parse_literal when parse_with is present


# --- parse_literal and parse_with -----------------------------------------------


@pytest.mark.parametrize(
    "answer, expected",
    [
        ({"type_tag": "other", "data": "d"}, custom("t", "d")),
        ({"data": "d"}, custom("t", "d")),
        ({"data": "d", "extra": 1, 5: None}, custom("t", "d")),
        (type("D", (dict,), {})(data="sub"), custom("t", "sub")),
        ({"data": ""}, custom("t", "")),
        ({"data": "\ud800x"}, "raw"),  # data that cannot be encoded: not claimed
        ({"type_tag": "t"}, "raw"),
        ({"data": 5}, "raw"),
        ({"data": b"d"}, "raw"),
        ({"Data": "d"}, "raw"),
        ("d", "raw"),
        (["data", "d"], "raw"),
        (True, "raw"),
        (10**400, "raw"),
        (None, "raw"),
    ],
)
def test_parse_literal_answers(answer, expected):
    s = typed_sheet(handler("t", parse_literal=lambda raw: answer), A1="raw")
    assert s.get_typed("A1") == expected


class EvilKey:
    """A dict key equal in hash to "data" whose comparison raises."""

    def __hash__(self):
        return hash("data")

    def __eq__(self, other):
        raise RuntimeError("compared")


def test_a_dict_whose_lookup_raises_is_not_claimed():
    s = typed_sheet(handler("t", parse_literal=lambda raw: {EvilKey(): 1}), A1="7")
    assert s.get_typed("A1") == 7


@pytest.mark.parametrize("exc", [ValueError("no"), LookupError(), Unprintable()])
def test_parse_literal_exceptions_mean_not_claimed(exc):
    calls = []

    def parse(raw):
        calls.append(raw)
        if raw != "mine":
            raise exc
        return {"data": "m"}

    s = typed_sheet(handler("t", parse_literal=parse), A1="12", B1="true", C1="mine", D1="words")
    assert s.get_all_typed() == {"A1": 12, "B1": True, "C1": custom("t", "m"), "D1": "words"}
    assert sorted(calls) == ["12", "mine", "true", "words"]


def test_types_are_asked_in_registration_order(sheet):
    sheet.register_type(handler("first", parse_literal=lambda raw: {"data": "1"} if raw == "both" else None))
    sheet.register_type(handler("second", parse_literal=lambda raw: {"data": "2"}))
    sheet.set_cells([("A1", "both"), ("A2", "other"), ("A3", "=1+1")])
    assert sheet.get_typed("A1") == custom("first", "1")
    assert sheet.get_typed("A2") == custom("second", "2")
    assert sheet.get_typed("A3") == 2  # formulas are never offered to parse_literal


def test_try_parse(sheet):
    seen = []

    def parse_with(raw, options):
        seen.append((raw, options))
        return {"type_tag": "ignored", "data": f"{raw}|{options}"} if raw else None

    sheet.register_type(handler("with", parse_with=parse_with, parse_literal=lambda raw: {"data": "literal"}))
    sheet.register_type(handler("lit", parse_literal=lambda raw: {"data": raw.upper()}))
    assert sheet.try_parse("with", "a", "opt") == custom("with", "a|opt")
    assert sheet.try_parse(type_tag="with", raw="", options="o") is None
    assert seen == [("a", "opt"), ("", "o")]
    assert sheet.try_parse("lit", "abc", "ignored") == custom("lit", "ABC")
    assert sheet.try_parse("LIT", "abc", "") is None
    assert sheet.try_parse("nothing", "abc", "") is None
    assert sheet.get_all() == {}  # nothing written
    sheet.set_cells_typed([("A1", {"kind": "custom", **sheet.try_parse("lit", "x", "")})])
    assert sheet.get_typed("A1") == custom("lit", "X")


def test_try_parse_exceptions_and_wrong_answers_give_none(sheet):
    sheet.register_type(handler("a", parse_with=raising(LookupError()), parse_literal=lambda raw: {"data": "x"}))
    sheet.register_type(handler("b", parse_with=lambda raw, options: ["no"]))
    sheet.register_type(handler("c", parse_with=lambda raw: {"data": raw}))  # wrong arity: TypeError
    for tag in "abc":
        assert sheet.try_parse(tag, "raw", "") is None


def test_try_parse_argument_errors(sheet):
    with pytest.raises(TypeError, match="^argument 'options': "):
        sheet.try_parse("t", "raw", None)


# --- display, binary_op, compare, as_number ----------------------------------------


@pytest.mark.parametrize(
    "display, shown",
    [
        (lambda v: "<" + v["data"] + ">", "<5>x"),
        (lambda v: type("S", (str,), {})("sub"), "subx"),
        (lambda v: 7, "5x"),
        (lambda v: None, "5x"),
        (lambda v: "\udc80", "5x"),  # a text that cannot be encoded: the fallback
        (raising(LookupError()), "5x"),
        (raising(Unprintable()), "5x"),
    ],
)
def test_display_answers(display, shown):
    s = typed_sheet(handler("t", display=display), A1="@5", B1='=A1&"x"', C1="=CONCAT(A1,\"x\")")
    assert s.get("B1") == shown
    assert s.get("C1") == shown
    assert s.get("A1") == "5"  # a cell's own display text is its data


def test_binary_op_receives_operator_texts_and_typed_operands():
    seen = []

    def binary_op(op, lhs, rhs):
        seen.append((op, lhs, rhs))
        return None

    s = quilm.Sheet()
    s.register_type(handler("t", binary_op=binary_op))
    s.set_cells_typed([("A1", {"kind": "custom", "type_tag": "t", "data": "d"})])
    formulas = ["=A1+2", "=A1-2.5", "=A1*TRUE", "=A1/A9", '=A1^"s"', "=A1%1", "=A1&A1"]
    s.set_cells([(f"B{i}", f) for i, f in enumerate(formulas, 1)])
    v = custom("t", "d")
    assert {op: (lhs, rhs) for op, lhs, rhs in seen} == {
        "+": (v, 2),
        "-": (v, 2.5),
        "*": (v, True),
        "/": (v, None),
        "^": (v, "s"),
        "%": (v, 1),
        "&": (v, v),
    }
    assert type(seen[0][2]) is int  # integral numbers arrive as int


class Stringy:
    def __str__(self):
        return "stringy"


class BadStr:
    def __str__(self):
        raise ValueError("cannot show")


@pytest.mark.parametrize(
    "answer, typed",
    [
        (custom("t", "sum"), custom("t", "sum")),
        ({"type_tag": "other", "data": "x", "more": 1}, custom("other", "x")),
        ({"type_tag": "t"}, "{'type_tag': 't'}"),
        (4.0, 4),
        (2.5, 2.5),
        (True, True),
        ("#N/A", "#N/A"),
        (10**400, str(10**400)),
        ([1, 2], "[1, 2]"),
        (Stringy(), "stringy"),
        (BadStr(), "ValueError: cannot show"),
        ("\ud800x", encoding_failure("\ud800x")),
        ({"type_tag": "t", "data": "\udfff"}, encoding_failure("\udfff")),
    ],
)
def test_binary_op_answers_by_the_value_vocabulary(answer, typed):
    s = typed_sheet(handler("t", binary_op=lambda op, lhs, rhs: answer), A1="@d", B1="=A1+1", C1='=B1="#N/A"')
    assert s.get_typed("B1") == typed
    if answer == "#N/A":
        assert s.get_typed("C1") is True  # a returned str is text, never an error


def test_binary_op_none_falls_through_to_the_next_type_and_the_default(sheet):
    asked = []
    sheet.register_type(handler("a", binary_op=lambda op, l, r: asked.append("a")))
    sheet.register_type(handler("b", binary_op=lambda op, l, r: asked.append("b") or "from b"))
    sheet.register_type(handler("c", binary_op=lambda op, l, r: asked.append("c") or "from c"))
    sheet.set_cells_typed([("A1", {"kind": "custom", "type_tag": "c", "data": "3"})])
    sheet.set_cells([("B1", "=A1*2")])
    assert sheet.get("B1") == "from b"
    assert asked == ["a", "b"]


# Exceptions of every kind and the failure text each one becomes; the text
# goes through error recognition, so a type named like a code can form one.
FAILURES = [
    (ValueError("bad"), "ValueError: bad"),
    (Boom("x"), "Boom: x"),
    (LookupError(), "LookupError: "),
    (Unprintable(), "Unprintable: <exception str() failed>"),
    (type("#N/A", (Exception,), {})("x"), "#N/A: x"),
    (type("#VALUE!", (Exception,), {})("boom"), "#VALUE! : boom"),
]


@pytest.mark.parametrize("exc, text", FAILURES)
def test_binary_op_exceptions_become_cell_errors(exc, text):
    s = typed_sheet(handler("t", binary_op=raising(exc), compare=raising(exc)), A1="@d", B1="=A1-1", C1="=A1>=1")
    assert s.get("B1") == text
    assert s.get("C1") == text


def test_failure_text_uses_the_qualified_name():
    class Local(Exception):
        pass

    s = typed_sheet(handler("t", binary_op=raising(Local("q"))), A1="@d", B1="=A1/2")
    assert s.get("B1") == "test_failure_text_uses_the_qualified_name.<locals>.Local: q"


def test_compare_receives_operator_texts():
    seen = []
    s = typed_sheet(handler("t", compare=lambda op, l, r: seen.append(op) or True), A1="@d")
    s.set_cells([(f"B{i}", f"=A1{op}1") for i, op in enumerate(["=", "<>", "<", "<=", ">", ">="], 1)])
    assert seen == ["=", "<>", "<", "<=", ">", ">="]
    assert [s.get_typed(f"B{i}") for i in range(1, 7)] == [True] * 6


@pytest.mark.parametrize(
    "answer, typed",
    [
        (True, True),
        (False, False),
        (None, False),  # not handled: "<" between custom values is false by default
        (1, "TypeError: 'int' object cannot be converted to 'bool'"),
        (0, "TypeError: 'int' object cannot be converted to 'bool'"),
        ("yes", "TypeError: 'str' object cannot be converted to 'bool'"),
        (10**400, "TypeError: 'int' object cannot be converted to 'bool'"),
    ],
)
def test_compare_answers(answer, typed):
    s = typed_sheet(handler("t", compare=lambda op, l, r: answer), A1="@d", A2="@e", B1="=A1<A2")
    assert s.get_typed("B1") == typed


def test_compare_is_not_asked_about_errors():
    asked = []
    s = typed_sheet(handler("t", compare=lambda *a: asked.append(a) or True), A1="@d", B1="=A1=1/0")
    assert s.get("B1") == "#DIV/0!"
    assert asked == []


class Floaty:
    def __float__(self):
        return 2.25


class Indexy:
    def __index__(self):
        return 3


@pytest.mark.parametrize(
    "answer, doubled",
    [
        (1.5, 3),
        (4, 8),
        (True, 2),
        (Floaty(), 4.5),
        (Indexy(), 6),
        (None, None),
        ("3", None),
        (10**400, None),
        ([1], None),
    ],
)
def test_as_number_answers(answer, doubled):
    s = typed_sheet(handler("t", as_number=lambda v: answer), A1="@d", B1="=A1*2", C1="=SUM(A1,A1)")
    assert s.get_typed("B1") == doubled
    assert s.get_typed("C1") == (doubled if doubled is not None else 0)


@pytest.mark.parametrize("exc", [ValueError(), ArithmeticError()])
def test_as_number_exceptions_mean_no_number(exc):
    s = typed_sheet(handler("t", as_number=raising(exc)), A1="@d", B1="=A1*2", C1="=SUM(A1,1)")
    assert s.get_typed("B1") is None
    assert s.get_typed("C1") == 1


def test_money_end_to_end(sheet):
    sheet.register_type(Money())
    sheet.set_cells(
        [
            ("A1", "$1.50"),
            ("A2", "$2.25"),
            ("A3", "=A1+A2"),
            ("A4", "=A2-A1"),
            ("A5", "=A1<A2"),
            ("A6", "=A3*2"),
            ("A7", '="total: "&A3'),
            ("A8", "=SUM(A1:A2)"),
        ]
    )
    assert sheet.get_typed("A3") == custom("money", "375")
    assert sheet.get("A3") == "375"
    assert sheet.get_typed("A4") == custom("money", "75")
    assert sheet.get_typed("A5") is True
    assert sheet.get_typed("A6") == 7.5
    assert sheet.get("A7") == "total: $3.75"
    assert sheet.get_typed("A8") == 3.75


# --- re-entry into the sheet ---------------------------------------------------------


def reentering(sheet_ref, action, record):
    """A hook that calls back into its own sheet and records the outcome."""

    def hook(*args):
        try:
            action(sheet_ref())
        except RuntimeError as e:
            record.append(str(e))
            raise
        return None

    return hook


@pytest.mark.parametrize(
    "action, message",
    [
        (lambda s: s.get("A1"), "Already mutably borrowed"),
        (lambda s: s.try_parse("t", "x", ""), "Already mutably borrowed"),
        (lambda s: s.set_cells([("Z1", "1")]), "Already borrowed"),
        (lambda s: s.register_type(handler("new")), "Already borrowed"),
        (lambda s: s.register_function("NEWF", len), "Already borrowed"),
    ],
)
def test_hooks_reentering_their_sheet_during_recalculation(action, message):
    record = []
    s = quilm.Sheet()
    box = [s]  # emptied at the end: a hook holding its own sheet would keep both alive
    hook = reentering(lambda: box[0], action, record)
    s.register_type(handler("t", parse_literal=hook, display=hook, binary_op=hook, compare=hook, as_number=hook))
    s.set_cells_typed([("A1", {"kind": "custom", "type_tag": "t", "data": "d"})])
    s.set_cells([("B1", "raw"), ("C1", '=A1&"x"'), ("D1", "=A1=1"), ("E1", "=SUM(A1)")])
    assert s.get_typed("B1") == "raw"  # parse_literal fell back: not claimed
    assert s.get("C1") == f"RuntimeError: {message}"  # binary_op failure
    assert s.get("D1") == f"RuntimeError: {message}"  # compare failure
    assert s.get_typed("E1") == 0  # as_number fell back: no number
    assert record and set(record) == {message}
    assert s.get("Z1") is None
    box.clear()


def test_display_reentering_falls_back_to_data(sheet):
    record, box = [], [sheet]
    hook = reentering(lambda: box[0], lambda s: s.get("A1"), record)
    sheet.register_type(handler("t", display=hook))
    sheet.set_cells_typed([("A1", {"kind": "custom", "type_tag": "t", "data": "d"})])
    sheet.set_cells([("B1", "=CONCAT(A1,A1)")])
    assert sheet.get("B1") == "dd"
    assert record and set(record) == {"Already mutably borrowed"}
    box.clear()


def test_parse_with_may_read_its_sheet_but_not_write_it(sheet):
    record, box = [], [sheet]

    def parse_with(raw, options):
        if options == "write":
            try:
                box[0].set_cells([("B1", "1")])
            except RuntimeError as e:
                record.append(str(e))
                raise
        return {"data": f"{raw}:{box[0].get('A1')}"}

    sheet.register_type(handler("t", parse_with=parse_with))
    sheet.set_cells([("A1", "5")])
    assert sheet.try_parse("t", "x", "") == custom("t", "x:5")
    assert sheet.try_parse("t", "x", "write") is None
    assert record == ["Already borrowed"]
    box.clear()


def test_other_sheets_are_usable_from_a_hook(sheet):
    other = quilm.Sheet()
    other.register_type(Money())

    def parse_literal(raw):
        other.set_cells([("A1", raw), ("A2", "=A1+A1")])
        return {"data": other.get("A2")} if raw.startswith("$") else None

    sheet.register_type(handler("t", parse_literal=parse_literal))
    sheet.set_cells([("A1", "$1"), ("A2", "plain")])
    assert sheet.get_typed("A1") == custom("t", "200")
    assert sheet.get_typed("A2") == "plain"


def test_recursion_through_try_parse_is_bounded(sheet):
    box = [sheet]

    def parse_with(raw, options):
        return box[0].try_parse("t", raw, options)  # shared access admits this, forever

    sheet.register_type(handler("t", parse_with=parse_with))
    assert sheet.try_parse("t", "x", "") is None  # RecursionError, cleared: not claimed
    sheet.set_cells([("A1", "1")])
    assert sheet.get_typed("A1") == 1
    box.clear()


# --- references --------------------------------------------------------------------


class Tracked:
    """A handler whose answers are objects we can watch die."""

    type_tag = "tracked"
    answers = []

    def parse_literal(self, raw):
        return {"data": raw} if raw.startswith("~") else None

    def binary_op(self, op, lhs, rhs):
        answer = Stringy()
        Tracked.answers.append(weakref.ref(answer))
        return answer

    def as_number(self, v):
        raise Boom("never a number")


def use_sheet_with_handlers(keep):
    s = quilm.Sheet()
    h = Tracked()

    def func(args):
        if args and args[0] == 0:
            raise Boom("zero")
        return {"type_tag": "tracked", "data": str(len(args))}

    s.register_type(h)
    s.register_function("TRACK", func)
    s.set_cells([("A1", "~x"), ("A2", "=A1+1"), ("A3", "=TRACK(A1:A2)"), ("A4", "=TRACK(0)"), ("A5", "=A1*2")])
    assert s.get("A2") == "stringy" and s.get("A3") == "2" and s.get("A4") == "Boom: zero"
    assert s.try_parse("tracked", "~y", "") == custom("tracked", "~y")
    keep.extend([weakref.ref(h), weakref.ref(func)])


def test_dropped_sheets_release_handlers_functions_and_answers():
    keep = []
    Tracked.answers.clear()
    for _ in range(50):
        use_sheet_with_handlers(keep)
    gc.collect()
    assert keep and all(r() is None for r in keep)
    assert Tracked.answers and all(r() is None for r in Tracked.answers)


def test_many_sheets_leave_no_memory_behind():
    def traced_after(n):
        """Python memory still held after n sheets were used and dropped."""
        gc.collect()
        tracemalloc.start()
        try:
            for _ in range(n):
                use_sheet_with_handlers([])
                Tracked.answers.clear()
            gc.collect()
            return tracemalloc.get_traced_memory()[0]
        finally:
            tracemalloc.stop()

    traced_after(50)  # warm caches (interned strings, code objects)
    # Anything kept per sheet would grow with the count; allocator noise does not.
    # One leaked object of the smallest size is 32 bytes per sheet.
    growth = min(traced_after(1200) - traced_after(200) for _ in range(2))
    assert growth < 1000 * 16


def test_sheets_built_and_dropped_on_other_threads():
    keep, errors = [], []

    def work():
        try:
            for _ in range(20):
                use_sheet_with_handlers(keep)
        except BaseException as e:  # surfaced below
            errors.append(e)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    gc.collect()
    assert all(r() is None for r in keep)


def test_a_failed_registration_keeps_nothing(sheet):
    h = handler("dup")
    sheet.register_type(h)
    second = Money()
    second.type_tag = "dup"
    ref = weakref.ref(second)
    with pytest.raises(ValueError):
        sheet.register_type(second)
    del second
    gc.collect()
    assert ref() is None


class ReenteringTag:
    """A handler whose tag is read by calling back into the sheet registering it."""

    type_tag = property(lambda self: (self.box[0].get("A1"), "never")[1])

    def __init__(self, box):
        self.box = box


class ReenteringHook(ReenteringTag):
    """A usable tag, but a parse_literal that is read by calling back into the sheet."""

    type_tag = "ok"
    parse_literal = property(lambda self: (self.box[0].get("A1"), lambda raw: {"data": raw})[1])


def test_attribute_reads_that_reenter_the_sheet_during_registration(sheet):
    box = [sheet]
    with pytest.raises(ValueError) as info:
        sheet.register_type(ReenteringTag(box))
    assert str(info.value) == "handler: missing `type_tag`"
    sheet.register_type(ReenteringHook(box))  # the unreadable hook is simply absent
    sheet.set_cells([("A1", "text")])
    assert sheet.get_typed("A1") == "text"
    box.clear()
