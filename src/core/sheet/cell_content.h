// What the raw store holds for one cell: a small record instead of the text,
// so that a sheet of numbers and like formulas costs a few bytes a cell. A
// plain cell keeps its text in the text arena, a formula cell the number of
// its shared template, a typed cell its value in the typed store.
#pragma once

#include <cstdint>

namespace quilm {

enum class Content : uint8_t { Plain, Formula, Typed };

struct RawCell {
  uint32_t ref = 0;  // Plain: text handle; Formula: template id; Typed: unused
  Content content = Content::Plain;
  // Plain: the computed store holds the classification of this text (valid
  // while the registered types are those it was made with).
  bool classified = false;
};

}  // namespace quilm
