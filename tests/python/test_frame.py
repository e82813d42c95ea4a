"""The module frame: initialisation, the Sheet class, signatures, argument
matching and the exception classes. The signature tables list every entry
point of the interface; the tests check those that are built, so a new entry
point is checked the moment it lands (and the attribute-order test keeps the
module from gaining anything the tables do not list)."""

import copy
import gc
import importlib
import inspect
import pickle
import sys
import weakref

import pytest

import quilm

MODULE_FUNCTIONS = {
    "evaluate": "(formula)",
    "extract_refs": "(formula)",
    "formula_tokens": "(formula)",
    "rewrite_refs_for_deletion": "(formula, deleted_cols=None, deleted_rows=None)",
    "adjust_refs_for_deletion": "(formula, deleted_cols=None, deleted_rows=None)",
    "adjust_refs_for_insertion": "(formula, inserted_cols=None, inserted_rows=None)",
    "adjust_refs_for_column_block_move": "(formula, src_start, src_end, final_start)",
    "adjust_refs_for_column_block_move_data_following": "(formula, src_start, src_end, final_start)",
    "adjust_refs_for_row_block_move": "(formula, src_start, src_end, final_start)",
    "adjust_refs_for_row_block_move_data_following": "(formula, src_start, src_end, final_start)",
    "shift_formula_refs": "(formula, d_row, d_col, max_row, max_col)",
    "parse_range": "(input)",
    "is_unbounded_range": "(input)",
    "parse_cell_id": "(input)",
    "col_to_index": "(letters)",
    "index_to_col": "(index)",
    "cell_id": "(row, col)",
    "list_functions": "()",
    "signature_help": "(formula, cursor)",
}

SHEET_METHODS = {
    "set_cells": "($self, changes)",
    "set_cells_typed": "($self, changes)",
    "try_parse": "($self, type_tag, raw, options)",
    "get": "($self, cell_id)",
    "get_all": "($self)",
    "get_typed": "($self, cell_id)",
    "get_all_typed": "($self)",
    "get_array_typed": "($self, cell_id)",
    "set_name": "($self, name, definition)",
    "remove_name": "($self, name)",
    "get_name": "($self, name)",
    "names": "($self)",
    "spill_at": "($self, cell_id)",
    "owner_of": "($self, cell_id)",
    "get_array": "($self, cell_id)",
    "pin_value": "($self, cell_id, rows)",
    "unpin_value": "($self, cell_id)",
    "pinned_cells": "($self)",
    "is_pinned": "($self, cell_id)",
    "register_type": "($self, handler)",
    "register_function": "($self, name, func)",
    "complete": "($self, formula, cursor)",
    "register_datetime": "($self)",
    "register_url": "($self)",
    "list_functions": "($self)",
    "signature_help": "($self, formula, cursor)",
}


def public_names(namespace):
    return [name for name in namespace if not name.startswith("_")]


# --- module ---------------------------------------------------------------


def test_module_docstring():
    assert quilm.__doc__ == "Python module exported as `quilm`."


def test_attributes_are_added_in_the_documented_order():
    documented = ["Sheet", *MODULE_FUNCTIONS, "InternalError"]
    present = [name for name in documented if hasattr(quilm, name)]
    assert public_names(vars(quilm)) == present
    assert present[0] == "Sheet" and present[-1] == "InternalError"


def test_second_import_returns_the_same_module():
    first = sys.modules.pop("quilm")
    try:
        again = importlib.import_module("quilm")
        assert again is first
    finally:
        sys.modules["quilm"] = first
    assert importlib.import_module("quilm") is first


@pytest.mark.parametrize("config", [None, "legacy"], ids=["isolated", "legacy"])
def test_import_in_a_subinterpreter_raises_import_error(config):
    interpreters = pytest.importorskip("_interpreters")
    interp = interpreters.create(config) if config else interpreters.create()
    try:
        script = f"import sys\nsys.path[:] = {sys.path!r}\nimport quilm\n"
        failure = interpreters.run_string(interp, script)
    finally:
        interpreters.destroy(interp)
    assert failure is not None, "the import succeeded"
    assert failure.type.__name__ == "ImportError"
    assert "subinterpreter" in failure.msg.replace("-", "")
    # The owning interpreter is unaffected.
    assert quilm.evaluate("=1+1") == "2"


def test_internal_error_class_is_not_an_exception():
    cls = quilm.InternalError
    assert issubclass(cls, BaseException)
    assert not issubclass(cls, Exception)
    assert cls.__module__ == "quilm"


# --- signatures -------------------------------------------------------------


def built(table, owner):
    return [(name, signature) for name, signature in table.items() if hasattr(owner, name)]


@pytest.mark.parametrize("name,signature", built(MODULE_FUNCTIONS, quilm))
def test_module_function_signature(name, signature):
    function = getattr(quilm, name)
    assert function.__text_signature__ == signature
    assert str(inspect.signature(function)) == signature
    assert function.__module__ == "quilm"
    assert function.__doc__.strip(), "a description follows the signature"


@pytest.mark.parametrize("name,signature", built(SHEET_METHODS, quilm.Sheet))
def test_sheet_method_signature(name, signature):
    method = getattr(quilm.Sheet, name)
    assert method.__text_signature__ == signature
    bound = "(" + signature[len("($self") :].lstrip(", ")
    assert str(inspect.signature(getattr(quilm.Sheet(), name))) == bound
    assert method.__doc__.strip(), "a description follows the signature"


def test_sheet_methods_keep_the_documented_order():
    present = [name for name in SHEET_METHODS if name in vars(quilm.Sheet)]
    assert [name for name in vars(quilm.Sheet) if name in SHEET_METHODS] == present


def test_evaluate_signature_and_description():
    signature = inspect.signature(quilm.evaluate)
    assert list(signature.parameters) == ["formula"]
    assert signature.parameters["formula"].kind is inspect.Parameter.POSITIONAL_OR_KEYWORD
    assert quilm.evaluate.__doc__.splitlines()[0] == "One-shot formula evaluation (no sheet state)."


# --- the Sheet class --------------------------------------------------------


def test_sheet_class_identity():
    assert quilm.Sheet.__name__ == "Sheet"
    assert quilm.Sheet.__module__ == "quilm"
    assert quilm.Sheet.__bases__ == (object,)
    assert quilm.Sheet.__text_signature__ == "()"
    assert quilm.Sheet.__doc__.splitlines()[0] == "Python-visible spreadsheet backed by quilm-core."


def test_sheet_defines_only_new():
    specials = {name for name in vars(quilm.Sheet) if name.startswith("__") and name.endswith("__")}
    assert specials <= {"__new__", "__doc__", "__module__", "__text_signature__"}
    assert "__new__" in specials
    for inherited in ("__init__", "__repr__", "__eq__", "__hash__", "__reduce__", "__reduce_ex__"):
        assert getattr(quilm.Sheet, inherited) is getattr(object, inherited)


def test_sheet_is_final(sheet):
    with pytest.raises(TypeError):
        type("Derived", (quilm.Sheet,), {})


def test_sheet_has_no_weak_references(sheet):
    with pytest.raises(TypeError):
        weakref.ref(sheet)


def test_sheet_has_no_instance_dict(sheet):
    assert not hasattr(sheet, "__dict__")
    with pytest.raises(AttributeError):
        sheet.anything = 1


@pytest.mark.parametrize("copier", [copy.copy, copy.deepcopy, pickle.dumps], ids=["copy", "deepcopy", "pickle"])
def test_sheet_cannot_be_copied_or_pickled(sheet, copier):
    # A copy would be a fresh, empty sheet: refusing is the only honest answer.
    with pytest.raises(TypeError):
        copier(sheet)


def test_sheet_is_not_tracked_by_the_cyclic_collector(sheet):
    assert not gc.is_tracked(sheet)


@pytest.mark.parametrize(
    "args,kwargs", [((1,), {}), ((None,), {}), ((), {"x": 1}), ((1, 2), {"y": 3})], ids=repr
)
def test_sheet_takes_no_arguments(args, kwargs):
    with pytest.raises(TypeError):
        quilm.Sheet(*args, **kwargs)


def test_sheets_are_independent_objects():
    first, second = quilm.Sheet(), quilm.Sheet()
    assert first is not second and type(first) is quilm.Sheet
    count = sys.getrefcount(first)
    del second  # deallocation of one leaves the other untouched
    assert sys.getrefcount(first) == count


# --- argument matching ------------------------------------------------------


def test_arguments_by_position_or_keyword():
    assert quilm.evaluate("=1+1") == quilm.evaluate(formula="=1+1") == "2"


@pytest.mark.parametrize(
    "call,fragment",
    [
        (lambda: quilm.evaluate(), "missing 1 required argument: 'formula'"),
        (lambda: quilm.evaluate("=1", "=2"), "takes 1 positional argument but 2 were given"),
        (lambda: quilm.evaluate(formulas="=1"), "unexpected keyword argument 'formulas'"),
        (lambda: quilm.evaluate("=1", formula="=1"), "multiple values for argument 'formula'"),
    ],
    ids=["missing", "surplus", "unknown keyword", "repeated"],
)
def test_argument_matching_errors(call, fragment):
    with pytest.raises(TypeError) as info:
        call()
    assert fragment in str(info.value)
    assert str(info.value).startswith("evaluate()")


@pytest.mark.parametrize("value", [5, None, b"=1", ["=1"], 1.5], ids=repr)
def test_wrong_argument_type_names_the_argument(value):
    with pytest.raises(TypeError) as info:
        quilm.evaluate(value)
    assert str(info.value).startswith("argument 'formula': ")
    assert type(info.value.__cause__) is TypeError


def test_str_subclass_is_accepted():
    class Text(str):
        pass

    assert quilm.evaluate(Text("=2*3")) == "6"


@pytest.mark.parametrize("text", ["\ud800", "=\"\udfff\"", "ok\udc80"], ids=repr)
def test_unencodable_str_raises_the_encoding_error(text):
    with pytest.raises(UnicodeEncodeError):
        quilm.evaluate(text)
