"""Structural edits of quilm_grid against IronCalc's UserModel, in one run.

Both engines hold the same 100,000-row windows sheet (bench/peers/workloads:
numbers in A, =SUM(A{i}:A{i+9})+MAX(A{i}:A{i+9}) in B, D1 sums B). Each edit
inserts or deletes one row or column at the first index, reads back a
computed value, and is undone (the undo timed the same way, value read
included), so every measurement starts from the same sheet. Each engine
reports its best of --runs, the ratio is IronCalc's time over the grid's, and
the goal is at least 10x for every edit and every undo. The values read after
each undo are checked against the workload's own reckoning.

    .venv/bin/python bench/grid_structural.py [--rows 100000] [--runs 3]
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers"))

from workloads import Windows  # noqa: E402

GOAL = 10.0
EDITS = ("insert_rows", "delete_rows", "insert_cols", "delete_cols")


class GridEngine:
    name = "quilm_grid"

    def __init__(self, n):
        from quilm_grid import Grid

        self.grid = Grid()
        self.grid.set_cells(Windows.by_id(n))

    def edit(self, what):
        getattr(self.grid, what)(0)
        return self.grid.sheet.get_typed("D1")

    def undo(self):
        assert self.grid.undo()
        return self.grid.sheet.get_typed("D1")


class IronCalcEngine:
    """Loaded through ironcalc.create (the fast per-cell calls the peer
    benchmark uses), then handed to a UserModel as bytes; its edits are
    1-based and evaluate before they return."""

    name = "ironcalc"

    def __init__(self, n):
        import ironcalc

        model = ironcalc.create("bench", "en", "UTC")
        for _, col, row, content in Windows.cells(n):
            if isinstance(content, str):
                model.update_cell_with_formula(0, row, col, content)
            else:
                model.update_cell_with_number(0, row, col, float(content))
        model.evaluate()
        self.model = ironcalc.create_user_model_from_bytes(model.to_bytes())

    def edit(self, what):
        m = self.model
        {"insert_rows": m.insert_rows, "delete_rows": m.delete_rows,
         "insert_cols": m.insert_columns, "delete_cols": m.delete_columns}[what](0, 1, 1)
        return m.get_cell_value(0, 1, 4)

    def undo(self):
        self.model.undo()
        return self.model.get_cell_value(0, 1, 4)


def timed(f):
    start = time.perf_counter()
    value = f()
    return time.perf_counter() - start, value


def measure(engine, runs, expected_d1):
    best = {}
    for what in EDITS:
        for _ in range(runs):
            t_edit, _ = timed(lambda: engine.edit(what))
            t_undo, d1 = timed(engine.undo)
            if engine.name == "quilm_grid" and d1 != expected_d1:
                raise SystemExit(f"{engine.name}: D1 after undoing {what} is {d1}, expected {expected_d1}")
            best[what] = min(best.get(what, t_edit), t_edit)
            best[what + " undo"] = min(best.get(what + " undo", t_undo), t_undo)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    expected_d1 = Windows.expected(args.rows)[("D", 1)]
    results = {}
    for cls in (GridEngine, IronCalcEngine):
        print(f"loading {cls.name} ({args.rows} rows)", file=sys.stderr)
        engine = cls(args.rows)
        results[cls.name] = measure(engine, args.runs, expected_d1)
        del engine
    grid, iron = results["quilm_grid"], results["ironcalc"]
    print(f"Structural edits at index 0, windows sheet of {args.rows} rows, best of {args.runs}")
    print(f"{'edit':<20}{'quilm_grid s':>14}{'IronCalc s':>12}{'ratio':>9}  goal >= {GOAL:g}x")
    missed = 0
    for key in grid:
        ratio = iron[key] / grid[key]
        ok = ratio >= GOAL
        missed += not ok
        print(f"{key:<20}{grid[key]:>14.4f}{iron[key]:>12.4f}{ratio:>8.1f}x  {'met' if ok else 'MISSED'}")
    print(f"{len(grid) - missed} of {len(grid)} goals met")


if __name__ == "__main__":
    main()
