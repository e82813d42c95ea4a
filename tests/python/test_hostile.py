"""Hostile input through every entry point of the module.

Each example builds a sheet with a few cells, a Python type and a Python
function, then makes a short run of calls drawn from every module function
and Sheet method, with grammar-generated formulas, random texts (lone
surrogates, NUL, huge numbers, deep nesting) and arguments of the wrong
type or range. Every call must return a value of its documented type or
raise one of the exceptions the module documents for bad arguments
(TypeError, ValueError and its subclasses, OverflowError); the module's
InternalError, a MemoryError or a crash fails the test. At the end the
sheet's readers must still agree with each other.
"""

import math

from hypothesis import HealthCheck, given, settings, strategies as st

import quilm

ALLOWED = (TypeError, ValueError, OverflowError)
NONE = type(None)

# --- texts ----------------------------------------------------------------------

any_char = st.characters(blacklist_categories=())  # surrogates included
pieces = st.sampled_from(
    [
        "\x00", "\ud800", "\udfff", "\U0010ffff", "\u00e9", "\u2028", "\xa0", " ", "$", "#", "!", ":", ";", ",",
        '"', "'", "(", ")", "{", "}", "=", "e", "E", "-", "+", ".", "%", "&", "^", "9" * 400, "1e999999",
        "0." + "0" * 400 + "1", "MWLQKWU", "4294967295", "A1", "inf", "nan", "TRUE",
    ]
)
random_text = st.one_of(st.text(any_char, max_size=30), st.lists(pieces, max_size=12).map("".join))


def nested(n, open_, close, inner="1"):
    return open_ * n + inner + close * n


deep_text = st.integers(1, 3000).flatmap(
    lambda n: st.sampled_from(
        [
            "=" + nested(n, "(", ")"),
            "=" + "-" * n + "1",
            "=" + "1+" * n + "1",
            "=" + nested(n, "{", "}"),
            "=" + nested(n, "SUM(", ")"),
            "=" + nested(n, "IF(TRUE,", ",0)"),
            "=" + '"' * n,
        ]
    )
)

# --- formulas from the grammar -----------------------------------------------------

number = st.sampled_from(["0", "1", "2.5", ".5", "3.", "007", "9" * 400, "0." + "0" * 400 + "1", "1" + "0" * 320])
string = st.text(st.characters(blacklist_characters='"', blacklist_categories=()), max_size=8).map(
    lambda s: '"' + s + '"'
)
reference = st.sampled_from(
    [
        "A1", "b2", "$C$3", "A$1", "ZZ99", "A0", "MWLQKWU4294967295", "MWLQKWT1", "A4294967295", "A1:B3",
        "B3:A1", "A:A", "$B:C", "1:1", "2:3", "A1:A100001", "A1#", "C1#", "A1 : B2",
    ]
)
name = st.sampled_from(["rate", "RATE", "x_1", "tax", "\u00e9t\u00e9", "TRUE", "false", "LOG10", "_", "A1", "n" * 300])
any_name = st.one_of(name, name, random_text)
function = st.sampled_from(
    [
        "SUM", "AVERAGE", "MIN", "MAX", "COUNT", "ABS", "ROUND", "IF", "CONCAT", "LEN", "UPPER", "LOWER",
        "SEQUENCE", "TRANSPOSE", "FILTER", "SORT", "UNIQUE", "sum", "PYF", "NOSUCH", "URL_HOST",
    ]
)
operator = st.sampled_from(["+", "-", "*", "/", "^", "%", "&", "=", "<>", "<", "<=", ">", ">=", " + "])


def compound(inner):
    args = st.lists(inner, max_size=4).map(",".join)
    row = st.lists(inner, min_size=1, max_size=3).map(",".join)
    return st.one_of(
        st.tuples(inner, operator, inner).map("".join),
        inner.map(lambda e: "(" + e + ")"),
        inner.map(lambda e: "-" + e),
        st.tuples(function, args).map(lambda p: f"{p[0]}({p[1]})"),
        st.lists(row, min_size=1, max_size=3).map(lambda rows: "{" + ";".join(rows) + "}"),
    )


expression = st.recursive(st.one_of(number, string, reference, name, st.just("TRUE")), compound, max_leaves=12)


@st.composite
def formula(draw):
    text = "=" + draw(expression)
    if draw(st.integers(0, 4)) == 0:  # damage it a little
        at = draw(st.integers(0, len(text)))
        text = text[:at] + draw(st.one_of(st.just(""), random_text)) + text[at + draw(st.integers(0, 3)):]
    return text


text = st.one_of(formula(), formula(), random_text, deep_text)

# --- other argument kinds ------------------------------------------------------------

junk = st.sampled_from([None, 1.5, b"A1", ["A1"], {"A1": 1}, object(), True])
huge_int = st.sampled_from([-1, 2**31, -(2**31) - 1, 2**32 - 1, 2**32, 2**64, -(2**64), 10**40])
small_int = st.integers(-3, 40)
integer = st.one_of(small_int, small_int, huge_int)
cell_ref = st.one_of(st.sampled_from(["A1", "B2", "C1", "A2", "D5", "a1", "A4294967295", "MWLQKWU1", "E3"]), random_text)
index_list = st.one_of(st.none(), st.lists(st.one_of(small_int, small_int, huge_int), max_size=5), st.tuples(small_int))


@st.composite
def payload(draw):
    kind = draw(st.sampled_from(["raw", "string", "number", "boolean", "empty", "custom", "Number", None, 5]))
    value = draw(st.one_of(text, st.floats(), st.booleans(), junk))
    choice = draw(st.integers(0, 5))
    if choice == 0:
        return draw(st.one_of(text, junk))
    if choice > 3:  # well formed
        return {"kind": "number", "value": draw(st.floats())} if choice == 4 else {"kind": "raw", "value": draw(text)}
    if kind == "custom":
        return {"kind": "custom", "type_tag": draw(st.sampled_from(["py", "other", 5])), "data": value}
    return {"kind": kind, "value": value} if choice < 3 else {"kind": kind}


def pairs_of(item):
    pair = st.tuples(cell_ref, item)
    odd = st.one_of(st.tuples(cell_ref), st.tuples(cell_ref, item, item), st.lists(st.one_of(cell_ref, item), max_size=2), junk)
    return st.one_of(st.lists(pair, max_size=6), st.lists(pair, max_size=6), st.lists(st.one_of(pair, pair, pair, odd), max_size=4))


rows = st.one_of(
    st.lists(st.lists(text, min_size=1, max_size=3), min_size=1, max_size=3),
    st.lists(st.lists(st.one_of(text, junk), max_size=3), max_size=3),
)


class PyType:
    """A well-behaved handler for "@"-texts."""

    type_tag = "py"

    def parse_literal(self, raw):
        return {"data": raw[1:]} if raw.startswith("@") else None

    def binary_op(self, op, lhs, rhs):
        return {"type_tag": "py", "data": "r"} if op == "+" else None

    def as_number(self, v):
        return len(v["data"])


def handler_strategy():
    tag = st.one_of(st.sampled_from(["py", "t2", ""]), random_text, junk)
    return st.builds(lambda t: type("H", (), {"type_tag": t, "display": lambda self, v: v["data"] * 2})(), tag)


def python_function(answer):
    def f(args):
        if answer == "raise":
            raise ValueError("no")
        return answer if answer != "args" else args

    return f


pyfunc = st.one_of(st.sampled_from(["raise", "args", None, 10**400, float("nan"), "#N/A", "\ud800"]), junk).map(python_function)
cursor = st.one_of(st.integers(0, 60), st.integers(0, 60), huge_int)

# Entry point -> (argument strategies, result types). Free functions take the
# module as receiver; Sheet methods the sheet.
STR = text
MODULE = {
    "evaluate": ([STR], (str, NONE)),
    "extract_refs": ([STR], list),
    "formula_tokens": ([STR], list),
    "rewrite_refs_for_deletion": ([STR, index_list, index_list], str),
    "adjust_refs_for_deletion": ([STR, index_list, index_list], str),
    "adjust_refs_for_insertion": ([STR, index_list, index_list], str),
    "adjust_refs_for_column_block_move": ([STR, integer, integer, integer], str),
    "adjust_refs_for_column_block_move_data_following": ([STR, integer, integer, integer], str),
    "adjust_refs_for_row_block_move": ([STR, integer, integer, integer], str),
    "adjust_refs_for_row_block_move_data_following": ([STR, integer, integer, integer], str),
    "shift_formula_refs": ([STR, integer, integer, integer, integer], str),
    "parse_range": ([STR], dict),
    "is_unbounded_range": ([STR], bool),
    "parse_cell_id": ([STR], dict),
    "col_to_index": ([STR], int),
    "index_to_col": ([integer], str),
    "cell_id": ([integer, integer], str),
    "list_functions": ([], list),
    "signature_help": ([STR, cursor], (dict, NONE)),
}
SHEET = {
    "set_cells": ([pairs_of(STR)], NONE),
    "set_cells_typed": ([pairs_of(payload())], NONE),
    "try_parse": ([STR, STR, STR], (dict, NONE)),
    "get": ([cell_ref], (str, NONE)),
    "get_all": ([], dict),
    "get_typed": ([cell_ref], (int, float, str, bool, dict, NONE)),
    "get_all_typed": ([], dict),
    "get_array_typed": ([cell_ref], (list, NONE)),
    "set_name": ([any_name, STR], NONE),
    "remove_name": ([any_name], NONE),
    "get_name": ([any_name], (str, NONE)),
    "names": ([], dict),
    "spill_at": ([cell_ref], (dict, NONE)),
    "owner_of": ([cell_ref], (str, NONE)),
    "get_array": ([cell_ref], (list, NONE)),
    "pin_value": ([cell_ref, rows], NONE),
    "unpin_value": ([cell_ref], NONE),
    "pinned_cells": ([], list),
    "is_pinned": ([cell_ref], bool),
    "register_type": ([handler_strategy()], NONE),
    "register_function": ([st.one_of(name, function, random_text), pyfunc], NONE),
    "complete": ([STR, cursor], dict),
    "register_datetime": ([], NONE),
    "register_url": ([], NONE),
    "list_functions": ([], list),
    "signature_help": ([STR, cursor], (dict, NONE)),
}


def test_every_entry_point_is_driven():
    public = {n for n in dir(quilm) if not n.startswith("_")} - {"Sheet", "InternalError"}
    assert public <= MODULE.keys()
    assert {n for n in dir(quilm.Sheet) if not n.startswith("_")} <= SHEET.keys()


# The entry points that run formulas through the engine come up more often.
WEIGHT = {"set_cells": 8, "set_cells_typed": 3, "set_name": 3, "pin_value": 2, "evaluate": 4}


@st.composite
def call(draw):
    on_sheet = draw(st.booleans())
    table = SHEET if on_sheet else MODULE
    name = draw(st.sampled_from([n for n in sorted(table) for _ in range(WEIGHT.get(n, 1))]))
    params, result = table[name]
    args = [draw(p) for p in params]
    if args and draw(st.integers(0, 7)) == 0:  # an argument of the wrong type
        args[draw(st.integers(0, len(args) - 1))] = draw(junk)
    if draw(st.integers(0, 9)) == 0:  # a surplus or a missing argument
        args = args + [None] if draw(st.booleans()) or not args else args[:-1]
    return on_sheet, name, args, result


def sheet_with_content():
    sheet = quilm.Sheet()
    sheet.register_type(PyType())
    sheet.register_function("PYF", lambda args: sum(a for a in args if isinstance(a, (int, float))))
    sheet.set_cells([("A1", "1"), ("A2", "@x"), ("B1", "=SEQUENCE(2,2)"), ("C1", "=A1+A2+PYF(B1#)")])
    sheet.set_name("rate", "=A1*2")
    sheet.pin_value("E1", [["p", "q"]])
    return sheet


@settings(max_examples=300, deadline=None, suppress_health_check=list(HealthCheck))
@given(st.lists(call(), min_size=1, max_size=6))
def test_hostile_calls_return_or_raise_documented_exceptions(calls):
    sheet = sheet_with_content()
    for on_sheet, name, args, result in calls:
        target = sheet if on_sheet else quilm
        if not hasattr(target, name):  # an extension left out of this build
            continue
        try:
            got = getattr(target, name)(*args)
        except ALLOWED:
            continue
        assert isinstance(got, result), (name, args, got)

    # The readers still agree with each other.
    values = sheet.get_all()
    typed = sheet.get_all_typed()
    assert values.keys() == typed.keys()
    for cell, shown in values.items():
        assert sheet.get(cell) == shown
        value = sheet.get_typed(cell)
        assert value == typed[cell] or (isinstance(value, float) and math.isnan(value))
    for anchor in sheet.pinned_cells():
        assert sheet.is_pinned(anchor)
