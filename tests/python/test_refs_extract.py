"""Reference extraction and token classes from Python: the six kinds, texts
cut from the formula by code points, cell lists, and token spans that tile
the text after "=" with a final "unknown" span where lexing stops."""

import pytest

import quilm


def refs(formula):
    return [(r["kind"], r["start"], r["end"], r["text"], r["cells"]) for r in quilm.extract_refs(formula)]


@pytest.mark.parametrize(
    "formula, expected",
    [
        ("=SUM(A1:B2, $C$3)", [("range", 5, 10, "A1:B2", ["A1", "B1", "A2", "B2"]),
                               ("cell", 12, 16, "$C$3", ["C3"])]),
        ("=b2:a1", [("range", 1, 6, "b2:a1", ["A1", "B1", "A2", "B2"])]),
        ("=A:C+1:3", [("whole_column", 1, 4, "A:C", []), ("whole_row", 5, 8, "1:3", [])]),
        ("=rate*A1", [("name", 1, 5, "RATE", []), ("cell", 6, 8, "A1", ["A1"])]),
        ("=SUM(A1)", [("cell", 5, 7, "A1", ["A1"])]),
        ("=A1#", [("spill", 1, 4, "A1#", ["A1"])]),
        ("=A1:B", [("cell", 1, 3, "A1", ["A1"]), ("name", 4, 5, "B", [])]),
        ("=A1 :\tb2", [("range", 1, 8, "A1 :\tb2", ["A1", "B1", "A2", "B2"])]),
        ("=A1:Z10000", [("range", 1, 10, "A1:Z10000", [])]),
        ("=A0+MWLQKWU1", [("cell", 1, 3, "A0", []), ("cell", 4, 12, "MWLQKWU1", [])]),
        ("=TRUE+\"A1\"+3.5+LOG10", [("cell", 15, 20, "LOG10", ["LOG10"])]),
        ("=\"ééé\"&b2", [("cell", 7, 9, "b2", ["B2"])]),
        ("=\"😀\"&my_rate", [("name", 5, 12, "MY_RATE", [])]),
        ("=A1&\"x", []),
        ("=A1+_x", []),
        ("A1", []),
        ("", []),
        ("=", []),
    ],
)
def test_extract_refs(formula, expected):
    assert refs(formula) == expected


def test_extract_refs_item_shape_and_text_cut_by_code_points():
    formula = "=\"é😀\"&  $B$2 : c3"
    (item,) = quilm.extract_refs(formula)
    assert set(item) == {"start", "end", "text", "kind", "cells"}
    assert formula[item["start"]:item["end"]] == item["text"] == "$B$2 : c3"
    assert item["cells"] == ["B2", "C2", "B3", "C3"]


def test_cell_list_limit():
    (at_limit,) = quilm.extract_refs("=A1:A100000")
    assert len(at_limit["cells"]) == 100000 and at_limit["cells"][-1] == "A100000"
    (over,) = quilm.extract_refs("=A1:B50001")
    assert over["cells"] == []


def spans(formula):
    return [(t["kind"], t["start"], t["end"]) for t in quilm.formula_tokens(formula)]


@pytest.mark.parametrize(
    "formula, expected",
    [
        ("=SUM( A1 )", [("function", 1, 4), ("paren", 4, 5), ("whitespace", 5, 6), ("cell_ref", 6, 8),
                        ("whitespace", 8, 9), ("paren", 9, 10)]),
        ("=A1&\"x", [("cell_ref", 1, 3), ("operator", 3, 4), ("unknown", 4, 6)]),
        ("=A1 + é", [("cell_ref", 1, 3), ("whitespace", 3, 4), ("operator", 4, 5), ("whitespace", 5, 6),
                     ("unknown", 6, 7)]),
        ("=a:c+A1 : B2+1:3", [("range", 1, 4), ("operator", 4, 5), ("range", 5, 12), ("operator", 12, 13),
                              ("range", 13, 16)]),
        ("=rate*{1,2;3}", [("name", 1, 5), ("operator", 5, 6), ("paren", 6, 7), ("number", 7, 8),
                           ("comma", 8, 9), ("number", 9, 10), ("comma", 10, 11), ("number", 11, 12),
                           ("paren", 12, 13)]),
        ("=A1#<>true", [("cell_ref", 1, 3), ("operator", 3, 4), ("operator", 4, 6), ("boolean", 6, 10)]),
        ("= '😀' ", [("whitespace", 1, 2), ("string", 2, 5), ("whitespace", 5, 6)]),
        ("=A1:", [("cell_ref", 1, 3), ("operator", 3, 4)]),
        ("=", []),
        ("SUM(A1)", []),
        ("", []),
    ],
)
def test_formula_tokens(formula, expected):
    assert spans(formula) == expected


def test_formula_tokens_item_shape():
    (item,) = quilm.formula_tokens("=1")
    assert item == {"start": 1, "end": 2, "kind": "number"}


@pytest.mark.parametrize("formula", ["=A1+\ud800", "=\"\udfff\"&B2", "\ud83d"])
def test_lone_surrogates_are_text_like_any_other(formula):
    # A str with lone surrogates has no UTF-8 form; the functions still answer.
    tokens = quilm.formula_tokens(formula)
    if formula.startswith("="):
        assert tokens[-1]["end"] == len(formula)
    cells = [r["cells"] for r in quilm.extract_refs(formula)]
    assert cells in ([], [["B2"]])


@pytest.mark.parametrize("function", [quilm.extract_refs, quilm.formula_tokens])
def test_argument_must_be_str(function):
    with pytest.raises(TypeError, match=r"^argument 'formula': "):
        function(["=A1"])
