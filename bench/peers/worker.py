# Measures one engine on one workload at one size and reports the result as
# one JSON line. The driver starts it as its own process, so the peak
# resident set it reports belongs to that engine alone and a slow engine can
# be stopped at a time limit; it can also be called in-process.
#
# The memory a loaded sheet holds is read first, on a fresh process, from
# the current resident set before and after one load; then come the timed
# loads and changes. An engine that can switch its incremental
# recalculation off has its changes timed a second time with it off.
#
#   python worker.py ENGINE WORKLOAD N LOAD_RUNS CHANGE_RUNS

import gc
import json
import os
import resource
import sys
import time

from engines import ENGINES
from workloads import WORKLOADS

CHANGE_BASE = 1000  # change k writes CHANGE_BASE + k into A1: always a new value


def _peak_rss_kib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss  # KiB on Linux


def _current_rss_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def _number(value):
    try:
        return float(value)
    except (TypeError, ValueError):
        return repr(value)  # an error text or an unexpected object: reported as is


def _read_refs(engine, refs):
    return {f"{col}{row}": _number(engine.read(col, row)) for col, row in refs}


def measure(engine_name, workload_name, n, load_runs, change_runs):
    engine = ENGINES[engine_name]()
    workload = WORKLOADS[workload_name]
    rss_import = _peak_rss_kib()
    refs = workload.sample_refs(n)
    engine_bytes = None
    if hasattr(engine, "load_measured"):
        gc.collect()
        engine_bytes = engine.load_measured(workload, n, _current_rss_bytes)
    load_s, input_s, change_s, change_full_s = [], [], [], []
    for run in range(load_runs):
        engine.free()
        gc.collect()
        start = time.perf_counter()
        engine.load(workload, n)
        load_s.append(time.perf_counter() - start)
        input_s.append(engine.input_seconds)
    loaded = _read_refs(engine, refs)
    a1 = None
    for k in range(change_runs):
        a1 = CHANGE_BASE + k
        start = time.perf_counter()
        engine.change(a1)
        change_s.append(time.perf_counter() - start)
    changed = _read_refs(engine, refs)
    changed_full = a1_full = None
    if hasattr(engine, "recalculate_in_full") and engine.recalculate_in_full():
        for k in range(change_runs):
            a1_full = CHANGE_BASE + change_runs + k
            start = time.perf_counter()
            engine.change(a1_full)
            change_full_s.append(time.perf_counter() - start)
        changed_full = _read_refs(engine, refs)
    return {
        "engine": engine_name, "version": engine.version(),
        "workload": workload_name, "n": n,
        "load_s": load_s, "change_s": change_s, "input_s": input_s, "change_full_s": change_full_s,
        "engine_bytes": engine_bytes, "cells": workload.cell_count(n),
        "loaded": loaded, "changed": changed, "changed_a1": a1,
        "changed_full": changed_full, "changed_full_a1": a1_full,
        "rss_import_kib": rss_import, "rss_peak_kib": _peak_rss_kib(),
    }


if __name__ == "__main__":
    name, wl, size, loads, changes = sys.argv[1:6]
    result = measure(name, wl, int(size), int(loads), int(changes))
    sys.stdout.write("\n" + json.dumps(result) + "\n")
