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
#pragma once

#include <vector>

#include "grid_native/axis_edit.h"
#include "grid_native/parallel_rewrite.h"

namespace quilm::grid {

// Rewrites every job, as rewrite_all does, learning classes where it pays.
void rewrite_with_memo(const AxisEdit& edit, std::vector<RewriteJob>& jobs);

}  // namespace quilm::grid
