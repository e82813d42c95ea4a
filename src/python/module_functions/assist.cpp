// Editor assistance for Python: the module function `signature_help` and the
// Sheet methods `complete` and `signature_help`. The formula argument has its
// own converter here because these three must answer for any str, even one
// holding a lone surrogate that has no UTF-8 form: each such code point is
// read as "?", which keeps every code-point position and is a character no
// formula token contains.
#include "assist/completion.h"
#include "assist/signature_help.h"
#include "python/conversions/function_record_dict.h"
#include "python/module_functions/functions.h"
#include "python/sheet_methods/methods.h"

namespace quilm::py {

namespace {

// A formula's UTF-8 text; `bytes` holds the text when it had to be re-encoded.
struct EditorFormula {
  // Points either into the str's own cached UTF-8 buffer or into `bytes`, and is valid only while
  // that owner lives.
  std::string_view text;
  // Empty on the fast path. Otherwise it owns the re-encoded buffer, and moving the PyOwned keeps
  // the same bytes object, so `text` stays valid after the struct is returned.
  PyOwned bytes;
};

}  // namespace

template <>
struct ArgConverter<EditorFormula> {
  static EditorFormula convert(PyObject* o) {
    if (!PyUnicode_Check(o)) return {as_text(o), {}};  // raises the usual TypeError
    Py_ssize_t size = 0;
    // Fast path: the str's cached UTF-8, with no copy. It fails, for instance, on a str holding a
    // lone surrogate.
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size)) return {{utf8, static_cast<size_t>(size)}, {}};
    // Only the encoding failure is recovered. Any other error, such as MemoryError, is left set
    // and propagated with PythonErrorSet.
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw PythonErrorSet{};
    PyErr_Clear();
    PyOwned bytes = own(PyUnicode_AsEncodedString(o, "utf-8", "replace"));
    std::string_view text(PyBytes_AS_STRING(bytes.get()), static_cast<size_t>(PyBytes_GET_SIZE(bytes.get())));
    return {text, std::move(bytes)};
  }
};

namespace {

// Unlike the record converter's set_item, the value stays with the caller here, and
// PyDict_SetItemString takes its own reference.
void set_item(PyObject* dict, const char* key, const PyOwned& value) {
  check_status(PyDict_SetItemString(dict, key, value.get()));
}

PyOwned position_to_python(uint64_t v) { return own(PyLong_FromUnsignedLongLong(v)); }

// An absent detail or documentation becomes None rather than a missing key, so every item carries
// all five keys.
PyOwned optional_text(const std::optional<std::string_view>& text) {
  return text ? text_to_python(*text) : PyOwned::none();
}

PyOwned completion_item_to_python(const assist::CompletionItem& item) {
  PyOwned d = own(PyDict_New());
  set_item(d.get(), "kind", text_to_python(assist::completion_kind_text(item.kind)));
  set_item(d.get(), "label", text_to_python(item.label));
  set_item(d.get(), "insert", text_to_python(item.insert));
  set_item(d.get(), "detail", optional_text(item.detail));
  set_item(d.get(), "documentation", optional_text(item.documentation));
  return d;
}

PyOwned completion_to_python(const assist::Completion& c) {
  // The list is created at its final size and filled by index; PyList_SET_ITEM steals the
  // reference, hence release() on each item.
  PyOwned items = own(PyList_New(static_cast<Py_ssize_t>(c.items.size())));
  for (size_t i = 0; i < c.items.size(); ++i)
    PyList_SET_ITEM(items.get(), static_cast<Py_ssize_t>(i), completion_item_to_python(c.items[i]).release());
  PyOwned d = own(PyDict_New());
  set_item(d.get(), "replace_start", position_to_python(c.replace_start));
  set_item(d.get(), "replace_end", position_to_python(c.replace_end));
  set_item(d.get(), "items", items);
  return d;
}

// Converts while the registry that a custom record views is still alive.
PyOwned signature_help_to_python(const EditorFormula& formula, uint64_t cursor, const RegistrySnapshot* registry) {
  // With a null registry only the built-ins are searched, as the module function needs; the sheet
  // method passes its snapshot instead.
  std::optional<assist::SignatureHelp> help = assist::signature_help(formula.text, cursor, registry);
  if (!help) return PyOwned::none();
  PyOwned d = own(PyDict_New());
  // This is the same converter list_functions uses, so the "function" value has the shape of one
  // of its items.
  set_item(d.get(), "function", function_record_to_python(help->function));
  set_item(d.get(), "active_param", position_to_python(help->active_param));
  return d;
}

PyOwned signature_help(EditorFormula formula, uint64_t cursor) {
  return signature_help_to_python(formula, cursor, nullptr);
}

PyOwned sheet_signature_help(SheetState& sheet, EditorFormula formula, uint64_t cursor) {
  // Holding the shared_ptr in this local is what keeps the registry alive for the whole of
  // signature_help_to_python.
  std::shared_ptr<const RegistrySnapshot> registry = sheet.engine.registry().snapshot();
  return signature_help_to_python(formula, cursor, registry.get());
}

PyOwned sheet_complete(SheetState& sheet, EditorFormula formula, uint64_t cursor) {
  std::vector<std::string_view> names;
  // Only workbook names are gathered and the callback's second string is ignored, so custom
  // functions never reach the candidate list.
  sheet.engine.for_each_name([&](const std::string& name, const std::string&) { names.push_back(name); });
  return completion_to_python(assist::complete(formula.text, cursor, names));
}

}  // namespace

// The "name(args)\n--\n\n" head is CPython's text-signature form, which inspect.signature reads;
// the rest becomes the docstring.
constinit const FunctionDef signature_help_function = module_function<signature_help,
    "signature_help(formula, cursor)\n--\n\n"
    "Signature help for the built-in functions at a cursor position in `formula`.\n\n"
    "When the cursor sits inside a function call's parentheses, returns\n"
    "{\"function\": metadata, \"active_param\": index}: the innermost named call's metadata\n"
    "(shaped like an item of list_functions; aliases find their function) and the 0-based\n"
    "index of the parameter being typed, counted from the commas before the cursor. Returns\n"
    "None otherwise. Only the text before the cursor is read; the cursor counts characters\n"
    "from the leading \"=\", and one beyond the end counts as the end.">();

constinit const FunctionDef complete_method = sheet_method<sheet_complete, Access::Shared,
    "complete($self, formula, cursor)\n--\n\n"
    "Completion suggestions for the cursor position in `formula`.\n\n"
    "Returns {\"replace_start\", \"replace_end\", \"items\"}: the span of the word being typed and\n"
    "the built-in functions (primary names) and workbook names that start with it, sorted\n"
    "by label. Each item is {\"kind\", \"label\", \"insert\", \"detail\", \"documentation\"}: a\n"
    "function inserts its name and \"(\" and shows its signature and help text; a name\n"
    "inserts itself and shows \"Named range\". Custom functions are not offered.">();

constinit const FunctionDef signature_help_method = sheet_method<sheet_signature_help, Access::Shared,
    "signature_help($self, formula, cursor)\n--\n\n"
    "Cursor-aware signature help that resolves names through both the built-in table and\n"
    "the sheet's registry.\n\n"
    "Like the module's signature_help, but a call to a registered custom function (matched\n"
    "ignoring ASCII case) answers with its minimal metadata record.">();

}  // namespace quilm::py
