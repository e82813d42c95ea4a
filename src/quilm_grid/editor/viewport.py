"""The cells of one visible rectangle, as the page draws them.

Only the rectangle the page shows is read: one pass over its coordinates,
building each id by joining precomputed column letters and row numbers, and
asking the sheet and the grid about each. Empty cells are left out, so the
answer is as small as what is on screen. Spilled areas that reach into the
rectangle come back once each, by anchor and size, for the page to outline.
While a cycle stands its cells show the cycle's error, not their stale values.
"""

from __future__ import annotations

from typing import Any

import quilm

from .presentation import ERROR_CODE, Presentation


def read_view(grid: Any, presentation: Presentation, top: int, left: int, bottom: int,
              right: int, cycle: tuple[str, frozenset[str]] | None = None) -> dict[str, Any]:
    """`cycle` is the standing cycle's message and cells, shown as errors."""
    sheet = grid.sheet
    letters = [quilm.index_to_col(c) for c in range(left, right + 1)]
    cells: list[dict[str, Any]] = []
    anchors: dict[str, None] = {}
    customs: list[tuple[dict[str, Any], tuple[str, str]]] = []
    for row in range(top, bottom + 1):
        number = str(row + 1)
        for offset, column in enumerate(letters):
            cid = column + number
            raw = grid.raw(cid)
            owner = sheet.owner_of(cid)
            value = sheet.get_typed(cid)
            if raw is None and owner is None and value is None:
                continue
            cell: dict[str, Any] = {"r": row, "c": left + offset}
            if owner is not None:
                anchors[owner] = None
            if isinstance(raw, str):
                cell["raw"] = raw
                if raw.startswith("=") and sheet.spill_at(cid) is not None:
                    anchors[cid] = None
            elif raw is not None:  # a typed input: edited as its shown text
                cell["typed"] = True
            if value is None:
                cell["v"], cell["k"] = "", "s"
            elif isinstance(value, bool):
                cell["v"], cell["k"] = ("TRUE" if value else "FALSE"), "b"
            elif isinstance(value, (int, float)):
                cell["v"], cell["k"] = sheet.get(cid), "n"
            elif isinstance(value, dict):
                tag, data = value["type_tag"], value["data"]
                cell["v"], cell["k"], cell["tip"] = data, "c", f"{tag}: {data}"
                customs.append((cell, (tag, data)))
            else:
                formula = raw if isinstance(raw, str) and raw.startswith("=") else None
                is_error = (formula is not None or (raw is None and owner is not None)) \
                    and presentation.error_text(formula, value)
                cell["v"], cell["k"] = value, "s"
                if is_error:  # the cell shows the code, the message is on hover
                    code = ERROR_CODE.match(value)
                    cell["v"] = code.group(0).rstrip() if code else value
                    cell["k"], cell["tip"] = "e", value
            if "typed" in cell:
                cell["raw"] = cell["v"] if cell["k"] != "c" else value["data"]
            cells.append(cell)
    if customs:
        texts = presentation.custom_texts(key for _, key in customs)
        for cell, key in customs:
            cell["v"] = texts[key]
    if cycle is not None:
        for cell in cells:
            if letters[cell["c"] - left] + str(cell["r"] + 1) in cycle[1]:
                cell["v"], cell["k"], cell["tip"] = "#CIRCULAR!", "e", cycle[0]
    spills = []
    for anchor in anchors:
        size = sheet.spill_at(anchor)
        if size is None:
            continue
        at = quilm.parse_cell_id(anchor)
        spills.append({"r": at["row"], "c": at["col"], "rows": size["rows"], "cols": size["cols"]})
    return {"cells": cells, "spills": spills}
