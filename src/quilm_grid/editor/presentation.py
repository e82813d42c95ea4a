"""How a computed value looks on the page: its kind (number, text, boolean,
error, custom), the text shown in the cell and the text shown on hover.

The sheet reads values back as display texts and typed values, which do not
tell an error from a text that looks like one, and show a custom value by its
data text. So this module decides:
- errors: only a formula (or a member of a formula's spilled array) can hold
  an error, never a typed-in text. Its value is an error when it starts with
  one of the nine codes; a formula that fails to parse keeps the parser's
  message, recognised by evaluating the formula once on its own and comparing
  the failure text (cached, so each formula text is checked once).
- custom values: their display text is the type's `display` operation, which
  a sheet reaches only through a formula's text view. A private scratch sheet
  with the same registrations computes =CONCAT(value) for each new value once
  and caches the answer.
"""

from __future__ import annotations

import re
from collections import OrderedDict
from collections.abc import Callable, Iterable
from typing import TYPE_CHECKING, Any

import quilm

if TYPE_CHECKING:
    from quilm import Payload

ERROR_CODE = re.compile(r"#(?:DIV/0!|REF!|NAME\?|SPILL!|LOADING!|N/A|CIRCULAR!|VALUE!|SIZE!)(?: |$)")
CACHE_SIZE = 4096


class _Bounded(OrderedDict[Any, Any]):
    """A small least-recently-used cache."""

    def remember(self, key: Any, value: Any) -> Any:
        self[key] = value
        self.move_to_end(key)
        if len(self) > CACHE_SIZE:
            self.popitem(last=False)
        return value


class Presentation:
    def __init__(self, setup: Callable[[quilm.Sheet], None]) -> None:
        self._setup = setup
        self._scratch = self._new_scratch()
        self._custom_texts = _Bounded()
        self._formula_failures = _Bounded()

    def error_text(self, formula: str | None, shown: str) -> bool:
        """True when `shown`, the value of a formula cell (or of a spilled
        member when `formula` is None), is an error value."""
        if ERROR_CODE.match(shown):
            return True
        if formula is None:
            return False
        key = (formula, shown)
        known = self._formula_failures.get(key)
        if known is None:
            known = self._formula_failures.remember(key, _fails_with(formula, shown))
        return bool(known)

    def custom_texts(self, values: Iterable[tuple[str, str]]) -> dict[tuple[str, str], str]:
        """Display texts of custom values given as (type tag, data)."""
        wanted = list(dict.fromkeys(values))
        missing = [v for v in wanted if v not in self._custom_texts]
        if missing:
            self._compute(missing)
        return {v: self._custom_texts.get(v, v[1]) for v in wanted}

    def _compute(self, missing: list[tuple[str, str]]) -> None:
        changes: list[tuple[str, Payload]] = []
        for i, (tag, data) in enumerate(missing, start=1):
            changes.append((f"A{i}", {"kind": "custom", "type_tag": tag, "data": data}))
            changes.append((f"B{i}", {"kind": "raw", "value": f"=CONCAT(A{i})"}))
        try:
            self._scratch.set_cells_typed(changes)
            for i, value in enumerate(missing, start=1):
                shown = self._scratch.get(f"B{i}")
                self._custom_texts.remember(value, shown if shown is not None else value[1])
        except Exception:  # a value the types cannot show keeps its data text
            for value in missing:
                self._custom_texts.remember(value, value[1])
        finally:
            try:
                self._scratch.set_cells([(cell, "") for cell, _ in changes])
            except Exception:
                self._scratch = self._new_scratch()

    def _new_scratch(self) -> quilm.Sheet:
        sheet = quilm.Sheet()
        self._setup(sheet)
        return sheet


def _fails_with(formula: str, shown: str) -> bool:
    try:
        quilm.evaluate(formula)
    except ValueError as failure:
        return str(failure) == shown
    except Exception:
        return False
    return False

