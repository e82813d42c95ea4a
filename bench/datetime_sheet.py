"""Sheet benchmark of the date-time types: what a column of dates costs next
to a column of plain numbers. Two sheets of n rows, built and computed in the
same run:

    dates:   A{i} a date literal, B{i} = "P1M",  C{i} = "=A{i}+B{i}"
    numbers: A{i} a number,       B{i} = a number, C{i} = "=A{i}+B{i}"

load+compute is the list of (id, text) pairs built in Python plus one
set_cells (classification of every literal, every formula evaluated, the
date cells through the jdate hooks). The report gives the best of a few runs
of each and their ratio (goal: dates at most 2x numbers), and checks a few
computed values.

    .venv/bin/python bench/datetime_sheet.py [--rows N] [--runs K]
"""

import argparse
import sys
import time
from datetime import date, timedelta

import quilm

GOAL = 2.0


def date_rows(n):
    first = date(2000, 1, 1)
    return [((first + timedelta(days=i % 20000)).isoformat(), "P1M") for i in range(n)]


def number_rows(n):
    return [(str(i % 20000), str(i % 7)) for i in range(n)]


def load(rows, with_datetime):
    """Seconds to build the cells and compute them, and the sheet."""
    started = time.perf_counter()
    sheet = quilm.Sheet()
    if with_datetime:
        sheet.register_datetime()
    cells = []
    for i, (a, b) in enumerate(rows, start=1):
        cells += [(f"A{i}", a), (f"B{i}", b), (f"C{i}", f"=A{i}+B{i}")]
    sheet.set_cells(cells)
    return time.perf_counter() - started, sheet


def best_of(runs, rows, with_datetime):
    best, sheet = min((load(rows, with_datetime) for _ in range(runs)), key=lambda r: r[0])
    return best, sheet


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if not hasattr(quilm.Sheet, "register_datetime"):
        print("date-time sheet benchmark: quilm was built without the date-time extension")
        return 0

    n = args.rows
    dates, numbers = date_rows(n), number_rows(n)
    t_numbers, numbers_sheet = best_of(args.runs, numbers, False)
    t_dates, dates_sheet = best_of(args.runs, dates, True)

    ok = True
    for i in (1, n // 2, n):
        start = date.fromisoformat(dates[i - 1][0])
        month = start.month % 12 + 1
        year = start.year + (start.month == 12)
        expected = {"type_tag": "jdate", "data": date(year, month, start.day).isoformat()} if start.day <= 28 else None
        got = dates_sheet.get_typed(f"C{i}")
        if expected and got != expected:
            print(f"wrong value in C{i}: {got} (expected {expected})")
            ok = False
        if numbers_sheet.get_typed(f"C{i}") != int(numbers[i - 1][0]) + int(numbers[i - 1][1]):
            print(f"wrong number in C{i}")
            ok = False

    ratio = t_dates / t_numbers
    print(f"date-time sheet, {n} rows, load+compute, best of {args.runs}:")
    print(f"  numbers  {t_numbers * 1000:8.1f} ms")
    print(f"  dates    {t_dates * 1000:8.1f} ms   ({n / t_dates:,.0f} rows/s)")
    print(f"  ratio    {ratio:8.2f}x   (goal: at most {GOAL:.0f}x) {'met' if ratio <= GOAL else 'NOT met'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
