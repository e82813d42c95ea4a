# The two peer-benchmark workloads: what each cell holds, and the values a
# correct engine must compute, worked out here in plain Python so that every
# engine is checked against the same independent answer.
#
# A workload gives its cells in the two shapes engine APIs take: cells()
# streams (column letter, column number, row, content), content an int for a
# number and a str for a formula, for engines addressed by coordinates; and
# by_id() builds the list of (A1 id, raw text) pairs for engines addressed by
# id, written out directly because converting the stream costs that kind of
# engine twice the Python time. Engines build their input inside their timed
# region, so building it from Python is part of every engine's time;
# same_cells() checks that the two shapes agree.

CHANGE_ROW, CHANGE_COL = 1, "A"   # the cell every change measurement edits
RESULT_REF = ("D", 1)             # the cell every change measurement reads


class Chain:
    """A{i} = i, B{i} = A{i}*2+1, C{i} a running total of B, D1 = SUM(B)."""

    name = "chain"

    @staticmethod
    def cells(n):
        for i in range(1, n + 1):
            yield "A", 1, i, i
            yield "B", 2, i, f"=A{i}*2+1"
            yield "C", 3, i, "=B1" if i == 1 else f"=B{i}+C{i-1}"
        yield "D", 4, 1, f"=SUM(B1:B{n})"

    @staticmethod
    def by_id(n):
        cells = []
        add = cells.append
        for i in range(1, n + 1):
            s = str(i)
            add(("A" + s, s))
            add(("B" + s, "=A" + s + "*2+1"))
            add(("C" + s, "=B" + s + "+C" + str(i - 1) if i > 1 else "=B1"))
        add(("D1", f"=SUM(B1:B{n})"))
        return cells

    @staticmethod
    def cell_count(n):
        return 3 * n + 1

    @staticmethod
    def sample_refs(n):
        rows = sorted({1, 2, 3, n // 3, n // 2, n - 1, n})
        return [(c, r) for c in ("B", "C") for r in rows] + [RESULT_REF]

    @staticmethod
    def expected(n, a1=1):
        """Values of the sample cells when A1 holds a1 (as loaded: 1)."""
        # B{i} = 2i+1 except B1 = 2*a1+1, so the running total of B up to
        # row r is r(r+1) + r, shifted by 2*(a1-1).
        running = lambda r: r * (r + 1) + r + 2 * (a1 - 1)
        out = {}
        for col, row in Chain.sample_refs(n):
            if col == "B":
                out[(col, row)] = (a1 if row == 1 else row) * 2 + 1
            else:
                out[(col, row)] = running(n if col == "D" else row)
        return out


class Windows:
    """A{i} = (i*7919) mod 1000, B{i} = SUM+MAX of the ten cells A{i}:A{i+9},
    D1 = SUM of all B so that a change to A1 has one cell to read back."""

    name = "windows"
    WIDTH = 10

    @staticmethod
    def a(i):
        return (i * 7919) % 1000

    @staticmethod
    def cells(n):
        last_b = n - Windows.WIDTH + 1
        a = Windows.a
        for i in range(1, n + 1):
            yield "A", 1, i, a(i)
            if i <= last_b:
                yield "B", 2, i, f"=SUM(A{i}:A{i+9})+MAX(A{i}:A{i+9})"
        yield "D", 4, 1, f"=SUM(B1:B{last_b})"

    @staticmethod
    def by_id(n):
        last_b = n - Windows.WIDTH + 1
        cells = []
        add = cells.append
        for i in range(1, n + 1):
            s = str(i)
            add(("A" + s, str((i * 7919) % 1000)))
            if i <= last_b:
                window = "(A" + s + ":A" + str(i + 9) + ")"
                add(("B" + s, "=SUM" + window + "+MAX" + window))
        add(("D1", f"=SUM(B1:B{last_b})"))
        return cells

    @staticmethod
    def cell_count(n):
        return n + (n - Windows.WIDTH + 1) + 1

    @staticmethod
    def sample_refs(n):
        last_b = n - Windows.WIDTH + 1
        rows = sorted({1, 2, 3, n // 3, n // 2, last_b - 1, last_b})
        return [("B", r) for r in rows] + [RESULT_REF]

    @staticmethod
    def expected(n, a1=None):
        """Values of the sample cells when A1 holds a1 (as loaded: None)."""
        a1 = Windows.a(1) if a1 is None else a1
        width, last_b = Windows.WIDTH, n - Windows.WIDTH + 1
        col_a = [0, a1] + [Windows.a(i) for i in range(2, n + 1)]
        b = [sum(col_a[i:i + width]) + max(col_a[i:i + width]) for i in range(1, last_b + 1)]
        out = {("D", 1): sum(b)}
        for col, row in Windows.sample_refs(n):
            if col == "B":
                out[(col, row)] = b[row - 1]
        return out


WORKLOADS = {w.name: w for w in (Chain, Windows)}


def same_cells(workload, n):
    """Whether the two shapes of the workload hold the same cells in order."""
    streamed = [(f"{col}{row}", str(content)) for col, _, row, content in workload.cells(n)]
    return streamed == workload.by_id(n)
