// Rewriting many formula texts with one structural edit, spread over a few
// threads. The rewriting is pure C++ over UTF-8 texts (the module's reference
// rewriting, which keeps no state), so the threads touch no Python object;
// the caller holds the interpreter lock throughout and builds every Python
// object itself, before and after.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "grid_native/axis_edit.h"

namespace quilm::grid {

struct RewriteJob {
  std::string_view text;  // the formula, kept alive by the caller
  std::string result;     // the rewritten text, when `changed`
  bool changed = false;
};

// Rewrites every job's text. Throws std::bad_alloc when memory runs out in
// any thread (after every thread has stopped).
void rewrite_all(const AxisEdit& edit, std::vector<RewriteJob>& jobs);

}  // namespace quilm::grid
