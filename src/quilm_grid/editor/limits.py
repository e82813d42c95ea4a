"""The sizes the editor accepts, in one place: the sheet the page shows and
the bounds on what a request may carry.

The page scrolls to row 1,000,000 and column ZZZ. Requests are bounded so a
client cannot make the server build or hold unbounded work: request bodies,
the cells one read returns, the cells one write touches, the rows or columns
one structural edit inserts.
"""

MAX_ROWS = 1_000_000
MAX_COLS = 18_278  # A..ZZZ: 26 + 26**2 + 26**3

MAX_BODY_BYTES = 8 * 1024 * 1024  # a CSV paste is the largest body
MAX_VIEW_CELLS = 20_000  # one read of visible cells (a full-screen window is ~2,000)
MAX_WRITE_CELLS = 100_000  # cells named in one write or touched by one range operation
MAX_RAW_CHARS = 32_768  # one cell's raw text
MAX_STRUCTURAL_COUNT = 10_000  # rows or columns inserted or deleted at once
MAX_CLIPS = 16  # copies kept for pasting, newest first
