"""Editor assistance: Sheet.complete, and signature_help as a module function
and as a Sheet method. Result shapes and key order, the word before the
cursor, names and aliases, cursor edge cases and argument errors, and that
any text with any cursor gets an answer."""

import pytest
from hypothesis import given, strategies as st

import quilm

BUILTINS = sorted(f["name"] for f in quilm.list_functions())

SUM_DOC = (
    "Returns the sum of a series of numbers and/or cells.\n\nExamples:\n"
    "  =SUM(1, 2, 3) \u2192 6\n  =SUM(A1:A10) \u2192 (sum of A1 through A10)"
)


def labels(result):
    return [item["label"] for item in result["items"]]


def function_dict(name):
    return next(f for f in quilm.list_functions() if f["name"] == name)


# --- complete ----------------------------------------------------------------


def test_complete_result_and_item_shapes(sheet):
    result = sheet.complete("=su", 3)
    assert result == {
        "replace_start": 1,
        "replace_end": 3,
        "items": [
            {
                "kind": "function",
                "label": "SUM",
                "insert": "SUM(",
                "detail": "SUM(value, ...)",
                "documentation": SUM_DOC,
            }
        ],
    }
    assert list(result) == ["replace_start", "replace_end", "items"]
    assert list(result["items"][0]) == ["kind", "label", "insert", "detail", "documentation"]


def test_complete_names_are_offered_upper_case(sheet):
    sheet.set_name("summary", "=1")
    sheet.set_name("Total", "0.5")
    result = sheet.complete("=SU", 3)
    assert labels(result) == ["SUM", "SUMMARY"]
    assert result["items"][1] == {
        "kind": "name",
        "label": "SUMMARY",
        "insert": "SUMMARY",
        "detail": "Named range",
        "documentation": None,
    }
    assert labels(sheet.complete("=1+t", 4)) == ["TOTAL", "TRANSPOSE"]


def test_complete_after_an_opening_token_offers_everything_sorted(sheet):
    sheet.set_name("zz_top", "1")
    sheet.set_name("B_RATE", "2")
    expected = sorted(BUILTINS + ["ZZ_TOP", "B_RATE"])
    for formula, cursor in [("=SUM(", 5), ("=SUM(1,", 7), ("=", 1), ("=SUM(1", 0), ("=SUM(1", 1), ("=(", 50)]:
        result = sheet.complete(formula, cursor)
        at = min(cursor, len(formula))
        assert (result["replace_start"], result["replace_end"]) == (at, at), formula
        assert labels(result) == expected, formula


@pytest.mark.parametrize(
    "formula,cursor,start,end,expected",
    [
        ("=SUM(A1", 7, 5, 7, []),
        ("=SUM(1", 6, 6, 6, []),
        ("=SUM ", 5, 5, 5, []),
        ("=me", 3, 1, 3, []),  # MEAN is an alias: aliases are not offered
        ("=s", 2, 1, 2, ["SEQUENCE", "SORT", "SUM"]),
        ("=su", 1000, 1, 3, ["SUM"]),
        ("=SUM(1)", 3, 1, 3, ["SUM"]),
        ('="\u00e9\U0001f600"&su', 8, 6, 8, ["SUM"]),  # character offsets, not bytes
        ('="ab', 4, 4, 4, []),  # lexer error
        ("=su!", 99, 4, 4, []),
        ("sum", 2, 2, 2, []),  # not a formula: the cursor as given
        ("", 10**6, 10**6, 10**6, []),
        ("su", 2**64 - 1, 2**64 - 1, 2**64 - 1, []),
    ],
)
def test_complete_word_before_cursor(sheet, formula, cursor, start, end, expected):
    result = sheet.complete(formula, cursor)
    assert (result["replace_start"], result["replace_end"]) == (start, end)
    assert labels(result) == expected


def test_complete_leaves_the_sheet_unchanged(sheet):
    sheet.set_cells([("A1", "=SUM(1, 2)")])
    sheet.set_name("tax", "0.05")
    sheet.complete("=t", 2)
    assert sheet.get_all() == {"A1": "3"}
    assert sheet.names() == {"TAX": "0.05"}


# --- signature_help ----------------------------------------------------------


@pytest.mark.parametrize(
    "formula,name,active",
    [
        ("=SUM(1, 2", "SUM", 1),
        ("=IF(A1>0, MAX(1,", "MAX", 1),
        ("=IF(A1>0, MAX(1, 2),", "IF", 2),
        ("=avg(3", "AVERAGE", 0),
        ("=SUM((1, 2", "SUM", 0),
        ("=SUM({1, 2}, 3", "SUM", 2),
        ("=ROUND(1, 2, 3, 4", "ROUND", 3),
        ('=SUM("a,b", 2', "SUM", 1),
        ("=SUM(1)", None, None),
        ("=FOO(1", None, None),
        ("=SUM(FOO(1", None, None),
        ("=(1, 2", None, None),
        ("=SUM(1, !", None, None),
        ("SUM(1", None, None),
        ("", None, None),
    ],
)
def test_signature_help_at_the_end(sheet, formula, name, active):
    for answer in (quilm.signature_help(formula, len(formula)), sheet.signature_help(formula, len(formula))):
        if name is None:
            assert answer is None
        else:
            assert answer == {"function": function_dict(name), "active_param": active}
            assert list(answer) == ["function", "active_param"]


@pytest.mark.parametrize(
    "cursor,expected",
    [(0, None), (1, None), (4, None), (5, 0), (8, 1), (10, None), (11, None), (2**64 - 1, None)],
)
def test_signature_help_reads_only_the_text_before_the_cursor(cursor, expected):
    answer = quilm.signature_help("=SUM(1, 2)", cursor)
    assert (answer and answer["active_param"]) == expected


def test_signature_help_counts_characters():
    formula = '=SUM("\u00e9\U0001f600", 2'
    assert quilm.signature_help(formula, 10)["active_param"] == 1
    assert quilm.signature_help(formula, 9)["active_param"] == 0
    assert quilm.signature_help(formula, 8) is None  # inside the string


@pytest.mark.skipif(not hasattr(quilm.Sheet, "register_function"), reason="register_function not built")
def test_sheet_signature_help_finds_custom_functions(sheet):
    sheet.register_function("Foo", lambda args: 0)
    assert quilm.signature_help("=FOO(1", 6) is None
    assert sheet.signature_help("=foo(1, 2", 9) == {
        "function": {
            "name": "Foo",
            "aliases": [],
            "category": "Custom",
            "params": [],
            "variadic": {"name": "args", "optional": True, "description": ""},
            "description": "",
            "examples": [],
        },
        "active_param": 1,
    }
    assert labels(sheet.complete("=fo", 3)) == []  # custom functions are not completed


# --- arguments and any input -------------------------------------------------

ENTRY_POINTS = [
    lambda f, c: quilm.signature_help(f, c),
    lambda f, c: quilm.Sheet().signature_help(f, c),
    lambda f, c: quilm.Sheet().complete(f, c),
]


@pytest.mark.parametrize("call", ENTRY_POINTS)
def test_cursor_and_formula_argument_errors(call):
    with pytest.raises(OverflowError):
        call("=SUM(", -1)
    with pytest.raises(OverflowError):
        call("=SUM(", 2**64)
    with pytest.raises(TypeError, match="^argument 'cursor': "):
        call("=SUM(", 1.5)
    with pytest.raises(TypeError, match="^argument 'formula': "):
        call(b"=SUM(", 1)


def test_keywords_and_index_objects(sheet):
    class Index:
        def __index__(self):
            return 5

    assert sheet.complete(cursor=Index(), formula="=SUM(")["replace_end"] == 5
    assert quilm.signature_help(formula="=SUM(", cursor=True) is None  # bool is an int: 1
    assert sheet.signature_help(cursor=5, formula="=SUM(")["active_param"] == 0


def test_lone_surrogates_keep_positions():
    # A code point without a UTF-8 form is read as a character no token holds.
    assert quilm.signature_help('=SUM("\ud800", 2', 11)["active_param"] == 1
    assert quilm.signature_help("=SUM(\ud800", 6) is None
    sheet = quilm.Sheet()
    assert sheet.complete("=\udfffsu", 4) == {"replace_start": 4, "replace_end": 4, "items": []}
    assert sheet.complete('="\ud800"&su', 7)["items"][0]["label"] == "SUM"


def test_long_and_deep_formulas(sheet):
    deep = "=" + "SUM(" * 200_000 + "1, 2"
    assert quilm.signature_help(deep, len(deep))["active_param"] == 1
    parens = "=" + "(" * 1_000_000 + "su"
    result = sheet.complete(parens, len(parens))
    assert (result["replace_start"], labels(result)) == (len(parens) - 2, ["SUM"])


ANY_CHAR = st.characters(blacklist_categories=())
FORMULA_CHARS = st.sampled_from(list("=SUMavgif(),;{}\"' $A1.#+<") + ["\u00e9", "\U0001f600"]) | ANY_CHAR


@given(formula=st.text(FORMULA_CHARS, max_size=30), extra=st.integers(0, 3), data=st.data())
def test_any_formula_and_cursor_gets_an_answer(formula, extra, data):
    cursor = data.draw(st.integers(0, len(formula) + extra))
    sheet = quilm.Sheet()
    result = sheet.complete(formula, cursor)
    if formula.startswith("="):
        assert result["replace_start"] <= result["replace_end"] == min(cursor, len(formula))
    else:
        assert result == {"replace_start": cursor, "replace_end": cursor, "items": []}
    assert labels(result) == sorted(labels(result), key=lambda s: s.encode())
    for answer in (quilm.signature_help(formula, cursor), sheet.signature_help(formula, cursor)):
        assert answer is None or 0 <= answer["active_param"] <= formula.count(",")
