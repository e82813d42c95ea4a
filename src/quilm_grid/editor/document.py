"""The one document the editor serves: a `Grid` opened from (or created at) a
path fixed when the server starts, and every operation the page may ask of it.

Each operation checks its request against the editor's limits, runs on the
grid, and reports an operation error (a cycle, an invalid edit) as text for
the page instead of raising: the grid is all-or-nothing, so it stays usable
whatever one request did. The methods are synchronous and not thread-safe;
the server runs all of them on one worker thread, in arrival order.
"""

from __future__ import annotations

import csv
import io
import itertools
import secrets
from collections import OrderedDict
from collections.abc import Callable
from pathlib import Path
from typing import Any

import quilm
from quilm_grid import Grid

from .addresses import RequestError, parse_cell, parse_rect, rect_text
from .limits import (MAX_CLIPS, MAX_COLS, MAX_RAW_CHARS, MAX_ROWS, MAX_STRUCTURAL_COUNT,
                     MAX_VIEW_CELLS, MAX_WRITE_CELLS)
from .presentation import Presentation
from .viewport import read_view


def switch_on_extensions(sheet: quilm.Sheet) -> None:
    """The editor's sheets compute with the date-time and URL extensions."""
    sheet.register_datetime()
    sheet.register_url()


def _failure_text(failure: BaseException) -> str:
    text = str(failure)
    if isinstance(failure, ValueError) and text:
        return text
    return f"{type(failure).__name__}: {text}" if text else type(failure).__name__


class Document:
    def __init__(self, path: Path) -> None:
        self.path = path
        if path.exists():
            self.grid = Grid.open(path, setup=switch_on_extensions)
        else:
            self.grid = Grid(setup=switch_on_extensions)
        self.presentation = Presentation(switch_on_extensions)
        # Versions count from 0 again when a server opens the file; a window
        # that outlived a restart tells the two apart by the session.
        self.session = secrets.token_hex(8)
        self.cycle = _standing_cycle(self.grid.sheet)  # the cycle message and its cells
        self._clip_ids = itertools.count(1)
        self._clips: OrderedDict[int, Any] = OrderedDict()
        self._unsaved = not path.exists()
        self.save()

    # -- reading ---------------------------------------------------------

    def state(self) -> dict[str, Any]:
        return {"session": self.session, "version": self.version, "rows": MAX_ROWS, "cols": MAX_COLS,
                "title": self.path.name, "can_undo": self.grid.can_undo(),
                "can_redo": self.grid.can_redo()}

    def view(self, rect: object) -> dict[str, Any]:
        return self.read(check_view(rect))

    def read(self, rect: tuple[int, int, int, int]) -> dict[str, Any]:
        """The cells of a rectangle that `check_view` accepted."""
        top, left, bottom, right = rect
        answer = read_view(self.grid, self.presentation, top, left, bottom, right, self.cycle)
        answer["session"], answer["version"] = self.session, self.version
        return answer

    def assist(self, formula: object, cursor: object) -> dict[str, Any]:
        if not isinstance(formula, str) or len(formula) > MAX_RAW_CHARS:
            raise RequestError("formula must be a text")
        at = min(_count(cursor, "cursor", 0, MAX_RAW_CHARS), len(formula))
        sheet = self.grid.sheet
        return {"complete": sheet.complete(formula, at),
                "signature": sheet.signature_help(formula, at)}

    # -- changing --------------------------------------------------------

    def apply(self, request: dict[str, Any]) -> dict[str, Any]:
        """Runs one operation. The answer holds "changed" (whether the grid
        changed: its version moved), "error" (an operation error's text or
        None) and any result the operation gives back."""
        op = request.get("op")
        action = self._operations().get(op) if isinstance(op, str) else None
        if action is None:
            raise RequestError(f"unknown operation: {op!r}")
        prepared = action(request)  # checks the request; raises RequestError
        before = self.grid.version
        answer: dict[str, Any] = {"changed": False, "error": None}
        try:
            result = prepared()
        except (KeyboardInterrupt, SystemExit):
            raise
        except BaseException as failure:  # noqa: BLE001 - reported to the page
            answer["error"] = _failure_text(failure)
            result = None
        if isinstance(result, dict):
            answer.update(result)
        answer["changed"] = self.grid.version != before  # a cycle leaves its edit applied
        if answer["changed"]:
            self._unsaved = True
            self.cycle = _cycle_of(answer["error"])
            if op in ("undo", "redo") and answer["error"] is None:
                self.cycle = _standing_cycle(self.grid.sheet)  # they bring cycles back silently
                answer["error"] = self.cycle[0] if self.cycle else None
        return answer

    @property
    def version(self) -> int:
        return int(self.grid.version)

    def save(self) -> bool:
        """Writes the document if it changed since the last save."""
        if not self._unsaved:
            return False
        self._unsaved = False
        try:
            self.grid.save(str(self.path))
        except BaseException:
            self._unsaved = True
            raise
        return True

    @property
    def unsaved(self) -> bool:
        return self._unsaved

    # -- the operations --------------------------------------------------

    def _operations(self) -> dict[str, Callable[[dict[str, Any]], Callable[[], Any]]]:
        return {
            "set": self._set,
            "insert_rows": self._structural("insert_rows", MAX_ROWS),
            "delete_rows": self._structural("delete_rows", MAX_ROWS),
            "insert_cols": self._structural("insert_cols", MAX_COLS),
            "delete_cols": self._structural("delete_cols", MAX_COLS),
            "undo": lambda _request: self.grid.undo,
            "redo": lambda _request: self.grid.redo,
            "clear": self._clear,
            "copy": self._copy,
            "paste": self._paste,
            "paste_csv": self._paste_csv,
        }

    def _set(self, request: dict[str, Any]) -> Callable[[], Any]:
        items = request.get("cells")
        if not isinstance(items, list) or not items or len(items) > MAX_WRITE_CELLS:
            raise RequestError("cells must be a non-empty list of [id, text] pairs")
        changes: list[tuple[str, str]] = []
        for item in items:
            if not (isinstance(item, list) and len(item) == 2 and isinstance(item[1], str)):
                raise RequestError("cells must be a non-empty list of [id, text] pairs")
            if len(item[1]) > MAX_RAW_CHARS:
                raise RequestError(f"a cell holds at most {MAX_RAW_CHARS} characters")
            parse_cell(item[0])
            changes.append((item[0], item[1]))
        return lambda: self.grid.set_cells(changes)

    def _structural(self, method: str, extent: int) -> Callable[[dict[str, Any]], Callable[[], Any]]:
        def prepare(request: dict[str, Any]) -> Callable[[], Any]:
            index = _count(request.get("index"), "index", 0, extent - 1)
            count = _count(request.get("count", 1), "count", 1, MAX_STRUCTURAL_COUNT)
            operation = getattr(self.grid, method)
            return lambda: operation(index, count)
        return prepare

    def _clear(self, request: dict[str, Any]) -> Callable[[], Any]:
        rect = rect_text(*parse_rect(request.get("range")))
        return lambda: self.grid.clear(rect)

    def _copy(self, request: dict[str, Any]) -> Callable[[], Any]:
        rect = rect_text(*parse_rect(request.get("range")))

        def copy() -> dict[str, Any]:
            clip = self.grid.copy(rect)
            text = self.grid.to_csv(rect)
            number = next(self._clip_ids)
            self._clips[number] = clip
            while len(self._clips) > MAX_CLIPS:
                self._clips.popitem(last=False)
            return {"clip": number, "text": text}
        return copy

    def _paste(self, request: dict[str, Any]) -> Callable[[], Any]:
        row, col = parse_cell(request.get("at"))
        clip = self._clips.get(request.get("clip"))  # type: ignore[arg-type]
        if clip is None:
            raise RequestError("nothing copied to paste")
        at = quilm.cell_id(row, col)
        return lambda: self.grid.paste(at, clip)

    def _paste_csv(self, request: dict[str, Any]) -> Callable[[], Any]:
        row, col = parse_cell(request.get("at"))
        text = request.get("text")
        if not isinstance(text, str) or not text:
            raise RequestError("text must be a non-empty CSV text")
        cells = sum(len(record) for record in csv.reader(io.StringIO(text)))
        if cells > MAX_WRITE_CELLS:
            raise RequestError(f"a paste may hold at most {MAX_WRITE_CELLS} cells")
        at = quilm.cell_id(row, col)
        return lambda: self.grid.paste_csv(at, text)


CYCLE_PREFIX = "#CIRCULAR! Cycle detected involving: "


def _cycle_of(error: str | None) -> tuple[str, frozenset[str]] | None:
    """While a cycle stands, no recalculation completes and its cells keep
    stale values; the page shows them as the cycle's error instead."""
    if error is None or not error.startswith(CYCLE_PREFIX):
        return None
    return error, frozenset(error[len(CYCLE_PREFIX):].split(", "))


def _standing_cycle(sheet: quilm.Sheet) -> tuple[str, frozenset[str]] | None:
    """The cycle the sheet holds, if any: a file saved while one stood, or
    an undo or redo that brings one back. An empty write recalculates
    without changing any content, and reports it."""
    try:
        sheet.set_cells([])
    except ValueError as failure:
        return _cycle_of(str(failure))
    return None


def _count(value: object, name: str, low: int, high: int) -> int:
    if not isinstance(value, int) or isinstance(value, bool) or not low <= value <= high:
        raise RequestError(f"{name} must be a whole number from {low} to {high}")
    return value


def check_view(rect: object) -> tuple[int, int, int, int]:
    if not isinstance(rect, dict):
        raise RequestError("a view {top, left, bottom, right} is required")
    top = _count(rect.get("top"), "top", 0, MAX_ROWS - 1)
    left = _count(rect.get("left"), "left", 0, MAX_COLS - 1)
    bottom = _count(rect.get("bottom"), "bottom", top, MAX_ROWS - 1)
    right = _count(rect.get("right"), "right", left, MAX_COLS - 1)
    if (bottom - top + 1) * (right - left + 1) > MAX_VIEW_CELLS:
        raise RequestError(f"a view may hold at most {MAX_VIEW_CELLS} cells")
    return top, left, bottom, right


__all__ = ["Document", "switch_on_extensions"]
