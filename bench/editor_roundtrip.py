"""Round trip of one edit in the browser editor, measured from an HTTP
client (no browser): the request, the grid edit, and the visible cells sent
back, as the page does it. p50 and p95 over many edits, on documents of
100,000 and 1,000,000 rows.

Each document has a number in column A and a formula =A{n}*2 in column B on
every row. The server is `python -m quilm_grid.editor FILE --port 0` in a
child process, as a user runs it; the client keeps one connection open and
sends each edit after the previous answer arrived, at seeded random rows,
each with a screenful view (40 rows by 13 columns) around the edited row.
The server saves as it always does (at most 2 s after the first unsaved
change), and 1,500 edits take long enough for several saves, so the figures
include the edits that wait behind one. A view read on its own is measured
too.

    python bench/editor_roundtrip.py [--rows 100000 1000000] [--edits 1500]
"""

from __future__ import annotations

import argparse
import os
import random
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import httpx

from quilm_grid import Grid
from quilm_grid.editor.document import switch_on_extensions

VIEW_ROWS, VIEW_COLS = 40, 13
WARMUP = 20


def build_document(path: Path, rows: int) -> float:
    started = time.perf_counter()
    grid = Grid(setup=switch_on_extensions)
    grid.set_cells([(f"A{i}", str(i)) for i in range(1, rows + 1)]
                   + [(f"B{i}", f"=A{i}*2") for i in range(1, rows + 1)])
    grid.save(path)
    return time.perf_counter() - started


def start_server(path: Path, home: str) -> tuple[subprocess.Popen[str], str]:
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
           "TZ": "UTC", "PYTHONHASHSEED": "0", "PYTHONUNBUFFERED": "1"}
    process = subprocess.Popen([sys.executable, "-m", "quilm_grid.editor", str(path), "--port", "0"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True, env=env, cwd=home)
    assert process.stdout is not None
    line = process.stdout.readline()
    if "http://" not in line:
        process.kill()
        raise SystemExit(f"the editor did not start: {line!r}")
    return process, line.split()[2]


def view_around(row: int, rows: int) -> dict[str, int]:
    top = max(0, min(row - VIEW_ROWS // 2, rows - VIEW_ROWS))
    return {"top": top, "left": 0, "bottom": top + VIEW_ROWS - 1, "right": VIEW_COLS - 1}


def percentile(samples: list[float], fraction: float) -> float:
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, round(fraction * (len(ordered) - 1)))]


def measure(rows: int, edits: int, seed: int) -> dict[str, float]:
    with tempfile.TemporaryDirectory() as home:
        path = Path(home) / "bench.quilm"
        build_seconds = build_document(path, rows)
        process, url = start_server(path, home)
        chance = random.Random(seed)
        try:
            # As browsers do, the client sends without waiting to gather small
            # writes (TCP_NODELAY); otherwise each request waits out a delayed ACK.
            transport = httpx.HTTPTransport(socket_options=[(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)])
            with httpx.Client(base_url=url, timeout=120, transport=transport) as client:
                def edit(row: int, value: int) -> float:
                    body = {"op": "set", "cells": [[f"A{row + 1}", str(value)]],
                            "view": view_around(row, rows), "client": "bench"}
                    started = time.perf_counter()
                    answer = client.post("/api/edit", json=body).raise_for_status().json()
                    took = time.perf_counter() - started
                    shown = {(c["r"], c["c"]): c["v"] for c in answer["cells"]}
                    assert shown[(row, 1)] == str(value * 2), "the edit's dependent came back wrong"
                    return took

                def read(row: int) -> float:
                    started = time.perf_counter()
                    client.post("/api/view", json={"view": view_around(row, rows)}).raise_for_status().json()
                    return time.perf_counter() - started

                for n in range(WARMUP):
                    edit(chance.randrange(rows), n)
                trips = [edit(chance.randrange(rows), n) for n in range(edits)]
                reads = [read(chance.randrange(rows)) for _ in range(edits // 2)]
        finally:
            process.terminate()
            process.wait(timeout=60)
    return {"rows": rows, "build_s": build_seconds,
            "p50_ms": statistics.median(trips) * 1000, "p95_ms": percentile(trips, 0.95) * 1000,
            "max_ms": max(trips) * 1000, "read_p50_ms": statistics.median(reads) * 1000,
            "read_p95_ms": percentile(reads, 0.95) * 1000}


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, nargs="+", default=[100_000, 1_000_000])
    parser.add_argument("--edits", type=int, default=1500)
    parser.add_argument("--seed", type=int, default=22)
    args = parser.parse_args()
    print(f"editor round trip: {args.edits} edits after {WARMUP} to warm up, "
          f"view {VIEW_ROWS}x{VIEW_COLS}, goal p95 <= 30 ms at 100,000 rows")
    print(f"{'rows':>10} {'edit p50':>10} {'edit p95':>10} {'edit max':>10} {'view p50':>10} {'view p95':>10}")
    for rows in args.rows:
        r = measure(rows, args.edits, args.seed)
        print(f"{rows:>10,} {r['p50_ms']:>8.2f}ms {r['p95_ms']:>8.2f}ms {r['max_ms']:>8.2f}ms "
              f"{r['read_p50_ms']:>8.2f}ms {r['read_p95_ms']:>8.2f}ms")


if __name__ == "__main__":
    main()
