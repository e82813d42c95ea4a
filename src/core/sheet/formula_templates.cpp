// Shared formula templates; see formula_templates.h.
#include "core/sheet/formula_templates.h"

#include "core/internal_error.h"
#include "core/sheet/names.h"
#include "core/syntax/parser.h"

namespace quilm {

namespace {

absl::string_view key(std::string_view s) { return absl::string_view(s.data(), s.size()); }

}  // namespace

FormulaTemplates::Id FormulaTemplates::store(Template t) {
  if (!free_.empty()) {
    Id id = free_.back();
    free_.pop_back();
    templates_[id] = std::move(t);
    return id;
  }
  if (templates_.size() >= UINT32_MAX) throw InternalError("too many formula templates");
  templates_.push_back(std::move(t));
  return static_cast<Id>(templates_.size() - 1);
}

FormulaTemplates::Id FormulaTemplates::acquire(std::string_view text, RefOrigin origin) {
  std::string_view body = text.substr(!text.empty() && text[0] == '=' ? 1 : 0);
  bool shaped = formula_shape(body, origin, scratch_);
  if (shaped) {
    auto it = by_shape_.find(key(scratch_.key));
    if (it != by_shape_.end()) {
      Template& t = templates_[it->second];
      if (t.cells++ == 0) --unused_keyed_;
      return it->second;
    }
  }
  Template t;
  t.cells = 1;
  auto parsed = parse_formula(text, origin);
  if (auto* err = std::get_if<std::string>(&parsed)) {
    t.error = std::move(*err);
    return store(std::move(t));
  }
  t.parsed = std::move(std::get<ExprPtr>(parsed));
  t.has_names = contains_names(t.parsed->root());
  t.keyed = shaped;
  Id id = store(std::move(t));
  if (shaped) by_shape_.emplace(scratch_.key, id);
  return id;
}

void FormulaTemplates::release(Id id) {
  Template& t = templates_[id];
  if (t.cells == 0) throw InternalError("formula template released too often");
  if (--t.cells > 0) return;
  if (t.keyed) {
    ++unused_keyed_;  // kept for reuse until collect()
    return;
  }
  t = Template();
  free_.push_back(id);
}

void FormulaTemplates::collect() {
  if (unused_keyed_ < 64 || unused_keyed_ * 2 < templates_.size() - free_.size()) return;
  for (auto it = by_shape_.begin(); it != by_shape_.end();) {
    Template& t = templates_[it->second];
    if (t.cells == 0) {
      free_.push_back(it->second);
      t = Template();
      by_shape_.erase(it++);
    } else {
      ++it;
    }
  }
  unused_keyed_ = 0;
}

const Expr* FormulaTemplates::tree(Id id, const OrderedMap<std::string, std::string>& names,
                                   uint64_t names_version, const std::string*& error) {
  Template& t = templates_[id];
  error = nullptr;
  if (!t.parsed) {
    error = &t.error;
    return nullptr;
  }
  if (!t.has_names) return &t.parsed->root();
  if (t.expanded_for != names_version) {
    t.expanded_for = names_version;
    t.expanded.reset();
    t.expand_error.clear();
    auto result = expand_names(t.parsed->root(), names);
    if (auto* err = std::get_if<std::string>(&result)) t.expand_error = std::move(*err);
    else t.expanded = std::move(std::get<ExprPtr>(result));
  }
  if (!t.expanded) {
    error = &t.expand_error;
    return nullptr;
  }
  return &t.expanded->root();
}

}  // namespace quilm
