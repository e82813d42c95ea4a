"""Custom spreadsheet functions written in Python: name checks and collisions,
the one-list calling convention, how answers and exceptions reach the cell,
and calls back into the sheet from inside a function.
"""

import pytest

import quilm
from test_custom_types import (FAILURES, BadStr, Floaty, Indexy, Stringy, Unprintable, custom, encoding_failure,
                               raising)


def recorder():
    calls = []

    def func(*args, **kwargs):
        calls.append((args, kwargs))
        return len(args[0])

    return func, calls


def sheet_with(name, func, **cells):
    s = quilm.Sheet()
    s.register_function(name, func)
    s.set_cells(list(cells.items()))
    return s


def answering(value):
    return lambda args: value


# --- registration ------------------------------------------------------------------


def test_empty_name_is_refused(sheet):
    with pytest.raises(ValueError) as info:
        sheet.register_function("", len)
    assert str(info.value) == "register_function: name must be non-empty"


# "\u017f" (long s) upper-cases to "S": the comparison uses full Unicode upper-casing.
@pytest.mark.parametrize("name", ["sum", "SUM", "Sum", "Mean", "avg", "\u017fum", "\u017fequence"])
def test_builtin_names_and_aliases_collide_in_any_case(sheet, name):
    with pytest.raises(ValueError) as info:
        sheet.register_function(name, len)
    assert str(info.value) == f"custom function name collides with existing: {name}"


def test_custom_names_collide_ignoring_ascii_case_only(sheet):
    sheet.register_function("Foo", len)
    for name in ["FOO", "foo", "fOO"]:
        with pytest.raises(ValueError) as info:
            sheet.register_function(name, len)
        assert str(info.value) == f"custom function name collides with existing: {name}"
    sheet.register_function("Ärger", len)
    sheet.register_function("äRGER", len)  # non-ASCII letters are not folded
    sheet.set_cells([("A1", "=foo(1,2,3)")])
    assert sheet.get_typed("A1") == 3
    assert [f["name"] for f in sheet.list_functions()][-3:] == ["Foo", "Ärger", "äRGER"]


def test_name_argument_is_checked_and_func_is_not(sheet):
    with pytest.raises(TypeError, match="^argument 'name': "):
        sheet.register_function(5, len)
    sheet.register_function(name="NOTCALLABLE", func=5)
    sheet.set_cells([("A1", "=NOTCALLABLE()")])
    assert sheet.get("A1") == "TypeError: 'int' object is not callable"


def test_registration_does_not_recalculate(sheet):
    sheet.set_cells([("A1", "=LATE(1)")])
    assert sheet.get("A1") == "#NAME?"
    sheet.register_function("LATE", lambda args: "here")
    assert sheet.get("A1") == "#NAME?"
    sheet.set_cells([("B1", "x")])
    assert sheet.get("A1") == "here"


# --- calling convention -----------------------------------------------------------


def test_one_positional_list_of_flattened_typed_values():
    func, calls = recorder()
    s = quilm.Sheet()
    s.register_function("ARGS", func)
    s.set_cells_typed([("C1", {"kind": "custom", "type_tag": "t", "data": "d"})])
    s.set_cells(
        [
            ("A1", "1"),
            ("B1", "x"),
            ("A2", "TRUE"),
            ("E1", "=1/0"),
            ("D1", "=ARGS()"),
            ("D2", '=ARGS(2.5, "s", A1:B2, {1,2;3,4}, E1, C1)'),
            ("D3", "=args(A1)"),
        ]
    )
    assert s.get_typed("D1") == 0
    assert s.get_typed("D2") == 12
    assert s.get_typed("D3") == 1
    by_length = {len(args[0]): (args, kwargs) for args, kwargs in calls}
    assert by_length[0] == (([],), {})
    args, kwargs = by_length[12]
    assert kwargs == {} and len(args) == 1 and type(args[0]) is list
    assert args[0] == [2.5, "s", 1, "x", True, None, 1, 2, 3, 4, "#DIV/0!", custom("t", "d")]
    assert type(args[0][2]) is int  # integral numbers arrive as int


class EvilKey:
    """Hashes like "type_tag" and raises when compared with it."""

    def __hash__(self):
        return hash("type_tag")

    def __eq__(self, other):
        raise RuntimeError("compared")


@pytest.mark.parametrize(
    "answer, typed, shown",
    [
        (4.0, 4, "4"),
        (2.5, 2.5, "2.5"),
        (-0.0, 0, "-0"),
        (2**53, float(2**53), "9007199254740992"),
        (float("nan"), None, "NaN"),
        (True, True, "TRUE"),
        (None, None, None),
        ("#N/A", "#N/A", "#N/A"),
        ("", "", ""),
        (Floaty(), 2.25, "2.25"),
        (Indexy(), 3, "3"),
        (custom("money", "5"), custom("money", "5"), "5"),
        ({"type_tag": "m", "data": "d", "extra": 1}, custom("m", "d"), "d"),
        ({"type_tag": "m"}, "{'type_tag': 'm'}", "{'type_tag': 'm'}"),
        ({"type_tag": "m", "data": 5}, "{'type_tag': 'm', 'data': 5}", "{'type_tag': 'm', 'data': 5}"),
        ([1, "a"], "[1, 'a']", "[1, 'a']"),
        (10**400, str(10**400), str(10**400)),
        (Stringy(), "stringy", "stringy"),
        (BadStr(), "ValueError: cannot show", "ValueError: cannot show"),
        ({EvilKey(): 1}, "RuntimeError: compared", "RuntimeError: compared"),
        # A text with a lone surrogate has no UTF-8 form: the conversion fails, as a str argument is refused.
        ("\ud800x", encoding_failure("\ud800x"), encoding_failure("\ud800x")),
        ({"type_tag": "m", "data": "a\udc80"}, encoding_failure("a\udc80"), encoding_failure("a\udc80")),
        (type("S", (), {"__str__": lambda self: "\udfff"})(), encoding_failure("\udfff"), encoding_failure("\udfff")),
    ],
)
def test_answers_by_the_value_vocabulary(answer, typed, shown):
    s = sheet_with("F", answering(answer), A1="=F()")
    got = s.get_typed("A1")
    if typed is None and shown == "NaN":
        assert got != got  # NaN
    else:
        assert got == typed and type(got) is type(typed)
    assert s.get("A1") == shown


def test_a_returned_error_code_text_stays_text():
    s = sheet_with("F", answering("#N/A"), A1="=F()", B1='=A1="#N/A"', C1="=F()&\"!\"")
    assert s.get_typed("B1") is True  # an error would propagate instead of comparing
    assert s.get("C1") == "#N/A!"


def test_numpy_answers():
    np = pytest.importorskip("numpy")
    s = sheet_with("B", answering(np.bool_(True)), A1="=B()")
    s.register_function("N", answering(np.float64(1.5)))
    s.set_cells([("A2", "=N()")])
    assert s.get_typed("A1") is True
    assert s.get_typed("A2") == 1.5


@pytest.mark.parametrize("exc, text", FAILURES)
def test_exceptions_become_the_cell_error(exc, text):
    s = sheet_with("F", raising(exc), A1="=F(1)", B1="=A1=0")
    assert s.get("A1") == text
    assert s.get_typed("A1") == text
    assert s.get("B1") == text  # an error value: comparisons pass it on


def test_failure_text_uses_the_qualified_name():
    class Inner(Exception):
        pass

    s = sheet_with("F", raising(Inner("q")), A1="=F()")
    assert s.get("A1") == "test_failure_text_uses_the_qualified_name.<locals>.Inner: q"


def test_a_raising_function_leaves_the_rest_of_the_sheet_alone(sheet):
    sheet.register_function("DOUBLE", lambda args: args[0] * 2)
    sheet.set_cells([("A1", "2"), ("B1", "=double(A1)"), ("B2", "=DOUBLE()"), ("B3", "=B1+1")])
    assert sheet.get_typed("B1") == 4
    assert sheet.get("B2") == "IndexError: list index out of range"
    assert sheet.get_typed("B3") == 5


def test_wrong_arity_is_a_cell_error(sheet):
    sheet.register_function("TWO", lambda a, b: 1)
    sheet.set_cells([("A1", "=TWO(1,2)")])
    assert sheet.get("A1").startswith("TypeError: ")


# --- re-entry ----------------------------------------------------------------------


@pytest.mark.parametrize(
    "action, message",
    [
        (lambda s: s.get("A1"), "Already mutably borrowed"),
        (lambda s: s.get_all(), "Already mutably borrowed"),
        (lambda s: s.set_cells([("Z9", "1")]), "Already borrowed"),
        (lambda s: s.register_function("MORE", len), "Already borrowed"),
        (lambda s: s.register_type(type("H", (), {"type_tag": "h"})()), "Already borrowed"),
    ],
)
def test_calling_back_into_the_recalculating_sheet(action, message):
    s = quilm.Sheet()
    box = [s]  # emptied at the end: a function holding its own sheet would keep both alive
    s.register_function("PEEK", lambda args: action(box[0]))
    s.set_cells([("A1", "1"), ("B1", "=PEEK()")])  # raises nothing itself
    assert s.get("B1") == f"RuntimeError: {message}"
    assert s.get("Z9") is None
    assert [f["name"] for f in s.list_functions()][-1] == "PEEK"
    box.clear()


def test_other_sheets_work_inside_a_function(sheet):
    other = quilm.Sheet()
    other.register_function("INNER", lambda args: sum(args) * 10)

    def outer(args):
        other.set_cells([("A1", f"=INNER({','.join(map(str, args))})")])
        return other.get_typed("A1")

    sheet.register_function("OUTER", outer)
    sheet.set_cells([("A1", "=OUTER(1,2)")])
    assert sheet.get_typed("A1") == 30


def test_functions_registering_on_other_sheets(sheet):
    made = []

    def register_elsewhere(args):
        s = quilm.Sheet()
        s.register_function("X", len)
        made.append(s)
        return len(made)

    sheet.register_function("MAKE", register_elsewhere)
    sheet.set_cells([("A1", "=MAKE()")])
    assert sheet.get_typed("A1") == len(made) >= 1


@pytest.mark.skipif(not hasattr(quilm.Sheet, "register_url"), reason="built without the URL extension")
def test_a_python_function_blocks_the_url_extension_part_way(sheet):
    sheet.register_function("url_host", lambda args: "mine")
    with pytest.raises(ValueError) as info:
        sheet.register_url()
    assert str(info.value) == "custom function name collides with existing: URL_HOST"
    names = [f["name"] for f in sheet.list_functions()]
    assert names[names.index("url_host") + 1 :] == ["URL_SCHEME"]
    sheet.set_cells([("A1", "=URL_HOST(1)")])
    assert sheet.get("A1") == "mine"
