"""What one single-cell edit costs next to loading the sheet.

Two workloads of n rows, each loaded by one set_cells call:

    windows: A{i} a number, B{i} = SUM(A{i}:A{i+9})+MAX(A{i}:A{i+9})
    column:  A{i} a number, B{i} = A{i}*2

then single-cell edits, each one set_cells call timed on its own (building
the Python list is outside every time):

    value edit          a new number into an existing A cell
    first value edit    the same, as the first call after the load (and,
                        on the next row, after a full recalculation)
    value into empty    a number typed into an empty cell no formula reads
    delete read cell    an A cell that formulas read deleted ...
    retype read cell    ... and typed again
    new formula         a formula typed into an empty cell, few dependents
    formula new shape   a B formula replaced by one of another shape
    delete formula      a B cell deleted

Every edit reads back a cell it changed. The table gives each edit's best
time over a few rows of the sheet and its share of the load time. Each
(workload, n) runs in a fresh process; --compare DIR runs the same in a
second set of processes that import quilm from DIR (another build of the
module), so two builds are measured in one run and their load times set
side by side. With --rounds R the processes of the two builds take turns R
times and every figure is the best of all rounds, so that a machine whose
speed drifts during the run favours neither.

    .venv/bin/python bench/edit_costs.py [--sizes 100000,1000000] [--compare DIR] [--rounds R]
"""

import argparse
import gc
import json
import os
import subprocess
import sys
import time

EDITS = [
    ("value edit", "value edit of an existing cell"),
    ("first edit", "first value edit after the load"),
    ("first after full", "first value edit after a full recalculation"),
    ("value into empty", "value typed into an empty cell"),
    ("delete read", "delete a cell that ranges read"),
    ("retype read", "type it again"),
    ("new formula", "new formula cell"),
    ("new shape", "formula edit to another shape"),
    ("delete formula", "delete a formula cell"),
]
GOAL = 0.002  # an edit with few dependents: at most 0.2 % of the load


def windows(n):
    cells = []
    add = cells.append
    for i in range(1, n + 1):
        s = str(i)
        add(("A" + s, str((i * 7919) % 1000)))
        if i <= n - 9:
            w = "(A" + s + ":A" + str(i + 9) + ")"
            add(("B" + s, "=SUM" + w + "+MAX" + w))
    return cells


def column(n):
    cells = []
    add = cells.append
    for i in range(1, n + 1):
        s = str(i)
        add(("A" + s, str((i * 7919) % 1000)))
        add(("B" + s, "=A" + s + "*2"))
    return cells


WORKLOADS = {"windows": windows, "column": column}


def timed(sheet, changes, read):
    start = time.perf_counter()
    sheet.set_cells(changes)
    sheet.get(read)
    return time.perf_counter() - start


def measure(workload, n, loads, repeats):
    """One worker: loads and edits, as a dict of seconds."""
    import quilm

    build = WORKLOADS[workload]
    cells = build(n)
    load_s, first_s = [], []
    # Loads alone first, then loads each followed by the timed first edit,
    # so that what an edit leaves behind cannot help or hinder a load.
    for run in range(loads):
        gc.collect()
        sheet = quilm.Sheet()
        start = time.perf_counter()
        sheet.set_cells(cells)
        load_s.append(time.perf_counter() - start)
        sheet = None
    for run in range(loads):
        sheet = None
        gc.collect()
        sheet = quilm.Sheet()
        sheet.set_cells(cells)
        row = n // 2 + run
        first_s.append(timed(sheet, [(f"A{row}", str(5000 + run))], f"B{row}"))
    del cells
    gc.collect()
    out = {"load": min(load_s), "first edit": min(first_s), "module": quilm.__file__}
    # Rows spread over the sheet, away from its ends; each edit kind gets its own.
    rows = [n // 3 + 97 * k for k in range(repeats)]
    edits = {name: [] for name, _ in EDITS if name not in ("first edit",)}
    for k, r in enumerate(rows):
        edits["value edit"].append(timed(sheet, [(f"A{r}", str(7000 + k))], f"B{r}"))
    for k, r in enumerate(rows):
        sheet.set_name("BENCH_FULL", str(k))  # names recalculate in full
        edits["first after full"].append(timed(sheet, [(f"A{r + 1}", str(8000 + k))], f"B{r + 1}"))
    for k, r in enumerate(rows):
        edits["value into empty"].append(timed(sheet, [(f"E{r}", str(k))], f"E{r}"))
    for k, r in enumerate(rows):
        r += 5
        edits["delete read"].append(timed(sheet, [(f"A{r}", "")], f"B{r}"))
        edits["retype read"].append(timed(sheet, [(f"A{r}", str(9000 + k))], f"B{r}"))
    for k, r in enumerate(rows):
        edits["new formula"].append(timed(sheet, [(f"F{r}", f"=A{r}+E{r}*{k}")], f"F{r}"))
    for k, r in enumerate(rows):
        edits["new shape"].append(timed(sheet, [(f"B{r + 7}", f"=A{r + 7}*3-{k}")], f"B{r + 7}"))
    for k, r in enumerate(rows):
        edits["delete formula"].append(timed(sheet, [(f"B{r + 11}", "")], f"B{r + 11}"))
    for name, times in edits.items():
        out[name] = min(times)
    return out


def run_worker(workload, n, loads, repeats, module_dir):
    env = dict(os.environ)
    if module_dir:
        env["PYTHONPATH"] = module_dir + (os.pathsep + env["PYTHONPATH"] if env.get("PYTHONPATH") else "")
    args = [sys.executable, os.path.abspath(__file__), "--worker", workload, str(n), str(loads), str(repeats)]
    done = subprocess.run(args, env=env, capture_output=True, text=True, cwd=os.path.dirname(os.path.abspath(__file__)))
    if done.returncode != 0:
        raise SystemExit(f"worker {workload} {n} failed:\n{done.stderr}")
    return json.loads(done.stdout.strip().splitlines()[-1])


def fmt_time(s):
    if s >= 1:
        return f"{s:.2f} s"
    if s >= 1e-3:
        return f"{s * 1e3:.1f} ms"
    return f"{s * 1e6:.0f} us"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sizes", default="100000,1000000")
    parser.add_argument("--workloads", default="windows,column")
    parser.add_argument("--loads", type=int, default=3)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--compare", default=None, help="directory of another quilm build to measure alongside")
    parser.add_argument("--rounds", type=int, default=1, help="turns each build's processes take")
    parser.add_argument("--worker", nargs=4, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.worker:
        workload, n, loads, repeats = args.worker
        print(json.dumps(measure(workload, int(n), int(loads), int(repeats))))
        return

    sizes = [int(s) for s in args.sizes.split(",")]
    workloads = args.workloads.split(",")
    builds = [("this", None)] + ([("compare", os.path.abspath(args.compare))] if args.compare else [])
    results = {}
    for workload in workloads:
        for n in sizes:
            for round in range(args.rounds):
                for label, module_dir in builds:
                    print(f"  {label} {workload} n={n} round {round + 1}", file=sys.stderr)
                    got = run_worker(workload, n, args.loads, args.repeats, module_dir)
                    best = results.setdefault((label, workload, n), got)
                    for key, value in got.items():
                        if isinstance(value, float):
                            best[key] = min(best[key], value)

    for label, _ in builds:
        print(f"\nSingle-cell edits, best of {args.repeats * args.rounds} (first edit: of {args.loads * args.rounds} loads); "
              f"share = edit / load ({label} build: {results[(label, workloads[0], sizes[0])]['module']})")
        head = f"{'edit':<48}"
        for workload in workloads:
            for n in sizes:
                head += f" {workload + ' ' + format(n, ','):>24}"
        print(head)
        print("-" * len(head))
        line = f"{'load (one set_cells of every cell)':<48}"
        for workload in workloads:
            for n in sizes:
                line += f" {fmt_time(results[(label, workload, n)]['load']):>24}"
        print(line)
        met = total = 0
        for name, text in EDITS:
            line = f"{text:<48}"
            for workload in workloads:
                for n in sizes:
                    r = results[(label, workload, n)]
                    share = r[name] / r["load"]
                    if n >= 1_000_000:
                        total += 1
                        met += share <= GOAL
                    line += f" {fmt_time(r[name]):>10} {share * 100:>8.3f} %   "
            print(line.rstrip())
        if total:
            print(f"goal at 1,000,000 rows (each edit <= {GOAL * 100:.1f} % of the load): {met} of {total} met")

    if args.compare:
        print("\nLoad time, this build / compare build:")
        for workload in workloads:
            for n in sizes:
                a, b = results[("this", workload, n)]["load"], results[("compare", workload, n)]["load"]
                print(f"  {workload:<8} {n:>9,}: {fmt_time(a)} / {fmt_time(b)} = {a / b:.3f}")


if __name__ == "__main__":
    main()
