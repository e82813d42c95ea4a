"""The date-time part of `make demo`: a small meeting schedule. The meetings
are typed as zoned date-time literals in New York and seen from Berlin across
the weeks of March when only one side has changed its clocks; their lengths
are typed as spans and summed; everything is formatted for display."""

import quilm

MEETINGS = [
    # name, start (a jzoned literal), length (a span literal)
    ("Planning", "2026-03-06T09:00:00-05:00[America/New_York]", "1h 30m"),
    ("Review", "2026-03-09T09:00:00-04:00[America/New_York]", "45m"),
    ("Retro", "2026-03-30T09:00:00-04:00[America/New_York]", "PT1H"),
]

SHOWN = "%a %-d %b %H:%M %Z"


def main() -> None:
    if not hasattr(quilm.Sheet, "register_datetime"):
        return
    print()
    print("== date-time: a schedule across zones and a daylight-saving change ==")
    sheet = quilm.Sheet()
    sheet.register_datetime()
    # Columns A-D hold the data; F-K show it ("" & span gives the span's
    # friendly display).
    cells = [("F1", "meeting"), ("G1", "New York"), ("H1", "Berlin"), ("I1", "length"), ("J1", "ends"),
             ("K1", "a week later")]
    for row, (name, start, length) in enumerate(MEETINGS, start=2):
        cells += [
            (f"A{row}", name),
            (f"B{row}", start),
            (f"C{row}", length),
            (f"F{row}", f"=A{row}"),
            (f"G{row}", f'=FORMAT(B{row}, "{SHOWN}")'),
            (f"H{row}", f'=FORMAT(IN_TZ(B{row}, "Europe/Berlin"), "{SHOWN}")'),
            (f"I{row}", f'=""&C{row}'),
            (f"J{row}", f'=FORMAT(B{row} + C{row}, "%H:%M")'),
            (f"K{row}", f'=FORMAT(DATEADD(B{row}, WEEKS(1)), "{SHOWN}")'),
        ]
    last = len(MEETINGS) + 1
    cells += [
        ("D1", "=C2+C3+C4"),                       # the spans summed: PT3H15M
        ("D2", "=SPAN_TO_SECONDS(D1) / 3600"),      # as hours
        ("D3", f"=DAYS_BETWEEN(TO_DATE(B2), TO_DATE(B{last}))"),
        ("D4", '=FORMAT(B2, "%F %T %:z")'),
        ("D5", '=FORMAT(TODAY(), "%A %-d %B %Y")'),
        ("D6", '=""&D1'),
    ]
    sheet.set_cells(cells)

    table = [[sheet.get(f"{c}{r}") or "" for c in "FGHIJK"] for r in range(1, last + 1)]
    widths = [max(len(row[i]) for row in table) for i in range(len(table[0]))]
    for row in table:
        print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
    print(f"total length {sheet.get('D6')} ({sheet.get('D1')}, {sheet.get('D2')} hours) over {sheet.get('D3')} days")
    print("the first start as its data text:", sheet.get("B2"))
    print("today is", sheet.get("D5"))


if __name__ == "__main__":
    main()
