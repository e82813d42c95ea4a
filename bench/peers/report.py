# Turns the peer benchmark's measurements into the printed report: the table
# of times and memory, the ratios to quilm with the goals against IronCalc,
# where the formulas ladder stopped, and the value checks against the
# workloads' own reckoning. Returns whether every check passed.

import os

from workloads import WORKLOADS

ENGINE_ORDER = ("quilm", "ironcalc", "formulas")
# Goals against IronCalc: peer time / quilm time, and peer bytes per cell /
# quilm bytes per cell. A change is a value edit of A1: in chain every C
# cell depends on it, in windows only a few cells do.
GOALS = {"ironcalc": {"load": {"chain": 3.0, "windows": 3.0},
                      "change": {"chain": 1.5, "windows": 20.0},
                      "bytes": {"chain": 1.0, "windows": 1.0}}}


def _time(seconds):
    if seconds is None:
        return "-"
    if seconds < 0.001:
        return f"{seconds * 1e6:.0f} us"
    if seconds < 1:
        return f"{seconds * 1000:.1f} ms"
    return f"{seconds:.2f} s"


def _mib(kib):
    return "-" if kib is None else f"{kib / 1024:.0f}"


def _best(result, key):
    values = [v for v in result.get(key) or [] if v is not None]
    return min(values) if values else None


def _bytes_per_cell(result):
    if result.get("engine_bytes") is None:
        return None
    return result["engine_bytes"] / result["cells"]


def _check(result):
    """Mismatches between what the engine computed and the reckoning."""
    workload, n = WORKLOADS[result["workload"]], result["n"]
    problems = []
    states = [("as loaded", result["loaded"], workload.expected(n)),
              (f"after A1 = {result['changed_a1']}", result["changed"],
               workload.expected(n, result["changed_a1"]))]
    if result.get("changed_full") is not None:
        states.append((f"after A1 = {result['changed_full_a1']} (full recalculation)", result["changed_full"],
                       workload.expected(n, result["changed_full_a1"])))
    for label, got, want in states:
        for (col, row), value in want.items():
            seen = got.get(f"{col}{row}")
            if seen != float(value):
                problems.append(f"{col}{row} {label}: {seen!r}, expected {value}")
    return problems


def _key(result):
    return (list(WORKLOADS).index(result["workload"]), result["n"],
            ENGINE_ORDER.index(result["engine"]))


def _ratio_cell(ratio, goal):
    """The ratio and, when a goal applies, whether it is met."""
    if ratio is None:
        return "-", ""
    if goal is None:
        return f"{ratio:.2f}x", ""
    return f"{ratio:.2f}x", f">={goal:g}x {'met' if ratio >= goal else 'NOT met'}"


def print_report(results, notes, args):
    results = sorted(results, key=_key)
    good = [r for r in results if "error" not in r]
    versions = {r["engine"]: r["version"] for r in good}
    print("Peer benchmark: " + " | ".join(f"{e} {versions[e]}" for e in ENGINE_ORDER if e in versions))
    runs = f"quilm and IronCalc: best of {args.load_runs} loads and of {args.change_runs} changes"
    if not args.no_formulas:
        runs += (f"; formulas: one load and one change per size, "
                 f"a size allowed {args.formulas_cap:.0f} s")
    print(runs + ".")
    print(f"Machine: {os.cpu_count()} cores, load average {args.load_at_start:.1f} before the run "
          f"and {os.getloadavg()[0]:.1f} after (other work on the machine only adds time).")
    print("load+compute = build the input from Python, load it, compute every cell; "
          "change = set A1, recalculate, read D1\n"
          "  (quilm recalculates incrementally; IronCalc's evaluate() and formulas' calculate() "
          "recalculate everything).")
    print("change full = quilm's change with incremental recalculation switched off.")
    print("input = the part of load+compute spent building the engine's input in Python "
          "(IronCalc's is interleaved with its calls).")
    print("B/cell = resident memory a loaded sheet adds, per cell: quilm's engine alone (its input "
          "list excluded),\n  IronCalc's whole process growth (its input is built call by call).")
    print("peak RSS = the worker process's ru_maxrss, MiB; in brackets after importing the engine.\n")

    header = (f"{'workload':<9}{'n':>8}  {'engine':<9}{'load+compute':>13}{'input':>11}{'change':>11}"
              f"{'change full':>13}{'B/cell':>8}{'peak RSS':>14}")
    print(header)
    print("-" * len(header))
    for r in results:
        lead = f"{r['workload']:<9}{r['n']:>8}  {r['engine']:<9}"
        if "error" in r:
            print(lead + f"FAILED: {r['error']}")
            continue
        rss = "-" if r["rss_peak_kib"] is None else f"{_mib(r['rss_peak_kib'])} ({_mib(r['rss_import_kib'])})"
        per_cell = _bytes_per_cell(r)
        print(lead + f"{_time(_best(r, 'load_s')):>13}{_time(_best(r, 'input_s')):>11}"
              f"{_time(_best(r, 'change_s')):>11}{_time(_best(r, 'change_full_s')):>13}"
              f"{'-' if per_cell is None else f'{per_cell:.0f}':>8}{rss:>14}")

    print("\nRatios: peer / quilm, measured in this run (above 1x: quilm is faster or smaller)")
    header = (f"{'workload':<9}{'n':>8}  {'peer':<9}{'load+compute':>13}  {'goal':<14}{'change':>9}  {'goal':<15}"
              f"{'B/cell':>8}  {'goal':<13}{'change full':>12}")
    print(header)
    print("-" * len(header))
    by_case = {}
    for r in good:
        by_case.setdefault((r["workload"], r["n"]), {})[r["engine"]] = r
    goals_met = []
    for (workload, n), engines in by_case.items():
        if "quilm" not in engines:
            continue
        quilm = engines["quilm"]
        for peer in ENGINE_ORDER[1:]:
            if peer not in engines:
                continue
            other = engines[peer]
            cells = []
            for what, mine, theirs in (
                    ("load", _best(quilm, "load_s"), _best(other, "load_s")),
                    ("change", _best(quilm, "change_s"), _best(other, "change_s")),
                    ("bytes", _bytes_per_cell(quilm), _bytes_per_cell(other)),
                    ("change full", _best(quilm, "change_full_s"), _best(other, "change_s"))):
                ratio = theirs / mine if mine and theirs is not None else None
                goal = None
                if n in args.size_list:
                    goal = GOALS.get(peer, {}).get(what, {}).get(workload)
                if goal is not None and ratio is not None:
                    goals_met.append(ratio >= goal)
                cells.append(_ratio_cell(ratio, goal))
            print(f"{workload:<9}{n:>8}  {peer:<9}{cells[0][0]:>13}  {cells[0][1]:<14}"
                  f"{cells[1][0]:>9}  {cells[1][1]:<15}{cells[2][0]:>8}  {cells[2][1]:<13}{cells[3][0]:>12}")

    if notes:
        print("\nformulas, largest size finished within the limit:")
        for workload, note in notes.items():
            sizes = [r["n"] for r in good if r["engine"] == "formulas" and r["workload"] == workload]
            largest = f"n = {max(sizes)}" if sizes else "none"
            print(f"  {workload}: {largest}" + (f"; {note}" if note else ""))

    problems = [f"{r['engine']} {r['workload']} n={r['n']}: {p}" for r in good for p in _check(r)]
    failed = [r for r in results if "error" in r and r["engine"] != "formulas"]
    checked = sum(len(WORKLOADS[r["workload"]].sample_refs(r["n"])) * (3 if r.get("changed_full") else 2)
                  for r in good)
    print()
    if problems:
        print("VALUE CHECK FAILED:")
        for p in problems:
            print("  " + p)
    else:
        print(f"Values: every engine computed D1 and the sampled B and C cells exactly as the "
              f"independent reckoning, as loaded and after the changes ({checked} values).")
    if goals_met:
        print(f"Goals against IronCalc: {sum(goals_met)} of {len(goals_met)} met.")
    return not problems and not failed
