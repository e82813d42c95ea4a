# Types of the extension module `quilm`, for type checkers and editors. The
# module is compiled, so its types live here; they are installed as the
# stub-only package `quilm-stubs` beside the module. A test checks this file
# against the built module with stubtest, so a signature that changes there
# fails until it changes here too.
#
# The TypedDicts and aliases below exist only for type checking: import them
# under `if TYPE_CHECKING:` (or write them in quotes), never at run time.

from collections.abc import Callable, Sequence
from typing import Literal, Protocol, SupportsFloat, SupportsIndex, TypeAlias, TypedDict, final, type_check_only

__version__: str

# --- values ----------------------------------------------------------------

@type_check_only
class CustomValue(TypedDict):
    """A value of a registered custom type: its tag and its data text."""

    type_tag: str
    data: str

# A computed value as the typed readers return it and as custom functions and
# type hooks receive it: numbers that are integral and below 2**53 in
# magnitude come back as int, other numbers as float, errors as their display
# text, empty as None.
CellValue: TypeAlias = int | float | str | bool | CustomValue | None

# --- set_cells_typed payloads ----------------------------------------------

@type_check_only
class RawPayload(TypedDict):
    """Raw text, classified exactly as set_cells does; "" deletes the cell."""

    kind: Literal["raw"]
    value: str

@type_check_only
class EmptyPayload(TypedDict):
    """Deletes the cell."""

    kind: Literal["empty"]

@type_check_only
class StringPayload(TypedDict):
    """Literal text, never classified."""

    kind: Literal["string"]
    value: str

@type_check_only
class NumberPayload(TypedDict):
    kind: Literal["number"]
    value: SupportsFloat | SupportsIndex

@type_check_only
class BooleanPayload(TypedDict):
    kind: Literal["boolean"]
    value: bool

@type_check_only
class CustomPayload(TypedDict):
    """A custom value, stored as given; the tag is not checked."""

    kind: Literal["custom"]
    type_tag: str
    data: str

Payload: TypeAlias = RawPayload | EmptyPayload | StringPayload | NumberPayload | BooleanPayload | CustomPayload

# --- result shapes -----------------------------------------------------------

@type_check_only
class SpillSize(TypedDict):
    rows: int
    cols: int

@type_check_only
class CellCoords(TypedDict):
    """Zero-based coordinates of a cell."""

    row: int
    col: int

@type_check_only
class RangeInfo(TypedDict):
    start: CellCoords
    end_col: int
    end_row: int | None
    unbounded: bool
    normalized: str

@type_check_only
class ReferenceItem(TypedDict):
    """A reference in a formula; start and end count code points, "=" at 0."""

    start: int
    end: int
    text: str
    kind: Literal["cell", "range", "whole_column", "whole_row", "name", "spill"]
    cells: list[str]

TokenKind: TypeAlias = Literal[
    "number", "string", "boolean", "cell_ref", "range", "name", "function", "operator", "paren", "comma", "whitespace", "unknown"
]

@type_check_only
class FormulaToken(TypedDict):
    start: int
    end: int
    kind: TokenKind

@type_check_only
class ParamRecord(TypedDict):
    name: str
    optional: bool
    description: str

@type_check_only
class ExampleRecord(TypedDict):
    formula: str
    result: str

@type_check_only
class FunctionRecord(TypedDict):
    name: str
    aliases: list[str]
    category: str
    params: list[ParamRecord]
    variadic: ParamRecord | None
    description: str
    examples: list[ExampleRecord]

@type_check_only
class SignatureHelp(TypedDict):
    function: FunctionRecord
    active_param: int

@type_check_only
class CompletionItem(TypedDict):
    kind: Literal["function", "name"]
    label: str
    insert: str
    detail: str | None
    documentation: str | None

@type_check_only
class Completion(TypedDict):
    replace_start: int
    replace_end: int
    items: list[CompletionItem]

# --- extension protocols ---------------------------------------------------

@type_check_only
class TypeHandler(Protocol):
    """A custom cell type. Only `type_tag` is required; the hooks parse_literal,
    parse_with, display, edit_repr, binary_op, compare and as_number are read
    when present (see the README)."""

    @property
    def type_tag(self) -> str: ...

# A custom function receives one list: the call's arguments, flattened.
CustomFunction: TypeAlias = Callable[[list[CellValue]], object]

# --- the module ------------------------------------------------------------

@final
class Sheet:
    def __new__(cls) -> Sheet: ...
    def set_cells(self, changes: Sequence[tuple[str, str]]) -> None: ...
    def set_cells_typed(self, changes: Sequence[tuple[str, Payload]]) -> None: ...
    def try_parse(self, type_tag: str, raw: str, options: str) -> CustomValue | None: ...
    def get(self, cell_id: str) -> str | None: ...
    def get_all(self) -> dict[str, str]: ...
    def get_typed(self, cell_id: str) -> CellValue: ...
    def get_all_typed(self) -> dict[str, int | float | str | bool | CustomValue]: ...
    def get_array_typed(self, cell_id: str) -> list[list[CellValue]] | None: ...
    def set_name(self, name: str, definition: str) -> None: ...
    def remove_name(self, name: str) -> None: ...
    def get_name(self, name: str) -> str | None: ...
    def names(self) -> dict[str, str]: ...
    def spill_at(self, cell_id: str) -> SpillSize | None: ...
    def owner_of(self, cell_id: str) -> str | None: ...
    def get_array(self, cell_id: str) -> list[list[str]] | None: ...
    def pin_value(self, cell_id: str, rows: Sequence[Sequence[str]]) -> None: ...
    def unpin_value(self, cell_id: str) -> None: ...
    def pinned_cells(self) -> list[str]: ...
    def is_pinned(self, cell_id: str) -> bool: ...
    def register_type(self, handler: TypeHandler) -> None: ...
    def register_function(self, name: str, func: CustomFunction) -> None: ...
    def complete(self, formula: str, cursor: SupportsIndex) -> Completion: ...
    def register_datetime(self) -> None: ...
    def register_url(self) -> None: ...
    def list_functions(self) -> list[FunctionRecord]: ...
    def signature_help(self, formula: str, cursor: SupportsIndex) -> SignatureHelp | None: ...

def evaluate(formula: str) -> str | None: ...
def extract_refs(formula: str) -> list[ReferenceItem]: ...
def formula_tokens(formula: str) -> list[FormulaToken]: ...
def rewrite_refs_for_deletion(
    formula: str, deleted_cols: Sequence[SupportsIndex] | None = None, deleted_rows: Sequence[SupportsIndex] | None = None
) -> str: ...
def adjust_refs_for_deletion(
    formula: str, deleted_cols: Sequence[SupportsIndex] | None = None, deleted_rows: Sequence[SupportsIndex] | None = None
) -> str: ...
def adjust_refs_for_insertion(
    formula: str, inserted_cols: Sequence[SupportsIndex] | None = None, inserted_rows: Sequence[SupportsIndex] | None = None
) -> str: ...
def adjust_refs_for_column_block_move(
    formula: str, src_start: SupportsIndex, src_end: SupportsIndex, final_start: SupportsIndex
) -> str: ...
def adjust_refs_for_column_block_move_data_following(
    formula: str, src_start: SupportsIndex, src_end: SupportsIndex, final_start: SupportsIndex
) -> str: ...
def adjust_refs_for_row_block_move(
    formula: str, src_start: SupportsIndex, src_end: SupportsIndex, final_start: SupportsIndex
) -> str: ...
def adjust_refs_for_row_block_move_data_following(
    formula: str, src_start: SupportsIndex, src_end: SupportsIndex, final_start: SupportsIndex
) -> str: ...
def shift_formula_refs(
    formula: str, d_row: SupportsIndex, d_col: SupportsIndex, max_row: SupportsIndex, max_col: SupportsIndex
) -> str: ...
def parse_range(input: str) -> RangeInfo: ...
def is_unbounded_range(input: str) -> bool: ...
def parse_cell_id(input: str) -> CellCoords: ...
def col_to_index(letters: str) -> int: ...
def index_to_col(index: SupportsIndex) -> str: ...
def cell_id(row: SupportsIndex, col: SupportsIndex) -> str: ...
def list_functions() -> list[FunctionRecord]: ...
def signature_help(formula: str, cursor: SupportsIndex) -> SignatureHelp | None: ...

class InternalError(BaseException):
    """A broken internal invariant of the engine; derives from BaseException,
    so `except Exception` does not catch it."""
