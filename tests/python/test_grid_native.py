"""The native helper against the module it stands in for. A structural edit
of a whole store must give every formula exactly the text the module's own
rewriting function gives it, whether the formula is rewritten on its own or
through the class it shares with other formulas (filled-down formulas that
differ only in their digits), and move every cell as the edit says. The
store encoding must give back any store, and never read past bad data."""

import os
import random
import struct

import pytest
from hypothesis import HealthCheck, example, given, settings, strategies as st

import quilm
from quilm_grid import _native

MAX = 4294967294
SOAK = bool(os.environ.get("QUILM_SOAK"))


def module_rewrite(kind, a, b, c, text):
    if not text.startswith("="):
        return text
    if kind == 0:
        return quilm.adjust_refs_for_insertion(text, None, [a] * b)
    if kind == 1:
        return quilm.adjust_refs_for_deletion(text, None, range(a, a + b))
    if kind == 2:
        return quilm.adjust_refs_for_insertion(text, [a] * b, None)
    if kind == 3:
        return quilm.adjust_refs_for_deletion(text, range(a, a + b), None)
    if kind == 4:
        return quilm.adjust_refs_for_row_block_move_data_following(text, a, b, c)
    return quilm.adjust_refs_for_column_block_move_data_following(text, a, b, c)


def moved(kind, a, b, c, index):
    if kind in (0, 2):
        return index + b if index >= a else index
    if kind in (1, 3):
        return None if a <= index < a + b else index - b if index >= a + b else index
    length = b - a + 1
    if a <= index <= b:
        return index - a + c
    if c < a and c <= index < a:
        return index + length
    if c > a and b < index <= c + (b - a):
        return index - length
    return index


def expected_store(cells, kind, a, b, c):
    out = {}
    for key, value in cells.items():
        try:
            coords = quilm.parse_cell_id(key)
        except ValueError:
            coords = None
        if coords is None or key != quilm.cell_id(coords["row"], coords["col"]):
            out[key] = module_rewrite(kind, a, b, c, value)
            continue
        row, col = coords["row"], coords["col"]
        if kind in (0, 1, 4):
            row = moved(kind, a, b, c, row)
        else:
            col = moved(kind, a, b, c, col)
        if row is not None and col is not None:
            out[quilm.cell_id(row, col)] = module_rewrite(kind, a, b, c, value)
    return out


# Formula templates: "{}" stands for a number that varies between the cells
# of one column (the row of the cell, shifted).
TEMPLATES = [
    "=SUM(A{0}:A{1})+MAX(A{0}:A{1})", "=$A${0}*B{1}", "=A{0}:B{1}", "=SUM({0}:{1})", "=C{0}#", "=b{0}+B0{1}",
    "=SUM(B{1}:A{0})", "=A{0} : C{1}", '="A{0}"&A{1}', "=A{0}*1.{1}", "=ROUND(A{0}, {1})", "=X{0}+#REF!",
    "=SUM(A:C)+A{0}", "=A{0}&\"", "=LOG10(A{0})", "=SEQUENCE({0})", "=A{0}+A{0}+A{1}", "={0}.0:{1}",
    "=$A{0}+A${1}+$A:$B+{0}:${1}", "=SUM(A{0}:A{1},A{1}:A{0})", "=A0+A{0}", "=A{0}+A99999999999",
]


@st.composite
def stores(draw):
    """A store of columns of filled-down formulas and a few odd cells."""
    cells = {}
    for col, template in enumerate(draw(st.lists(st.sampled_from(TEMPLATES), min_size=1, max_size=4))):
        start, span, gap = draw(st.integers(1, 30)), draw(st.integers(0, 9)), draw(st.integers(0, 3))
        for row in range(draw(st.integers(1, 25))):
            first = start + row
            cells[quilm.cell_id(row, col)] = template.format(first, first + span + gap * row % 2)
    cells.update(draw(st.dictionaries(st.sampled_from(["A1", "Z30", "b2", "total", "A01", "AB7"]),
                                      st.sampled_from(["1", "x", "=A1+1", "=SUM(A1:B2)"]), max_size=3)))
    return cells


edits = st.one_of(
    st.tuples(st.sampled_from([0, 1, 2, 3]), st.integers(0, 40), st.integers(1, 12), st.just(0)),
    st.builds(lambda kind, a, length, c: (kind, a, a + length, c), st.sampled_from([4, 5]), st.integers(0, 30),
              st.integers(0, 6), st.integers(0, 30)),
)


@settings(max_examples=3000 if SOAK else 300, deadline=None, suppress_health_check=[HealthCheck.too_slow])
@given(cells=stores(), edit=edits)
# A range ending on the moved block's last row keeps its text, one ending a row above it does not.
@example(cells={f"A{r}": f"=SUM(B{r + 6}:A{r})" for r in range(1, 6)}, edit=(4, 6, 10, 5))
def test_a_structural_pass_rewrites_every_formula_as_the_module_does(cells, edit):
    kind, a, b, c = edit
    if kind >= 4 and a == c:
        return
    store, pairs, typed, in_place = _native.restructure(cells, kind, a, b, c, -1)
    assert not in_place and typed == 0
    assert store == expected_store(cells, kind, a, b, c)
    assert pairs == list(store.items())


@settings(max_examples=100, deadline=None, suppress_health_check=[HealthCheck.too_slow])
@given(cells=stores(), edit=edits)
def test_changes_in_place_reach_the_same_sheet(cells, edit):
    kind, a, b, c = edit
    if kind >= 4 and a == c:
        return
    fresh = _native.restructure(cells, kind, a, b, c, -1)[0]
    ordered, changes, typed, in_place = _native.restructure(cells, kind, a, b, c, 10**9)
    assert in_place and ordered == fresh
    old_keys = [k for k in cells if k in ordered]
    assert list(ordered)[:len(old_keys)] == old_keys  # kept cells keep their place
    sheet = quilm.Sheet()
    for step in (list(cells.items()), changes):
        try:
            sheet.set_cells(step)
        except ValueError:
            pass
    other = quilm.Sheet()
    try:
        other.set_cells(list(ordered.items()))
    except ValueError:
        return  # a cycle: nothing to compare
    sheet.set_cells([])  # once more, as after any cycle the sheet's past may have reported
    assert sheet.get_all() == other.get_all()


def test_the_in_place_limit_falls_back_to_a_new_store():
    cells = {f"A{i}": str(i) for i in range(1, 11)}  # moving down one: A1 goes, A2..A10 change, A11 comes
    assert _native.restructure(cells, 0, 0, 1, 0, 10)[3] is False
    assert _native.restructure(cells, 0, 0, 1, 0, 11)[3] is True


@pytest.mark.parametrize("kind, limit, in_place", [
    (2, 19, False),  # a column inserted before A: ten places empty and ten fill, before any value is read
    (2, 20, True),
    (0, 10, False),  # a row inserted: two places change, then nine values
    (0, 11, True),
])
def test_the_in_place_limit_counts_places_and_values(kind, limit, in_place):
    cells = {f"A{i}": str(i) for i in range(1, 11)}
    assert _native.restructure(cells, kind, 0, 1, 0, limit)[3] is in_place


def test_a_column_of_formulas_turned_into_one_text_shares_it():
    # Deleting column A turns every "=SUM(A..)" into one text; a formula the
    # class cannot serve, and unchanged ones, come between the runs of it.
    cells = {}
    for row in range(1, 41):
        cells[f"B{row}"] = f"=SUM(A{row}:A{row + 9})+MAX(A{row}:A{row + 9})"
        if row in (10, 25):
            cells[f"C{row}"] = f"=A{row}+A{row}0+D{row}"
        if row in (11, 30):
            cells[f"D{row}"] = "=1+2"
    store, pairs, _, _ = _native.restructure(cells, 3, 0, 1, 0, -1)
    assert store == expected_store(cells, 3, 0, 1, 0) and pairs == list(store.items())
    refs = [v for k, v in store.items() if k.startswith("A")]
    assert refs[0] == "=SUM(#REF!)+MAX(#REF!)" and all(v is refs[0] for v in refs[:10])


def test_a_row_inserted_above_filled_down_formulas_leaves_their_places_unchanged():
    cells = {f"B{i}": f"=SUM(A{i}:A{i + 9})" for i in range(1, 30)}
    ordered, changes, _, in_place = _native.restructure(cells, 0, 0, 1, 0, 10)
    assert in_place and changes == [("B1", ""), ("B30", "=SUM(A30:A39)")]
    assert all(ordered[k] is cells[k] for k in cells if k != "B1")  # the old texts serve


def test_typed_entries_and_surrogates_pass_through():
    # (A formula the lexer refuses, such as one with an emoji outside a string, stays as it is.)
    cells = {"A1": {"kind": "number", "value": 1.0}, "A2": "=A1&\"\ud800\"", "A3": "=A1 \U0001f600"}
    store, pairs, typed, _ = _native.restructure(cells, 0, 0, 1, 0, -1)
    assert typed == 1 and store == {"A2": cells["A1"], "A3": '=A2&"\ud800"', "A4": "=A1 \U0001f600"}


@pytest.mark.parametrize("args", [(0, 0, 0, 0), (0, 0, 1048577, 0), (1, MAX, 2, 0), (4, 3, 2, 0), (5, 0, 0, MAX + 1),
                                  (6, 0, 1, 0)])
def test_invalid_edits_are_refused(args):
    with pytest.raises(ValueError):
        _native.restructure({"A1": "1"}, *args, -1)


def test_scans_of_the_store():
    cells = {"B2": "x", "b3": "y", "A1": "z", "C9": "w", "AA1": "v"}
    assert _native.ids_in_rect(cells, 0, 0, 1, 1) == ["B2", "A1"]
    assert _native.extent(cells) == (9, 27)
    assert _native.positions(["A", "B", "C", "B"], {"B", "Z"}) == [1, 3]
    assert _native.typed_count({"A1": "1", "A2": {"kind": "boolean", "value": True}}) == 1


def test_the_cell_encoding_gives_back_any_store():
    cells = {"A1": "plain", "é": "ünï \U0001f600 \ud800", "": "", "B2": {"kind": "string", "value": "=x"},
             "B3": {"kind": "number", "value": -1.5e300}, "B4": {"kind": "boolean", "value": False},
             "B5": {"kind": "custom", "type_tag": "t\x00", "data": "d" * 70000}, "A2": "plain"}
    for per_chunk in (1, 3, 100):
        chunks = _native.encode_cells(cells, per_chunk)
        assert [n for n, _ in chunks] == ([1] * 8 if per_chunk == 1 else [3, 3, 2] if per_chunk == 3 else [8])
        store, pairs, typed = _native.decode_cells([data for _, data in chunks])
        assert store == cells and list(store) == list(cells) and pairs == list(cells.items()) and typed == 4
        assert store["A1"] is store["A2"]  # a repeated short text is one str


def test_decoding_bad_data_raises_and_never_reads_past_it():
    good = _native.encode_cells({"A1": "=B1*2", "B1": {"kind": "number", "value": 2.0}}, 10)[0][1]
    rng = random.Random(7)
    for _ in range(3000):
        data = bytearray(good)
        for _ in range(rng.randint(1, 4)):
            data[rng.randrange(len(data))] = rng.randrange(256)
        data = bytes(data[: rng.randint(0, len(data))])
        try:
            _native.decode_cells([data])
        except ValueError:
            pass
    with pytest.raises(ValueError, match="twice"):
        _native.decode_cells([good, good])


def test_without_the_store_the_changes_are_the_same_and_repeated_ids_are_still_refused():
    cells = {"A1": "1", "B1": "=A1*2", "total": "=B1", "é": "x", "A01": "y", "C7": {"kind": "boolean", "value": True}}
    for kind, limit in ((0, -1), (2, -1), (3, -1), (0, 100), (3, 100)):
        store, *rest = _native.restructure(cells, kind, 0, 1, 0, limit)
        assert _native.restructure(cells, kind, 0, 1, 0, limit, False) == (len(store), *rest)
    chunks = [data for _, data in _native.encode_cells(cells, 2)]
    assert _native.decode_cells(chunks, False) == (None, list(cells.items()), 1)
    far = _native.encode_cells({"ZZ9000000": "far"}, 1)[0][1]  # places too spread for a bit each
    for twice, extra in (("A1", []), ("total", []), ("é", []), ("A1", [far]), ("ZZ9000000", [far])):
        doubled = [*chunks, *extra, _native.encode_cells({twice: "again"}, 1)[0][1]]
        for make_store in (True, False):
            with pytest.raises(ValueError, match=f"holds {twice} twice"):
                _native.decode_cells(doubled, make_store)


@pytest.mark.parametrize("edit", [(0, 1, 2, 0), (1, 0, 1, 0), (2, 1, 1, 0), (3, 0, 2, 0), (4, 0, 1, 5), (5, 2, 3, 0)])
def test_a_store_spread_far_apart_moves_as_a_dense_one(edit):
    # Far-flung cells make the tables hash their places instead of laying
    # the spanned rectangle out as an array.
    cells = {"A1": "=ZZZ1000000+B2", "ZZZ1000000": "=A1*2", "B2": "1", "C3": "=B2+C4", "C4": "=SUM(A1:C3)",
             "XFD5": "x"}
    store, pairs, _, _ = _native.restructure(cells, *edit, -1)
    assert store == expected_store(cells, *edit) and pairs == list(store.items())
    ordered, changes, _, in_place = _native.restructure(cells, *edit, 10**9)
    assert in_place and ordered == store


def test_stores_made_from_pairs_or_from_changes():
    pairs = [("B2", "x"), ("A1", {"kind": "number", "value": 1.0}), ("total", "=A1")]
    store = _native.store_from_pairs(pairs)
    assert list(store.items()) == pairs
    changed = _native.store_with_changes(store, [("A1", ""), ("total", "=B2"), ("C3", "new")])
    assert list(changed.items()) == [("B2", "x"), ("total", "=B2"), ("C3", "new")]
    assert list(store.items()) == pairs  # the base is left as it was
    with pytest.raises(KeyError):
        _native.store_with_changes(store, [("Z9", "")])


def test_an_empty_text_is_never_written_in_place():
    # Only a file made elsewhere can hold one; in a sheet's changes "" deletes.
    cells = {"A1": "", "A2": "x", "A3": "y", "A4": "z"}
    store, _, _, in_place = _native.restructure(cells, 0, 0, 1, 0, 10**9)
    assert not in_place and store == {"A2": "", "A3": "x", "A4": "y", "A5": "z"}


# --- the cell encoding of grid files -----------------------------------------

def varint(n):
    out = bytearray()
    while n >= 0x80:
        out.append(n & 0x7F | 0x80)
        n >>= 7
    out.append(n)
    return bytes(out)


def record(form, kind, *parts):
    """A hand-made record: the header byte, then its parts (bytes as they
    are, str as a text with its length, int as a varint)."""
    out = bytearray([form | kind << 3])
    for part in parts:
        if isinstance(part, str):
            data = part.encode("utf-8", "surrogatepass")
            out += varint(len(data)) + data
        elif isinstance(part, int):
            out += varint(part)
        else:
            out += part
    return bytes(out)


def chunk(*records):
    return varint(len(records)) + b"".join(records)


ID_TEXT, NEXT_COLUMN, NEXT_ROW, NEXT_LINE, PLACE = range(5)
RAW, FILLED, STRING, NUMBER, FALSE, TRUE, CUSTOM = range(7)
MAX_INDEX = 4294967294


def round_trip(cells, per_chunk):
    """Asserts that the cells come back exactly, both ways of decoding."""
    chunks = [data for _, data in _native.encode_cells(cells, per_chunk)]
    typed = sum(not isinstance(v, str) for v in cells.values())
    store, pairs, count = _native.decode_cells(chunks)
    assert list(store.items()) == list(cells.items()) and pairs == list(cells.items()) and count == typed
    assert _native.decode_cells(chunks, False) == (None, list(cells.items()), typed)
    return chunks


def filled_down(template, rows, col=0, shift=0):
    """A column of a template filled down: {0} the row number, {1} ten below."""
    return {quilm.cell_id(r, col): template.format(r + 1 + shift, r + 10 + shift) for r in rows}


def test_hand_made_records_decode_as_described():
    # "=B1" at A1 and filled down to A2, B1 next to it, a far cell by place,
    # the row after A2 by where its row started, then every typed kind.
    data = chunk(record(PLACE, RAW, 0, 0, "=B1"), record(NEXT_ROW, FILLED, b"\x01"),
                 record(NEXT_COLUMN, RAW, "x"), record(PLACE, RAW, 30, 99, "far"), record(NEXT_LINE, RAW, "y"),
                 record(ID_TEXT, STRING, "name", "s"), record(ID_TEXT, NUMBER, "n", struct.pack("<d", 2.5)),
                 record(ID_TEXT, FALSE, "f"), record(ID_TEXT, TRUE, "t"), record(ID_TEXT, CUSTOM, "c", "tag", "data"))
    assert _native.decode_cells([data])[1] == [
        ("A1", "=B1"), ("A2", "=B2"), ("B2", "x"), ("AE100", "far"), ("AE101", "y"),
        ("name", {"kind": "string", "value": "s"}), ("n", {"kind": "number", "value": 2.5}),
        ("f", {"kind": "boolean", "value": False}), ("t", {"kind": "boolean", "value": True}),
        ("c", {"kind": "custom", "type_tag": "tag", "data": "data"})]


def test_ids_by_place_and_formulas_filled_down_take_a_byte_or_two():
    cells = {}
    for r in range(1, 1001):  # the windows sheet: a number, then a formula over the ten below
        cells[f"A{r}"] = str(r * 7919 % 1000)
        cells[f"B{r}"] = f"=SUM(A{r}:A{r + 9})+MAX(A{r}:A{r + 9})"
    (data,) = round_trip(cells, 5000)
    assert len(data) < 1000 * (5 + 2) + 60  # header, length and digits; header and mask
    many = filled_down("=" + "+".join(f"C{{0}}*{k}+D{{1}}" for k in range(40)), range(300))  # 120 runs
    (data,) = round_trip(many, 5000)
    assert len(data) < 300 * (1 + 20) + 600


@pytest.mark.parametrize("cells", [
    {"A1": "=A1*2", "A2": "=A2*3"},  # a literal that changes
    {"A1": "=B01", "A2": "=B02", "A3": "=B03"},  # leading zeros never move
    {"A1": "=B0", "A2": "=B1", "A3": "=B2"},  # a zero moves
    {"A1": "=B9", "A2": "=B10", "A3": "=B100", "A4": "=B11"},  # runs that change length
    {"A1": "=B999999999998", "A2": "=B999999999999", "A3": "=B1000000000000", "A4": "=B1000000000001"},
    {"A1": "=B18446744073709551615", "A2": "=B18446744073709551616", "A3": "=B99999999999999999999999"},
    {"A5": "=B5", "A2": "=B2", "A9": "=B9", "A1": "=B0", "A3": "=B3"},  # rows out of order, moved down and up
    {"A10": "=B10", "A11": "=B11", "A1": "=B01", "A2": "=B02"},  # moved up onto a leading zero, same length
    {"A1": "=X1", "B1": "=Y1", "A2": "=X2", "B2": "=Y2", "C1": "=X1", "C2": "=X2"},  # columns interleaved
    {"A1": "=B1", "a2": "=B2", "A3": "=B3", "A03": "=B3", "$A$4": "=B4", "A5": "B5", "A6": "=B6"},
    {"A1": "=B1", "A2": {"kind": "string", "value": "=B2"}, "A3": "=B3", "A4": "", "A5": "=B5"},
    {"A1": "=Bé1", "A2": "=Bé2", "A3": "=B\ud8003", "A4": "=B\ud8004", "é1": "=B1", "é2": "=B2"},
    {"A1": "=1+2", "A2": "=1+2", "A3": "=2+3", "A4": "=", "A5": "="},  # no run or all of them moved
    {"MWLQKWU4294967295": "=A4294967295", "MWLQKWT4294967295": "=A1", "MWLQKWU4294967294": "=A4294967294"},
    {f"A{r}": "=" + "+".join(f"B{r + k}" for k in range(70)) for r in range(1, 5)},  # masks over 64 runs
    {f"A{r}": f'=B{r}&"{"x" * n}"' for r, n in ((1, 1000), (2, 1000), (3, 1100), (4, 1100), (5, 1000))},  # long
])
def test_formulas_that_look_filled_down_come_back_exactly(cells):
    for per_chunk in (1, 2, 100):
        round_trip(cells, per_chunk)


def text_ids():
    return st.one_of(st.text(max_size=6), st.sampled_from(["a1", "$A$1", "A01", "A0", "é1", "AA", "1", "", " A1"]))


def entries(row):
    """Raw texts of many shapes, formulas with the row's digits, and typed entries."""
    numbers = st.integers(0, 10**14).map(str) | st.sampled_from(["0", "00", "007", "1" * 25])
    formula = st.builds(lambda t, k, n: t.format(row + k, n), st.sampled_from(TEMPLATES + ["=B{0}*{1}", "={1}"]),
                        st.integers(-2, 2), numbers)
    return st.one_of(
        formula, formula, st.text(max_size=8), numbers, st.builds(lambda n: f"=A{n}+A{row}", numbers),
        st.builds(lambda v: {"kind": "string", "value": v}, st.text(max_size=5)),
        st.builds(lambda v: {"kind": "number", "value": v}, st.floats(allow_nan=False)),
        st.builds(lambda v: {"kind": "boolean", "value": v}, st.booleans()),
        st.builds(lambda t, d: {"kind": "custom", "type_tag": t, "data": d}, st.text(max_size=3), st.text(max_size=3)),
    )


@st.composite
def encodable_stores(draw):
    """Canonical ids over a few columns in row, column or any order (with rows
    far apart at times), other ids among them, entries of every kind."""
    cols = draw(st.integers(1, 4))
    rows = draw(st.lists(st.integers(0, 40) | st.integers(0, MAX_INDEX), min_size=1, max_size=30, unique=True))
    places = [(r, c) for r in rows for c in range(cols) if draw(st.integers(0, 5))]
    order = draw(st.sampled_from(["rows", "columns", "any"]))
    if order == "columns":
        places.sort(key=lambda p: (p[1], p[0]))
    elif order == "any":
        places = draw(st.permutations(places))
    ids = [quilm.cell_id(r, c) for r, c in places]
    for _ in range(draw(st.integers(0, 4))):
        ids.insert(draw(st.integers(0, len(ids))), draw(text_ids()))
    cells = {}
    for cell in ids:
        try:
            row = quilm.parse_cell_id(cell)["row"] + 1
        except ValueError:
            row = 0
        cells[cell] = draw(entries(row))
    return cells


@settings(max_examples=3000 if SOAK else 300, deadline=None, suppress_health_check=[HealthCheck.too_slow])
@given(cells=st.one_of(encodable_stores(), stores()), per_chunk=st.integers(1, 40))
def test_any_store_comes_back_exactly_through_the_encoding(cells, per_chunk):
    round_trip(cells, per_chunk)


def good_pair():
    return chunk(record(PLACE, RAW, 0, 0, "=B1"), record(NEXT_ROW, FILLED, b"\x01"))


@pytest.mark.parametrize("data", [
    chunk(record(PLACE, RAW, 0, 0, "=B1"), record(NEXT_ROW, FILLED, b"\x02")),  # a mask bit beyond the runs
    chunk(record(PLACE, RAW, 0, 0, "=B1+C1"), record(NEXT_ROW, FILLED, b"\x07")),
    chunk(record(PLACE, RAW, 0, 0, "=B01"), record(NEXT_ROW, FILLED, b"\x01")),  # a run that never moves
    chunk(record(PLACE, RAW, 0, 0, "=B1234567890123"), record(NEXT_ROW, FILLED, b"\x01")),
    chunk(record(PLACE, RAW, 0, 2, "=B1"), record(PLACE, FILLED, 0, 0, b"\x01")),  # moved below zero
    chunk(record(PLACE, FILLED, 0, 0, b"\x00")),  # filled down with no formula above
    chunk(record(PLACE, RAW, 0, 0, '=B1&"' + "x" * 1100 + '"'), record(NEXT_ROW, FILLED, b"\x01")),  # ... too long
    chunk(record(PLACE, RAW, 0, 0, "=B1"), record(PLACE, FILLED, 1, 1, b"\x01")),  # ... in its column
    chunk(record(PLACE, RAW, 0, 0, "B1"), record(NEXT_ROW, FILLED, b"")),  # ... that is a formula
    chunk(record(PLACE, RAW, 0, 0, "=B1"), record(ID_TEXT, FILLED, "A2", b"\x01")),  # an id not by place
    chunk(record(PLACE, RAW, 0, 0, "=B1"), record(NEXT_ROW, FILLED)),  # the mask cut off
    good_pair()[:-1], good_pair()[:5], b"\x05\x00", b"",  # truncated
    chunk(record(5, RAW, "x")), chunk(record(PLACE, 7, 0, 0)), bytes([2, 0xFF]),  # bad headers
    chunk(record(NEXT_COLUMN, RAW, "x")), chunk(record(NEXT_LINE, RAW, "x")),  # no id before
    chunk(record(PLACE, RAW, MAX_INDEX + 1, 0, "x")), chunk(record(PLACE, RAW, 0, MAX_INDEX + 1, "x")),
    chunk(record(PLACE, RAW, MAX_INDEX, 0, "x"), record(NEXT_COLUMN, RAW, "y")),
    chunk(record(PLACE, RAW, 0, MAX_INDEX, "x"), record(NEXT_ROW, RAW, "y")),
    chunk(record(PLACE, RAW, 2**35, 0, "x")), chunk(record(PLACE, RAW, 0, 0, b"\x80\x80\x80\x80\x80\x01")),
    varint(3) + record(PLACE, RAW, 0, 0, "x"), chunk(record(PLACE, RAW, 0, 0, "x")) + b"junk",  # counts
    varint(2**34) + b"x", chunk(record(PLACE, RAW, 0, 0, b"\x02\xff\xfe")),  # not UTF-8
    chunk(record(ID_TEXT, TRUE, "x"), record(ID_TEXT, NUMBER, "y", b"\x00" * 7)),
])
def test_corrupt_chunks_are_refused(data):
    for make_store in (True, False):
        with pytest.raises(ValueError):
            _native.decode_cells([good_pair(), data], make_store)


def test_an_id_twice_is_refused_however_it_is_written():
    by_text = chunk(record(ID_TEXT, RAW, "A2", "x"))
    for chunks in ([good_pair(), by_text], [by_text, good_pair()], [chunk(record(PLACE, RAW, 0, 1, "x")), by_text],
                   [good_pair(), chunk(record(PLACE, RAW, 0, 1, "x"))]):
        for make_store in (True, False):
            with pytest.raises(ValueError, match="holds A2 twice"):
                _native.decode_cells(chunks, make_store)
    far = quilm.cell_id(1, 5000)  # a column beyond those whose runs are looked up directly
    down = chunk(record(PLACE, RAW, 5000, 0, "x"), record(NEXT_ROW, RAW, "y"), record(NEXT_ROW, RAW, "z"))
    for chunks in ([down, chunk(record(ID_TEXT, RAW, far, "again"))], [chunk(record(PLACE, RAW, 5000, 1, "x")), down]):
        for make_store in (True, False):
            with pytest.raises(ValueError, match=f"holds {far} twice"):
                _native.decode_cells(chunks, make_store)
    with pytest.raises(ValueError, match="version"):
        _native.decode_cells([good_pair()], True, 3)
