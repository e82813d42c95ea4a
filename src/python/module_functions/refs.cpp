// The sixteen module functions of the reference tooling: A1 addressing,
// reference extraction, token classes, and the rewriters for inserted,
// deleted and moved rows and columns and for copied formulas. Each is a thin
// wrapper over quilm_refs. A rewriter that changes nothing hands back the very
// str object it was given, so an untouched formula costs no new string; the
// dictionary keys and kind names are interned once, since extraction and
// token classes build several dicts per formula.
#include <array>

#include "python/module_functions/functions.h"
#include "refs/a1.h"
#include "refs/block_move.h"
#include "refs/extract.h"
#include "refs/rewrite.h"
#include "refs/shift.h"
#include "refs/token_classes.h"

namespace quilm::py {

// A str argument kept together with its object, so that an unchanged text
// can be returned as the object itself. A str holding lone surrogates has no
// UTF-8 form; it is encoded with "surrogatepass" (three bytes per surrogate,
// one code point, never part of a token), and texts made from it are decoded
// the same way, so the surrogates come back out untouched.
struct TextArg {
  // Borrowed: no reference is taken, so it is valid only while the call's arguments are. rewritten
  // relies on this when it hands the object back.
  PyObject* object = nullptr;
  // Points into the str's cached UTF-8 or into `bytes`, and is what every quilm_refs call reads.
  std::string_view text;
  PyOwned bytes;  // holds `text` when it had to be encoded here
};

template <>
struct ArgConverter<TextArg> {
  // Same shape as the editor converter, except that lone surrogates are kept rather than replaced,
  // so a rewriter can give them back unchanged.
  static TextArg convert(PyObject* o) {
    if (!PyUnicode_Check(o)) return {o, as_text(o), {}};  // raises the usual TypeError
    Py_ssize_t size = 0;
    // The fast path copies nothing: the view lives in the str's cached UTF-8 and is valid as long
    // as the str.
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size)) return {o, {utf8, static_cast<size_t>(size)}, {}};
    // Only the lone-surrogate failure is recovered; any other error stays set and leaves through
    // PythonErrorSet.
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw PythonErrorSet{};
    PyErr_Clear();
    PyOwned bytes = own(PyUnicode_AsEncodedString(o, "utf-8", "surrogatepass"));
    // The view is taken before `bytes` is moved into the result. The move keeps the same bytes
    // object, so the view still points into live storage.
    std::string_view text(PyBytes_AS_STRING(bytes.get()), static_cast<size_t>(PyBytes_GET_SIZE(bytes.get())));
    return {o, text, std::move(bytes)};
  }
};

namespace {

// Interned strings for dict keys and kind values; the module lives in one
// interpreter for the whole process, so they are created once and kept.
struct Names {
  // Each is an interned str made once by names(). set_item adds a reference per dict, so every
  // dict built here shares the same key objects.
  PyOwned start, end, text, kind, cells, row, col, end_col, end_row, unbounded, normalized;
  // Indexed by the numeric RefKind value: slot i holds the name of kind i, matching the six kinds
  // extract_refs documents.
  std::array<PyOwned, 6> ref_kinds;
  // Indexed by the numeric TokenClass value, with twelve slots for the twelve classes
  // formula_tokens documents.
  std::array<PyOwned, 12> token_classes;
};

// The copy into std::string supplies the terminating NUL that PyUnicode_InternFromString needs and
// a string_view need not have.
PyOwned intern(std::string_view s) {
  return own(PyUnicode_InternFromString(std::string(s).c_str()));
}

const Names& names() {
  // Built once through a function-local static, whose initialisation C++ runs only once even with
  // concurrent callers. The object is never deleted, so its PyOwned members never release their
  // strings, not even at process exit.
  static const Names* n = [] {
    // The two {} start both arrays empty. The loops below then fill them by enum value, for
    // example ref_kinds[1] from ref_kind_name(RefKind(1)).
    auto* made = new Names{intern("start"),     intern("end"),     intern("text"),
                           intern("kind"),      intern("cells"),   intern("row"),
                           intern("col"),       intern("end_col"), intern("end_row"),
                           intern("unbounded"), intern("normalized"), {}, {}};
    for (size_t i = 0; i < made->ref_kinds.size(); ++i)
      made->ref_kinds[i] = intern(refs::ref_kind_name(static_cast<refs::RefKind>(i)));
    for (size_t i = 0; i < made->token_classes.size(); ++i)
      made->token_classes[i] = intern(refs::token_class_name(static_cast<refs::TokenClass>(i)));
    return made;
  }();
  return *n;
}

// PyDict_SetItem steals neither reference, so key and value stay with the caller and the dict
// takes its own.
void set_item(PyObject* dict, const PyOwned& key, const PyOwned& value) {
  check_status(PyDict_SetItem(dict, key.get(), value.get()));
}

// Every position, count, row and column crosses into Python as an int through this.
PyOwned py_size(size_t v) { return own(PyLong_FromSize_t(v)); }

// Text made from an argument's text, which may carry encoded surrogates.
PyOwned text_from_argument(std::string_view text) {
  // This reverses the converter's "surrogatepass" encoding: the three bytes written for a lone
  // surrogate decode back to that code point, and ordinary UTF-8 decodes as usual.
  return own(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass"));
}

// The result of a rewriter: the argument itself when the text is unchanged.
PyOwned rewritten(const TextArg& in, const std::string& out) {
  // The argument comes back, with a new reference, only when the bytes match and it is an exact
  // str. A str subclass with the same text still yields a new plain str. For example, shifting
  // "=A1" by 0 rows and 0 columns returns the very object passed in.
  if (out == in.text && PyUnicode_CheckExact(in.object)) return PyOwned::borrow(in.object);
  return text_from_argument(out);
}

template <class T>
const T& value_or_raise(const refs::A1Result<T>& r) {
  // On failure the error's message, decoded like argument text, becomes the ValueError's value,
  // and PythonErrorSet unwinds with that exception already set.
  if (!r) {
    PyErr_SetObject(PyExc_ValueError, text_from_argument(r.error().message()).get());
    throw PythonErrorSet{};
  }
  // The reference points into r, so the caller must keep r alive while using it. parse_cell_id and
  // parse_range hold the result in a local first, and col_to_index uses it within the same full
  // expression as the temporary.
  return *r;
}

// A {"row", "col"} dict in that key order, used by parse_cell_id and by the "start" entry of
// parse_range.
PyOwned coord_dict(uint32_t row, uint32_t col) {
  const Names& n = names();
  PyOwned d = own(PyDict_New());
  set_item(d.get(), n.row, py_size(row));
  set_item(d.get(), n.col, py_size(col));
  return d;
}

// ---- A1 addressing ----

PyOwned col_to_index(TextArg letters) { return py_size(value_or_raise(refs::col_to_index(letters.text))); }

// Accepts any uint32_t; the docstring states that the top index maps to the same letters as the
// one below it.
PyOwned index_to_col(uint32_t index) { return text_to_python(refs::index_to_col(index)); }

PyOwned cell_id(uint32_t row, uint32_t col) {
  auto id = refs::cell_id(row, col);
  if (!id) {
    // The message names the row whenever row is UINT32_MAX, even if col is as well; otherwise it
    // names the column, as for (0, 4294967295).
    raise(PyExc_ValueError, row == UINT32_MAX
                                ? "row 4294967295 has no A1 form: the largest row index is 4294967294"
                                : "col 4294967295 has no A1 form: the largest column index is 4294967294");
  }
  return text_to_python(*id);
}

PyOwned parse_cell_id(TextArg input) {
  // Kept in a local because value_or_raise returns a reference into it.
  auto result = refs::parse_cell_id(input.text);
  const auto& c = value_or_raise(result);
  return coord_dict(c.row, c.col);
}

PyOwned parse_range(TextArg input) {
  auto result = refs::parse_range(input.text);
  const auto& r = value_or_raise(result);
  const Names& n = names();
  PyOwned d = own(PyDict_New());
  // Keys go in as start, end_col, end_row, unbounded, normalized, which is the order a Python
  // caller sees.
  set_item(d.get(), n.start, coord_dict(r.start.row, r.start.col));
  set_item(d.get(), n.end_col, py_size(r.end_col));
  // "unbounded" is derived from end_row itself, so it is True exactly when "end_row" is None, as
  // for A:C.
  set_item(d.get(), n.end_row, r.end_row ? py_size(*r.end_row) : PyOwned::none());
  set_item(d.get(), n.unbounded, PyOwned::borrow(r.end_row ? Py_False : Py_True));
  set_item(d.get(), n.normalized, text_from_argument(r.normalized));
  return d;
}

PyOwned is_unbounded_range(TextArg input) {
  // Text that is not a range gives False rather than an error.
  return PyOwned::borrow(refs::is_unbounded_range(input.text) ? Py_True : Py_False);
}

// ---- extraction and token classes ----

PyOwned cell_list(const std::optional<refs::CellRect>& rect) {
  // No rectangle gives an empty list; per the extract_refs docstring that covers whole columns or
  // rows, names, invalid corners and ranges that are too large.
  if (!rect) return own(PyList_New(0));
  // Sized up front to cell_count() and filled row by row with SET_ITEM, which steals each new str.
  // A rectangle over rows 0..1 and columns 0..1 fills four slots: both cells of row 0, then both
  // of row 1.
  PyOwned list = own(PyList_New(static_cast<Py_ssize_t>(rect->cell_count())));
  std::string id;
  Py_ssize_t i = 0;
  // 64-bit counters let `row <= rect->bottom` end even when bottom is the largest 32-bit index,
  // where a 32-bit counter would wrap to 0 and loop forever.
  for (uint64_t row = rect->top; row <= rect->bottom; ++row) {
    for (uint64_t col = rect->left; col <= rect->right; ++col) {
      // One buffer serves every cell: clearing keeps its capacity, so append_cell reuses the
      // storage.
      id.clear();
      refs::append_cell(id, static_cast<uint32_t>(row), static_cast<uint32_t>(col));
      // PyUnicode_FromStringAndSize reads the id as UTF-8, and release() hands the reference to
      // the list slot.
      PyList_SET_ITEM(list.get(), i++, own(PyUnicode_FromStringAndSize(id.data(), id.size())).release());
    }
  }
  return list;
}

// A list holding one new object per item.
template <class T, class Convert>
PyOwned list_of(const std::vector<T>& items, Convert convert) {
  // PyList_SET_ITEM steals each converted item's reference, hence release(), so the converter must
  // return a new reference for every item.
  PyOwned list = own(PyList_New(static_cast<Py_ssize_t>(items.size())));
  for (size_t i = 0; i < items.size(); ++i)
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), convert(items[i]).release());
  return list;
}

PyOwned extract_refs(TextArg formula) {
  const Names& n = names();
  // One dict per extracted reference, in order of appearance, with keys start, end, text, kind and
  // cells.
  return list_of(refs::extract_refs(formula.text), [&](const refs::ExtractedRef& r) {
    PyOwned d = own(PyDict_New());
    set_item(d.get(), n.start, py_size(r.start));
    set_item(d.get(), n.end, py_size(r.end));
    set_item(d.get(), n.text, text_from_argument(r.text));
    // The interned kind string is chosen by the enum's numeric value, and every dict of that kind
    // shares it.
    set_item(d.get(), n.kind, n.ref_kinds[static_cast<size_t>(r.kind)]);
    set_item(d.get(), n.cells, cell_list(r.cells));
    return d;
  });
}

PyOwned formula_tokens(TextArg formula) {
  const Names& n = names();
  // One dict per token span with start, end and kind; kind is again an interned name indexed by
  // the enum value.
  return list_of(refs::formula_tokens(formula.text), [&](const refs::ClassSpan& span) {
    PyOwned d = own(PyDict_New());
    set_item(d.get(), n.start, py_size(span.start));
    set_item(d.get(), n.end, py_size(span.end));
    set_item(d.get(), n.kind, n.token_classes[static_cast<size_t>(span.kind)]);
    return d;
  });
}

// ---- rewriting ----

PyOwned rewrite_refs_for_deletion(TextArg formula, IndexList deleted_cols, IndexList deleted_rows) {
  // Each rewriter's output goes through rewritten, so a formula it leaves untouched comes back as
  // the same str object.
  return rewritten(formula, refs::rewrite_refs_for_deletion(formula.text, deleted_cols, deleted_rows));
}

PyOwned adjust_refs_for_deletion(TextArg formula, IndexList deleted_cols, IndexList deleted_rows) {
  return rewritten(formula, refs::adjust_refs_for_deletion(formula.text, deleted_cols, deleted_rows));
}

PyOwned adjust_refs_for_insertion(TextArg formula, IndexList inserted_cols, IndexList inserted_rows) {
  return rewritten(formula, refs::adjust_refs_for_insertion(formula.text, inserted_cols, inserted_rows));
}

// The deltas are signed so that references can move up or left. Per the docstring, max_row and
// max_col bound the grid beyond which a reference becomes #REF!.
PyOwned shift_formula_refs(TextArg formula, int32_t d_row, int32_t d_col, uint32_t max_row, uint32_t max_col) {
  return rewritten(formula, refs::shift_formula_refs(formula.text, d_row, d_col, max_row, max_col));
}

// The four block moves share one wrapper shape.
template <std::string (*Move)(std::string_view, uint32_t, uint32_t, uint32_t)>
PyOwned block_move(TextArg formula, uint32_t src_start, uint32_t src_end, uint32_t final_start) {
  // Move is a non-type template parameter, so each of the four refs functions gets its own
  // instantiation, a distinct function for module_function to wrap.
  return rewritten(formula, Move(formula.text, src_start, src_end, final_start));
}

}  // namespace

// ---- entry points, in the module's attribute order ----

constinit const FunctionDef extract_refs_function = module_function<extract_refs,
    "extract_refs(formula)\n--\n\n"
    "Extract cell references from a formula with source positions.\n\n"
    "Returns a list of dicts in order of appearance, each with \"start\" and \"end\" (code-point\n"
    "offsets into the formula, \"=\" at 0, end exclusive), \"text\" (the reference as written; for\n"
    "a name its upper-cased text), \"kind\" (\"cell\", \"range\", \"whole_column\", \"whole_row\",\n"
    "\"name\" or \"spill\") and \"cells\" (the cell ids covered, row by row; empty for whole\n"
    "columns and rows, names, invalid corners and ranges of more than 100000 cells).\n"
    "A text that is not a formula or does not lex gives an empty list.">();

constinit const FunctionDef formula_tokens_function = module_function<formula_tokens,
    "formula_tokens(formula)\n--\n\n"
    "Classify every token of a formula string with its source span.\n\n"
    "Returns a list of dicts with \"start\", \"end\" (code-point offsets, \"=\" at 0) and \"kind\":\n"
    "\"number\", \"string\", \"boolean\", \"cell_ref\", \"range\", \"name\", \"function\", \"operator\",\n"
    "\"paren\", \"comma\", \"whitespace\" or \"unknown\". The spans tile the text after \"=\" in\n"
    "order; text the lexer cannot read is one final \"unknown\" span. A text without the\n"
    "leading \"=\" gives an empty list.">();

constinit const FunctionDef rewrite_refs_for_deletion_function = module_function<rewrite_refs_for_deletion,
    "rewrite_refs_for_deletion(formula, deleted_cols=None, deleted_rows=None)\n--\n\n"
    "Mark the references a deletion removes with #REF!, without renumbering anything.\n\n"
    "A cell in a deleted column or row becomes #REF!; of a range (cells, whole columns or\n"
    "whole rows) only the endpoints are tested: one affected endpoint becomes #REF!, two make\n"
    "the whole range #REF!. Indices are zero-based. Non-formula input passes through\n"
    "unchanged, and so does a formula that does not lex.">();

constinit const FunctionDef adjust_refs_for_deletion_function = module_function<adjust_refs_for_deletion,
    "adjust_refs_for_deletion(formula, deleted_cols=None, deleted_rows=None)\n--\n\n"
    "Rewrite a formula's references as they must read after deleting columns and rows.\n\n"
    "A cell in a deleted column or row becomes #REF!; other references move up or left by\n"
    "the number of deleted indices before them; a range shrinks to the part that survives, or\n"
    "becomes #REF! when nothing of it does. Rewritten references are written without $\n"
    "markers. Indices are zero-based and form a set. Non-formula input passes through\n"
    "unchanged, and so does a formula that does not lex.">();

constinit const FunctionDef adjust_refs_for_insertion_function = module_function<adjust_refs_for_insertion,
    "adjust_refs_for_insertion(formula, inserted_cols=None, inserted_rows=None)\n--\n\n"
    "Rewrite a formula's references as they must read after inserting columns and rows.\n\n"
    "An index moves by the number of inserted indices at or before it (a repeated index\n"
    "counts twice), so a range that straddles an insertion grows. $ markers are kept and do\n"
    "not stop a reference from moving. Indices are zero-based. Non-formula input passes\n"
    "through unchanged, and so does a formula that does not lex.">();

// Instantiates block_move with the column move; the three definitions after it differ only in the
// refs function chosen.
constinit const FunctionDef adjust_refs_for_column_block_move_function =
    module_function<block_move<refs::adjust_refs_for_column_block_move>,
    "adjust_refs_for_column_block_move(formula, src_start, src_end, final_start)\n--\n\n"
    "Rewrite references for moving columns src_start..src_end to land at final_start.\n\n"
    "Cell references follow their columns; whole-column ranges (A:C) become the smallest\n"
    "range holding every column they held (interior-bbox semantics); bounded ranges are\n"
    "positional rectangles and stay; whole-row ranges are unaffected. A move never produces\n"
    "#REF!. Indices are zero-based, final_start counted after the move.">();

constinit const FunctionDef adjust_refs_for_column_block_move_data_following_function =
    module_function<block_move<refs::adjust_refs_for_column_block_move_data_following>,
    "adjust_refs_for_column_block_move_data_following(formula, src_start, src_end, final_start)\n--\n\n"
    "Rewrite references for a column block move, bounded ranges following their data.\n\n"
    "Like adjust_refs_for_column_block_move, but a bounded range (A1:D5) also becomes the\n"
    "smallest range holding every column it held (interior-bbox semantics), its rows\n"
    "unchanged: for texts whose ranges denote particular cells, such as named-range\n"
    "definitions. A move never produces #REF!.">();

constinit const FunctionDef adjust_refs_for_row_block_move_function =
    module_function<block_move<refs::adjust_refs_for_row_block_move>,
    "adjust_refs_for_row_block_move(formula, src_start, src_end, final_start)\n--\n\n"
    "Rewrite references for moving rows src_start..src_end to land at final_start.\n\n"
    "Cell references follow their rows; whole-row ranges (3:5) become the smallest range\n"
    "holding every row they held (interior-bbox semantics); bounded ranges are positional\n"
    "rectangles and stay. Whole-column ranges (`A:C`) are unaffected by a row move. A move\n"
    "never produces #REF!. Indices are zero-based, final_start counted after the move.">();

constinit const FunctionDef adjust_refs_for_row_block_move_data_following_function =
    module_function<block_move<refs::adjust_refs_for_row_block_move_data_following>,
    "adjust_refs_for_row_block_move_data_following(formula, src_start, src_end, final_start)\n--\n\n"
    "Rewrite references for a row block move, bounded ranges following their data.\n\n"
    "Like adjust_refs_for_row_block_move, but a bounded range (A1:D5) also becomes the\n"
    "smallest range holding every row it held (interior-bbox semantics), its columns\n"
    "unchanged: for texts whose ranges denote particular cells, such as named-range\n"
    "definitions. A move never produces #REF!.">();

// In the documented no-change cases, such as both deltas 0, rewritten returns the argument object
// itself.
constinit const FunctionDef shift_formula_refs_function = module_function<shift_formula_refs,
    "shift_formula_refs(formula, d_row, d_col, max_row, max_col)\n--\n\n"
    "Shift every relative cell or range reference in the formula by the row and column deltas.\n\n"
    "Primary use case: copy/paste of formulas. $-marked components stay; a reference that\n"
    "leaves the grid of max_row rows by max_col columns becomes #REF!. Text inside string\n"
    "literals is untouched. The formula is returned unchanged when both deltas are 0, when\n"
    "max_row or max_col is 0, or when it is not a formula.">();

constinit const FunctionDef parse_range_function = module_function<parse_range,
    "parse_range(input)\n--\n\n"
    "Parse an A1-style range into a dict describing its coordinates.\n\n"
    "White space and $ are ignored and letters upper-cased. Returns {\"start\": {\"row\", \"col\"},\n"
    "\"end_col\", \"end_row\" (None when unbounded downward, as in A:C or A5:C), \"unbounded\",\n"
    "\"normalized\"}, zero-based and with the corners put in order. Raises ValueError for text\n"
    "that is not a range.">();

constinit const FunctionDef is_unbounded_range_function = module_function<is_unbounded_range,
    "is_unbounded_range(input)\n--\n\n"
    "Return True if the range string is unbounded downward.\n\n"
    "True for ranges without an end row (A:A, A1:A); False for bounded ranges and for any\n"
    "text that is not a range.">();

constinit const FunctionDef parse_cell_id_function = module_function<parse_cell_id,
    "parse_cell_id(input)\n--\n\n"
    "Parse a single A1-style cell id into a dict of row and column.\n\n"
    "White space and $ are ignored and letters upper-cased. Returns {\"row\": int, \"col\": int},\n"
    "zero-based. Raises ValueError for text that is not a cell id.">();

// The documented examples follow from zero-based letters: "AA" is 26 because "A" through "Z" take
// 0 through 25.
constinit const FunctionDef col_to_index_function = module_function<col_to_index,
    "col_to_index(letters)\n--\n\n"
    "Convert column letters to a zero-based column index.\n\n"
    "\"A\" -> 0, \"Z\" -> 25, \"AA\" -> 26; either case. Raises ValueError for anything but\n"
    "letters and for columns past MWLQKWU.">();

constinit const FunctionDef index_to_col_function = module_function<index_to_col,
    "index_to_col(index)\n--\n\n"
    "Convert a zero-based column index back to uppercase letters.\n\n"
    "0 -> \"A\", 25 -> \"Z\", 26 -> \"AA\"; 4294967295 gives MWLQKWU, like 4294967294.">();

constinit const FunctionDef cell_id_function = module_function<cell_id,
    "cell_id(row, col)\n--\n\n"
    "Build a canonical A1-style cell id from zero-based `(row, col)`.\n\n"
    "(0, 0) -> \"A1\", (11, 1) -> \"B12\". Raises ValueError for a row or column of 4294967295,\n"
    "which has no A1 form.">();

}  // namespace quilm::py
