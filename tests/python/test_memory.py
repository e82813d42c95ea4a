"""Memory: a sheet's memory follows its cells wherever they are placed, an
operation that runs out of memory raises MemoryError and leaves the sheet as
it was, still working, and a thread whose first call meets exhausted memory
gets MemoryError too, never an abort.

All are measured in a child interpreter: peak resident memory belongs to one
sheet there, and the address-space limit that makes allocations fail cannot
disturb this process. The child sees only the directory quilm is installed
in and no variable of this process's environment, so what it measures does
not depend on how the suite was started.
"""

import json
import os
import subprocess
import sys

from hypothesis import given, settings, strategies as st

import quilm


# The child imports the same quilm as this process, from where it is installed.
CHILD_ENV = {"PYTHONPATH": os.path.dirname(os.path.abspath(quilm.__file__)), "PATH": os.defpath, "LC_ALL": "C.UTF-8"}

LAST = 2**32 - 1  # the largest row and column number

PLACE_CELLS = r"""
import json, random, resource, sys
import quilm

def cell_id(col, row):
    letters = ""
    while col:
        col, r = divmod(col - 1, 26)
        letters = chr(65 + r) + letters
    return f"{letters}{row}"

args = json.loads(sys.argv[1])
rng = random.Random(args["seed"])
rows, cols = args["rows"], args["cols"]
seen, changes = set(), []
while len(changes) < args["cells"]:
    at = (rng.randint(*rows), rng.randint(*cols))
    if at in seen:
        continue
    seen.add(at)
    k = len(changes)
    # numbers, texts, formulas on the cell placed before, and spills one row deep
    kind = k % 4
    if kind == 0:
        text = str(k)
    elif kind == 1:
        text = f"t{k}"
    elif kind == 2:
        text = f"={changes[-1][0]}&\"!\""
    else:
        text = "=SEQUENCE(1,3)"
    changes.append((cell_id(at[1], at[0]), text))
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
sheet = quilm.Sheet()
sheet.set_cells(changes)
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(json.dumps({"kib": after - before, "values": len(sheet.get_all())}))
"""


def child(script, *args):
    done = subprocess.run([sys.executable, "-c", script, *args], capture_output=True, text=True,
                          env=CHILD_ENV, timeout=300)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout.strip().splitlines()[-1])


# Regions where cells land: the whole plane, a band of rows and columns that
# an index of dense columns would size by the largest row, one far column,
# one far row, and the far corner.
REGIONS = {
    "plane": ([1, LAST], [1, LAST]),
    "band": ([1, 2**21], [1, 2**14]),
    "column": ([1, LAST], [LAST - 3, LAST - 3]),
    "row": ([LAST, LAST], [1, LAST - 3]),
    "corner": ([LAST - 300, LAST], [LAST - 300, LAST - 3]),
}


@settings(max_examples=8, deadline=None)
@given(region=st.sampled_from(sorted(REGIONS)), seed=st.integers(0, 2**32))
def test_memory_follows_the_cells_wherever_they_are(region, seed):
    rows, cols = REGIONS[region]
    cells = 20000
    got = child(PLACE_CELLS, json.dumps({"seed": seed, "rows": rows, "cols": cols, "cells": cells}))
    assert got["values"] >= cells
    # 550 to 750 bytes a cell are measured (spill members included); 2 KiB a
    # cell and 8 MiB of slack leave room for allocator noise while catching
    # any cost per row or column.
    assert got["kib"] * 1024 <= 2048 * cells + 8 * 2**20, got


def test_a_wide_spill_at_a_far_row_costs_its_cells():
    # Each of 300 columns with a cell at row 1048576 once cost a column array
    # of that many rows: 1.2 GB.
    for anchor, formula in [("A1048576", "=SEQUENCE(1,300)"), ("A4294967295", "=SEQUENCE(1,100000)"),
                            ("MWLQKWT1", "=SEQUENCE(100000)")]:
        got = child(r"""
import json, resource, sys
import quilm
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
sheet = quilm.Sheet()
sheet.set_cells([(sys.argv[1], sys.argv[2])])
size = sheet.spill_at(sys.argv[1])
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(json.dumps({"kib": after - before, "cells": size["rows"] * size["cols"]}))
""", anchor, formula)
        assert got["kib"] * 1024 <= 2048 * got["cells"] + 8 * 2**20, (anchor, got)


OUT_OF_MEMORY = r"""
import json, resource, sys, threading
import quilm

PAD = "x" * 1000  # each spilled element a long text: a big formula needs hundreds of MB
BIG = '=SEQUENCE({rows})&"' + PAD + '"'

def fixture():
    s = quilm.Sheet()
    s.set_name("PAD", PAD)
    s.set_name("GATE", "1")
    s.set_cells([("A1", "1"), ("A2", "=A1*2"), ("B1", "=SEQUENCE(3,2)"), ("D1", "=B1#"),
                 ("E1", "=SEQUENCE(2)"), ("E2", "block"), ("G1", "=GATE"), ("G2", "1"),
                 ("H1", "=A1:A2+1"), ("I1", "=SUM(SEQUENCE(10))"), ("J1", '="n"&A1')])
    s.pin_value("K1", [["p", "q"], ["r", "s"]])
    s.pin_value("G2", [["x"]])
    # Small while G1 counts as a number, G2 is pinned over and BIGN is undefined.
    for col in "MNOPQ":
        s.set_cells([(col + "1", "=SEQUENCE(IF(COUNT(G1),1,100000))&PAD"),
                      (col + "100001", "=SEQUENCE(IF(COUNT(G2),100000,1))&PAD"),
                      (col + "200001", "=SEQUENCE(BIGN)&PAD")])
    return s

def readers(s):
    ids = set(s.get_all()) | {"A1", "B2", "C3", "D3", "E1", "E2", "G2", "K1", "L2", "M1", "M2", "Z9"}
    return {
        "get_all": s.get_all(),
        "get_all_typed": {k: repr(v) for k, v in s.get_all_typed().items()},
        "names": s.names(),
        "get_name": {n: s.get_name(n) for n in ["PAD", "GATE", "BIGN"]},
        "pinned_cells": s.pinned_cells(),
        "per_cell": {i: [s.get(i), s.spill_at(i), s.owner_of(i), s.get_array(i), s.is_pinned(i)]
                     for i in sorted(ids)},
    }

big = [(col + "900", BIG.format(rows=100000)) for col in "ABCDEFGH"]
operations = {
    "set_cells": lambda s: s.set_cells(big),
    "set_cells_typed": lambda s: s.set_cells_typed([(i, {"kind": "raw", "value": t}) for i, t in big]),
    "set_name": lambda s: s.set_name("BIGN", "100000"),
    "remove_name": lambda s: s.remove_name("GATE"),
    "pin_value": lambda s: s.pin_value("G1", [["not a number"]]),
    "unpin_value": lambda s: s.unpin_value("G2"),
}

# Runs op(s) with 256 MiB of address space to spare. The limit would also
# stop a stack from growing, so op runs on a thread whose whole stack is
# mapped before the limit is set.
def under_limit(op, s):
    outcome = []
    def run():
        with open("/proc/self/statm") as f:
            in_use = int(f.read().split()[0]) * resource.getpagesize()
        resource.setrlimit(resource.RLIMIT_AS, (in_use + 256 * 2**20, hard))
        try:
            op(s)
            outcome.append("completed")
        except MemoryError:
            outcome.append("MemoryError")
        finally:
            resource.setrlimit(resource.RLIMIT_AS, (hard, hard))
    threading.stack_size(64 * 2**20)
    worker = threading.Thread(target=run)
    worker.start()
    worker.join()
    return outcome[0] if outcome else "no outcome"

_, hard = resource.getrlimit(resource.RLIMIT_AS)
s = fixture()
before = readers(s)
outcome = under_limit(operations[sys.argv[1]], s)
same = readers(s) == before
s.set_cells([("A1", "5"), ("Z1", "=A2+1")])
print(json.dumps({"outcome": outcome, "unchanged": same, "works": s.get("Z1") == "11"}))
"""


def test_an_operation_out_of_memory_changes_nothing():
    # One child per operation, so that no heap left over from another one
    # leaves it the room to complete.
    for name in ["set_cells", "set_cells_typed", "set_name", "remove_name", "pin_value", "unpin_value"]:
        got = child(OUT_OF_MEMORY, name)
        assert got == {"outcome": "MemoryError", "unchanged": True, "works": True}, name



FRESH_THREAD = r"""
import json, resource, sys, threading
import quilm

# Every operation needs hundreds of MB: spilled elements are long texts.
PAD = "x" * 1000
BIG = '=SEQUENCE(100000)&"' + PAD + '"'
s = quilm.Sheet()
s.set_name("PAD", PAD)
s.set_cells([("A1", "1"), ("G1", "=1"), ("H1", "=SEQUENCE(IF(COUNT(G1),1,100000))&PAD")])
operations = {
    "pin_value": lambda: s.pin_value("G1", [["not a number"]]),
    "set_cells": lambda: s.set_cells([("D1", BIG)]),
    "Sheet": lambda: quilm.Sheet().set_cells([("A1", BIG)]),
    "evaluate": lambda: quilm.evaluate(BIG),
}
operation = operations[sys.argv[1]]
_, hard = resource.getrlimit(resource.RLIMIT_AS)
threading.stack_size(16 * 2**20)  # mapped whole when the thread starts, before the limit

# Each level in a thread of its own whose first quilm call runs with that
# many MiB of address space to spare.
outcomes = []
for mib in json.loads(sys.argv[2]):
    got = []
    def run():
        with open("/proc/self/statm") as f:
            in_use = int(f.read().split()[0]) * resource.getpagesize()
        resource.setrlimit(resource.RLIMIT_AS, (in_use + mib * 2**20, hard))
        try:
            operation()
            got.append("completed")
        except MemoryError:
            got.append("MemoryError")
        finally:
            resource.setrlimit(resource.RLIMIT_AS, (hard, hard))
    worker = threading.Thread(target=run)
    worker.start()
    worker.join()
    outcomes.append(got[0] if got else "no outcome")
print(json.dumps(outcomes))
"""


def test_a_fresh_thread_out_of_memory_raises_memory_error_and_never_aborts():
    # A thread's first call used to abort the process ("cannot allocate memory
    # for thread-local data") when the loader could not allocate the thread's
    # share of libstdc++'s thread-local data at its first throw.
    levels = [0, 1, 2, 3, 4, 6, 8, 10, 12, 16]
    for name in ["pin_value", "set_cells", "Sheet", "evaluate"]:
        for run in range(3):
            done = subprocess.run([sys.executable, "-c", FRESH_THREAD, name, json.dumps(levels)], capture_output=True,
                                  text=True, env=CHILD_ENV, timeout=300)
            assert done.returncode == 0, (name, run, done.returncode, done.stderr[-2000:])
            outcomes = json.loads(done.stdout.strip().splitlines()[-1])
            assert set(outcomes) <= {"completed", "MemoryError"}, (name, outcomes)


EXHAUSTED_HEAP = r"""
import ctypes, json, resource, sys, threading
import quilm

libc = ctypes.CDLL(None)
libc.malloc.restype = ctypes.c_void_p
libc.malloc.argtypes = [ctypes.c_size_t]
libc.free.argtypes = [ctypes.c_void_p]
s = quilm.Sheet()
s.set_cells([("A1", "1"), ("A2", "=A1*2")])
operations = {
    "pin_value": lambda: s.pin_value("C1", [["x" * 100]]),
    "set_cells": lambda: s.set_cells([("D1", '=SEQUENCE(1000)&"x"')]),
    "Sheet": lambda: quilm.Sheet(),
    "evaluate": lambda: quilm.evaluate('=CONCAT(SEQUENCE(2000))'),
}
operation = operations[sys.argv[1]]
_, hard = resource.getrlimit(resource.RLIMIT_AS)
threading.stack_size(16 * 2**20)
blocks = (ctypes.c_void_p * 4_000_000)()  # allocated before the limit

# Each level in a thread of its own whose first quilm call meets a heap that
# malloc has emptied down to the last byte, with that many small blocks given
# back: the loader's own allocation for the thread is what fails first.
outcomes = []
for back in json.loads(sys.argv[2]):
    got = [None]
    def run():
        with open("/proc/self/statm") as f:
            in_use = int(f.read().split()[0]) * resource.getpagesize()
        resource.setrlimit(resource.RLIMIT_AS, (in_use, hard))
        n = 0
        try:
            for size in (1 << 16, 1 << 12, 1 << 8, 32, 1):
                while n < len(blocks):
                    p = libc.malloc(size)
                    if not p:
                        break
                    blocks[n] = p
                    n += 1
            for i in range(min(back, n)):
                libc.free(blocks[n - 1 - i])
                blocks[n - 1 - i] = None
            try:
                operation()
                got[0] = "completed"
            except MemoryError:
                got[0] = "MemoryError"
        finally:
            for i in range(n):
                if blocks[i]:
                    libc.free(blocks[i])
                    blocks[i] = None
            resource.setrlimit(resource.RLIMIT_AS, (hard, hard))
    worker = threading.Thread(target=run)
    worker.start()
    worker.join()
    outcomes.append(got[0])
print(json.dumps(outcomes))
"""


def test_a_fresh_thread_on_an_exhausted_heap_raises_memory_error_and_never_aborts():
    # The same with no room at all: before the thread's per-thread library
    # data was allocated ahead of need, every level up to 8 blocks aborted.
    for name in ["pin_value", "set_cells", "Sheet", "evaluate"]:
        for given_back in [0, 1, 2, 4, 8, 16, 64, 256, 1024]:
            done = subprocess.run([sys.executable, "-c", EXHAUSTED_HEAP, name, json.dumps([given_back])],
                                  capture_output=True, text=True, env=CHILD_ENV, timeout=300)
            assert done.returncode == 0, (name, given_back, done.returncode, done.stderr[-2000:])
            outcomes = json.loads(done.stdout.strip().splitlines()[-1])
            assert set(outcomes) <= {"completed", "MemoryError"}, (name, given_back, outcomes)
