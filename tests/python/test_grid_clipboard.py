"""Copy and paste, fill, clear and CSV: relative references move with the
cells, "$" parts stay, a paste or fill writes its whole target (empty source
cells clear theirs), and each is one undo step."""

import pytest

from grid_support import check_against_plain, content
from quilm_grid import Clip, Grid


@pytest.fixture
def grid():
    g = Grid()
    g.set_cells([("A1", "1"), ("A2", "2"), ("B1", "=A1*2"), ("B2", "=$A$1+A2"), ("C1", "x")])
    return g


def test_copy_takes_the_range_relative_to_its_corner(grid):
    clip = grid.copy("A1:B2")
    assert isinstance(clip, Clip) and (clip.top, clip.left, clip.rows, clip.cols) == (0, 0, 2, 2)
    assert set(clip.cells) == {(0, 0, "1"), (1, 0, "2"), (0, 1, "=A1*2"), (1, 1, "=$A$1+A2")}


def test_paste_shifts_relative_references_and_keeps_absolute_ones(grid):
    grid.set_cells([("E3", "old"), ("F4", "old")])
    grid.paste("E3", grid.copy("A1:C2"))
    assert {k: grid.raw(k) for k in ("E3", "E4", "F3", "F4", "G3", "G4")} == {
        "E3": "1", "E4": "2", "F3": "=E3*2", "F4": "=$A$1+E4", "G3": "x", "G4": None}
    assert grid.sheet.get("F4") == "3"
    check_against_plain(grid)


def test_paste_clears_the_targets_of_empty_source_cells(grid):
    grid.set_cells([("D1", "keep?"), ("D2", "keep?")])
    grid.paste("C1", grid.copy("B1:B2"))  # a 2x1 clip over C1:C2
    assert grid.raw("C1") == "=B1*2" and grid.raw("C2") == "=$A$1+B2"
    grid.paste("D1", grid.copy("F1:F2"))  # an empty clip clears D1:D2
    assert grid.raw("D1") is None and grid.raw("D2") is None


def test_references_pushed_off_the_grid_become_ref_errors(grid):
    grid.paste("A1", grid.copy("B2"))
    assert grid.raw("A1") == "=$A$1+#REF!"


def test_a_clip_is_a_value_that_outlives_later_edits(grid):
    clip = grid.copy("A1:A2")
    grid.clear("A1:A2")
    grid.paste("A1", clip)
    assert grid.raw("A1") == "1" and grid.raw("A2") == "2"


def test_fill_repeats_the_source_down_and_right(grid):
    grid.fill("B1", "B1:B4")
    assert [grid.raw(f"B{r}") for r in range(1, 5)] == ["=A1*2", "=A2*2", "=A3*2", "=A4*2"]
    grid.fill("A1:A2", "A1:C2")  # 1, 2 repeated to the right
    assert [grid.raw(k) for k in ("B1", "C2")] == ["1", "2"]
    check_against_plain(grid)


def test_fill_keeps_the_source_in_place_and_fills_upwards_too(grid):
    grid.set_cells([("E5", "=E6+1")])
    grid.fill("E5", "E2:E6")
    assert [grid.raw(f"E{r}") for r in range(2, 7)] == ["=E3+1", "=E4+1", "=E5+1", "=E6+1", "=E7+1"]


def test_fill_needs_a_bounded_target(grid):
    with pytest.raises(ValueError):
        grid.fill("A1", "A:A")


def test_clear_deletes_a_range_including_ranges_open_downwards(grid):
    grid.set_cells([("A500", "far")])
    grid.clear("A:A")
    assert set(grid.raw_cells()) == {"B1", "B2", "C1"}
    grid.clear("B2")
    assert set(grid.raw_cells()) == {"B1", "C1"}
    grid.undo()
    grid.undo()
    assert set(grid.raw_cells()) == {"A1", "A2", "B1", "B2", "C1", "A500"}


def test_paste_csv_writes_raw_texts_and_empty_fields_clear(grid):
    grid.paste_csv("A1", 'a,"b, c",\n=A1&"!",3,"say ""hi"""\n')
    assert {k: grid.raw(k) for k in ("A1", "B1", "C1", "A2", "B2", "C2")} == {
        "A1": "a", "B1": "b, c", "C1": None, "A2": '=A1&"!"', "B2": "3", "C2": 'say "hi"'}
    assert grid.sheet.get("A2") == "a!" and grid.sheet.get_typed("B2") == 3
    assert grid.to_csv("A1:C2") == 'a,"b, c",\na!,3,"say ""hi"""\n'


def test_csv_round_trips_displayed_values(grid):
    text = grid.to_csv("A1:C2")
    other = Grid()
    other.paste_csv("A1", text)
    assert other.to_csv("A1:C2") == text


@pytest.mark.parametrize("call", [
    lambda g: g.paste("A1", "not a clip"),
    lambda g: g.paste_csv("A1", b"1,2"),
    lambda g: g.copy("A1:"),
    lambda g: g.clear("1:3"),
    lambda g: g.paste("MWLQKWU4294967295", g.copy("A1:B2")),
])
def test_bad_clipboard_arguments_change_nothing(grid, call):
    before = content(grid)
    with pytest.raises((TypeError, ValueError)):
        call(grid)
    assert content(grid) == before


def test_each_clipboard_move_is_one_undo_step(grid):
    before = content(grid)
    grid.paste("D1", grid.copy("A1:B2"))
    grid.fill("D1:E2", "D1:E6")
    grid.paste_csv("A10", "1,2\n3,4")
    grid.clear("A1:E6")
    for _ in range(4):
        assert grid.undo()
    assert content(grid) == before
    check_against_plain(grid)
