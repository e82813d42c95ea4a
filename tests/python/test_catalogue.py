"""The function catalogue as list_functions returns it."""

import quilm

NAMES = [
    "SUM", "AVERAGE", "MIN", "MAX", "COUNT", "ABS", "ROUND", "IF", "CONCAT", "LEN",
    "UPPER", "LOWER", "SEQUENCE", "TRANSPOSE", "FILTER", "SORT", "UNIQUE",
]


def test_order_and_shape():
    functions = quilm.list_functions()
    assert [f["name"] for f in functions] == NAMES
    for f in functions:
        assert list(f) == ["name", "aliases", "category", "params", "variadic", "description", "examples"]
        for p in f["params"] + ([f["variadic"]] if f["variadic"] else []):
            assert list(p) == ["name", "optional", "description"]
        for e in f["examples"]:
            assert list(e) == ["formula", "result"]


def test_entries_text_for_text():
    by_name = {f["name"]: f for f in quilm.list_functions()}
    assert by_name["AVERAGE"]["aliases"] == ["MEAN", "AVG"]
    assert by_name["SUM"] == {
        "name": "SUM",
        "aliases": [],
        "category": "Math",
        "params": [],
        "variadic": {"name": "value", "optional": False, "description": "A number, cell reference, or range to add."},
        "description": "Returns the sum of a series of numbers and/or cells.",
        "examples": [
            {"formula": "=SUM(1, 2, 3)", "result": "6"},
            {"formula": "=SUM(A1:A10)", "result": "(sum of A1 through A10)"},
        ],
    }
    assert by_name["ROUND"]["params"] == [
        {"name": "value", "optional": False, "description": "The number to round."},
        {"name": "decimals", "optional": True, "description": "Number of decimal places (default 0)."},
    ]
    assert by_name["IF"]["examples"] == [{"formula": '=IF(A1>0, "yes", "no")', "result": '"yes" or "no"'}]
    assert by_name["SEQUENCE"]["description"] == "Generates a rows\u00d7cols array of sequential numbers."
    assert by_name["SEQUENCE"]["examples"][1] == {"formula": "=SEQUENCE(2, 3)", "result": "{1, 2, 3; 4, 5, 6}"}


def test_sheet_list_matches_module_list_without_custom_functions(sheet):
    assert sheet.list_functions() == quilm.list_functions()
