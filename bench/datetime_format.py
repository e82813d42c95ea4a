"""FORMAT against CPython's strftime, end to end, in one run.

A column of n dates is formatted with one format by both:

    quilm:   a sheet with the date-time extension, A{i} a date literal and
             B{i} = FORMAT(A{i}, fmt); timed from building the cell list to
             reading every formatted text back (set_cells + get_all)
    CPython: the same dates as `datetime.date` objects read from the same
             texts, then `strftime(fmt)` on each, collected into a list

The report gives the best of a few runs of each and the ratio (goal: quilm at
least 2x faster), and checks that both produced the same texts.

    .venv/bin/python bench/datetime_format.py [--rows N] [--runs K]
"""

import argparse
import sys
import time
from datetime import date, timedelta

import quilm

GOAL = 2.0
FORMAT = "%A %d %B %Y"


def date_texts(n):
    first = date(1900, 1, 1)
    return [(first + timedelta(days=i % 70000)).isoformat() for i in range(n)]


def with_quilm(texts):
    started = time.perf_counter()
    sheet = quilm.Sheet()
    sheet.register_datetime()
    cells = []
    for i, t in enumerate(texts, start=1):
        cells.append((f"A{i}", t))
        cells.append((f"B{i}", f'=FORMAT(A{i}, "{FORMAT}")'))
    sheet.set_cells(cells)
    values = sheet.get_all()
    out = [values[f"B{i}"] for i in range(1, len(texts) + 1)]
    return time.perf_counter() - started, out


def with_cpython(texts):
    started = time.perf_counter()
    out = [date.fromisoformat(t).strftime(FORMAT) for t in texts]
    return time.perf_counter() - started, out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    texts = date_texts(args.rows)
    best_q = best_c = float("inf")
    for _ in range(args.runs):
        tq, out_q = with_quilm(texts)
        tc, out_c = with_cpython(texts)
        best_q, best_c = min(best_q, tq), min(best_c, tc)
    if out_q != out_c:
        sys.exit("FORMAT and strftime disagree")
    ratio = best_c / best_q
    print(f"FORMAT over {args.rows} dates: quilm {best_q * 1000:.0f} ms, CPython strftime {best_c * 1000:.0f} ms, "
          f"CPython time / quilm time = {ratio:.2f} (goal at least {GOAL:.0f}: {'met' if ratio >= GOAL else 'not met'})")


if __name__ == "__main__":
    main()
