"""Saving and opening a quilm_grid file against loading the same cells.

The 100,000-row windows sheet (bench/peers/workloads) is loaded into a plain
quilm.Sheet with one set_cells call (the input list built beforehand), and the
same cells held by a Grid are saved to a SQLite file (over the previous save,
as an editor saves) and opened again, a computed value read back each time.
Each figure is the best of --runs; the goal is save + open within 1.5 times
the load. What the file costs beyond the load, save + (open - load), is
printed too: the goal holds for a faster load only while that stays small.

    .venv/bin/python bench/grid_files.py [--rows 100000] [--runs 5]
"""

import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers"))

import quilm  # noqa: E402
from quilm_grid import Grid  # noqa: E402
from workloads import Windows  # noqa: E402

GOAL = 1.5


def best(runs, f):
    """The best time of f(); what it returns is freed outside the timing."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = f()
        times.append(time.perf_counter() - start)
        del result
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    cells = Windows.by_id(args.rows)
    expected = Windows.expected(args.rows)[("D", 1)]

    def load():
        sheet = quilm.Sheet()
        sheet.set_cells(cells)
        assert sheet.get_typed("D1") == expected
        return sheet

    grid = Grid()
    grid.set_cells(cells)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "windows.grid")
        grid.save(path)

        def open_file():
            opened = Grid.open(path)
            assert opened.sheet.get_typed("D1") == expected
            return opened

        t_load = best(args.runs, load)
        t_save = best(args.runs, lambda: grid.save(path))
        t_open = best(args.runs, open_file)
        size = os.path.getsize(path)
    ratio = (t_save + t_open) / t_load
    print(f"Grid files, windows sheet of {args.rows} rows ({len(cells)} cells), best of {args.runs}")
    print(f"load with set_cells {t_load:.4f} s")
    print(f"save                {t_save:.4f} s  ({size / 1e6:.1f} MB)")
    print(f"open                {t_open:.4f} s")
    print(f"save + open - load  {(t_save + t_open - t_load) * 1000:.1f} ms")
    print(f"save + open / load  {ratio:.2f}x  goal <= {GOAL:g}x  {'met' if ratio <= GOAL else 'MISSED'}")


if __name__ == "__main__":
    main()
