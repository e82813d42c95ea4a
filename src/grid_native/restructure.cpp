#include "grid_native/restructure.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "grid_native/axis_edit.h"
#include "grid_native/formula_screen.h"
#include "grid_native/gc_pause.h"
#include "grid_native/id_table.h"
#include "grid_native/rewrite_memo.h"
#include "grid_native/py_text.h"

namespace quilm::grid {
namespace {

bool read_index(PyObject* o, unsigned long long& out) {
  out = PyLong_AsUnsignedLongLong(o);
  return !(out == static_cast<unsigned long long>(-1) && PyErr_Occurred());
}

// Whether a value is a formula the edit may change: a text starting with
// "=" whose row numbers (or column letters) do not all lie before the edit.
bool needs_rewrite(const AxisEdit& edit, std::string_view text) {
  if (text.empty() || text.front() != '=') return false;
  return !(edit.on_rows() ? rows_all_before(text, edit.first_affected())
                          : cols_all_before(text, edit.first_affected()));
}

// The old store as read: its (key, value) pairs in order (borrowed: the
// store holds them) and, by place, the index of each canonical id's pair.
struct OldCells {
  std::vector<std::pair<PyObject*, PyObject*>> entries;
  CoordTable<size_t> places{0, Span{}};
};

// The id a cell at `at` has after the edit (and `at` becomes its new place): `key` itself when it does not
// move, Py_None when its row or column is deleted, an id object another cell
// had or a new one, NULL with an error set when it would be pushed off the grid.
PyObject* moved_key(const AxisEdit& edit, PyObject* key, CellAddress& at, const OldCells& old) {
  std::optional<uint64_t> index = edit.map_index(edit.on_rows() ? at.row : at.col);
  if (!index) return Py_NewRef(Py_None);
  if (*index > kMaxIndex) {
    PyErr_Format(PyExc_ValueError, "the edit would push cell %U past the last %s", key,
                 edit.on_rows() ? "row" : "column");
    return nullptr;
  }
  uint32_t& moved = edit.on_rows() ? at.row : at.col;
  if (*index == moved) return Py_NewRef(key);
  moved = static_cast<uint32_t>(*index);
  if (const size_t* existing = old.places.find(at)) return Py_NewRef(old.entries[*existing].first);
  return cell_id_str(at);
}

// One cell of the pass: its new id and its value (new references), the
// index of its formula among those to rewrite, or -1, and what kind of
// object the value is (read once, while the value is at hand).
struct MovedCell {
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  ptrdiff_t job = -1;
  std::optional<CellAddress> at;  // its new place, for a canonical id
  bool typed = false;             // a typed payload (a dict)
  bool plain_text = false;        // an exact str
};

// Owns the references of the collected cells and the encoded copies of
// texts with surrogates. `addresses` holds the old store's places and
// `moved_to` the index in `cells` of each old entry (or -1 when deleted).
struct Collected {
  std::vector<MovedCell> cells;
  std::vector<std::string_view> formulas;  // the texts to rewrite, by job
  std::vector<PyObject*> holders;
  std::vector<std::optional<CellAddress>> addresses;
  std::vector<ptrdiff_t> moved_to;
  Span span;
  OldCells old;
  ~Collected() {
    for (MovedCell& c : cells) {
      Py_XDECREF(c.key);
      Py_XDECREF(c.value);
    }
    for (PyObject* h : holders) Py_DECREF(h);
  }
};

// The text of a str key to read a canonical id from: its characters straight
// from the object when it is compact ASCII (every canonical id made as a
// plain str is), else its UTF-8 form; empty (no id) when it has none.
std::string_view key_text(PyObject* key) {
  if (PyUnicode_IS_COMPACT_ASCII(key))
    return {static_cast<const char*>(PyUnicode_DATA(key)), static_cast<size_t>(PyUnicode_GET_LENGTH(key))};
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(key, &size);
  if (!utf8) {
    PyErr_Clear();  // lone surrogates: not a canonical id
    return {};
  }
  return {utf8, static_cast<size_t>(size)};
}

// First pass: every surviving cell with its new id, and the formulas to
// rewrite as jobs over their UTF-8 text. The store is read once, into
// borrowed (key, value) pairs; the later passes walk that array.
bool collect(PyObject* cells, const AxisEdit& edit, Collected& out) {
  const auto n = static_cast<size_t>(PyDict_GET_SIZE(cells));
  out.cells.reserve(n);
  std::vector<std::pair<PyObject*, PyObject*>>& entries = out.old.entries;
  entries.reserve(n);
  // The coordinates of every key, and the ids by coordinates.
  std::vector<std::optional<CellAddress>>& addresses = out.addresses;
  addresses.reserve(n);
  out.moved_to.assign(n, -1);
  Py_ssize_t pos = 0;
  PyObject *key, *value;
  uint32_t first_row = kMaxIndex, last_row = 0, first_col = kMaxIndex, last_col = 0;
  while (PyDict_Next(cells, &pos, &key, &value)) {
    if (!PyUnicode_Check(key)) {
      PyErr_SetString(PyExc_TypeError, "cell ids must be str");
      return false;
    }
    entries.emplace_back(key, value);
    addresses.push_back(parse_cell_address(key_text(key)));
    if (const auto& at = addresses.back()) {
      first_row = std::min(first_row, at->row);
      last_row = std::max(last_row, at->row);
      first_col = std::min(first_col, at->col);
      last_col = std::max(last_col, at->col);
    }
  }
  out.span = Span::of(first_row, last_row, first_col, std::max(first_col, last_col));
  out.old.places = CoordTable<size_t>(n, out.span);
  for (size_t i = 0; i < n; ++i)
    if (addresses[i]) out.old.places.add(*addresses[i], i);
  for (size_t i = 0; i < n; ++i) {
    key = entries[i].first;
    value = entries[i].second;
    std::optional<CellAddress> at = addresses[i];
    PyObject* new_key = at ? moved_key(edit, key, *at, out.old) : Py_NewRef(key);
    if (!new_key) return false;
    if (new_key == Py_None) {
      Py_DECREF(new_key);
      continue;
    }
    out.moved_to[i] = static_cast<ptrdiff_t>(out.cells.size());
    out.cells.push_back({new_key, Py_NewRef(value), -1, at, PyDict_Check(value) != 0, PyUnicode_CheckExact(value) != 0});
    if (!PyUnicode_Check(value)) continue;
    std::string_view text;
    PyObject* holder = nullptr;
    if (!utf8_view(value, text, holder)) return false;
    if (holder) out.holders.push_back(holder);
    if (needs_rewrite(edit, text)) {
      out.cells.back().job = static_cast<ptrdiff_t>(out.formulas.size());
      out.formulas.push_back(text);
    }
  }
  return true;
}

// A (key, value) tuple. One that holds two str cannot be part of a cycle, so
// it is taken off the cyclic collector's list at once rather than scanned
// with hundreds of thousands of its kind at the collector's next run.
PyObject* pair_of(PyObject* key, PyObject* value) {
  PyObject* pair = PyTuple_Pack(2, key, value);
  if (pair && PyUnicode_CheckExact(value)) PyObject_GC_UnTrack(pair);
  return pair;
}

// Appends (key, value) to the list; false with an error set on failure.
bool append_pair(PyObject* list, PyObject* key, PyObject* value) {
  PyObject* pair = pair_of(key, value);
  const bool ok = pair && PyList_Append(list, pair) == 0;
  Py_XDECREF(pair);
  return ok;
}

// 1 when two entries are equal, 0 when not, -1 with an error set.
int same_entry(PyObject* a, PyObject* b) {
  if (a == b) return 1;
  if (PyUnicode_CheckExact(a) && PyUnicode_CheckExact(b)) return PyUnicode_Compare(a, b) == 0;
  if (PyUnicode_Check(a) != PyUnicode_Check(b)) return 0;
  return PyObject_RichCompareBool(a, b, Py_EQ);  // typed payload dicts of str, float and bool
}

// An empty raw text, which only a file made elsewhere can give a cell.
bool empty_text(PyObject* entry) { return PyUnicode_Check(entry) && PyUnicode_GET_LENGTH(entry) == 0; }

// The edit as changes to the sheet that holds the old store: the new store
// in the order the sheet's store will have after them (kept cells where they
// were, then new ones), the changes ("" deletes), and the number of typed
// values written; with make_store false, the new store's size in its place
// (the caller makes the store, the old one with the changes made, when it
// needs it). Nothing (no error) when there would be more than `limit`
// changes (they are counted first, before anything is built), or when an
// empty text would be written: in the changes "" deletes.
PyObject* in_place(PyObject* cells, Collected& c, Py_ssize_t limit, bool make_store) {
  // Per old entry, the new cell that lands on its place (-1: none), and the
  // new cells that land where no old one was.
  std::vector<ptrdiff_t> landing(c.addresses.size(), -1);
  for (size_t i = 0; i < landing.size(); ++i)
    if (!c.addresses[i]) landing[i] = c.moved_to[i];  // other ids never move
  Py_ssize_t appended = 0;
  for (size_t j = 0; j < c.cells.size(); ++j) {
    if (!c.cells[j].at) continue;
    if (const size_t* old = c.old.places.find(*c.cells[j].at)) landing[*old] = static_cast<ptrdiff_t>(j);
    else ++appended;
  }
  // Per old entry: 0 kept as it is, 1 deleted, 2 written. The places that
  // empty or fill are counted before any value is compared: when they alone
  // are too many, no value needs reading.
  std::vector<uint8_t> fate(landing.size(), 0);
  Py_ssize_t deleted = 0;
  for (size_t i = 0; i < fate.size(); ++i)
    if (landing[i] < 0) fate[i] = 1, ++deleted;
  Py_ssize_t count = deleted + appended;
  if (count > limit) return Py_NewRef(Py_None);
  for (size_t i = 0; i < fate.size(); ++i) {
    if (fate[i] == 1) continue;
    const int same = same_entry(c.old.entries[i].second, c.cells[static_cast<size_t>(landing[i])].value);
    if (same < 0) return nullptr;
    if (same) continue;
    fate[i] = 2;
    if (++count > limit) return Py_NewRef(Py_None);
  }
  // The old store copied (a copy of a dict's table, not an insert per entry)
  // and changed where the edit changes it: kept cells stay in place.
  Owned ordered(make_store ? PyDict_Copy(cells) : PyLong_FromSsize_t(PyDict_GET_SIZE(cells) - deleted + appended));
  Owned changes(PyList_New(0)), writes(PyList_New(0)), empty(PyUnicode_FromString(""));
  if (!ordered.p || !changes.p || !writes.p || !empty.p) return nullptr;
  Py_ssize_t typed = 0;
  for (size_t i = 0; i < fate.size(); ++i) {
    PyObject* key = c.old.entries[i].first;
    if (fate[i] == 0) continue;
    if (fate[i] == 1) {
      if ((make_store && PyDict_DelItem(ordered.p, key) < 0) || !append_pair(changes.p, key, empty.p)) return nullptr;
      continue;
    }
    PyObject* entry = c.cells[static_cast<size_t>(landing[i])].value;
    if (empty_text(entry)) return Py_NewRef(Py_None);
    if ((make_store && PyDict_SetItem(ordered.p, key, entry) < 0) || !append_pair(writes.p, key, entry))
      return nullptr;
    typed += PyDict_Check(entry);
  }
  for (MovedCell& cell : c.cells) {
    if (!cell.at || c.old.places.find(*cell.at)) continue;
    if (empty_text(cell.value)) return Py_NewRef(Py_None);
    if ((make_store && PyDict_SetItem(ordered.p, cell.key, cell.value) < 0) ||
        !append_pair(writes.p, cell.key, cell.value))
      return nullptr;
    typed += PyDict_Check(cell.value);
  }
  const Py_ssize_t n = PyList_GET_SIZE(changes.p);
  if (PyList_SetSlice(changes.p, n, n, writes.p) < 0) return nullptr;
  PyObject_GC_UnTrack(changes.p);  // (id, entry) tuples hold no cycle: nothing for the collector to walk
  return Py_BuildValue("(OOnO)", ordered.p, changes.p, typed, Py_True);
}

// The new store and its pairs for loading a new sheet (with `make_store`
// false, the store's size in its place: the caller makes it from the pairs
// when it needs it). The store is made at its final size (no table rebuilt while it fills)
// and each pair takes over the collected cell's references.
PyObject* fresh(Collected& c, bool make_store) {
  const auto n = static_cast<Py_ssize_t>(c.cells.size());
  Owned out(make_store ? _PyDict_NewPresized(n) : PyLong_FromSsize_t(n));
  Owned pairs(PyList_New(n));
  if (!out.p || !pairs.p) return nullptr;
  Py_ssize_t typed = 0;
  for (Py_ssize_t i = 0; i < n; ++i) {
    MovedCell& cell = c.cells[static_cast<size_t>(i)];
    typed += cell.typed;
    PyObject* pair = PyTuple_New(2);
    if (!pair) return nullptr;
    PyObject* key = cell.key;
    PyObject* value = cell.value;
    PyTuple_SET_ITEM(pair, 0, key);  // the tuple owns them from here
    PyTuple_SET_ITEM(pair, 1, value);
    cell.key = cell.value = nullptr;
    if (cell.plain_text) PyObject_GC_UnTrack(pair);  // two str: no cycle to look for
    PyList_SET_ITEM(pairs.p, i, pair);  // the list owns it from here
    if (make_store && PyDict_SetItem(out.p, key, value) < 0) return nullptr;
  }
  PyObject_GC_UnTrack(pairs.p);  // (id, entry) tuples hold no cycle: nothing for the collector to walk
  return Py_BuildValue("(NNnO)", out.release(), pairs.release(), typed, Py_False);
}

// The str the old store holds where the cell lands, when it holds this very
// text there (a new reference), else NULL. A row inserted above a column of
// filled-down formulas gives each of them the text its new place had: the
// old str serves, and the sheet sees no change there.
PyObject* same_text_there(const Collected& c, const MovedCell& cell, const std::string& text) {
  if (!cell.at) return nullptr;
  const size_t* there = c.old.places.find(*cell.at);
  if (!there) return nullptr;
  PyObject* old = c.old.entries[*there].second;
  if (!PyUnicode_CheckExact(old) || !PyUnicode_IS_COMPACT_ASCII(old) ||
      static_cast<size_t>(PyUnicode_GET_LENGTH(old)) != text.size() ||
      std::memcmp(PyUnicode_DATA(old), text.data(), text.size()) != 0)
    return nullptr;
  return Py_NewRef(old);
}

PyObject* restructure_impl(PyObject* cells, const AxisEdit& edit, Py_ssize_t in_place_limit, bool make_store) {
  // Hundreds of thousands of new tuples would each count towards the cyclic
  // collector's thresholds and set it scanning the heap again and again;
  // nothing made here can form a cycle.
  const GcPause pause;
  Collected collected;
  if (!collect(cells, edit, collected)) return nullptr;
  RewriteMemo memo(edit, std::move(collected.formulas));
  // Rewritten texts as str objects; consecutive equal texts (a column of
  // formulas that a deleted column turned into the same "#REF!" text) share one.
  std::string text, last_text;
  PyObject* last_str = nullptr;  // borrowed: a cell's value holds it
  for (MovedCell& cell : collected.cells) {
    if (cell.job < 0 || !memo.result(static_cast<size_t>(cell.job), text)) continue;
    if (!last_str || text != last_text) {
      last_str = same_text_there(collected, cell, text);
      if (!last_str) last_str = str_from_utf8(text);
      if (!last_str) return nullptr;
      last_text.swap(text);
    } else {
      Py_INCREF(last_str);
    }
    Py_SETREF(cell.value, last_str);
    cell.plain_text = true;  // a str made here or taken from the store
    cell.typed = false;
  }
  if (in_place_limit >= 0) {
    PyObject* diff = in_place(cells, collected, in_place_limit, make_store);
    if (diff != Py_None) return diff;
    Py_DECREF(diff);
  }
  return fresh(collected, make_store);
}

}  // namespace

PyObject* restructure(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 6 && nargs != 7) {
    PyErr_SetString(PyExc_TypeError, "restructure(cells, kind, a, b, c, in_place_limit, make_store=True)");
    return nullptr;
  }
  const int make_store = nargs == 7 ? PyObject_IsTrue(args[6]) : 1;
  if (make_store < 0) return nullptr;
  if (!PyDict_CheckExact(args[0])) {
    PyErr_SetString(PyExc_TypeError, "restructure: cells must be a dict");
    return nullptr;
  }
  unsigned long long kind, a, b, c;
  if (!read_index(args[1], kind) || !read_index(args[2], a) || !read_index(args[3], b) || !read_index(args[4], c))
    return nullptr;
  const Py_ssize_t in_place_limit = PyLong_AsSsize_t(args[5]);
  if (in_place_limit == -1 && PyErr_Occurred()) return nullptr;
  if (kind > static_cast<unsigned long long>(EditKind::MoveCols)) {
    PyErr_SetString(PyExc_ValueError, "restructure: unknown edit kind");
    return nullptr;
  }
  const auto edit_kind = static_cast<EditKind>(kind);
  if (std::optional<std::string> why = invalid_edit(edit_kind, a, b, c)) {
    PyErr_SetString(PyExc_ValueError, why->c_str());
    return nullptr;
  }
  try {
    const AxisEdit edit(edit_kind, static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c));
    return restructure_impl(args[0], edit, in_place_limit, make_store != 0);
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
}

}  // namespace quilm::grid
