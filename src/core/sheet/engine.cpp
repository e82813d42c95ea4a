// Sheet engine: id interning, the input stores, readers and pins. The
// recalculation itself is in recalculation.cpp, placement in spill.cpp.
#include "core/sheet/engine.h"

#include <algorithm>

#include "base/room_for_one.h"
#include "core/values/coercions.h"
#include "core/sheet/names.h"
#include "core/syntax/parser.h"
#include "core/values/unicode.h"

namespace quilm {

Engine::Engine() = default;
Engine::~Engine() = default;

uint32_t Engine::intern(std::string_view id) {
  auto it = id_index_.find(id);
  if (it != id_index_.end()) return it->second;
  uint32_t idx = static_cast<uint32_t>(ids_.size());
  auto lenient = parse_letters_digits(id);
  // An id is interned in every store or in none: room first, then the
  // three insertions that may throw, each undone if a later one does, then
  // the appends that cannot fail.
  room_for_one(ids_);
  room_for_one(lenient_coord_);
  room_for_one(computed_);
  ids_.emplace_back(id);
  try {
    id_index_.try_emplace(id, idx);
    try {
      if (lenient && is_canonical(id, *lenient)) coord_index_.insert(*lenient, idx);
    } catch (...) {
      id_index_.erase(id);
      throw;
    }
  } catch (...) {
    ids_.pop_back();
    throw;
  }
  lenient_coord_.push_back(lenient ? *lenient : OneBasedCoord{});
  computed_.emplace_back();
  return idx;
}

void Engine::reserve_for(size_t more) {
  size_t ids = ids_.size() + more;
  if (ids > ids_.capacity()) {
    size_t room = std::max(ids, ids_.capacity() * 2);
    ids_.reserve(room);
    lenient_coord_.reserve(room);
    computed_.reserve(room);
  }
  id_index_.reserve(ids);  // no-op while the table has room
  raw_.reserve(raw_.size() + more, ids);
}

std::optional<uint32_t> Engine::lookup(std::string_view id) const {
  auto it = id_index_.find(id);
  if (it == id_index_.end()) return std::nullopt;
  return it->second;
}

std::optional<uint32_t> Engine::lookup(OneBasedCoord c) const { return coord_index_.find(c); }

void Engine::clear_computed(uint32_t idx) { set_computed(idx, Value()); }

void Engine::write_raw(uint32_t idx, std::string&& text) {
  bool formula = !text.empty() && text[0] == '=';
  if (RawCell* existing = raw_.find(idx)) {
    if (existing->text == text) return;  // keep the parsed tree
    bool was_formula = !existing->text.empty() && existing->text[0] == '=';
    if (formula || was_formula) structure_changed();
    raw_.put(idx, make_raw(std::move(text)));
    return;
  }
  structure_changed();
  raw_.put(idx, make_raw(std::move(text)));
}

void Engine::delete_cell(uint32_t idx) {
  if (raw_.erase(idx)) structure_changed();
  clear_computed(idx);
}

void Engine::erase_typed(uint32_t idx) {
  if (typed_.erase(idx)) structure_changed();
}

std::optional<EngineError> Engine::set_cells(std::vector<std::pair<std::string, std::string>> changes) {
  return transaction([&] {
    reserve_for(changes.size());
    for (auto& [id, text] : changes) {
      uint32_t idx = intern(id);
      if (!typed_.empty()) erase_typed(idx);
      if (text.empty()) delete_cell(idx);
      else write_raw(idx, std::move(text));
    }
    changes = {};  // free the batch before recalculating
    return recalculate();
  });
}

std::optional<EngineError> Engine::set_cells_typed(std::vector<std::pair<std::string, TypedInput>> changes) {
  return transaction([&] {
    reserve_for(changes.size());
    for (auto& [id, input] : changes) {
      uint32_t idx = intern(id);
      if (auto* text = std::get_if<std::string>(&input)) {
        erase_typed(idx);
        if (text->empty()) delete_cell(idx);
        else write_raw(idx, std::move(*text));
      } else {
        Value& v = std::get<Value>(input);
        write_raw(idx, text_view(v, &registry_.current()));
        if (!typed_.contains(idx)) structure_changed();
        typed_.put(idx, std::move(v));
      }
    }
    return recalculate();
  });
}

Value Engine::get(std::string_view id) const {
  auto idx = lookup(id);
  return idx ? computed_[*idx] : Value();
}

std::optional<SpillSize> Engine::spill_at(std::string_view id) const {
  auto idx = lookup(id);
  if (!idx) return std::nullopt;
  auto it = spill_sizes_.find(*idx);
  if (it == spill_sizes_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Engine::owner_of(std::string_view id) const {
  auto idx = lookup(id);
  if (!idx) return std::nullopt;
  auto it = spill_owners_.find(*idx);
  if (it == spill_owners_.end()) return std::nullopt;
  return ids_[it->second];
}

const ArrayValue* Engine::get_array(std::string_view id) const {
  auto idx = lookup(id);
  if (!idx) return nullptr;
  auto it = spilled_.find(*idx);
  return it == spilled_.end() ? nullptr : &it->second;
}

bool Engine::is_pinned(std::string_view id) const {
  auto idx = lookup(id);
  return idx && pins_.contains(*idx);
}

std::vector<std::string> Engine::pinned_cells() const {
  std::vector<std::string> out;
  pins_.for_each([&](uint32_t idx, const ArrayValue&) { out.push_back(ids_[idx]); });
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> Engine::pin_value(std::string_view id, const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) return "array must have at least one row";
  if (rows[0].empty()) return "array must have at least one column";
  for (const auto& row : rows)
    if (row.size() != rows[0].size()) return "rows must all have the same length";
  std::vector<Value> elements;
  elements.reserve(rows.size() * rows[0].size());
  for (const auto& row : rows)
    for (const auto& text : row) elements.push_back(Value::string(text));
  ArrayValue pin(static_cast<uint32_t>(rows.size()), static_cast<uint32_t>(rows[0].size()), std::move(elements));
  transaction([&] {
    structure_changed();
    pins_.put(intern(id), std::move(pin));
    return recalculate();  // a cycle is not this operation's error
  });
  return std::nullopt;
}

std::optional<EngineError> Engine::set_name(std::string_view name, std::string_view definition) {
  if (auto msg = validate_name(name)) return EngineError{EngineError::Kind::Message, {}, std::move(*msg)};
  if (!definition.empty() && definition[0] == '=') {
    auto parsed = parse_formula(definition);
    if (auto* err = std::get_if<std::string>(&parsed))
      return EngineError{EngineError::Kind::Message, {}, std::move(*err)};
  }
  return transaction([&] {
    names_.put(ascii_upper(name), std::string(definition));
    ++names_version_;
    return recalculate();
  });
}

std::optional<EngineError> Engine::remove_name(std::string_view name) {
  std::string upper = ascii_upper(name);
  return transaction([&] {
    if (names_.erase(upper)) ++names_version_;
    return recalculate();
  });
}

std::optional<std::string> Engine::get_name(std::string_view name) const {
  const std::string* def = names_.find(ascii_upper(name));
  if (!def) return std::nullopt;
  return *def;
}

void Engine::unpin_value(std::string_view id) {
  auto idx = lookup(id);
  if (!idx || !pins_.contains(*idx)) return;
  transaction([&] {
    pins_.erase(*idx);
    structure_changed();
    return recalculate();  // a cycle is not this operation's error
  });
}

}  // namespace quilm
