// Rewriting a whole store's formulas with one structural edit while calling
// the module's reference rewriting only a few times per class of formulas.
//
// Formulas of one class (digit_runs.h) are rewritten alike: the result is a
// fixed text in which each digit run is a constant, a copy of one of the
// formula's own runs, or one of its runs plus a constant. The memo learns
// that shape from the module itself: it rewrites the class's first formula,
// then the same formula with one digit run moved by one (staying in the
// class) for each run, and reads off which output run follows which input
// run. Anything it cannot read that way, or a class too small to repay the
// probing, is rewritten formula by formula as before, so the module's
// rewriting stays the only definition of the result.
//
// A formula rendered from its class's template is rendered when the caller
// asks for it, into the caller's buffer: a 100,000-row store's results are
// never all held at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid_native/axis_edit.h"

namespace quilm::grid {

class RewriteMemo {
 public:
  // Learns the classes of the formulas (the texts and the edit must outlive
  // the memo) and rewrites the formulas of no learned class at once, as
  // rewrite_all does.
  RewriteMemo(const AxisEdit& edit, std::vector<std::string_view> texts);
  ~RewriteMemo();
  RewriteMemo(const RewriteMemo&) = delete;
  RewriteMemo& operator=(const RewriteMemo&) = delete;

  // The text of formula i after the edit, in `out`; false (and `out`
  // unspecified) when the edit leaves the formula as it was.
  bool result(size_t i, std::string& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quilm::grid
