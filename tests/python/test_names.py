"""Workbook names."""

import pytest


def test_definitions_and_lookup(sheet):
    sheet.set_name("tax", "0.05")
    sheet.set_cells([("A1", "=100*tax"), ("B1", "=nope")])
    assert sheet.get("A1") == "5"
    assert sheet.get_name("Tax") == "0.05"
    assert sheet.names() == {"TAX": "0.05"}
    assert sheet.get("B1") == "#NAME?"
    sheet.set_name("T", "TRUE")
    sheet.set_cells([("C1", '=T&"!"')])
    assert sheet.get("C1") == "TRUE!"


@pytest.mark.parametrize(
    "name, message",
    [
        ("", "Name must not be empty"),
        ("1x", 'Invalid name "1x": must start with a letter or underscore'),
        ("a-b", 'Invalid name "a-b": only letters, digits, and underscores allowed'),
        ("true", 'Invalid name "true": shadows a boolean literal'),
        ("B12", 'Invalid name "B12": looks like a cell reference'),
        ("LOG10", 'Invalid name "LOG10": looks like a cell reference'),
        ("sum", 'Invalid name "sum": shadows a built-in function'),
        ("avg", 'Invalid name "avg": shadows a built-in function'),
        ('a"\\\n', 'Invalid name "a\\"\\\\\\n": only letters, digits, and underscores allowed'),
    ],
)
def test_invalid_names(sheet, name, message):
    with pytest.raises(ValueError) as info:
        sheet.set_name(name, "1")
    assert str(info.value) == message
    assert sheet.names() == {}


def test_definition_errors_store_nothing(sheet):
    with pytest.raises(ValueError, match=r"^Unexpected token: Eof \(\)$"):
        sheet.set_name("bad", "=1+")
    assert sheet.get_name("bad") is None
    sheet.set_name("_x", "1")
    sheet.set_name("R1C1", "2")
    assert set(sheet.names()) == {"_X", "R1C1"}


def test_circular_names_and_dependencies(sheet):
    sheet.set_name("A_", "=B_")
    sheet.set_name("B_", "=A_")
    sheet.set_name("myrange", "=F1:F3")
    sheet.set_cells([("D1", "=A_"), ("E1", "=SUM(MYRANGE)"), ("F1", "1"), ("F2", "2"), ("F3", "3")])
    assert sheet.get("D1") == "#CIRCULAR!"
    assert sheet.get("E1") == "6"
    sheet.set_cells([("F2", "20")])
    assert sheet.get("E1") == "24"
    sheet.set_name("loop", "=G1")
    sheet.set_cells([("G2", "=loop")])
    with pytest.raises(ValueError, match="involving: G1, G2$"):
        sheet.set_cells([("G1", "=G2")])


def test_remove_name(sheet):
    sheet.remove_name("never")
    sheet.set_name("rate", "2")
    sheet.set_cells([("A1", "=rate*3")])
    sheet.remove_name("RATE")
    assert sheet.get("A1") == "#NAME?"
    assert sheet.names() == {}


def test_long_name_chains_are_refused_not_recursed(sheet):
    for i in range(1200):
        sheet.set_name(f"N_{i}", f"=N_{i + 1}")
    sheet.set_name("N_1200", "1")
    sheet.set_cells([("A1", "=N_0"), ("A2", "=N_1190")])
    assert sheet.get("A1") == "Formula nesting exceeds 1024 levels"
    assert sheet.get("A2") == "1"


def test_two_names_joined_by_a_colon_are_a_column_range(sheet):
    sheet.set_name("rate", "1")
    sheet.set_name("tax", "2")
    sheet.set_cells([("A1", "=RATE:TAX"), ("B2", "=SUM(RATE,TAX)")])
    assert sheet.get("A1") == "#SIZE! range exceeds 100000 cells"
    assert sheet.get("B2") == "3"
