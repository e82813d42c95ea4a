"""Helpers for the quilm_grid tests: what a reader of a sheet sees, and a plain
Sheet built from a grid's own raw_cells(), names() and pins(), the oracle the
grid is compared with."""

import quilm

CYCLE = "#CIRCULAR! Cycle detected involving: "


def readers(sheet):
    """Everything a reader of the sheet can see, in comparable form."""
    values = sheet.get_all()
    spills = {}
    for cell in values:
        size = sheet.spill_at(cell)
        spills[cell] = (sheet.owner_of(cell), size and (size["rows"], size["cols"]), sheet.get_array(cell))
    return {
        "values": values,
        "typed": sheet.get_all_typed(),
        "names": sheet.names(),
        "pinned": sheet.pinned_cells(),
        "spills": spills,
    }


def plain_sheet(grid, setup=None):
    """A fresh Sheet holding the grid's content, built the obvious way: the
    names the sheet accepts, the pins, then every cell in one call in the
    grid's order. Returns the sheet and the cycle message it reported."""
    sheet = quilm.Sheet()
    if setup is not None:
        setup(sheet)
    for name, definition in grid.names().items():
        try:
            sheet.set_name(name, definition)
        except ValueError as e:  # a definition left with "#REF!" is held back
            assert not str(e).startswith(CYCLE)
    for anchor, rows in grid.pins().items():
        sheet.pin_value(anchor, rows)
    payloads = [(k, v if isinstance(v, dict) else {"kind": "raw", "value": v}) for k, v in grid.raw_cells().items()]
    cycle = None
    try:
        sheet.set_cells_typed(payloads)
    except ValueError as e:
        assert str(e).startswith(CYCLE), e
        cycle = str(e)
    return sheet, cycle


def content(grid):
    """The grid's content with every order that matters."""
    return (list(grid.raw_cells().items()), list(grid.names().items()), list(grid.pins().items()))


def check_against_plain(grid, setup=None):
    """Asserts that the grid's sheet reads as the plain sheet built from its
    content (values only when no cycle holds: a cycle computes nothing, and
    what stays on screen then depends on history). Returns the cycle, if any."""
    plain, cycle = plain_sheet(grid, setup)
    if cycle is None:
        assert readers(grid.sheet) == readers(plain)
    return cycle
