"""Grid files and bytes: everything round-trips in order, the registrations
a file needs are checked before any cell is written, files that are not
grids are refused and never overwritten, damaged data is reported, and a
save killed part-way leaves the previous content."""

import os
import signal
import sqlite3
import stat
import struct
import subprocess
import sys

import pytest

from grid_support import check_against_plain, content, readers
from quilm_grid import Grid, NotAGridFile

CHILD_ENV = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))


class Money:
    type_tag = "money"

    def parse_literal(self, raw):
        return {"data": raw[1:]} if raw.startswith("$") else None


def double(args):
    return args[0] * 2


def full_setup(sheet):
    sheet.register_datetime()
    sheet.register_url()
    sheet.register_type(Money())
    sheet.register_function("DOUBLE", double)


def rich_grid(setup=None):
    grid = Grid(setup)
    grid.set_cells([("B2", "=A1*2"), ("A1", "21"), ("C1", '="q\'uote ""x"" \'); DROP TABLE names; --"'),
                    ("D1", "é ünïcödé \U0001f600"), ("lower", "=A1"), ("A3", "=SEQUENCE(2)")])
    grid.set_cells_typed([("E1", {"kind": "string", "value": "=not a formula"}),
                          ("E2", {"kind": "number", "value": -0.5}), ("E3", {"kind": "boolean", "value": False}),
                          ("E4", {"kind": "custom", "type_tag": "t", "data": "d"})])
    grid.set_name("rate", "=A1")
    grid.set_name("text_name", "it's \"quoted\" '); DROP TABLE cell_chunks; --")
    grid.set_name("gone", "=A9")
    grid.pin_value("G1", [["p", "q"], ["r", "s"]])
    grid.delete_rows(8)  # GONE's cell goes: its definition is kept with #REF!
    return grid


def test_save_and_open_give_back_the_same_grid(tmp_path):
    grid = rich_grid()
    path = tmp_path / "a.grid"
    grid.save(path)
    opened = Grid.open(path)
    assert content(opened) == content(grid)
    assert opened.names()["GONE"] == "=#REF!" and "GONE" not in opened.sheet.names()
    assert readers(opened.sheet) == readers(grid.sheet)
    assert not opened.can_undo() and opened.version == 0
    check_against_plain(opened)


def test_bytes_give_back_the_same_grid():
    grid = rich_grid()
    data = grid.to_bytes()
    assert isinstance(data, bytes) and data.startswith(b"SQLite format 3\x00")
    assert content(Grid.from_bytes(data)) == content(grid)
    assert content(Grid.from_bytes(bytearray(data))) == content(grid)


def test_a_large_grid_saved_over_a_small_one_and_back_gives_back_the_same_grid(tmp_path):
    # Over a megabyte of cells: the file takes larger pages, and a small
    # grid saved over it again takes the usual ones.
    path = tmp_path / "a.grid"
    small = rich_grid()
    small.save(path)
    large = rich_grid()
    large.set_cells([(f"H{i}", f"{'x' * 40}{i}" if i % 2 else f"=LEN(H{i - 1})") for i in range(1, 30001)])
    for grid in (large, small):
        grid.save(path)
        opened = Grid.open(path)
        assert content(opened) == content(grid) and readers(opened.sheet) == readers(grid.sheet)
    assert content(Grid.from_bytes(large.to_bytes())) == content(large)


def test_saving_again_replaces_the_content(tmp_path):
    path = tmp_path / "a.grid"
    grid = rich_grid()
    grid.save(path)
    grid.clear("A1:Z9")
    grid.save(str(path))
    assert content(Grid.open(path)) == content(grid)
    assert os.listdir(tmp_path) == ["a.grid"]


def test_a_save_keeps_the_files_permissions_and_follows_a_link(tmp_path):
    path = tmp_path / "a.grid"
    rich_grid().save(path)
    os.chmod(path, 0o600)
    link = tmp_path / "link.grid"
    link.symlink_to(path)
    Grid().save(link)
    assert link.is_symlink() and stat.S_IMODE(os.stat(path).st_mode) == 0o600
    assert content(Grid.open(path)) == ([], [], [])


def test_registrations_are_recorded_and_checked_before_any_cell_is_written(tmp_path):
    grid = Grid(full_setup)
    grid.set_cells([("A1", "$5"), ("A2", "=DOUBLE(3)"), ("A3", '=URL_HOST("https://x.org/")'),
                    ("A4", "2026-03-06"), ("A5", "=YEAR(A4)")])
    path = tmp_path / "r.grid"
    grid.save(path)
    with pytest.raises(ValueError) as missing:
        Grid.open(path)
    message = str(missing.value)
    for needed in ("the datetime extension", "the url extension", "custom type 'money' (Money)",
                   "function 'DOUBLE' (double)", "setup"):
        assert needed in message
    seen = []

    def partial(sheet):
        seen.append(sheet.get("A1"))  # nothing written yet
        sheet.register_datetime()
        sheet.register_url()
        sheet.register_function("double", double)  # any letter case: formulas call it so

    with pytest.raises(ValueError, match="money") as only_type:
        Grid.open(path, partial)
    assert "DOUBLE" not in str(only_type.value) and seen == [None]
    opened = Grid.open(path, full_setup)
    assert readers(opened.sheet) == readers(grid.sheet)
    assert opened.sheet.get_typed("A1") == {"type_tag": "money", "data": "5"}
    opened.insert_rows(0)  # a rebuilt sheet gets the registrations again
    assert opened.sheet.get("A3") == "6" and opened.sheet.get("A6") == "2026"


def test_files_that_are_not_grids_are_refused_and_left_alone(tmp_path):
    text = tmp_path / "notes.txt"
    text.write_text("not a database")
    other = tmp_path / "other.db"
    conn = sqlite3.connect(other)
    conn.execute("CREATE TABLE t (x)")
    conn.commit()
    conn.close()
    other_bytes = other.read_bytes()
    for path in (text, other):
        with pytest.raises(NotAGridFile):
            Grid().save(path)
        with pytest.raises(NotAGridFile):
            Grid.open(path)
    assert text.read_text() == "not a database" and other.read_bytes() == other_bytes
    with pytest.raises(FileNotFoundError):
        Grid.open(tmp_path / "missing.grid")
    assert not (tmp_path / "missing.grid").exists()
    empty = tmp_path / "empty.grid"
    empty.touch()
    with pytest.raises(NotAGridFile, match="empty"):
        Grid.open(empty)
    Grid().save(empty)  # an empty file may become a grid
    for junk in (b"", b"junk", b"SQLite format 3\x00" + b"\x00" * 100):
        with pytest.raises(NotAGridFile):
            Grid.from_bytes(junk)
    with pytest.raises(TypeError):
        Grid.from_bytes("text")


def damage(path, statement, *params):
    conn = sqlite3.connect(path)
    conn.execute(statement, params)
    conn.commit()
    conn.close()


@pytest.mark.parametrize("statement, params, message", [
    ("PRAGMA user_version = 7", (), "schema version 7"),
    ("UPDATE cell_chunks SET data = ?", (b"\x05\x00",), "damaged"),
    ("UPDATE cell_chunks SET data = ?", (b"\x02A1\x00\xff\xff",), "damaged"),
    ("UPDATE cell_chunks SET data = ?", (b"\x02\x04\x00\x00\x011\x04\x00\x00\x012",), "A1 twice"),
    ("UPDATE cell_chunks SET data = ?", ("text",), "damaged"),
    ("UPDATE pins SET rows_json = ?", ('[["a"], ["b", "c"]]',), "damaged"),
    ("UPDATE names SET name = ? WHERE seq = (SELECT min(seq) FROM names)", ("B12",), "damaged"),
])
def test_damaged_files_are_reported(tmp_path, statement, params, message):
    path = tmp_path / "d.grid"
    rich_grid().save(path)
    damage(path, statement, *params)
    with pytest.raises(NotAGridFile, match=message):
        Grid.open(path)


def version_1_chunk(cells):
    """Cells in the encoding of version-1 files: every id and text in full."""
    out = bytearray()

    def text(value):
        data = value.encode("utf-8", "surrogatepass")
        n = len(data)
        while n >= 0x80:
            out.append(n & 0x7F | 0x80)
            n >>= 7
        out.append(n)
        out.extend(data)

    for key, entry in cells:
        text(key)
        kind = "raw" if isinstance(entry, str) else entry["kind"]
        out.append(["raw", "string", "number", "boolean", "custom"].index(kind))
        if kind == "raw":
            text(entry)
        elif kind == "string":
            text(entry["value"])
        elif kind == "number":
            out.extend(struct.pack("<d", entry["value"]))
        elif kind == "boolean":
            out.append(int(entry["value"]))
        else:
            text(entry["type_tag"])
            text(entry["data"])
    return bytes(out)


def as_version_1(path, chunks):
    conn = sqlite3.connect(path)
    conn.execute("DELETE FROM cell_chunks")
    conn.executemany("INSERT INTO cell_chunks (cell_count, data) VALUES (?, ?)", [(0, c) for c in chunks])
    conn.execute("PRAGMA user_version = 1")
    conn.commit()
    conn.close()


def test_a_version_1_file_opens_as_it_always_did_and_is_saved_as_version_2(tmp_path):
    grid = rich_grid()
    grid.set_cells([(f"H{i}", f"=H{i - 1}+1") for i in range(2, 40)] + [("é2", "x"), ("a1", "\U0001f600")])
    cells = list(grid.raw_cells().items())
    assert {"string", "number", "boolean", "custom"} <= {e["kind"] for _, e in cells if isinstance(e, dict)}
    path = tmp_path / "old.grid"
    grid.save(path)
    as_version_1(path, [version_1_chunk(cells[:7]), version_1_chunk(cells[7:])])
    opened = Grid.open(path)
    assert content(opened) == content(grid) and readers(opened.sheet) == readers(grid.sheet)
    opened.save(path)
    conn = sqlite3.connect(path)
    assert conn.execute("PRAGMA user_version").fetchone()[0] == 2
    conn.close()
    assert content(Grid.open(path)) == content(grid)
    as_version_1(path, [version_1_chunk(cells[:3]), version_1_chunk(cells[2:3])])
    with pytest.raises(NotAGridFile, match=f"holds {cells[2][0]} twice"):
        Grid.open(path)
    as_version_1(path, [version_1_chunk(cells)[:-1]])
    with pytest.raises(NotAGridFile, match="damaged"):
        Grid.open(path)


KILLED_SAVE = r"""
import sqlite3, sys, time
from quilm_grid import Grid

path, pause_at = sys.argv[1], sys.argv[2]
connect = sqlite3.connect

def pausing_connect(*args, **kwargs):
    conn = connect(*args, **kwargs)
    def trace(statement):
        if statement.startswith(pause_at):
            print("paused", flush=True)
            time.sleep(60)
    conn.set_trace_callback(trace)
    return conn

sqlite3.connect = pausing_connect
grid = Grid()
grid.set_cells([(f"A{i}", f"new {i}") for i in range(1, 20001)])
grid.save(path)
"""


@pytest.mark.parametrize("pause_at", ["INSERT INTO cell_chunks", "COMMIT"])
def test_a_save_killed_part_way_leaves_the_previous_content(tmp_path, pause_at):
    path = tmp_path / "k.grid"
    old = rich_grid()
    old.save(path)
    child = subprocess.Popen([sys.executable, "-c", KILLED_SAVE, str(path), pause_at], stdout=subprocess.PIPE,
                             env=CHILD_ENV, text=True)
    try:
        assert child.stdout.readline().strip() == "paused"
        child.send_signal(signal.SIGKILL)
    finally:
        child.wait(timeout=60)
    assert content(Grid.open(path)) == content(old)
    # Saving works as before; the killed save's temporary file is all it left.
    Grid().save(path)
    assert content(Grid.open(path)) == ([], [], [])
    left = [p for p in os.listdir(tmp_path) if p != "k.grid"]
    assert len(left) == 1 and left[0].startswith(".k.grid.") and left[0].endswith(".saving")


def test_saving_and_bytes_are_refused_inside_a_batch(tmp_path):
    grid = Grid()
    with grid.batch():
        with pytest.raises(RuntimeError):
            grid.save(tmp_path / "b.grid")
    assert not (tmp_path / "b.grid").exists()
