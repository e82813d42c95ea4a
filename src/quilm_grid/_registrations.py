"""What a grid's sheets have registered: the extensions switched on and the
tags and names of the Python types and functions, as the host's setup made
them.

A grid builds a new sheet whenever that is cheaper than changing the old one
(a structural edit, opening a file), and each new sheet must offer the same
types and functions. So the host gives the grid one `setup(sheet)` callable,
and the grid calls it on every sheet it builds. The sheet cannot list the
types registered on it, so setup is handed a thin recorder in front of the
sheet that notes each registration as it forwards it; files keep that record,
and opening one checks it against what setup registered before any cell is
written.
"""

from __future__ import annotations

from collections.abc import Callable, Iterable
from typing import TYPE_CHECKING, NamedTuple, cast

import quilm

if TYPE_CHECKING:
    from quilm import CustomFunction, TypeHandler

# The host's registration callable; its result is ignored.
Setup = Callable[[quilm.Sheet], object]


class Registration(NamedTuple):
    """kind: "extension", "type" or "function"; name: "datetime"/"url", the
    type tag or the function name; origin: the Python qualified name of the
    handler's class or of the function, for messages."""

    kind: str
    name: str
    origin: str

    def key(self) -> tuple[str, str]:
        # Function names are matched ignoring ASCII case, as formulas call them.
        return (self.kind, self.name.upper() if self.kind == "function" else self.name)

    def describe(self) -> str:
        if self.kind == "extension":
            return f"the {self.name} extension (register_{self.name})"
        what = "custom type" if self.kind == "type" else "function"
        return f"{what} {self.name!r}" + (f" ({self.origin})" if self.origin else "")


def _origin(obj: object) -> str:
    target = obj if callable(obj) and not hasattr(obj, "type_tag") else type(obj)
    return str(getattr(target, "__qualname__", type(obj).__qualname__))


class _RecordingSheet:
    """Forwards everything to the sheet and notes the registrations."""

    __slots__ = ("_sheet", "_log")

    def __init__(self, sheet: quilm.Sheet, log: list[Registration]) -> None:
        self._sheet = sheet
        self._log = log

    def register_type(self, handler: TypeHandler) -> None:
        self._sheet.register_type(handler)
        self._log.append(Registration("type", str(getattr(handler, "type_tag", "")), _origin(handler)))

    def register_function(self, name: str, func: CustomFunction) -> None:
        self._sheet.register_function(name, func)
        self._log.append(Registration("function", name, _origin(func)))

    def register_datetime(self) -> None:
        self._sheet.register_datetime()
        self._log.append(Registration("extension", "datetime", ""))

    def register_url(self) -> None:
        self._sheet.register_url()
        self._log.append(Registration("extension", "url", ""))

    def __getattr__(self, name: str) -> object:
        return getattr(self._sheet, name)


def new_sheet(setup: Setup | None) -> tuple[quilm.Sheet, tuple[Registration, ...]]:
    """A fresh sheet with setup's registrations, and their record."""
    sheet = quilm.Sheet()
    log: list[Registration] = []
    if setup is not None:
        setup(cast(quilm.Sheet, _RecordingSheet(sheet, log)))
    return sheet, tuple(log)


def check_registrations(needed: Iterable[Registration], made: Iterable[Registration]) -> None:
    """Raises ValueError naming every needed registration that setup did not make."""
    present = {r.key() for r in made}
    missing = [r for r in needed if r.key() not in present]
    if missing:
        raise ValueError(
            "the grid was saved with registrations that setup did not make: "
            + ", ".join(r.describe() for r in missing)
            + "; pass Grid.open/from_bytes a setup(sheet) that registers them"
        )
