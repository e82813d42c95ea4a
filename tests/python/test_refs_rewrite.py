"""Reference rewriting from Python: insertion, deletion, deletion marking,
copy shifting and block moves, with their argument conventions (optional
index lists, keywords, refused strings) and the rule that an unchanged
formula comes back as the very object passed in."""

import pytest

import quilm

INSERTION = [
    ("=SUM(A1:A5)", None, [2], "=SUM(A1:A6)"),
    ("=SUM(A1:A5)", None, [0], "=SUM(A2:A6)"),
    ("=$A$1", [0], [0], "=$B$2"),
    ("=A5", None, [5], "=A5"),
    ("=A5", None, [1, 1], "=A7"),
    ("=A5", None, (4, 1), "=A7"),
    ("=B:C", [2], None, "=B:D"),
    ("=2:3", None, [0], "=3:4"),
    ("=$B:C+$2:3", [0], [0], "=$C:D+$3:4"),
    ("=b$2:$a1", [0], None, "=C$2:$B1"),
    ("=a007 + rate", None, [0], "=A8 + rate"),
    ("=A1 : B2", [1], None, "=A1:C2"),
    ("=\"A1\"&A1#", [0], None, "=\"A1\"&B1#"),
    ("=A1&\"x", [0], [0], "=A1&\"x"),
    ("=A4294967295", None, [0], "=#REF!"),
    ("=MWLQKWT1", [0], None, "=MWLQKWU1"),
    ("=MWLQKWT1", [0, 0], None, "=#REF!"),
]


@pytest.mark.parametrize("formula, cols, rows, expected", INSERTION)
def test_adjust_refs_for_insertion(formula, cols, rows, expected):
    assert quilm.adjust_refs_for_insertion(formula, cols, rows) == expected


DELETION = [
    ("=SUM(A1:A5)", None, [1], "=SUM(A1:A4)"),
    ("=A3", None, [1], "=A2"),
    ("=A2", None, [1], "=#REF!"),
    ("=SUM(A1:A5)", None, range(5), "=SUM(#REF!)"),
    ("=$A$5", None, [0], "=A4"),
    ("=B2:A1", [5], None, "=B2:A1"),
    ("=A1:C3", [1], None, "=A1:B3"),
    ("=C3:A1", [1, 1], None, "=A1:B3"),
    ("=B:D", [1, 2, 3], None, "=#REF!"),
    ("=$B:D", [0], None, "=A:C"),
    ("=2:4", None, [0], "=1:3"),
    ("=rate*A2", None, [0], "=rate*A1"),
    ("=A1&\"x", [0], None, "=A1&\"x"),
]


@pytest.mark.parametrize("formula, cols, rows, expected", DELETION)
def test_adjust_refs_for_deletion(formula, cols, rows, expected):
    assert quilm.adjust_refs_for_deletion(formula, cols, rows) == expected


MARKING = [
    ("=SUM(A1:B5)+C2", None, [4], "=SUM(A1:#REF!)+C2"),
    ("=SUM(A1:B5)+C2", None, [1], "=SUM(A1:B5)+#REF!"),
    ("=A1:B5", None, [0], "=#REF!:B5"),
    ("=A1 : B5", [0, 1], None, "=#REF!"),
    ("=A:C", [2], None, "=A:#REF!"),
    ("=A:C", [1], None, "=A:C"),
    ("=1:3", None, [0, 2], "=#REF!"),
    ("=A1&\"x", [0], [0], "=A1&\"x"),
]


@pytest.mark.parametrize("formula, cols, rows, expected", MARKING)
def test_rewrite_refs_for_deletion(formula, cols, rows, expected):
    assert quilm.rewrite_refs_for_deletion(formula, cols, rows) == expected


SHIFT = [
    ("=A1+$B$1", 1, 1, "=B2+$B$1"),
    ("=SUM(A1:B2)", -1, 0, "=SUM(#REF!)"),
    ("=A1:$B$2", 1, 0, "=A2:$B$2"),
    ("=a1", 0, 1, "=B1"),
    ("=SUM(A:B)", 0, 1, "=SUM(B:C)"),
    ("=1:3", 2, 0, "=3:5"),
    ("=$1:3", 2, 0, "=$1:5"),
    ("=A1#", 1, 1, "=B2#"),
    ("=A100#", 1, 0, "=#REF!"),
    ("=\"A1\"&A1&'A1'", 1, 0, "=\"A1\"&A2&'A1'"),
    ("=A1&\"x", 1, 0, "=A2&\"x"),
    ("=ZZ1", 1, 0, "=#REF!"),
]


@pytest.mark.parametrize("formula, d_row, d_col, expected", SHIFT)
def test_shift_formula_refs_on_100_rows_by_26_columns(formula, d_row, d_col, expected):
    assert quilm.shift_formula_refs(formula, d_row, d_col, 100, 26) == expected


@pytest.mark.parametrize("d_row, d_col, max_row, max_col", [(0, 0, 10, 10), (1, 1, 0, 10), (1, 1, 10, 0)])
def test_shift_without_a_shift_or_a_grid_returns_the_text(d_row, d_col, max_row, max_col):
    formula = "=ZZ999+A1"
    assert quilm.shift_formula_refs(formula, d_row, d_col, max_row, max_col) is formula


COLUMN_MOVE = [  # column B lands at index 3: (1, 1, 3)
    ("=B1", "=D1", "=D1"),
    ("=C1+D1", "=B1+C1", "=B1+C1"),
    ("=A1+E1", "=A1+E1", "=A1+E1"),
    ("=$B$2", "=$D$2", "=$D$2"),
    ("=SUM(A1:C5)", "=SUM(A1:C5)", "=SUM(A1:D5)"),
    ("=SUM(B:C)", "=SUM(B:D)", "=SUM(B:D)"),
    ("=SUM(1:3)", "=SUM(1:3)", "=SUM(1:3)"),
]


@pytest.mark.parametrize("formula, positional, following", COLUMN_MOVE)
def test_column_block_move(formula, positional, following):
    assert quilm.adjust_refs_for_column_block_move(formula, 1, 1, 3) == positional
    assert quilm.adjust_refs_for_column_block_move_data_following(formula, 1, 1, 3) == following


ROW_MOVE = [  # rows 1 and 2 land at index 5: (0, 1, 5)
    ("=A1+A2", "=A6+A7", "=A6+A7"),
    ("=A3+A7+A8", "=A1+A5+A8", "=A1+A5+A8"),
    ("=SUM(1:2)", "=SUM(6:7)", "=SUM(6:7)"),
    ("=SUM(A:C)", "=SUM(A:C)", "=SUM(A:C)"),
    ("=SUM(A1:A3)", "=SUM(A1:A3)", "=SUM(A1:A7)"),
]


@pytest.mark.parametrize("formula, positional, following", ROW_MOVE)
def test_row_block_move(formula, positional, following):
    assert quilm.adjust_refs_for_row_block_move(formula, 0, 1, 5) == positional
    assert quilm.adjust_refs_for_row_block_move_data_following(formula, 0, 1, 5) == following


MOVES = [
    quilm.adjust_refs_for_row_block_move,
    quilm.adjust_refs_for_row_block_move_data_following,
    quilm.adjust_refs_for_column_block_move,
    quilm.adjust_refs_for_column_block_move_data_following,
]


@pytest.mark.parametrize("move", MOVES)
@pytest.mark.parametrize("args", [(1, 1, 1), (3, 2, 0)])
def test_a_move_onto_itself_or_of_no_block_returns_the_text(move, args):
    formula = "=A1:C3+B2+A:B+1:2"
    assert move(formula, *args) is formula


UNCHANGED = [
    lambda f: quilm.adjust_refs_for_insertion(f, [0], [0]),
    lambda f: quilm.adjust_refs_for_deletion(f, [0], [0]),
    lambda f: quilm.rewrite_refs_for_deletion(f, [0], [0]),
    lambda f: quilm.shift_formula_refs(f, 1, 1, 100, 100),
    lambda f: quilm.adjust_refs_for_row_block_move(f, 0, 0, 3),
    lambda f: quilm.adjust_refs_for_column_block_move_data_following(f, 0, 0, 3),
]


@pytest.mark.parametrize("rewrite", UNCHANGED)
@pytest.mark.parametrize("formula", ["=SUM(1,2)&\"A1\"", "A1", ""])
def test_unchanged_text_is_the_same_object(rewrite, formula):
    assert rewrite(formula) is formula


@pytest.mark.parametrize("rewrite", UNCHANGED[:3] + UNCHANGED[4:])
def test_token_based_rewriters_return_unlexable_formulas_as_given(rewrite):
    formula = "=A1&\"x"
    assert rewrite(formula) is formula


def test_non_formula_text_passes_through():
    assert quilm.adjust_refs_for_insertion("A1+B2", [0], [0]) == "A1+B2"
    assert quilm.shift_formula_refs("A1", 1, 1, 9, 9) == "A1"


def test_index_lists_are_optional_and_keyword():
    assert quilm.adjust_refs_for_deletion("=A1") == "=A1"
    assert quilm.adjust_refs_for_deletion("=A1", None, [2]) == quilm.adjust_refs_for_deletion("=A1", deleted_rows=[2])
    assert quilm.adjust_refs_for_insertion(formula="=A1", inserted_rows=(0,)) == "=A2"
    assert quilm.rewrite_refs_for_deletion("=B1", deleted_cols=range(1, 2)) == "=#REF!"


@pytest.mark.parametrize(
    "call, error, prefix",
    [
        (lambda: quilm.adjust_refs_for_deletion("=A1", "AB"), TypeError, "argument 'deleted_cols': "),
        (lambda: quilm.adjust_refs_for_insertion("=A1", None, 5), TypeError, "argument 'inserted_rows': "),
        (lambda: quilm.adjust_refs_for_insertion("=A1", [1.0]), TypeError, "argument 'inserted_cols': "),
        (lambda: quilm.adjust_refs_for_insertion("=A1", [-1]), OverflowError, None),
        (lambda: quilm.adjust_refs_for_insertion("=A1", [2**32]), OverflowError, None),
        (lambda: quilm.shift_formula_refs("=A1", 2**31, 0, 10, 10), OverflowError, None),
        (lambda: quilm.shift_formula_refs("=A1", 0, 0, -1, 10), OverflowError, None),
        (lambda: quilm.adjust_refs_for_row_block_move("=A1", -1, 0, 0), OverflowError, None),
        (lambda: quilm.adjust_refs_for_row_block_move(1, 0, 0, 0), TypeError, "argument 'formula': "),
        (lambda: quilm.adjust_refs_for_row_block_move("=A1", 0, 0), TypeError, None),
    ],
)
def test_argument_errors(call, error, prefix):
    with pytest.raises(error) as err:
        call()
    if prefix:
        assert str(err.value).startswith(prefix)


def test_negative_deltas_are_accepted():
    assert quilm.shift_formula_refs("=A1", -1, 0, 10, 10) == "=#REF!"
    assert quilm.shift_formula_refs("=B2", -2147483648, 0, 4294967295, 4294967295) == "=#REF!"


def test_surrogates_survive_a_rewrite():
    assert quilm.adjust_refs_for_insertion("=A1&\"\ud800\"", [0]) == "=B1&\"\ud800\""
    assert quilm.shift_formula_refs("=\ud800A1", 1, 0, 9, 9) == "=\ud800A2"
