"""A small host written against the type stubs. test_typing.py checks it with
`mypy --strict` (every assert_type must hold, nothing may be flagged) and
then runs it against the installed module, so the calls it makes are real."""

from __future__ import annotations

from typing import TYPE_CHECKING, Literal, assert_type

import quilm

if TYPE_CHECKING:
    from quilm import (
        CellValue,
        Completion,
        CustomValue,
        FunctionRecord,
        ParamRecord,
        Payload,
        RangeInfo,
        SignatureHelp,
    )


class Money:
    type_tag = "money"

    def parse_literal(self, raw: str) -> dict[str, str] | None:
        return {"data": raw[1:]} if raw.startswith("$") else None


def total(args: list[CellValue]) -> float:
    return sum(float(a) for a in args if isinstance(a, (int, float)))


def main() -> None:
    assert_type(quilm.__version__, str)
    assert_type(quilm.evaluate("=1+2"), str | None)

    sheet = quilm.Sheet()
    sheet.set_cells([("A1", "10"), ("A2", "=SEQUENCE(2)"), ("A4", "=TOTAL(A1:A3)")])
    changes: list[tuple[str, Payload]] = [
        ("B1", {"kind": "raw", "value": "=A1*2"}),
        ("B2", {"kind": "string", "value": "2/4"}),
        ("B3", {"kind": "number", "value": 2.5}),
        ("B4", {"kind": "boolean", "value": True}),
        ("B5", {"kind": "custom", "type_tag": "money", "data": "150"}),
        ("B6", {"kind": "empty"}),
    ]
    sheet.register_type(Money())
    sheet.register_function("TOTAL", total)
    sheet.set_cells_typed(changes)
    sheet.set_cells_typed((("B7", {"kind": "number", "value": 7}),))

    assert_type(sheet.get("A1"), str | None)
    value = sheet.get_typed("B1")
    assert_type(value, "int | float | str | bool | CustomValue | None")
    if isinstance(value, dict):
        assert_type(value["data"], str)
    assert_type(sheet.get_all(), dict[str, str])
    assert_type(sheet.get_all_typed(), "dict[str, int | float | str | bool | CustomValue]")
    assert_type(sheet.try_parse("money", "$3", ""), "CustomValue | None")

    size = sheet.spill_at("A2")
    if size is not None:
        assert_type(size["rows"] * size["cols"], int)
    assert_type(sheet.owner_of("A3"), str | None)
    assert_type(sheet.get_array("A2"), list[list[str]] | None)
    assert_type(sheet.get_array_typed("A2"), "list[list[CellValue]] | None")
    sheet.pin_value("D1", [["x", "y"]])
    sheet.pin_value("D3", (("z",),))
    assert_type(sheet.pinned_cells(), list[str])
    assert_type(sheet.is_pinned("D1"), bool)
    sheet.unpin_value("D3")

    sheet.set_name("tax", "0.05")
    assert_type(sheet.get_name("TAX"), str | None)
    assert_type(sheet.names(), dict[str, str])
    sheet.remove_name("tax")

    help_ = sheet.signature_help("=ROUND(1, ", 10)
    if help_ is not None:
        assert_type(help_["active_param"], int)
        record: FunctionRecord = help_["function"]
        assert_type(record["variadic"], "ParamRecord | None")
    completion: Completion = sheet.complete("=SU", 3)
    for item in completion["items"]:
        assert_type(item["kind"], Literal["function", "name"])
        assert_type(item["detail"], str | None)
    assert_type(sheet.list_functions(), "list[FunctionRecord]")
    sheet.register_url()

    for ref in quilm.extract_refs("=SUM(A1:B2)+A1#"):
        assert_type(ref["cells"], list[str])
    for token in quilm.formula_tokens("=1+A1"):
        assert_type(token["end"] - token["start"], int)
    info: RangeInfo = quilm.parse_range("A1:B")
    assert_type(info["end_row"], int | None)
    assert_type(quilm.parse_cell_id("C3")["col"], int)
    assert_type(quilm.is_unbounded_range("A:A"), bool)
    assert_type(quilm.col_to_index("AB"), int)
    assert_type(quilm.index_to_col(27), str)
    assert_type(quilm.cell_id(row=0, col=2), str)
    assert_type(quilm.adjust_refs_for_deletion("=A1", None, [2]), str)
    assert_type(quilm.rewrite_refs_for_deletion("=B1", deleted_cols=(0,)), str)
    assert_type(quilm.adjust_refs_for_insertion("=A1", inserted_rows=[0]), str)
    assert_type(quilm.adjust_refs_for_column_block_move("=A1", 0, 0, 2), str)
    assert_type(quilm.adjust_refs_for_column_block_move_data_following("=A1", 0, 0, 2), str)
    assert_type(quilm.adjust_refs_for_row_block_move("=A1", 0, 0, 2), str)
    assert_type(quilm.adjust_refs_for_row_block_move_data_following("=A1", 0, 0, 2), str)
    assert_type(quilm.shift_formula_refs("=A2", -1, 0, 100, 100), str)
    assert_type(quilm.list_functions()[0]["examples"][0]["result"], str)
    assert_type(quilm.signature_help("=SUM(", 5), "SignatureHelp | None")

    try:
        quilm.evaluate("={1,2}+{1,2,3}")
    except ValueError:
        pass
    except quilm.InternalError as failure:
        assert_type(failure, quilm.InternalError)
        raise


if __name__ == "__main__":
    main()
