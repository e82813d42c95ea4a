"""Grid edits one by one: what was written comes back, structural edits move
cells, formulas, names, pins and spill references, a name that a deletion
breaks is held back and restored by undo, a cycle made by an edit is reported
with the edit kept, and arguments are checked before anything changes."""

import pytest

import quilm
from grid_support import CYCLE, check_against_plain, content, readers
from quilm_grid import Grid


@pytest.fixture
def grid():
    return Grid()


# --- what was written -------------------------------------------------------------


def test_raw_gives_back_texts_and_typed_payloads_as_written(grid):
    grid.set_cells([("A1", "=1+1"), ("A2", " 42"), ("A3", "x")])
    grid.set_cells_typed([("B1", {"kind": "string", "value": "=A1"}), ("B2", {"kind": "number", "value": 2}),
                          ("B3", {"kind": "boolean", "value": True}), ("B4", {"kind": "raw", "value": "7"}),
                          ("B5", {"kind": "custom", "type_tag": "t", "data": "d", "extra": 1})])
    assert grid.raw("A1") == "=1+1" and grid.raw("A2") == " 42" and grid.raw("Z9") is None
    assert grid.raw("B1") == {"kind": "string", "value": "=A1"}
    assert grid.raw("B2") == {"kind": "number", "value": 2.0}
    assert grid.raw("B3") == {"kind": "boolean", "value": True}
    assert grid.raw("B4") == "7"
    assert grid.raw("B5") == {"kind": "custom", "type_tag": "t", "data": "d"}
    assert list(grid.raw_cells()) == ["A1", "A2", "A3", "B1", "B2", "B3", "B4", "B5"]
    assert grid.sheet.get("B1") == "=A1" and grid.sheet.get("A1") == "2"


def test_what_raw_hands_out_is_a_copy(grid):
    grid.set_cells_typed([("A1", {"kind": "string", "value": "s"})])
    grid.raw("A1")["value"] = "changed"
    grid.raw_cells()["A1"]["value"] = "changed"
    assert grid.raw("A1") == {"kind": "string", "value": "s"}


def test_an_empty_text_deletes_and_the_order_follows_the_sheet(grid):
    grid.set_cells([("A1", "1"), ("A2", "2"), ("A3", "3")])
    grid.set_cells([("A1", ""), ("A1", "again")])  # deleted, then new: at the end, as in the sheet
    assert list(grid.raw_cells()) == ["A2", "A3", "A1"]
    grid.set_cells_typed([("A2", {"kind": "empty"})])
    assert list(grid.raw_cells()) == ["A3", "A1"]


@pytest.mark.parametrize("payload, message", [
    ([1], "payload must be a dict"),
    ({"value": 1}, "missing key `kind`"),
    ({"kind": "Number", "value": 1}, "unknown kind `Number`"),
    ({"kind": "boolean", "value": 1}, "boolean: `value` must be bool"),
    ({"kind": "number", "value": "1"}, "number: `value` must be numeric"),
    ({"kind": "custom", "type_tag": "t"}, "custom: missing key `data`"),
])
def test_invalid_payloads_raise_as_the_sheet_does_and_write_nothing(grid, payload, message):
    with pytest.raises(ValueError) as grid_error:
        grid.set_cells_typed([("A1", {"kind": "number", "value": 1}), ("B2", payload)])
    with pytest.raises(ValueError) as sheet_error:
        quilm.Sheet().set_cells_typed([("A1", {"kind": "number", "value": 1}), ("B2", payload)])
    assert str(grid_error.value) == str(sheet_error.value) == f"cell B2: ValueError: {message}"
    assert grid.raw_cells() == {} and grid.version == 0 and not grid.can_undo()


@pytest.mark.parametrize("call", [
    lambda g: g.set_cells([["A1", "1"]]),
    lambda g: g.set_cells("A1"),
    lambda g: g.set_cells([("A1", 1)]),
    lambda g: g.set_name("N", 5),
    lambda g: g.pin_value("A1", [["x", 1]]),
    lambda g: g.insert_rows("1"),
    lambda g: g.insert_rows(True),
])
def test_wrong_argument_types_raise_type_error(grid, call):
    with pytest.raises(TypeError):
        call(grid)
    assert grid.version == 0


def test_names_and_pins_are_checked_by_the_sheets_rules(grid):
    with pytest.raises(ValueError, match="looks like a cell reference"):
        grid.set_name("B12", "1")
    with pytest.raises(ValueError, match="Unexpected"):
        grid.set_name("N", "=1+")
    with pytest.raises(ValueError, match="InvalidShape: rows must all have the same length"):
        grid.pin_value("A1", [["a"], ["b", "c"]])
    assert grid.names() == {} and grid.pins() == {} and grid.version == 0
    grid.set_name("tax", "0.05")
    grid.pin_value("B2", [["x", "y"]])
    assert grid.names() == {"TAX": "0.05"} and grid.pins() == {"B2": [["x", "y"]]}
    assert grid.sheet.get("C2") == "y"


def test_unpinning_leaves_no_pinned_text_behind(grid):
    grid.set_cells([("C1", "block")])
    grid.pin_value("A1", [["one"]])
    grid.pin_value("B1", [["a", "b"]])  # blocked by C1: B1 shows #SPILL!
    assert grid.sheet.get("A1") == "one" and grid.sheet.get("B1") == "#SPILL!"
    grid.unpin_value("A1")
    grid.unpin_value("B1")
    assert grid.sheet.get("A1") is None and grid.sheet.get("B1") is None
    check_against_plain(grid)


# --- structural edits ------------------------------------------------------------------


def test_inserting_rows_moves_cells_formulas_names_pins_and_spills(grid):
    grid.set_cells([("A1", "1"), ("A2", "2"), ("A3", "=SUM(A1:A2)+$A$1"), ("B1", "=SEQUENCE(2)"),
                    ("C1", "=SUM(B1#)"), ("D5", "=A:A"), ("total", "=A3*2")])
    grid.set_name("first", "=A1")
    grid.pin_value("E2", [["p"]])
    grid.insert_rows(1, 2)
    assert grid.raw_cells() == {"A1": "1", "A4": "2", "A5": "=SUM(A1:A4)+$A$1", "B1": "=SEQUENCE(2)",
                                "C1": "=SUM(B1#)", "D7": "=A:A", "total": "=A5*2"}
    assert grid.names() == {"FIRST": "=A1"} and grid.pins() == {"E4": [["p"]]}
    assert grid.sheet.get("A5") == "4" and grid.sheet.get("C1") == "3" and grid.sheet.get("total") == "8"
    check_against_plain(grid)


def test_deleting_columns_rewrites_references_and_drops_pins_in_them(grid):
    grid.set_cells([("A1", "1"), ("B1", "2"), ("C1", "3"), ("D1", "=SUM(A1:C1)"), ("E1", "=B1"), ("E2", "=C1#")])
    grid.pin_value("B3", [["x"]])
    grid.pin_value("C3", [["y"]])
    grid.delete_cols(1)
    assert grid.raw_cells() == {"A1": "1", "B1": "3", "C1": "=SUM(A1:B1)", "D1": "=#REF!", "D2": "=B1#"}
    assert grid.pins() == {"B3": [["y"]]}
    assert grid.sheet.get("C1") == "4"
    assert grid.sheet.get("D1").startswith("Unexpected")  # the parser's message, as for any such text
    check_against_plain(grid)


def test_moving_rows_follows_the_data(grid):
    grid.set_cells([("A1", "a"), ("A2", "b"), ("A3", "c"), ("B1", "=A1"), ("B4", "=COUNTA(A1:A2)")])
    grid.move_rows(0, 0, 2)  # row 1 goes below row 3
    assert grid.raw_cells() == {"A3": "a", "A1": "b", "A2": "c", "B3": "=A3", "B4": "=COUNTA(A1:A3)"}
    assert grid.sheet.get("B3") == "a"
    grid.move_cols(0, 0, 1)
    assert grid.raw("A3") == "=B3" and grid.raw("B3") == "a"
    check_against_plain(grid)


def test_ids_that_are_not_canonical_stay_where_they_are(grid):
    grid.set_cells([("b2", "=A1"), ("total", "=A2"), ("A01", "x"), ("A2", "5")])
    grid.insert_rows(0)
    assert grid.raw_cells() == {"b2": "=A2", "total": "=A3", "A01": "x", "A3": "5"}


@pytest.mark.parametrize("call, error", [
    (lambda g: g.insert_rows(-1), OverflowError),
    (lambda g: g.insert_rows(0, 0), ValueError),
    (lambda g: g.delete_cols(0, 1048577), ValueError),
    (lambda g: g.insert_rows(0, 2), ValueError),  # A4294967295 would leave the grid
    (lambda g: g.move_rows(3, 1, 0), ValueError),
    (lambda g: g.move_cols(0, 1, 4294967294), ValueError),  # the block would end past the last column
])
def test_structural_edits_out_of_range_change_nothing(grid, call, error):
    grid.set_cells([("A1", "1"), ("A4294967294", "end")])
    before = content(grid)
    with pytest.raises(error):
        call(grid)
    assert content(grid) == before and grid.version == 1


def test_a_name_broken_by_a_deletion_is_held_back_and_undo_restores_it(grid, tmp_path):
    grid.set_cells([("A1", "10"), ("A2", "20"), ("B1", "=RATE*2"), ("B2", "=SPAN")])
    grid.set_name("rate", "=A1")
    grid.set_name("span", "=SUM(A1:A2)")
    grid.delete_rows(0)
    # RATE's only cell is gone: its definition reads =#REF!, which the sheet refuses.
    assert grid.names() == {"RATE": "=#REF!", "SPAN": "=SUM(A1:A1)"}
    assert grid.sheet.names() == {"SPAN": "=SUM(A1:A1)"}
    assert grid.sheet.get("B1") == "20" and grid.raw("B1") == "=SPAN"
    assert grid.sheet.get("A2") is None
    grid.set_cells([("C1", "=RATE")])
    assert grid.sheet.get("C1") == "#NAME?"
    # Kept in files, and a later edit rewrites it with the rest.
    reopened = Grid.from_bytes(grid.to_bytes())
    assert reopened.names() == grid.names() and reopened.sheet.names() == grid.sheet.names()
    grid.insert_rows(0)
    assert grid.names()["RATE"] == "=#REF!"
    grid.undo()
    grid.undo()
    grid.undo()
    assert grid.names() == {"RATE": "=A1", "SPAN": "=SUM(A1:A2)"}
    assert grid.sheet.get("B1") == "20" and grid.sheet.get("B2") == "30"
    # Defining it again brings it back; removing it removes it.
    grid.redo()
    grid.set_name("rate", "=A1")
    assert grid.sheet.names()["RATE"] == "=A1"
    grid.remove_name("RATE")
    assert "RATE" not in grid.names()


def test_a_structural_edit_that_makes_a_cycle_is_kept_and_reported(grid):
    # A4 sums A1:A3; moving row 1 below row 6 makes the range follow its data
    # to A1:A6, which now holds the formula itself (moved up to A3).
    grid.set_cells([("A1", "1"), ("A2", "2"), ("A3", "3"), ("A4", "=SUM(A1:A3)")])
    before = content(grid), readers(grid.sheet)
    with pytest.raises(ValueError) as error:
        grid.move_rows(0, 0, 5)
    assert str(error.value) == CYCLE + "A3"
    assert grid.raw("A3") == "=SUM(A1:A6)" and grid.raw("A6") == "1"
    assert grid.can_undo()
    assert grid.undo()
    assert (content(grid), readers(grid.sheet)) == before
    assert grid.redo()
    assert grid.raw("A3") == "=SUM(A1:A6)"
    grid.set_cells([("A3", "=SUM(A4:A6)")])  # breaking the cycle computes again
    assert grid.sheet.get("A3") == "1" and grid.sheet.get("A1") == "2"


def test_a_formula_on_its_own_former_spill_is_not_a_cycle(grid):
    # A sheet changed in place maps a reference to a cell of a spill it had
    # to that spill's anchor until it recalculates again; the grid asks a new
    # sheet before it reports a cycle.
    grid.set_cells([("A4", "=SEQUENCE(2)"), ("A3", "=A5+1")])
    grid.move_rows(3, 3, 0)  # A4 (the spill) to row 1, A1..A3 down one
    assert grid.raw_cells()["A4"] == "=A5+1"
    assert grid.sheet.get("A1") == "1" and grid.sheet.get("A4") == "1"
    check_against_plain(grid)


def test_structural_undo_puts_the_very_sheet_back(grid):
    grid.set_cells([("A1", "1"), ("B1", "=A1*2")])
    first = grid.sheet
    grid.insert_cols(0)
    assert grid.sheet is not first and grid.raw("C1") == "=B1*2"
    grid.undo()
    assert grid.sheet is first  # nothing to rebuild
    grid.redo()
    assert grid.raw("C1") == "=B1*2" and grid.sheet.get("C1") == "2"


def test_to_csv_gives_displayed_values(grid):
    grid.set_cells([("A1", "1"), ("B1", "a,b"), ("A2", '=A1&"x"'), ("B2", "=1/0"), ("C3", "=SEQUENCE(1,2)")])
    assert grid.to_csv("A1:D3") == '1,"a,b",,\n1x,#DIV/0!,,\n,,1,2\n'
    # A range open downward ends at the last row in use; a lone empty field is quoted.
    assert grid.to_csv("A:A") == '1\n1x\n""\n'


def test_version_and_on_change_follow_every_change(grid):
    seen = []
    grid.on_change = lambda g: seen.append(g.version)
    grid.set_cells([("A1", "1")])
    grid.set_cells([("A1", "1")])  # changes nothing
    grid.insert_rows(0)
    grid.undo()
    with grid.batch():
        grid.set_cells([("B1", "2")])
        grid.set_cells([("B2", "3")])
    assert seen == [1, 2, 3, 4] and grid.version == 4
