"""A short tour of quilm for `make demo`: one-shot evaluation, a small sheet
printed as a grid, spilled arrays, names, pins, editor help, the URL and
date-time extensions, and custom types and functions written in Python."""

import quilm

FORMULAS = [
    "=1+2*3",
    "=SUM(1,2,3)/4",
    '="a"&1',
    "={1,2;3,4}*10",
    "=A1",
    "1e3",
    "true",
    "=1/0",
    "=FOO",
    "={1,2}+{1,2,3}",
]


def section(title: str) -> None:
    print()
    print(f"== {title} ==")


def print_grid(sheet: quilm.Sheet, cols: str, rows: int) -> None:
    """Prints the computed values of columns x rows as a text grid."""
    table = [[""] + list(cols)]
    for r in range(1, rows + 1):
        table.append([str(r)] + [sheet.get(f"{c}{r}") or "" for c in cols])
    widths = [max(len(row[i]) for row in table) for i in range(len(table[0]))]
    for row in table:
        print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())


def one_shot() -> None:
    section("quilm.evaluate")
    width = max(len(f) for f in FORMULAS)
    for formula in FORMULAS:
        try:
            shown = repr(quilm.evaluate(formula))
        except ValueError as error:
            shown = f"ValueError: {error}"
        print(f"{formula:<{width}}  ->  {shown}")


def small_sheet() -> None:
    section("a sheet: numbers, a dependency chain, an error")
    sheet = quilm.Sheet()
    sheet.set_cells(
        [
            ("A1", "Item"), ("B1", "Price"), ("C1", "Qty"), ("D1", "Total"),
            ("A2", "pen"), ("B2", "1.5"), ("C2", "4"), ("D2", "=B2*C2"),
            ("A3", "book"), ("B3", "12"), ("C3", "2"), ("D3", "=B3*C3"),
            ("A4", "ink"), ("B4", "oops"), ("C4", "1"), ("D4", "=C4/0"),
            ("A5", "sum"), ("D5", "=SUM(D2:D4)"),
            ("A6", "running"), ("B6", "=D2"), ("C6", "=B6+D3"), ("D6", "=C6*2"),
        ]
    )
    print_grid(sheet, "ABCD", 6)
    sheet.set_cells([("C2", "10")])
    print("after C2 = 10: D5 =", sheet.get("D5"), " D6 =", sheet.get("D6"))
    try:
        sheet.set_cells([("E1", "=E2"), ("E2", "=E1")])
    except ValueError as error:
        print("cycle:", error)


def spills_names_pins() -> None:
    section("spills, names, pins")
    sheet = quilm.Sheet()
    sheet.set_name("limit", "4")
    sheet.set_cells(
        [
            ("A1", "=SEQUENCE(6)"),
            ("B1", "=SORT(A1#, 1, 0)"),
            ("C1", "=FILTER(A1#, A1#>LIMIT)"),
            ("D1", "=SEQUENCE(2, 2)"),
            ("E2", "blocker"),
        ]
    )
    print_grid(sheet, "ABCDE", 6)
    print("spill_at A1:", sheet.spill_at("A1"), " owner_of A4:", sheet.owner_of("A4"))
    print("D1 is blocked by E2:", sheet.get("D1"))
    sheet.pin_value("G1", [["north", "south"], ["10", "20"]])
    print("pinned:", sheet.pinned_cells(), "->", sheet.get_array("G1"))
    items = sheet.complete("=SO", 3)["items"]
    print("complete '=SO':", [item["label"] for item in items])
    print("names:", sheet.names())
    help_ = quilm.signature_help("=ROUND(3.14159, ", 16)
    print("signature help:", help_["function"]["name"], "param", help_["active_param"])


def urls() -> None:
    if not hasattr(quilm.Sheet, "register_url"):
        return
    section("URL functions over a column of links")
    sheet = quilm.Sheet()
    sheet.register_url()
    links = [
        "https://user@Example.COM:8443/docs/a%20b?lang=en&q=quilm#top",
        "http://[::1]:80/status",
        "mailto:someone@example.org",
        "not a url",
    ]
    changes = []
    for i, link in enumerate(links, start=1):
        changes += [
            (f"A{i}", link),
            (f"B{i}", f"=URL_SCHEME(A{i})"),
            (f"C{i}", f"=URL_HOST(A{i})"),
            (f"D{i}", f"=URL_PORT(A{i})"),
            (f"E{i}", f'=URL_PARAM(A{i}, "q")'),
        ]
    sheet.set_cells(changes)
    for i in range(1, len(links) + 1):
        print(" | ".join(sheet.get(f"{c}{i}") or "" for c in "ABCDE"))


def datetimes() -> None:
    import demo_datetime  # a meeting schedule across zones

    demo_datetime.main()


def custom_types_and_functions() -> None:
    import demo_custom  # a fraction type and a MEDIAN function written in Python

    demo_custom.main()


def main() -> None:
    one_shot()
    small_sheet()
    spills_names_pins()
    urls()
    datetimes()
    custom_types_and_functions()


if __name__ == "__main__":
    main()

