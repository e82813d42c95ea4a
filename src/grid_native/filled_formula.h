// Formulas filled down a column, as the cell encoding writes them: a formula
// that equals the previous formula of its column with some of its digit runs
// moved by the rows between the two ("=A1*2" nine rows above "=A10*2") is
// written as a mask of the runs that moved, a bit per run. A run with leading
// zeros, or of more than kMaxMovedDigits digits, never moves, so that moving
// is exact and renders the same digits the formula had; the encoder writes a
// mask only when the rendering gives back the text byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid_native/digit_runs.h"

namespace quilm::grid {

inline constexpr size_t kMaxMovedDigits = 12;  // below 2^40: no run value saturates

// Formulas longer than this are never filled down from: a record of a byte
// or two then makes a text of at most about a kilobyte, so that a small file
// cannot make a huge grid of texts.
inline constexpr size_t kMaxFilledFrom = 1024;

// Bytes of room a formula's text keeps past its end, so that rendering can
// copy the pieces of a text in blocks of a fixed size.
inline constexpr size_t kTextSlack = 16;

// The last formula of a column: its row, UTF-8 text and digit runs, and
// (for the encoder) the mask that made it, when it was filled down. Its
// text is set with set_text() or by render_filled(), which keep the room.
struct ColumnFormula {
  uint32_t row = 0;
  bool ascii = true;
  bool filled = false;
  std::string text;
  std::vector<DigitRun> runs;
  std::string mask;

  void assign(uint32_t at_row, std::string_view formula, bool is_ascii) {
    row = at_row;
    ascii = is_ascii;
    filled = false;
    set_text(formula);
    runs.clear();
    append_digit_runs(text, runs);
  }
  void set_text(std::string_view formula) {
    text.reserve(formula.size() + kTextSlack);
    text.assign(formula);
  }
  size_t mask_bytes() const { return (runs.size() + 7) / 8; }

  void swap(ColumnFormula& other) noexcept {
    std::swap(row, other.row);
    std::swap(ascii, other.ascii);
    std::swap(filled, other.filled);
    text.swap(other.text);
    runs.swap(other.runs);
    mask.swap(other.mask);
  }
};

// Whether formulas may be filled down from `last`.
inline bool may_fill_down(const ColumnFormula& last) {
  return !last.text.empty() && last.text.size() <= kMaxFilledFrom;
}

// Whether `text`, at `row`, is `last` with some runs moved by row - last.row.
// On success `mask` holds the mask (last.mask_bytes() bytes, bit i of byte
// i / 8 for run i) and `runs` the digit runs of `text` (a run's value exact
// where it may move, whatever it is elsewhere: nothing reads it there).
bool match_filled(const ColumnFormula& last, uint32_t row, std::string_view text, std::string& mask,
                  std::vector<DigitRun>& runs);

// Renders the formula at `row` that a mask of last.mask_bytes() bytes makes
// of `last` into `out` (its row, text and runs; `ascii` as last's). False
// when the mask is not one the encoder writes: a bit beyond the runs, a run
// that never moves, or a run moved below zero.
bool render_filled(const ColumnFormula& last, uint32_t row, const unsigned char* mask, ColumnFormula& out);

// Whether `text`, at `row`, is `last` filled down with last.mask where no
// moved run changes its number of digits (a column filled down row by row);
// then `last` becomes it. Told by comparing in place, with nothing rendered.
bool refill_in_place(ColumnFormula& last, uint32_t row, std::string_view text);

// The same as render_filled() into `last` itself, for the decoder; false
// for a mask the encoder does not write. In the usual case, where no moved
// run changes its number of digits, only the moved digits are rewritten.
bool render_filled_over(ColumnFormula& last, uint32_t row, const unsigned char* mask, ColumnFormula& scratch);

}  // namespace quilm::grid
