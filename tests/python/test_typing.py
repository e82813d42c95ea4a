"""What a host's tools see of the installed package: the type stubs and the
version. The stubs are checked from three sides: mypy accepts a typed host
(typing_host.py) and flags misuse, stubtest compares the stubs with the built
module, and every result the module returns has the type its stub declares
(the stubs are executed as Python to get the declarations)."""

import __future__
import importlib.metadata
import pathlib
import subprocess
import sys
import tomllib
import types
import typing

import pytest

import quilm

HERE = pathlib.Path(__file__).resolve().parent
STUBS = pathlib.Path(quilm.__file__).parent / "quilm-stubs" / "__init__.pyi"

pytestmark = pytest.mark.skipif(
    not STUBS.is_file(), reason="the stubs are installed with the package (pip install .), not with a development build"
)


def run_mypy(tmp_path, *args):
    """mypy as a host runs it: from a directory of its own, finding quilm
    through the interpreter's site-packages and nothing else."""
    command = [sys.executable, "-m", "mypy", "--cache-dir", str(tmp_path / "cache"), "--python-executable", sys.executable]
    return subprocess.run([*command, *args], cwd=tmp_path, capture_output=True, text=True)


# --- mypy -----------------------------------------------------------------


def test_a_typed_host_passes_strict_mypy_and_runs(tmp_path):
    checked = run_mypy(tmp_path, "--strict", str(HERE / "typing_host.py"))
    assert checked.returncode == 0, checked.stdout + checked.stderr
    ran = subprocess.run([sys.executable, str(HERE / "typing_host.py")], capture_output=True, text=True)
    assert ran.returncode == 0, ran.stderr


# Each line is a misuse that mypy must flag on that line.
MISUSES = [
    'sheet.set_cells([("A1", 1)])',
    "sheet.get(5)",
    'sheet.set_cells([["A1", "1"]])',
    'sheet.set_cells_typed([("A1", {"kind": "boolean", "value": 1})])',
    'sheet.set_cells_typed([("A1", {"kind": "Number", "value": 1})])',
    'sheet.set_cells_typed([("A1", {"kind": "raw"})])',
    'sheet.pin_value("A1", [["1", 2]])',
    "sheet.register_type(object())",
    'sheet.register_function("F", lambda: 1)',
    'sheet.get_typed("A1").upper()',
    'sheet.spill_at("A1")["rows"]',
    'quilm.parse_cell_id("A1")["rows"]',
    "quilm.index_to_col(1.5)",
    'quilm.adjust_refs_for_deletion("=A1", "AB")',
    'quilm.signature_help("=SUM(")',
    "quilm.Sheet(1)",
    "class Derived(quilm.Sheet): pass",
    'x: int = quilm.evaluate("=1")',
]


def test_mypy_flags_each_misuse(tmp_path):
    prelude = ["import quilm", "sheet = quilm.Sheet()"]
    script = tmp_path / "misuse.py"
    script.write_text("\n".join(prelude + MISUSES) + "\n")
    checked = run_mypy(tmp_path, script.name)
    flagged = set()
    for line in checked.stdout.splitlines():
        parts = line.split(":")
        if len(parts) > 2 and parts[0] == "misuse.py" and " error" in line:
            flagged.add(int(parts[1]) - len(prelude) - 1)
    assert [MISUSES[i] for i in range(len(MISUSES)) if i not in flagged] == [], checked.stdout
    assert flagged <= set(range(len(MISUSES))), checked.stdout


# --- stubtest -------------------------------------------------------------

# Aliases that exist for annotations only; stubtest reports them as missing at
# run time, like the TypedDicts and protocols marked @type_check_only.
TYPE_ONLY_ALIASES = ["CellValue", "CustomFunction", "Payload", "TokenKind"]


def test_stubs_match_the_built_module(tmp_path):
    allowlist = tmp_path / "allowlist.txt"
    allowlist.write_text("".join(f"quilm.{name}\n" for name in TYPE_ONLY_ALIASES))
    checked = subprocess.run(
        [sys.executable, "-m", "mypy.stubtest", "quilm", "--allowlist", str(allowlist)],
        cwd=tmp_path,
        capture_output=True,
        text=True,
    )
    assert checked.returncode == 0, checked.stdout + checked.stderr


# --- results against their declared types ---------------------------------


@pytest.fixture(scope="module")
def declared():
    """The stubs' namespace, executed as Python in a module of its own, where
    the TypedDicts resolve their annotations (typing.type_check_only, which
    exists for checkers only, made a no-op)."""
    module = types.ModuleType("quilm_declared")
    code = compile(STUBS.read_text(), str(STUBS), "exec", flags=__future__.annotations.compiler_flag)
    with pytest.MonkeyPatch.context() as patch:
        patch.setitem(sys.modules, module.__name__, module)
        patch.setattr(typing, "type_check_only", lambda declared: declared, raising=False)
        exec(code, module.__dict__)
        yield module.__dict__


def conforms(value, hint, namespace):
    """Whether `value` has the annotated type `hint` (names resolved in the
    stubs' `namespace`), exactly: a bool is not an int, a dict must have exactly
    a TypedDict's keys."""
    origin, args = typing.get_origin(hint), typing.get_args(hint)
    if hint is None or hint is type(None):
        return value is None
    if origin in (typing.Union, types.UnionType):
        return any(conforms(value, arg, namespace) for arg in args)
    if origin is typing.Literal:
        return any(type(value) is type(arg) and value == arg for arg in args)
    if origin is list:
        return type(value) is list and all(conforms(item, args[0], namespace) for item in value)
    if origin is dict:
        return type(value) is dict and all(
            conforms(k, args[0], namespace) and conforms(v, args[1], namespace) for k, v in value.items()
        )
    if typing.is_typeddict(hint):
        fields = typing.get_type_hints(hint, namespace)
        return (
            type(value) is dict
            and set(value) == set(fields)
            and all(conforms(value[k], fields[k], namespace) for k in fields)
        )
    if isinstance(hint, type):
        return type(value) is hint
    raise AssertionError(f"no rule for {hint!r}")


def returns(declared, name):
    owner, _, method = name.partition(".")
    function = getattr(declared[owner], method) if method else declared[owner]
    return typing.get_type_hints(function, declared)["return"]


class Tag:
    type_tag = "tag"

    def parse_literal(self, raw):
        return {"data": raw[1:]} if raw.startswith("~") else None


@pytest.fixture(scope="module")
def busy_sheet():
    """A sheet with something of every kind: numbers, text, booleans, errors,
    custom values, spills, pins, names, a custom function and the URL extension."""
    sheet = quilm.Sheet()
    sheet.register_type(Tag())
    sheet.register_url()
    received = []
    sheet.register_function("KEEP", lambda args: received.append(args) or len(args))
    sheet.set_name("rate", "0.5")
    sheet.set_cells(
        [
            ("A1", "1"),
            ("A2", "2.5"),
            ("A3", "TRUE"),
            ("A4", "text"),
            ("A5", "~x"),
            ("A6", "=1/0"),
            ("B1", "={1,2.5;TRUE,\"t\"}"),
            ("C1", "=KEEP(A1:A7, B1#)"),
            ("D1", "=SEQUENCE(2,2)*RATE"),
        ]
    )
    sheet.pin_value("F1", [["p", "q"]])
    return sheet, received


# (declared function, call); each call's result must have the declared type.
RESULT_CASES = [
    ("evaluate", lambda s: quilm.evaluate("=1+1")),
    ("evaluate", lambda s: quilm.evaluate("=A1")),
    ("extract_refs", lambda s: quilm.extract_refs("=SUM(A1:B2)+C:C+3:3+A1#+rate+B7")),
    ("formula_tokens", lambda s: quilm.formula_tokens('=SUM(A1:B2, "t", TRUE) + 1 & x ?')),
    ("parse_range", lambda s: quilm.parse_range("A1:B2")),
    ("parse_range", lambda s: quilm.parse_range("A1:B")),
    ("parse_cell_id", lambda s: quilm.parse_cell_id("AB12")),
    ("is_unbounded_range", lambda s: quilm.is_unbounded_range("A:A")),
    ("col_to_index", lambda s: quilm.col_to_index("AB")),
    ("index_to_col", lambda s: quilm.index_to_col(27)),
    ("cell_id", lambda s: quilm.cell_id(0, 2)),
    ("shift_formula_refs", lambda s: quilm.shift_formula_refs("=B2", -1, 0, 10, 10)),
    ("list_functions", lambda s: quilm.list_functions()),
    ("signature_help", lambda s: quilm.signature_help("=ROUND(1, ", 10)),
    ("signature_help", lambda s: quilm.signature_help("=1", 1)),
    ("Sheet.get", lambda s: s.get("A1")),
    ("Sheet.get", lambda s: s.get("Z99")),
    ("Sheet.get_all", lambda s: s.get_all()),
    ("Sheet.get_typed", lambda s: s.get_typed("A5")),
    ("Sheet.get_typed", lambda s: s.get_typed("A3")),
    ("Sheet.get_all_typed", lambda s: s.get_all_typed()),
    ("Sheet.get_array_typed", lambda s: s.get_array_typed("B1")),
    ("Sheet.get_array_typed", lambda s: s.get_array_typed("A1")),
    ("Sheet.get_array", lambda s: s.get_array("D1")),
    ("Sheet.try_parse", lambda s: s.try_parse("tag", "~y", "")),
    ("Sheet.try_parse", lambda s: s.try_parse("tag", "y", "")),
    ("Sheet.get_name", lambda s: s.get_name("RATE")),
    ("Sheet.names", lambda s: s.names()),
    ("Sheet.spill_at", lambda s: s.spill_at("D1")),
    ("Sheet.spill_at", lambda s: s.spill_at("A1")),
    ("Sheet.owner_of", lambda s: s.owner_of("E2")),
    ("Sheet.pinned_cells", lambda s: s.pinned_cells()),
    ("Sheet.is_pinned", lambda s: s.is_pinned("F1")),
    ("Sheet.complete", lambda s: s.complete("=RA", 3)),
    ("Sheet.complete", lambda s: s.complete("=S", 2)),
    ("Sheet.list_functions", lambda s: s.list_functions()),
    ("Sheet.signature_help", lambda s: s.signature_help("=KEEP(1, ", 9)),
]


@pytest.mark.parametrize("name, call", RESULT_CASES, ids=[f"{i}-{name}" for i, (name, _) in enumerate(RESULT_CASES)])
def test_results_have_their_declared_types(declared, busy_sheet, name, call):
    result = call(busy_sheet[0])
    assert conforms(result, returns(declared, name), declared), result


def test_function_arguments_have_the_declared_cell_value_type(declared, busy_sheet):
    _, received = busy_sheet
    argument_type = typing.get_args(declared["CustomFunction"])[0][0]
    assert received and all(conforms(args, argument_type, declared) for args in received)
    # The sheet holds every kind of value, so every branch of the type is met.
    assert {type(v) for args in received for v in args} == {int, float, bool, str, dict, type(None)}


# --- version --------------------------------------------------------------


def test_version_is_the_package_version():
    pyproject = tomllib.loads((HERE.parent.parent / "pyproject.toml").read_text())
    assert quilm.__version__ == importlib.metadata.version("quilm") == pyproject["project"]["version"]
