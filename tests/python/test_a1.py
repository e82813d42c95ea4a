"""A1 addressing from Python: column letters at the 32-bit limit, canonical
cell ids, the cell-id and range parsers with their normalisation and their
ValueError texts, and the argument conversions of the six functions."""

import pytest

import quilm

SHAPE = "UnknownShape: input does not match any supported range form"
EMPTY = "Empty: range string is empty"

# The Unicode White_Space set, all of which normalisation removes.
WHITE_SPACE = "\t\n\x0b\x0c\r \x85\xa0\u1680" + "".join(map(chr, range(0x2000, 0x200B))) + "\u2028\u2029\u202f\u205f\u3000"


@pytest.mark.parametrize(
    "letters, index",
    [("A", 0), ("Z", 25), ("AA", 26), ("aa", 26), ("AZ", 51), ("ZZ", 701), ("AAA", 702),
     ("XFD", 16383), ("MWLQKWU", 4294967294)],
)
def test_col_to_index(letters, index):
    assert quilm.col_to_index(letters) == index
    assert quilm.index_to_col(index) == letters.upper()


@pytest.mark.parametrize("letters", ["", "A1", " A", "A ", "MWLQKWV", "A" * 30, "É", "$A"])
def test_col_to_index_refuses_with_the_whole_input(letters):
    with pytest.raises(ValueError) as err:
        quilm.col_to_index(letters)
    assert str(err.value) == "InvalidColumn: " + letters


def test_index_to_col_saturates_at_the_last_index():
    assert quilm.index_to_col(4294967295) == "MWLQKWU"
    assert [quilm.index_to_col(i) for i in (0, 25, 26, 701, 702)] == ["A", "Z", "AA", "ZZ", "AAA"]


@pytest.mark.parametrize(
    "row, col, expected",
    [(0, 0, "A1"), (11, 1, "B12"), (0, 26, "AA1"), (0, 16383, "XFD1"),
     (4294967294, 4294967294, "MWLQKWU4294967295")],
)
def test_cell_id(row, col, expected):
    assert quilm.cell_id(row, col) == expected
    assert quilm.parse_cell_id(expected) == {"row": row, "col": col}


@pytest.mark.parametrize("row, col", [(4294967295, 0), (0, 4294967295)])
def test_cell_id_without_an_a1_form_raises_value_error(row, col):
    with pytest.raises(ValueError, match="no A1 form"):
        quilm.cell_id(row, col)


@pytest.mark.parametrize(
    "text, row, col",
    [("b12", 11, 1), ("$AA$1", 0, 26), ("A007", 6, 0), (" A 1\t", 0, 0),
     ("\xa0b\u30002\u2028", 1, 1), ("A4294967295", 4294967294, 0)],
)
def test_parse_cell_id(text, row, col):
    result = quilm.parse_cell_id(text)
    assert result == {"row": row, "col": col}
    assert list(result) == ["row", "col"]


@pytest.mark.parametrize(
    "text, message",
    [("", EMPTY), (WHITE_SPACE + "$$", EMPTY), ("A", SHAPE), ("12", SHAPE), ("A1:B2", SHAPE),
     ("A1B", SHAPE), ("é1", SHAPE), ("A0", "InvalidRow: 0"), ("a 0 0", "InvalidRow: 00"),
     ("A4294967296", "InvalidRow: 4294967296"), ("mwlqkwv1", "InvalidColumn: MWLQKWV")],
)
def test_parse_cell_id_errors(text, message):
    with pytest.raises(ValueError) as err:
        quilm.parse_cell_id(text)
    assert str(err.value) == message


@pytest.mark.parametrize(
    "text, start, end_col, end_row, normalized",
    [
        ("A1:B2", (0, 0), 1, 1, "A1:B2"),
        (" $c$3:a1 ", (0, 0), 2, 2, "C3:A1"),
        ("b2:a1", (0, 0), 1, 1, "B2:A1"),
        ("A:C", (0, 0), 2, None, "A:C"),
        ("B5:B", (4, 1), 1, None, "B5:B"),
        ("A10:A2", (1, 0), 0, 9, "A10:A2"),
        (WHITE_SPACE + "a" + WHITE_SPACE + "1:b2", (0, 0), 1, 1, "A1:B2"),
    ],
)
def test_parse_range(text, start, end_col, end_row, normalized):
    result = quilm.parse_range(text)
    assert result == {
        "start": {"row": start[0], "col": start[1]},
        "end_col": end_col,
        "end_row": end_row,
        "unbounded": end_row is None,
        "normalized": normalized,
    }
    assert list(result) == ["start", "end_col", "end_row", "unbounded", "normalized"]
    assert quilm.is_unbounded_range(text) is (end_row is None)


@pytest.mark.parametrize(
    "text, message",
    [("", EMPTY), (" $ ", EMPTY), ("A1", SHAPE), ("1:3", SHAPE), ("A:B5", SHAPE), ("A1B:C2", SHAPE),
     ("A1:B2:C3", SHAPE), ("A0:B1", "InvalidRow: 0"), ("A1:B4294967296", "InvalidRow: 4294967296"),
     ("A1:MWLQKWV", "InvalidColumn: MWLQKWV")],
)
def test_parse_range_errors(text, message):
    with pytest.raises(ValueError) as err:
        quilm.parse_range(text)
    assert str(err.value) == message
    assert quilm.is_unbounded_range(text) is False


def test_is_unbounded_range():
    assert quilm.is_unbounded_range("A1:A") is True
    assert quilm.is_unbounded_range("a:a") is True
    assert quilm.is_unbounded_range("A1:B2") is False
    assert quilm.is_unbounded_range("A1") is False


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: quilm.index_to_col(-1), OverflowError),
        (lambda: quilm.index_to_col(2**32), OverflowError),
        (lambda: quilm.cell_id(0, 2**32), OverflowError),
        (lambda: quilm.index_to_col("A"), TypeError),
        (lambda: quilm.col_to_index(1), TypeError),
        (lambda: quilm.parse_range(None), TypeError),
    ],
)
def test_argument_conversion(call, error):
    with pytest.raises(error):
        call()


def test_type_errors_name_the_argument():
    with pytest.raises(TypeError, match=r"^argument 'letters': "):
        quilm.col_to_index(b"A")
    with pytest.raises(TypeError, match=r"^argument 'col': "):
        quilm.cell_id(0, 1.5)


def test_keywords_and_index_objects():
    class Index:
        def __index__(self):
            return 3

    assert quilm.cell_id(col=Index(), row=0) == "D1"
    assert quilm.index_to_col(index=True) == "B"
    assert quilm.parse_cell_id(input="C2") == {"row": 1, "col": 2}
