// Shared formula templates; see formula_templates.h.
#include "core/sheet/formula_templates.h"

#include <new>

#include "base/room_for_one.h"
#include "core/internal_error.h"
#include "core/sheet/names.h"
#include "core/syntax/parser.h"

namespace quilm {

FormulaTemplates::Id FormulaTemplates::store(Template t) noexcept {
  t.serial = ++next_serial_;
  if (!free_.empty()) {
    Id id = free_.back();
    free_.pop_back();
    templates_[id] = std::move(t);
    return id;
  }
  templates_.push_back(std::move(t));  // room made by acquire()
  return static_cast<Id>(templates_.size() - 1);
}

FormulaTemplates::Id FormulaTemplates::take(Id id) {
  if (templates_[id].cells++ == 0) --unused_keyed_;
  if (recording_) acquired_.push_back(id);
  return id;
}

std::optional<FormulaTemplates::Id> FormulaTemplates::reuse(const std::string& key) {
  auto it = by_shape_.find(std::string_view(key));
  if (it == by_shape_.end()) return std::nullopt;
  return take(it->second);
}

FormulaTemplates::Id FormulaTemplates::acquire(std::string_view text, RefOrigin origin) {
  std::string_view body = text.substr(!text.empty() && text[0] == '=' ? 1 : 0);
  if (recording_) room_for_one(acquired_);
  // A column of one text that does not lex (a deleted column's "=SUM(#REF!)")
  // comes cell after cell: the same text as the last failure is that failure.
  if (last_failure_ && body == std::string_view(failure_key_).substr(1) && still_stored(*last_failure_))
    return take(last_failure_->id);
  // Formulas filled down a column come cell after cell too.
  if (const auto& last = last_shaped(origin);
      last && still_stored(last->shared) &&
      same_shape_as(last->body, last->origin, last->relative_rows, body, origin))
    return take(last->shared.id);
  const bool shaped = formula_shape(body, origin, scratch_);
  if (shaped) {
    if (auto id = reuse(scratch_.key)) {
      remember_shaped(body, origin, *id);
      return *id;
    }
  } else {
    // A formula that does not lex fails alike wherever it is written (the
    // message depends on its text alone), so its failure is shared by text:
    // a column of "=SUM(#REF!)" is parsed once.
    last_failure_.reset();
    failure_key_.assign(1, kFailureKeyMark).append(body);
    if (auto id = reuse(failure_key_)) {
      last_failure_ = known(*id);
      return *id;
    }
  }
  // Everything that can fail comes before the template is stored.
  Template t;
  t.cells = 1;
  auto parsed = parse_formula(text, origin);
  std::string key;
  if (auto* err = std::get_if<std::string>(&parsed)) {
    t.failure = Value::error(recognize_error(*err));
    t.keyed = !shaped;  // a shape that fails to parse keeps one template per cell
    if (!shaped) key = failure_key_;
  } else {
    t.parsed = std::move(std::get<ExprPtr>(parsed));
    t.has_names = contains_names(t.parsed->root());
    t.keyed = shaped;
    if (shaped) key = scratch_.key;
  }
  if (t.keyed) by_shape_.reserve(by_shape_.size() + 1);
  if (free_.empty()) {
    if (templates_.size() >= UINT32_MAX) throw InternalError("too many formula templates");
    room_for_one(templates_);
    if (free_.capacity() < templates_.capacity()) free_.reserve(templates_.capacity());
  }
  const bool keyed = t.keyed;
  Id id = store(std::move(t));
  if (keyed) by_shape_.try_emplace(std::move(key), id);  // room reserved above
  if (keyed && !shaped) last_failure_ = known(id);
  if (keyed && shaped) remember_shaped(body, origin, id);
  if (recording_) acquired_.push_back(id);
  return id;
}

void FormulaTemplates::remember_shaped(std::string_view body, RefOrigin origin, Id id) noexcept {
  std::optional<LastShaped>& last = last_shaped(origin);
  try {
    if (!last) last.emplace();
    last->body.assign(body);
    last->origin = origin;
    last->relative_rows.assign(scratch_.relative_rows.begin(), scratch_.relative_rows.end());
    last->shared = known(id);
  } catch (const std::bad_alloc&) {
    last.reset();  // only a shortcut is lost
  }
}

void FormulaTemplates::drop(Id id) noexcept {
  Template& t = templates_[id];
  if (--t.cells > 0) return;
  if (t.keyed) {
    ++unused_keyed_;  // kept for reuse until collect()
    return;
  }
  t = Template();
  free_.push_back(id);
}

void FormulaTemplates::release(Id id) {
  if (templates_[id].cells == 0) throw InternalError("formula template released too often");
  if (!recording_) return drop(id);
  room_for_one(released_);
  released_.push_back(id);
}

void FormulaTemplates::commit() noexcept {
  for (Id id : released_) drop(id);
  recording_ = false;
  std::vector<Id>().swap(acquired_);
  std::vector<Id>().swap(released_);
}

void FormulaTemplates::rollback() noexcept {
  for (auto it = acquired_.rbegin(); it != acquired_.rend(); ++it) drop(*it);
  recording_ = false;
  std::vector<Id>().swap(acquired_);
  std::vector<Id>().swap(released_);
}

void FormulaTemplates::collect() {
  if (recording_ || unused_keyed_ < 64 || unused_keyed_ * 2 < templates_.size() - free_.size()) return;
  by_shape_.erase_if([&](const auto& entry) {
    Template& t = templates_[entry.second];
    if (t.cells != 0) return false;
    t = Template();
    free_.push_back(entry.second);
    return true;
  });
  unused_keyed_ = 0;
}

const Expr* FormulaTemplates::tree(Id id, const OrderedMap<std::string, std::string>& names,
                                   uint64_t names_version, const Value*& failure) {
  Template& t = templates_[id];
  failure = nullptr;
  if (!t.parsed) {
    failure = &t.failure;
    return nullptr;
  }
  if (!t.has_names) return &t.parsed->root();
  if (t.expanded_for != names_version) {
    auto result = expand_names(t.parsed->root(), names);
    const std::string* err = std::get_if<std::string>(&result);
    Value expand_failure = err ? Value::error(recognize_error(*err)) : Value();
    // Nothing below allocates: the cache changes whole or not at all.
    t.expanded = err ? nullptr : std::move(std::get<ExprPtr>(result));
    t.expand_failure = std::move(expand_failure);
    t.expanded_for = names_version;
  }
  if (!t.expanded) {
    failure = &t.expand_failure;
    return nullptr;
  }
  return &t.expanded->root();
}

}  // namespace quilm
