"""Spilled arrays, their readers, blocking, and pins."""

import pytest


def test_sequence_spills_and_readers(sheet):
    sheet.set_cells([("A1", "=SEQUENCE(3)")])
    assert [sheet.get(f"A{i}") for i in (1, 2, 3)] == ["1", "2", "3"]
    assert sheet.spill_at("A1") == {"rows": 3, "cols": 1}
    assert sheet.owner_of("A2") == "A1" and sheet.owner_of("A1") == "A1"
    assert sheet.get_array("A1") == [["1"], ["2"], ["3"]]
    assert sheet.get_array_typed("A1") == [[1], [2], [3]]
    assert sheet.spill_at("A2") is None and sheet.get_array("A2") is None


def test_blocking_and_release(sheet):
    sheet.set_cells([("A1", "=SEQUENCE(3)")])
    sheet.set_cells([("A2", "x")])
    assert sheet.get("A1") == "#SPILL!" and sheet.get("A3") is None
    assert sheet.spill_at("A1") is None and sheet.owner_of("A3") is None
    sheet.set_cells([("A2", "")])
    assert sheet.get("A3") == "3"


def test_one_by_one_results_make_no_record(sheet):
    sheet.set_cells([("A1", "=SEQUENCE(1)"), ("B1", "=A1#")])
    assert sheet.get("A1") == "1"
    assert sheet.spill_at("A1") is None and sheet.get_array("A1") is None
    assert sheet.get("B1") == "#REF!"


def test_readers_of_members_follow_their_anchor(sheet):
    sheet.set_cells([("B1", "=A3*10"), ("A1", "=SEQUENCE(3)"), ("C1", "=SUM(A1#)")])
    assert sheet.get("B1") == "30"
    assert sheet.get("C1") == "6"


def test_empty_elements_and_errors_in_arrays(sheet):
    sheet.set_cells([("A1", "={1,2}/{0,1}")])
    assert sheet.get_array("A1") == [["#DIV/0!", "2"]]
    sheet.set_cells([("C1", "=IF({1,0},\"y\",B9)")])
    assert sheet.get_array("C1") == [["y", ""]]
    assert sheet.get_array_typed("C1") == [["y", None]]


def test_large_spills_and_spills_off_the_grid(sheet):
    sheet.set_cells([("A1", "=SEQUENCE(100000)")])
    assert sheet.get("A100000") == "100000"
    assert sheet.spill_at("A1") == {"rows": 100000, "cols": 1}
    sheet.set_cells([("A1", "=SEQUENCE(100001)")])
    assert sheet.get("A1") == "#SIZE! SEQUENCE exceeds 100000 cells"
    sheet.set_cells([("B4294967295", "=SEQUENCE(2)")])
    assert sheet.get("B4294967295") == "#SPILL!"


def test_pins(sheet):
    sheet.set_cells([("B2", "=1+1")])
    sheet.pin_value("B2", [["x", "y"], ["z", "w"]])
    assert [sheet.get(c) for c in ("B2", "C2", "B3", "C3")] == ["x", "y", "z", "w"]
    assert sheet.is_pinned("B2") and not sheet.is_pinned("C2")
    sheet.pin_value("A10", [["1"]])
    sheet.pin_value("A2", [["1"]])
    assert sheet.pinned_cells() == ["A10", "A2", "B2"]
    assert sheet.get_typed("A10") == "1"
    sheet.unpin_value("B2")
    assert sheet.get("B2") == "2" and sheet.get("C3") is None
    sheet.unpin_value("nothing")


@pytest.mark.parametrize(
    "rows, message",
    [
        ([], "InvalidShape: array must have at least one row"),
        ([[]], "InvalidShape: array must have at least one column"),
        ([["a"], ["b", "c"]], "InvalidShape: rows must all have the same length"),
    ],
)
def test_pin_shapes(sheet, rows, message):
    with pytest.raises(ValueError) as info:
        sheet.pin_value("A1", rows)
    assert str(info.value) == message
    assert sheet.pinned_cells() == []


@pytest.mark.parametrize("rows", [[["1", 2]], ["ab"], "ab", [[None]]])
def test_pin_element_types(sheet, rows):
    with pytest.raises(TypeError, match="^argument 'rows': "):
        sheet.pin_value("A1", rows)


def test_large_pins(sheet):
    sheet.pin_value("A1", [[str(i)] for i in range(100_000)])
    assert sheet.get("A100000") == "99999"
    sheet.set_cells([("B1", "=COUNT(A:A)")])
    assert sheet.get("B1") == "100000"


def test_a_pin_blocks_a_spill_over_it(sheet):
    sheet.pin_value("E2", [["p"]])
    sheet.set_cells([("E1", "=SEQUENCE(3)")])
    assert sheet.get("E1") == "#SPILL!" and sheet.get("E2") == "p"
