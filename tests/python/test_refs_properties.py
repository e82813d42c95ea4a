"""Properties of the reference tooling over generated formulas: token spans
tile the text, extraction cuts its texts from the formula, insert-then-delete
and a block move followed by its inverse put references back, a shift and its
reverse restore references that stay on the grid, and no function raises for
any text. Positions are compared rather than texts, since rewriting may drop
"$" markers, change case or drop leading zeros."""

import string

from hypothesis import given, settings, strategies as st

import quilm

settings.register_profile("refs", max_examples=300, deadline=None)
settings.load_profile("refs")

marker = st.sampled_from(["", "", "$"])
column = st.builds(
    lambda m, i, lower: m + (quilm.index_to_col(i).lower() if lower else quilm.index_to_col(i)),
    marker, st.integers(0, 39), st.booleans(),
)
row = st.builds(lambda m, r, zero: m + ("0" if zero else "") + str(r), marker, st.integers(1, 40),
                st.integers(0, 9).map(lambda n: n == 0))
cell = st.builds(str.__add__, column, row)
colon = st.sampled_from([":", ":", " : "])
text_literal = st.text(alphabet=string.ascii_letters + string.digits + " é😀$:#", max_size=6)

piece = st.one_of(
    cell,
    st.builds(lambda a, c, b: a + c + b, cell, colon, cell),
    st.builds(lambda a, b: a + ":" + b, column, column),
    st.builds(lambda a, b: a + ":" + b, row, row),
    st.builds(lambda c: c + "#", cell),
    st.sampled_from(["rate", "my_name", "TRUE", "3.5", "12"]),
    st.builds(lambda t, q: q + t.replace(q, "") + q, text_literal, st.sampled_from(["\"", "'"])),
    st.builds(lambda f, a, b: f"{f}({a}, {b})", st.sampled_from(["SUM", "IF", "MAX"]), cell,
              st.builds(lambda a, b: a + ":" + b, cell, cell)),
)
operator = st.sampled_from(["+", "-", "*", "&", ",", " + ", "<>", "^", "/"])
formula = st.builds(
    lambda first, rest: "=" + first + "".join(op + p for op, p in rest),
    piece, st.lists(st.tuples(operator, piece), max_size=5),
)
any_text = st.one_of(
    st.text(),
    st.builds(str.__add__, st.just("="), st.text()),
    st.builds(lambda parts: "=" + "".join(parts),
              st.lists(st.sampled_from(list("$:#A1b\"' é_.(),\ud800") + ["\U0001F600"]), max_size=20)),
)


def places(f):
    """What each reference of f points at, independent of how it is written."""
    out = []
    for r in quilm.extract_refs(f):
        kind, text = r["kind"], r["text"]
        if kind in ("cell", "spill"):
            out.append((kind, tuple(quilm.parse_cell_id(text.rstrip("#")).values())))
        elif kind in ("range", "whole_column"):
            p = quilm.parse_range(text)
            out.append((kind, p["start"]["row"], p["start"]["col"], p["end_col"], p["end_row"]))
        elif kind == "whole_row":
            out.append((kind, tuple(sorted(int(n) for n in text.replace("$", "").split(":")))))
        else:
            out.append((kind, text))
    return out


@given(st.one_of(formula, any_text))
def test_token_spans_tile_the_text_after_the_equals_sign(f):
    spans = quilm.formula_tokens(f)
    if not f.startswith("="):
        assert spans == []
        return
    at = 1
    for s in spans:
        assert s["start"] == at < s["end"]
        at = s["end"]
    assert at == len(f)


@given(formula)
def test_extracted_texts_are_cut_from_the_formula(f):
    end = 0
    for r in quilm.extract_refs(f):
        assert end <= r["start"] < r["end"] <= len(f)
        end = r["end"]
        if r["kind"] != "name":
            assert f[r["start"]:r["end"]] == r["text"]


@given(formula, st.integers(0, 41), st.booleans())
def test_insert_then_delete_the_same_index_restores_positions(f, index, rows):
    lists = (None, [index]) if rows else ([index], None)
    inserted = quilm.adjust_refs_for_insertion(f, *lists)
    restored = quilm.adjust_refs_for_deletion(inserted, *lists)
    assert places(restored) == places(f)


MOVES = [
    quilm.adjust_refs_for_row_block_move,
    quilm.adjust_refs_for_row_block_move_data_following,
    quilm.adjust_refs_for_column_block_move,
    quilm.adjust_refs_for_column_block_move_data_following,
]


@given(formula, st.integers(0, 30), st.integers(0, 5), st.integers(0, 35), st.sampled_from(MOVES))
def test_a_block_move_and_its_inverse_restore_every_cell(f, start, length, final_start, move):
    end = start + length
    moved = move(f, start, end, final_start)
    back = move(moved, final_start, final_start + length, start)
    assert moved.count("#REF!") == f.count("#REF!")  # a move loses nothing
    before, after = places(f), places(back)
    assert len(before) == len(after)
    for a, b in zip(before, after):
        if a[0] == "cell":
            assert a == b


@given(formula, st.integers(-6, 6), st.integers(-6, 6))
def test_a_shift_and_its_reverse_restore_references_on_the_grid(f, d_row, d_col):
    there = quilm.shift_formula_refs(f, d_row, d_col, 50, 50)
    if "#REF!" in there:
        return
    back = quilm.shift_formula_refs(there, -d_row, -d_col, 50, 50)
    assert places(back) == places(f)


@given(any_text, st.lists(st.integers(0, 2**32 - 1), max_size=4), st.integers(-(2**31), 2**31 - 1),
       st.integers(0, 2**32 - 1))
def test_no_function_raises_for_any_text(text, indices, delta, index):
    quilm.extract_refs(text)
    quilm.formula_tokens(text)
    quilm.adjust_refs_for_insertion(text, indices, indices)
    quilm.adjust_refs_for_deletion(text, indices, indices)
    quilm.rewrite_refs_for_deletion(text, indices, indices)
    quilm.shift_formula_refs(text, delta, -delta if delta > -(2**31) else 0, index, index)
    for move in MOVES:
        move(text, index, index, 0)
        move(text, 0, index, index // 2)
    quilm.is_unbounded_range(text)
    for parse in (quilm.parse_range, quilm.parse_cell_id, quilm.col_to_index):
        try:
            parse(text)
        except ValueError:
            pass
