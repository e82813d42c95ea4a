# One adapter per engine under comparison, each driving its engine the way a
# Python user would: build the input from a workload's cell stream, compute
# everything, change A1 and recalculate, read values back. Each adapter uses
# the fastest ordinary input path its engine offers, so that the comparison
# is fair to the peers. Engines are imported lazily so that a worker process
# holds only the engine it measures.
#
# load_measured(workload, n, rss) loads once and returns the resident memory
# the loaded sheet added: for quilm the input list is built before the first
# reading, so only the engine counts; IronCalc builds its input call by call,
# so its figure is the whole process's growth.

import os
import tempfile
import time


def _letters_to_number(letters):
    return ord(letters) - ord("A") + 1  # workloads use single-letter columns


class Quilm:
    name = "quilm"

    def __init__(self):
        import quilm
        self._quilm = quilm
        self.sheet = None
        self.input_seconds = None

    @staticmethod
    def version():
        from importlib.metadata import version
        return version("quilm")

    def load(self, workload, n):
        start = time.perf_counter()
        cells = workload.by_id(n)
        self.input_seconds = time.perf_counter() - start
        self.sheet = self._quilm.Sheet()
        self.sheet.set_cells(cells)

    def load_measured(self, workload, n, rss):
        cells = workload.by_id(n)
        before = rss()
        self.sheet = self._quilm.Sheet()
        self.sheet.set_cells(cells)
        return rss() - before

    def change(self, value):
        self.sheet.set_cells([("A1", str(value))])
        return self.sheet.get_typed("D1")

    def recalculate_in_full(self):
        """From now on every change recalculates the whole sheet; False for
        a build without the switch (one that always recalculates in full)."""
        switch = getattr(self.sheet, "_force_full_recalculation", None)
        if switch is None:
            return False
        switch(True)
        return True

    def read(self, col, row):
        return self.sheet.get_typed(f"{col}{row}")

    def free(self):
        self.sheet = None


class IronCalc:
    """update_cell_with_number/_formula skip the typed-input parsing that
    set_user_input does and measured faster at 100 000 rows."""

    name = "ironcalc"

    def __init__(self):
        import ironcalc
        self._ironcalc = ironcalc
        self.model = None
        self.input_seconds = None  # input is built call by call, not apart

    @staticmethod
    def version():
        from importlib.metadata import version
        return version("ironcalc")

    def load_measured(self, workload, n, rss):
        before = rss()
        self.load(workload, n)
        return rss() - before

    def load(self, workload, n):
        model = self._ironcalc.create("bench", "en", "UTC")
        number, formula = model.update_cell_with_number, model.update_cell_with_formula
        for _, col, row, content in workload.cells(n):
            if isinstance(content, str):
                formula(0, row, col, content)
            else:
                number(0, row, col, float(content))
        model.evaluate()
        self.model = model

    def change(self, value):
        self.model.update_cell_with_number(0, 1, 1, float(value))
        self.model.evaluate()
        return self.model.get_cell_value(0, 1, 4)

    def read(self, col, row):
        return self.model.get_cell_value(0, row, _letters_to_number(col))

    def free(self):
        self.model = None


class Formulas:
    """formulas reads workbooks, so the input is an openpyxl workbook saved
    to a temporary .xlsx and loaded with ExcelModel().loads(...).finish();
    its from_dict path computes the same values but measured slower. A change
    is calculate(inputs=...) over the whole model, a full recalculation like
    the other engines do."""

    name = "formulas"
    BOOK = "bench.xlsx"

    def __init__(self):
        import formulas
        import openpyxl
        self._formulas, self._openpyxl = formulas, openpyxl
        self.model = self.solution = None
        self.input_seconds = None
        self._dir = tempfile.TemporaryDirectory()

    @staticmethod
    def version():
        from importlib.metadata import version
        return f"{version('formulas')} (openpyxl {version('openpyxl')})"

    def _key(self, col, row):
        return f"'[{self.BOOK}]SHEET1'!{col}{row}"

    def load(self, workload, n):
        start = time.perf_counter()
        book = self._openpyxl.Workbook()
        sheet = book.active
        sheet.title = "Sheet1"
        for _, col, row, content in workload.cells(n):
            sheet.cell(row, col, content)
        path = os.path.join(self._dir.name, self.BOOK)
        book.save(path)
        del book, sheet
        self.input_seconds = time.perf_counter() - start
        self.model = self._formulas.ExcelModel().loads(path).finish()
        self.solution = self.model.calculate()

    def change(self, value):
        self.solution = self.model.calculate(inputs={self._key("A", 1): value})
        return self.read("D", 1)

    def read(self, col, row):
        value = self.solution[self._key(col, row)].value
        return value[0][0] if hasattr(value, "__getitem__") else value

    def free(self):
        self.model = self.solution = None


ENGINES = {e.name: e for e in (Quilm, IronCalc, Formulas)}
