"""End-to-end benchmark of quilm against the engines Python users pick today
(IronCalc and formulas) on the same workloads, in one run: it prints every
engine's times and peak memory, the ratios to quilm, and whether every engine
computed the same values as an independent Python reckoning.

Each measurement runs in a fresh worker process (worker.py) so that its peak
resident set belongs to one engine and so that formulas, a pure-Python
engine far slower than the others, can be stopped at a time limit: it is
measured on a doubling ladder of sizes up to the largest that finishes within
the limit, and quilm and IronCalc are measured at that size too so its ratio
compares like with like.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import report  # noqa: E402
from workloads import WORKLOADS, same_cells  # noqa: E402

FAST_ENGINES = ("quilm", "ironcalc")
SLOW_ENGINE = "formulas"


def run_worker(engine, workload, n, load_runs, change_runs, timeout=None, in_process=False):
    """One measurement; a dict with "error" set when it failed or timed out."""
    started = time.perf_counter()
    if in_process:
        import worker
        result = worker.measure(engine, workload, n, load_runs, change_runs)
        result["rss_import_kib"] = result["rss_peak_kib"] = None  # shared process
    else:
        argv = [sys.executable, os.path.join(HERE, "worker.py"), engine, workload,
                str(n), str(load_runs), str(change_runs)]
        try:
            done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, cwd=HERE)
        except subprocess.TimeoutExpired:
            return {"engine": engine, "workload": workload, "n": n,
                    "error": f"did not finish within {timeout:.0f} s"}
        lines = done.stdout.strip().splitlines()
        if done.returncode != 0 or not lines:
            tail = (done.stderr.strip().splitlines() or ["no output"])[-1]
            return {"engine": engine, "workload": workload, "n": n,
                    "error": f"exit {done.returncode}: {tail}"}
        result = json.loads(lines[-1])
    result["wall_s"] = time.perf_counter() - started
    return result


def slow_engine_ladder(workload, sizes, start, cap, log):
    """Measures formulas at start, 2*start, ... and then the requested sizes,
    stopping at the first size that fails, times out, or whose time,
    extrapolated from the two sizes before it, would exceed the cap.
    Returns (results that finished, note on where the ladder stopped)."""
    ladder = sorted({start * 2 ** k for k in range(32) if start * 2 ** k < max(sizes)} | set(sizes))
    done, note = [], None
    for n in ladder:
        if len(done) >= 2:
            (n1, t1), (n2, t2) = [(r["n"], r["wall_s"]) for r in done[-2:]]
            exponent = min(3.0, max(1.0, math.log(t2 / t1) / math.log(n2 / n1)))
            predicted = t2 * (n / n2) ** exponent
            if predicted > cap:
                note = f"n = {n} not attempted: extrapolated to about {math.ceil(predicted)} s"
                break
        log(f"  {SLOW_ENGINE} {workload} n={n} (limit {cap:.0f} s)")
        result = run_worker(SLOW_ENGINE, workload, n, 1, 1, timeout=cap)
        if "error" in result:
            note = f"n = {n}: {result['error']}"
            break
        done.append(result)
    return done, note


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sizes", default="20000,100000",
                        help="comma-separated row counts (default: %(default)s)")
    parser.add_argument("--workloads", default=",".join(WORKLOADS))
    parser.add_argument("--load-runs", type=int, default=3,
                        help="loads per fast engine, best one reported (default: %(default)s)")
    parser.add_argument("--change-runs", type=int, default=5,
                        help="changes per fast engine, best one reported (default: %(default)s)")
    parser.add_argument("--formulas-cap", type=float, default=60.0,
                        help="seconds one formulas size may take (default: %(default)s)")
    parser.add_argument("--formulas-start", type=int, default=1000,
                        help="first size of the formulas ladder (default: %(default)s)")
    parser.add_argument("--no-formulas", action="store_true", help="skip formulas")
    parser.add_argument("--in-process", action="store_true",
                        help="time quilm and IronCalc inside this process (no peak memory)")
    args = parser.parse_args()
    args.load_at_start = os.getloadavg()[0]
    sizes = args.size_list = [int(s) for s in args.sizes.split(",")]
    workloads = args.workloads.split(",")
    log = lambda text: print(text, file=sys.stderr, flush=True)
    for workload in workloads:
        if not same_cells(WORKLOADS[workload], 50):
            sys.exit(f"workload {workload}: its id-shaped and coordinate-shaped cells differ")

    results, notes = [], {}
    for workload in workloads:
        for n in sizes:
            for engine in FAST_ENGINES:
                log(f"  {engine} {workload} n={n}")
                results.append(run_worker(engine, workload, n, args.load_runs,
                                          args.change_runs, in_process=args.in_process))
        if args.no_formulas:
            continue
        finished, notes[workload] = slow_engine_ladder(
            workload, sizes, args.formulas_start, args.formulas_cap, log)
        if finished:
            largest = finished[-1]
            results.append(largest)
            if largest["n"] not in sizes:
                for engine in FAST_ENGINES:
                    log(f"  {engine} {workload} n={largest['n']}")
                    results.append(run_worker(engine, workload, largest["n"], args.load_runs,
                                              args.change_runs, in_process=args.in_process))

    ok = report.print_report(results, notes, args)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
