"""quilm_grid: the editor half of a quilm host. `Grid` holds a quilm.Sheet
(`grid.sheet`, for every reader) plus what the sheet cannot give back, and
offers the edits a grid editor makes: raw texts and typed payloads as
written, structural edits that move cells and rewrite formulas, names and
pins, copy and paste, fill, CSV, undo and redo, batches, and SQLite files."""

from quilm_grid._clipboard import Clip
from quilm_grid._grid import Grid
from quilm_grid._persist import NotAGridFile

__all__ = ["Clip", "Grid", "NotAGridFile"]
