"""Cells: writing raw and typed inputs, classification, readers, cycles."""

import pytest

import quilm


def test_dependency_order_does_not_depend_on_pair_order(sheet):
    sheet.set_cells([("B1", "=A1*2"), ("A1", "1")])
    assert sheet.get("B1") == "2"
    assert sheet.get_typed("B1") == 2


@pytest.mark.parametrize(
    "raw, typed",
    [
        ("42", 42),
        ("2.5", 2.5),
        (" 42", " 42"),
        ("TRUE", True),
        ("true", True),
        ("1e400", "1e400"),
        ("inf", "inf"),
        ("1e16", 1e16),
        ("9007199254740991", 9007199254740991),
        ("9007199254740992", 9007199254740992.0),
        ("-0", 0),
        ("=1/0", "#DIV/0!"),
        ("=", "Unexpected token: Eof ()"),
        ('="a"&1', "a1"),
    ],
)
def test_classification_and_typed_reading(sheet, raw, typed):
    sheet.set_cells([("A1", raw)])
    got = sheet.get_typed("A1")
    assert got == typed and type(got) is type(typed)


def test_strict_integer_bound_and_negative_zero(sheet):
    sheet.set_cells([("A1", "9007199254740992"), ("A2", "=-0"), ("A3", "-0")])
    assert isinstance(sheet.get_typed("A1"), float)
    assert sheet.get("A2") == "-0" and sheet.get_typed("A2") == 0 and isinstance(sheet.get_typed("A2"), int)


def test_empty_text_deletes_and_readers_skip_empties(sheet):
    sheet.set_cells([("A1", "1"), ("B1", "=A2"), ("C1", "x")])
    assert sheet.get_all() == {"A1": "1", "C1": "x"}
    assert sheet.get_all_typed() == {"A1": 1, "C1": "x"}
    sheet.set_cells([("A1", "")])
    assert sheet.get("A1") is None and sheet.get_typed("A1") is None
    assert "A1" not in sheet.get_all()
    assert sheet.get("never") is None


def test_cycles_raise_sorted_ids_and_keep_contents(sheet):
    with pytest.raises(ValueError, match=r"^#CIRCULAR! Cycle detected involving: A1, B1, C1$"):
        sheet.set_cells([("A1", "=B1"), ("B1", "=A1"), ("C1", "=A1+1")])
    other = quilm.Sheet()
    with pytest.raises(ValueError, match=r"involving: A10, A2$"):
        other.set_cells([("A2", "=A10"), ("A10", "=A2")])
    other.set_cells([("A10", "5")])
    assert other.get("A2") == "5"


def test_long_chains_and_cycles_need_no_recursion(sheet):
    n = 100_000
    sheet.set_cells([("A1", "1")] + [(f"A{i}", f"=A{i-1}+1") for i in range(2, n + 1)])
    assert sheet.get("A100000") == "100000"
    with pytest.raises(ValueError) as info:
        sheet.set_cells([("A1", f"=A{n}")])
    assert str(info.value).count(", ") == n - 1


def test_non_a1_ids_are_kept_but_not_referenced(sheet):
    sheet.set_cells([("total", "5"), ("b1", "7"), ("", "x"), ("C1", "=B1"), ("Z" * 5000, "long")])
    assert sheet.get("total") == "5" and sheet.get("b1") == "7" and sheet.get("") == "x"
    assert sheet.get("C1") is None
    assert sheet.get("Z" * 5000) == "long"


def test_later_pairs_win_within_a_batch(sheet):
    sheet.set_cells([("A1", "1"), ("A1", "2"), ("B1", "=A1")])
    assert sheet.get("B1") == "2"


def test_typed_inputs(sheet):
    sheet.set_cells_typed(
        [
            ("A1", {"kind": "string", "value": "=1+1"}),
            ("A2", {"kind": "number", "value": True}),
            ("A3", {"kind": "boolean", "value": False}),
            ("A4", {"kind": "custom", "type_tag": "money", "data": "5 EUR"}),
            ("A5", {"kind": "raw", "value": "=A2*10"}),
            ("A6", {"kind": "string", "value": "2/4", "extra": 1}),
        ]
    )
    assert sheet.get("A1") == "=1+1"
    assert sheet.get_typed("A2") == 1
    assert sheet.get_typed("A3") is False
    assert sheet.get_typed("A4") == {"type_tag": "money", "data": "5 EUR"}
    assert list(sheet.get_typed("A4")) == ["type_tag", "data"]
    assert sheet.get("A5") == "10"
    assert sheet.get("A6") == "2/4"
    sheet.set_cells_typed([("A1", {"kind": "empty"}), ("A2", {"kind": "raw", "value": ""})])
    assert sheet.get("A1") is None and sheet.get("A2") is None
    sheet.set_cells([("A1", "=1+1")])
    assert sheet.get("A1") == "2"


@pytest.mark.parametrize(
    "payload, message",
    [
        (["kind", "raw"], "payload must be a dict"),
        ({}, "missing key `kind`"),
        ({"kind": 1}, "`kind` must be str"),
        ({"kind": "raw"}, "raw: missing key `value`"),
        ({"kind": "string", "value": 3}, "string: `value` must be str"),
        ({"kind": "number"}, "number: missing key `value`"),
        ({"kind": "number", "value": "3"}, "number: `value` must be numeric"),
        ({"kind": "boolean"}, "boolean: missing key `value`"),
        ({"kind": "boolean", "value": 1}, "boolean: `value` must be bool"),
        ({"kind": "custom", "type_tag": "t"}, "custom: missing key `data`"),
        ({"kind": "custom", "type_tag": 1, "data": "x"}, "custom: `type_tag` must be str"),
        ({"kind": "Number", "value": 1}, "unknown kind `Number`"),
    ],
)
def test_payload_messages(sheet, payload, message):
    with pytest.raises(ValueError) as info:
        sheet.set_cells_typed([("B2", payload)])
    assert str(info.value) == f"cell B2: ValueError: {message}"


def test_an_invalid_payload_writes_nothing(sheet):
    with pytest.raises(ValueError, match="^cell C3: "):
        sheet.set_cells_typed(
            [("A1", {"kind": "raw", "value": "1"}), ("B2", {"kind": "raw", "value": "2"}), ("C3", {"kind": "x"})]
        )
    assert sheet.get_all() == {}


@pytest.mark.parametrize(
    "changes, error",
    [
        ([["A1", "1"]], TypeError),
        (("A1", "1"), TypeError),
        ("A1", TypeError),
        ([("A1", 1)], TypeError),
        ([("A1", "1", "x")], ValueError),
        (iter([("A1", "1")]), TypeError),
    ],
)
def test_set_cells_argument_shapes(sheet, changes, error):
    with pytest.raises(error):
        sheet.set_cells(changes)
    assert sheet.get_all() == {}


def test_wrong_length_tuple_message(sheet):
    with pytest.raises(ValueError, match=r"^expected tuple of length 2, but got tuple of length 3$"):
        sheet.set_cells([("A1", "1", "x")])


def test_whole_column_ranges_stop_at_the_extent(sheet):
    sheet.set_cells([("A1", "=SEQUENCE(5)"), ("B1", "=SUM(A:A)")])
    assert sheet.get("B1") == "1"
