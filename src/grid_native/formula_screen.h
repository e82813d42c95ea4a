// A cheap look at a formula before the tokenizing rewrite: whether every row
// number (or column letters) it could mention lies before the first index an
// edit touches, so that its text cannot change. Conservative by design: it
// reads every digit run as a possible row and every letter run not followed
// by "(" as possible column letters (numbers, names and text included), so it
// only ever skips formulas the rewrite would return unchanged.
#pragma once

#include <cstdint>
#include <string_view>

namespace quilm::grid {

// True when every digit run of the formula, read as a 1-based row number, is
// at most `first_affected` (so its 0-based row is below it).
bool rows_all_before(std::string_view formula, uint64_t first_affected);

// The same for letter runs read as column letters (either case); runs
// followed by "(" are function names and do not count.
bool cols_all_before(std::string_view formula, uint64_t first_affected);

}  // namespace quilm::grid
