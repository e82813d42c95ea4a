# Turns the peer benchmark's measurements into the printed report: the table
# of times and peak memory, the ratios to quilm with the goals against
# IronCalc, where the formulas ladder stopped, and the value checks against
# the workloads' own reckoning. Returns whether every check passed.

import os

from workloads import WORKLOADS

ENGINE_ORDER = ("quilm", "ironcalc", "formulas")
GOALS = {"ironcalc": {"load": 3.0, "change": 1.0}}  # peer time / quilm time


def _time(seconds):
    if seconds is None:
        return "-"
    if seconds < 1:
        return f"{seconds * 1000:.1f} ms"
    return f"{seconds:.2f} s"


def _mib(kib):
    return "-" if kib is None else f"{kib / 1024:.0f}"


def _best(result, key):
    values = [v for v in result.get(key) or [] if v is not None]
    return min(values) if values else None


def _check(result):
    """Mismatches between what the engine computed and the reckoning."""
    workload, n = WORKLOADS[result["workload"]], result["n"]
    problems = []
    for label, got, want in (
            ("as loaded", result["loaded"], workload.expected(n)),
            (f"after A1 = {result['changed_a1']}", result["changed"],
             workload.expected(n, result["changed_a1"]))):
        for (col, row), value in want.items():
            seen = got.get(f"{col}{row}")
            if seen != float(value):
                problems.append(f"{col}{row} {label}: {seen!r}, expected {value}")
    return problems


def _key(result):
    return (list(WORKLOADS).index(result["workload"]), result["n"],
            ENGINE_ORDER.index(result["engine"]))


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
          "change = set A1, full recalculation, read D1.")
    print("input = the part of load+compute spent building the engine's input in Python "
          "(IronCalc's is interleaved with its calls).")
    print("peak RSS = the worker process's ru_maxrss, MiB; in brackets after importing the engine.\n")

    header = f"{'workload':<9}{'n':>8}  {'engine':<9}{'load+compute':>13}{'input':>11}{'change':>11}{'peak RSS':>14}"
    print(header)
    print("-" * len(header))
    for r in results:
        lead = f"{r['workload']:<9}{r['n']:>8}  {r['engine']:<9}"
        if "error" in r:
            print(lead + f"FAILED: {r['error']}")
            continue
        rss = "-" if r["rss_peak_kib"] is None else f"{_mib(r['rss_peak_kib'])} ({_mib(r['rss_import_kib'])})"
        print(lead + f"{_time(_best(r, 'load_s')):>13}{_time(_best(r, 'input_s')):>11}"
              f"{_time(_best(r, 'change_s')):>11}{rss:>14}")

    print("\nRatios: peer time / quilm time, measured in this run (above 1x: quilm is faster)")
    header = f"{'workload':<9}{'n':>8}  {'peer':<9}{'load+compute':>13}  {'goal':<14}{'change':>9}  {'goal':<14}"
    print(header)
    print("-" * len(header))
    by_case = {}
    for r in good:
        by_case.setdefault((r["workload"], r["n"]), {})[r["engine"]] = r
    goals_met = []
    for (workload, n), engines in by_case.items():
        if "quilm" not in engines:
            continue
        for peer in ENGINE_ORDER[1:]:
            if peer not in engines:
                continue
            cells = []
            for what, key in (("load", "load_s"), ("change", "change_s")):
                ratio = _best(engines[peer], key) / _best(engines["quilm"], key)
                goal = GOALS.get(peer, {}).get(what) if n in args.size_list else None
                verdict = ""
                if goal is not None:
                    met = ratio >= goal
                    goals_met.append(met)
                    verdict = f">={goal:g}x {'met' if met else 'NOT met'}"
                cells.append((f"{ratio:.2f}x", verdict))
            print(f"{workload:<9}{n:>8}  {peer:<9}{cells[0][0]:>13}  {cells[0][1]:<14}"
                  f"{cells[1][0]:>9}  {cells[1][1]:<14}")

    if notes:
        print("\nformulas, largest size finished within the limit:")
        for workload, note in notes.items():
            sizes = [r["n"] for r in good if r["engine"] == "formulas" and r["workload"] == workload]
            largest = f"n = {max(sizes)}" if sizes else "none"
            print(f"  {workload}: {largest}" + (f"; {note}" if note else ""))

    problems = [f"{r['engine']} {r['workload']} n={r['n']}: {p}" for r in good for p in _check(r)]
    failed = [r for r in results if "error" in r and r["engine"] != "formulas"]
    checked = sum(len(WORKLOADS[r["workload"]].sample_refs(r["n"])) for r in good)
    print()
    if problems:
        print("VALUE CHECK FAILED:")
        for p in problems:
            print("  " + p)
    else:
        print(f"Values: every engine computed D1 and the sampled B and C cells exactly as the "
              f"independent reckoning, before and after the change ({2 * checked} values).")
    if goals_met:
        print(f"Goals against IronCalc: {sum(goals_met)} of {len(goals_met)} met.")
    return not problems and not failed
