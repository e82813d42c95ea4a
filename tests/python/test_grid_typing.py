"""What a host's type checker sees of the installed quilm_grid: the package is
typed (py.typed, inline hints), so mypy --strict accepts a typed host and
flags misuse."""

import pathlib
import subprocess
import sys

import pytest

import quilm_grid

PACKAGE = pathlib.Path(quilm_grid.__file__).parent

pytestmark = pytest.mark.skipif(not (PACKAGE / "py.typed").is_file(), reason="quilm_grid is not installed as a package")

HOST = '''
import quilm
from quilm_grid import Clip, Grid

def setup(sheet: quilm.Sheet) -> None:
    sheet.register_function("DOUBLE", lambda args: args[0])

grid = Grid(setup)
grid.set_cells([("A1", "1"), ("B1", "=A1*2")])
grid.set_cells_typed([("C1", {"kind": "number", "value": 2.5})])
grid.insert_rows(0, count=2)
clip: Clip = grid.copy("A1:B3")
grid.paste("D1", clip)
raw = grid.raw("A1")
text: str = raw if isinstance(raw, str) else ""
value: str | None = grid.sheet.get("B3")
with grid.batch():
    grid.fill("A3", "A3:A5")
undone: bool = grid.undo()
grid.on_change = lambda g: None
data: bytes = grid.to_bytes()
same: Grid = Grid.from_bytes(data, setup)
csv_text: str = same.to_csv("A1:D5")
'''

MISUSES = ['grid.set_cells([("A1", 1)])', "grid.insert_rows('1')", "grid.paste('A1', 'clip')",
           "x: int = grid.undo() + grid.version + len(grid.raw_cells()) + grid.sheet"]


def mypy(tmp_path, text):
    host = tmp_path / "host.py"
    host.write_text(text)
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--cache-dir", str(tmp_path / "cache"),
                           "--python-executable", sys.executable, str(host)], cwd=tmp_path, capture_output=True,
                          text=True)


def test_a_typed_host_passes_strict_mypy(tmp_path):
    checked = mypy(tmp_path, HOST)
    assert checked.returncode == 0, checked.stdout + checked.stderr


@pytest.mark.parametrize("misuse", MISUSES)
def test_misuse_is_flagged(tmp_path, misuse):
    checked = mypy(tmp_path, HOST + misuse + "\n")
    assert checked.returncode == 1 and f"host.py:{HOST.count(chr(10)) + 1}:" in checked.stdout, checked.stdout
