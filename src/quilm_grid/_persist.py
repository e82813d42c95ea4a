"""Grid files: one SQLite database per grid, written in one transaction.

Layout (schema version 2; PRAGMA application_id marks the file as a grid,
PRAGMA user_version holds the schema version):
  grid_meta(key, value)             the format name and the quilm version that wrote it
  cell_chunks(seq, cell_count, data) the cells in store order, a chunk of up to
                                    65,536 cells per row in the native helper's
                                    compact encoding (one row per cell made a
                                    save and an open several times as slow as
                                    loading the cells into a sheet); version 1
                                    files, whose chunks hold every id and text
                                    in full, are still read
  names(seq, name, definition)      every name, in definition order
  pins(seq, anchor, rows_json)      every pin, in pin order, its rows as JSON
  registrations(seq, kind, name, origin)  what setup had registered

A save writes the whole grid in one transaction into a new file beside the
old one and renames it into place, so a process killed while saving leaves
the previous content (see save()). Every statement is constant SQL with bound
parameters. A file that is not a grid (another database, any other file) is
refused, never overwritten. to_bytes() is the same database built in memory
and serialised.
"""

from __future__ import annotations

import contextlib
import json
import os
import sqlite3
import stat
import tempfile
import urllib.parse
from typing import TYPE_CHECKING, NamedTuple

import quilm

from quilm_grid import _native
from quilm_grid._content import Content
from quilm_grid._deferred_store import FromPairs
from quilm_grid._registrations import Registration
from quilm_grid._sheet_sync import refused_definition

if TYPE_CHECKING:
    from quilm_grid._content import Rows
    from quilm_grid._entries import Entry

SCHEMA_VERSION = 2  # what a save writes
READABLE_VERSIONS = (1, 2)
APPLICATION_ID = 0x5147_5244  # "QGRD"
FORMAT = "quilm_grid"
CELLS_PER_CHUNK = 65536
LARGE_CELL_DATA = 1 << 20  # bytes of encoded cells from which a file takes larger pages
LARGE_PAGE_SIZE = 32768

_SCHEMA = (
    "CREATE TABLE grid_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE cell_chunks (seq INTEGER PRIMARY KEY, cell_count INTEGER NOT NULL, data BLOB NOT NULL)",
    "CREATE TABLE names (seq INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, definition TEXT NOT NULL)",
    "CREATE TABLE pins (seq INTEGER PRIMARY KEY, anchor TEXT NOT NULL UNIQUE, rows_json TEXT NOT NULL)",
    "CREATE TABLE registrations (seq INTEGER PRIMARY KEY, kind TEXT NOT NULL, name TEXT NOT NULL,"
    " origin TEXT NOT NULL)",
)
_TABLES = ("grid_meta", "cell_chunks", "names", "pins", "registrations")
_CLEAR = tuple(f"DELETE FROM {table}" for table in _TABLES)  # constant table names


class Loaded(NamedTuple):
    content: Content
    pairs: tuple[list[tuple[str, Entry]], int]  # the cells in order, and how many are typed
    registrations: tuple[Registration, ...]


class NotAGridFile(ValueError):
    """The file or bytes are not a grid this version can read."""


def _connect(target: str, uri: bool = False, defensive: bool = True) -> sqlite3.Connection:
    """A connection in autocommit mode (transactions are explicit). Defensive
    mode, for every database the grid did not just create itself, refuses
    what could damage a database file read from elsewhere."""
    conn = sqlite3.connect(target, isolation_level=None, uri=uri)
    if defensive:
        conn.setconfig(sqlite3.SQLITE_DBCONFIG_DEFENSIVE, True)
    return conn


def _schema_state(conn: sqlite3.Connection, where: str) -> int:
    """The schema version of a grid this version reads, 0 for an empty
    database; raises NotAGridFile for anything else."""
    try:
        app_id = conn.execute("PRAGMA application_id").fetchone()[0]
        version = conn.execute("PRAGMA user_version").fetchone()[0]
        tables = conn.execute("SELECT count(*) FROM sqlite_master").fetchone()[0]
    except sqlite3.DatabaseError as e:
        raise NotAGridFile(f"{where} is not a grid file: {e}") from None
    if app_id == 0 and version == 0 and tables == 0:
        return 0
    if app_id != APPLICATION_ID:
        raise NotAGridFile(f"{where} is not a grid file (it is another SQLite database)")
    if version not in READABLE_VERSIONS:
        raise NotAGridFile(f"{where} has grid schema version {version}; this version reads versions"
                           f" {READABLE_VERSIONS[0]} to {READABLE_VERSIONS[-1]}")
    return int(version)


def _write(conn: sqlite3.Connection, where: str, content: Content, registrations: tuple[Registration, ...]) -> None:
    chunks = _native.encode_cells(content.cells, CELLS_PER_CHUNK)
    if sum(len(data) for _, data in chunks) >= LARGE_CELL_DATA:
        # Large pages for a database that is mostly large blobs: fewer pages
        # to chain, write and sync (it takes effect on a database still empty).
        conn.execute(f"PRAGMA page_size = {LARGE_PAGE_SIZE:d}")
    conn.execute("BEGIN IMMEDIATE")
    try:
        if not _schema_state(conn, where):
            for statement in _SCHEMA:
                conn.execute(statement)
            conn.execute(f"PRAGMA application_id = {APPLICATION_ID:d}")  # integers, not content
        conn.execute(f"PRAGMA user_version = {SCHEMA_VERSION:d}")  # the cells are written in its encoding
        for statement in _CLEAR:
            conn.execute(statement)
        conn.executemany(
            "INSERT INTO grid_meta (key, value) VALUES (?, ?)",
            [("format", FORMAT), ("quilm_version", quilm.__version__)],
        )
        conn.executemany("INSERT INTO cell_chunks (cell_count, data) VALUES (?, ?)", chunks)
        conn.executemany("INSERT INTO names (name, definition) VALUES (?, ?)", content.names.items())
        conn.executemany(
            "INSERT INTO pins (anchor, rows_json) VALUES (?, ?)",
            [(anchor, json.dumps(rows)) for anchor, rows in content.pins.items()],
        )
        conn.executemany(
            "INSERT INTO registrations (kind, name, origin) VALUES (?, ?, ?)", registrations
        )
        conn.execute("COMMIT")
    except BaseException:
        if conn.in_transaction:
            conn.execute("ROLLBACK")
        raise


def _corrupt(where: str, what: str) -> NotAGridFile:
    return NotAGridFile(f"{where} is damaged: {what}")


def _read_rows(where: str, text: object) -> Rows:
    try:
        rows = json.loads(text) if isinstance(text, str) else None
    except ValueError:
        rows = None
    if (not isinstance(rows, list) or not rows or not all(isinstance(r, list) and r for r in rows)
            or len({len(r) for r in rows}) != 1 or not all(isinstance(t, str) for r in rows for t in r)):
        raise _corrupt(where, "a pin is not a rectangle of texts")
    return tuple(tuple(r) for r in rows)


def _read(conn: sqlite3.Connection, where: str) -> Loaded:
    version = _schema_state(conn, where)
    if not version:
        raise NotAGridFile(f"{where} is not a grid file (it is empty)")
    try:
        chunks = [row[0] for row in conn.execute("SELECT data FROM cell_chunks ORDER BY seq")]
        names = conn.execute("SELECT name, definition FROM names ORDER BY seq").fetchall()
        pins = conn.execute("SELECT anchor, rows_json FROM pins ORDER BY seq").fetchall()
        regs = conn.execute("SELECT kind, name, origin FROM registrations ORDER BY seq").fetchall()
    except sqlite3.DatabaseError as e:
        raise _corrupt(where, str(e)) from None
    if not all(isinstance(c, bytes) for c in chunks):
        raise _corrupt(where, "a chunk of cells is not a blob")
    try:
        pairs: list[tuple[str, Entry]]
        _, pairs, typed = _native.decode_cells(chunks, False, version)
    except ValueError as e:
        raise _corrupt(where, str(e)) from None
    content = Content(deferred=FromPairs(pairs, typed))  # the store is made when first read
    broken = set()
    for name, definition in names:
        if not isinstance(name, str) or not isinstance(definition, str) or name != name.upper():
            raise _corrupt(where, "a name is not text")
        if refused_definition(name, "0") is not None:
            raise _corrupt(where, f"{name!r} is not a valid name")
        content.names[name] = definition
        if refused_definition(name, definition) is not None:
            broken.add(name)
    content.broken = frozenset(broken)
    for anchor, rows_json in pins:
        if not isinstance(anchor, str):
            raise _corrupt(where, "a pin's anchor is not text")
        content.pins[anchor] = _read_rows(where, rows_json)
    if not all(isinstance(v, str) for reg in regs for v in reg):
        raise _corrupt(where, "a registration is not text")
    return Loaded(content, (pairs, typed), tuple(Registration(*reg) for reg in regs))


def _check_target(path: str) -> None:
    """Refuses to save over anything but a grid file (or an empty file)."""
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        return
    try:
        conn = _connect(f"file:{urllib.parse.quote(path)}?mode=ro", uri=True)
    except sqlite3.Error as e:
        raise NotAGridFile(f"{path} is not a grid file: {e}") from None
    try:
        if not _schema_state(conn, path):
            raise NotAGridFile(f"{path} is not a grid file (it is an empty database)")
    finally:
        conn.close()


def save(path: str, content: Content, registrations: tuple[Registration, ...]) -> None:
    """Writes the grid to a new file beside `path` in one transaction, then
    puts it in place with one atomic rename (and makes the rename durable).
    Writing into the old file would first copy all of its pages to SQLite's
    journal; a new file needs no journal, and a save killed at any point
    leaves the old file untouched (and a stray hidden temporary file)."""
    target = os.path.realpath(path)
    _check_target(target)
    folder, name = os.path.split(target)
    fd, temp = tempfile.mkstemp(prefix=f".{name}.", suffix=".saving", dir=folder)
    os.close(fd)
    try:
        conn = _connect(temp, defensive=False)  # our own new file; defensive mode forbids journal_mode OFF
        try:
            conn.execute("PRAGMA journal_mode = OFF")  # a new file: on failure it is thrown away
            conn.execute("PRAGMA synchronous = FULL")  # on disk before it replaces the old one
            _write(conn, path, content, registrations)
        finally:
            conn.close()
        os.chmod(temp, _mode_for(target))
        os.replace(temp, target)
    except BaseException:
        with contextlib.suppress(OSError):
            os.remove(temp)
        raise
    _sync_folder(folder)


def _mode_for(target: str) -> int:
    """The old file's permissions, or those a new file gets under the umask."""
    try:
        return stat.S_IMODE(os.stat(target).st_mode)
    except FileNotFoundError:
        umask = os.umask(0)
        os.umask(umask)
        return 0o666 & ~umask


def _sync_folder(folder: str) -> None:
    fd = os.open(folder, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def load(path: str) -> Loaded:
    # Read-write but never created: a save that was killed left a journal,
    # and only a writer may roll it back.
    try:
        conn = _connect(f"file:{urllib.parse.quote(os.path.abspath(path))}?mode=rw", uri=True)
    except sqlite3.OperationalError as e:
        raise FileNotFoundError(f"cannot open {path}: {e}") from None
    try:
        return _read(conn, path)
    finally:
        conn.close()


def to_bytes(content: Content, registrations: tuple[Registration, ...]) -> bytes:
    conn = _connect(":memory:")
    try:
        _write(conn, "the grid", content, registrations)
        return conn.serialize()
    finally:
        conn.close()


def from_bytes(data: bytes) -> Loaded:
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError(f"argument 'data': expected bytes, not {type(data).__name__}")
    if len(data) < 100:  # shorter than a database header
        raise NotAGridFile("the bytes are not a grid: too short for a database")
    conn = _connect(":memory:")
    try:
        try:
            conn.deserialize(bytes(data))
        except sqlite3.DatabaseError as e:
            raise NotAGridFile(f"the bytes are not a grid: {e}") from None
        return _read(conn, "the bytes")
    finally:
        conn.close()
