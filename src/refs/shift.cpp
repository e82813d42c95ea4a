// shift_formula_refs: a byte scanner over the formula. Only ASCII letters,
// digits, "$", ":", "#", "_", "." and the two quote marks matter, so UTF-8
// continuation bytes are copied like any other character. Whole-row ranges
// honour "$" markers exactly as whole columns do.
#include "refs/shift.h"

#include <optional>

#include "refs/a1.h"
#include "refs/formula_editor.h"

namespace quilm::refs {
namespace {

// One component (a column value or a 1-based row number) and its marker.
struct Component {
  uint64_t value = 0;
  bool abs = false;
};

struct ScannedCell {
  Component col, row;
  size_t end = 0;
};

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  char at(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

  // Optional "$" then a run accepted by `accept`; the run's end, or nullopt.
  template <class Accept>
  std::optional<size_t> run(size_t i, bool& marked, Accept accept) const {
    marked = at(i) == '$';
    size_t j = i + (marked ? 1 : 0);
    size_t k = j;
    while (k < s_.size() && accept(s_[k])) ++k;
    if (k == j) return std::nullopt;
    return k;
  }

  // "$"? letters "$"? digits, not followed by a letter, digit or "_".
  std::optional<ScannedCell> cell(size_t i) const {
    ScannedCell c;
    auto letters_end = run(i, c.col.abs, is_ascii_alpha);
    if (!letters_end) return std::nullopt;
    auto digits_end = run(*letters_end, c.row.abs, is_ascii_digit);
    if (!digits_end || is_ascii_word(at(*digits_end))) return std::nullopt;
    size_t letters_begin = i + (c.col.abs ? 1 : 0);
    size_t digits_begin = *letters_end + (c.row.abs ? 1 : 0);
    auto col = column_value(s_.substr(letters_begin, *letters_end - letters_begin));
    auto row = row_value(s_.substr(digits_begin, *digits_end - digits_begin));
    if (!col || !row || *row == 0) return std::nullopt;
    c.col.value = *col;
    c.row.value = *row;
    c.end = *digits_end;
    return c;
  }

  // One end of a whole-column or whole-row range: "$"? a run of letters
  // (columns) or digits (rows) not followed by what would extend it.
  std::optional<std::pair<Component, size_t>> axis_end(size_t i, bool rows) const {
    Component c;
    auto end = rows ? run(i, c.abs, is_ascii_digit) : run(i, c.abs, is_ascii_alpha);
    if (!end) return std::nullopt;
    char next = at(*end);
    if (rows ? (next == '.' || is_ascii_alpha(next) || next == '_') : (is_ascii_digit(next) || next == '_'))
      return std::nullopt;
    size_t begin = i + (c.abs ? 1 : 0);
    std::string_view text = s_.substr(begin, *end - begin);
    auto value = rows ? row_value(text) : column_value(text);
    if (!value || *value == 0) return std::nullopt;
    c.value = *value;
    return std::pair{c, *end};
  }

 private:
  std::string_view s_;
};

class Shifter {
 public:
  Shifter(int32_t d_row, int32_t d_col, uint32_t max_row, uint32_t max_col)
      : d_row_(d_row), d_col_(d_col), max_row_(max_row), max_col_(max_col) {}

  // Shifts a component in place; false when it leaves the grid. `changed`
  // collects whether any component moved.
  bool shift(Component& c, bool is_row, bool& changed) const {
    if (c.abs) return true;
    int64_t moved = static_cast<int64_t>(c.value) + (is_row ? d_row_ : d_col_);
    if (moved < 1 || moved > static_cast<int64_t>(is_row ? max_row_ : max_col_)) return false;
    changed = changed || static_cast<uint64_t>(moved) != c.value;
    c.value = static_cast<uint64_t>(moved);
    return true;
  }

  bool shift(ScannedCell& cell, bool& changed) const {
    bool col_ok = shift(cell.col, false, changed);
    bool row_ok = shift(cell.row, true, changed);
    return col_ok && row_ok;
  }

 private:
  int32_t d_row_, d_col_;
  uint32_t max_row_, max_col_;
};

void append_component(std::string& out, const Component& c, bool is_row) {
  if (c.abs) out.push_back('$');
  if (is_row) {
    append_decimal(out, c.value);
  } else {
    append_column_letters(out, c.value);
  }
}

void append_scanned_cell(std::string& out, const ScannedCell& c) {
  append_component(out, c.col, false);
  append_component(out, c.row, true);
}

// One pass over the formula, writing replacements into the editor.
class ShiftPass {
 public:
  ShiftPass(std::string_view formula, const Shifter& shifter)
      : formula_(formula), scan_(formula), shifter_(shifter), editor_(formula, 0) {}

  std::string run() && {
    const size_t n = formula_.size();
    size_t i = 1;
    while (i < n) {
      const char c = formula_[i];
      if (c == '"' || c == '\'') {
        size_t close = formula_.find(c, i + 1);
        i = close == std::string_view::npos ? n : close + 1;
      } else if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '$') {
        ++i;
      } else if (!reference_at(i)) {
        // Not a reference: a lone "$", or a word (function, name, number,
        // boolean) copied whole so no reference is read from its middle.
        if (c == '$') {
          ++i;
        } else {
          while (i < n && is_ascii_word(formula_[i])) ++i;
        }
      }
    }
    return std::move(editor_).finish();
  }

 private:
  // Any reference starting at i (a letter, digit or "$"); advances i past it.
  bool reference_at(size_t& i) {
    const char c = formula_[i];
    const bool letter_or_marker = is_ascii_alpha(c) || c == '$';
    const bool digit_or_marker = is_ascii_digit(c) || c == '$';
    return (letter_or_marker && (cell_at(i) || axis_range_at(i, false))) ||
           (digit_or_marker && axis_range_at(i, true));
  }

  // A cell, a spill (cell "#") or a range of two cells at i; advances i.
  bool cell_at(size_t& i) {
    auto first = scan_.cell(i);
    if (!first) return false;
    bool changed = false;
    bool fits = shifter_.shift(*first, changed);
    size_t end = first->end;
    std::optional<ScannedCell> second;
    if (scan_.at(end) == '#') {
      ++end;
    } else if (scan_.at(end) == ':' && (second = scan_.cell(end + 1))) {
      fits = shifter_.shift(*second, changed) && fits;
      end = second->end;
    }
    if (!fits) {
      editor_.replace(i, end) += "#REF!";
    } else if (changed) {
      // A spill's "#" stays in place; a range is written anew as a whole.
      std::string& out = editor_.replace(i, second ? end : first->end);
      append_scanned_cell(out, *first);
      if (second) {
        out.push_back(':');
        append_scanned_cell(out, *second);
      }
    }
    i = end;
    return true;
  }

  // A whole-column (letters) or whole-row (digits) range at i; advances i.
  bool axis_range_at(size_t& i, bool rows) {
    auto first = scan_.axis_end(i, rows);
    if (!first || scan_.at(first->second) != ':') return false;
    auto second = scan_.axis_end(first->second + 1, rows);
    if (!second) return false;
    bool changed = false;
    Component a = first->first, b = second->first;
    bool fits = shifter_.shift(a, rows, changed);
    fits = shifter_.shift(b, rows, changed) && fits;
    if (!fits) {
      editor_.replace(i, second->second) += "#REF!";
    } else if (changed) {
      std::string& out = editor_.replace(i, second->second);
      append_component(out, a, rows);
      out.push_back(':');
      append_component(out, b, rows);
    }
    i = second->second;
    return true;
  }

  std::string_view formula_;
  Scanner scan_;
  const Shifter& shifter_;
  FormulaEditor editor_;
};

}  // namespace

std::string shift_formula_refs(std::string_view formula, int32_t d_row, int32_t d_col,
                               uint32_t max_row, uint32_t max_col) {
  if (formula.empty() || formula.front() != '=' || (d_row == 0 && d_col == 0) || max_row == 0 ||
      max_col == 0)
    return std::string(formula);
  const Shifter shifter(d_row, d_col, max_row, max_col);
  return ShiftPass(formula, shifter).run();
}

}  // namespace quilm::refs
