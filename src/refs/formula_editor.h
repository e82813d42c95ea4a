// Builds a rewritten formula from replacements given in text order. The
// output is only allocated at the first replacement, so the common case (a
// formula the edit does not touch) costs no copy until the caller asks for
// the result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilm::refs {

class FormulaEditor {
 public:
  // Offsets passed to replace() are byte offsets into formula.substr(base).
  explicit FormulaEditor(std::string_view formula, size_t base = 1)
      : formula_(formula), base_(base) {}

  // Replaces the bytes [begin, end) (non-decreasing across calls): copies the
  // text before `begin` and returns the output, to which the caller appends
  // the replacement.
  std::string& replace(size_t begin, size_t end) {
    if (!changed_) {
      changed_ = true;
      out_.reserve(formula_.size() + 16);
    }
    out_.append(formula_, copied_, base_ + begin - copied_);
    copied_ = base_ + end;
    return out_;
  }

  bool changed() const { return changed_; }

  // The formula with every replacement applied (the input itself if none).
  std::string finish() && {
    if (!changed_) return std::string(formula_);
    out_.append(formula_, copied_);
    return std::move(out_);
  }

 private:
  std::string_view formula_;
  size_t base_;
  size_t copied_ = 0;
  bool changed_ = false;
  std::string out_;
};

}  // namespace quilm::refs
