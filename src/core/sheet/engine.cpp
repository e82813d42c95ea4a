// Sheet engine: the input stores, readers, pins and names. The recalculation
// itself is in recalculation.cpp and incremental.cpp, placement in spill.cpp,
// transactions in transaction.cpp.
#include "core/sheet/engine.h"

#include <algorithm>

#include "base/room_for_one.h"
#include "core/sheet/grown_capacity.h"

#include "core/sheet/names.h"
#include "core/syntax/parser.h"
#include "core/values/coercions.h"
#include "core/values/unicode.h"

namespace quilm {

Engine::Engine() = default;
Engine::~Engine() = default;

// computed_ gets its room first, so that an id is interned in every store or
// in none.
uint32_t Engine::intern(std::string_view id) {
  room_for_one(computed_);
  uint32_t idx = ids_.intern(id);
  // An index already inside computed_, from an id interned earlier, leaves its size unchanged;
  // only an index past its end grows it.
  if (idx >= computed_.size()) computed_.resize(idx + 1);
  return idx;
}

uint32_t Engine::intern(OneBasedCoord c) {
  room_for_one(computed_);
  uint32_t idx = ids_.intern(c);
  if (idx >= computed_.size()) computed_.resize(idx + 1);
  return idx;
}

void Engine::reserve_for(size_t more) {
  ids_.reserve(more);
  size_t ids = ids_.size() + more;
  // Growth goes through grown_capacity, so a batch that would repeatedly pass the capacity
  // triggers one reserve instead of several doublings; nothing is reserved while the capacity
  // already covers every id.
  if (ids > computed_.capacity()) computed_.reserve(grown_capacity(ids, computed_.capacity()));
  raw_.reserve(raw_.size() + more, ids);
}

void Engine::remember(uint32_t idx) {
  // Only the first edit of a cell in a transaction is noted, so pending_ keeps the content from
  // before the change, not an intermediate one.
  if (pending_cells_.find(idx) != pending_cells_.end()) return;
  // The limit is the larger of 64 and a sixteenth of the raw cells: 3200 raw cells allow 200 noted
  // cells, 500 allow 64. Past it, no further cells are noted and the recalculation runs in full.
  if (pending_.size() >= std::max<size_t>(64, raw_.size() / 16)) {
    needs_full_ = true;  // a change of this size costs what the full recalculation costs
    return;
  }
  const RawCell* raw = raw_.find(idx);
  room_for_one(pending_);
  // The map stores the index the entry is about to take in pending_. The room made just above lets
  // the push_back that follows go through without allocating after the map already names the
  // entry.
  pending_cells_.try_emplace(idx, static_cast<uint32_t>(pending_.size()));
  pending_.push_back(Pending{idx, raw != nullptr, false, raw ? *raw : RawCell{}});
}

void Engine::drop_content(RawCell& raw) {
  // Plain cells own a text in the arena and formulas a template reference; typed cells keep their
  // value in typed_, which the callers erase separately.
  if (raw.content == Content::Plain) texts_.release(raw.ref);
  else if (raw.content == Content::Formula) templates_.release(raw.ref);
}

void Engine::write_raw(uint32_t idx, std::string_view text) {
  note_change(idx);
  const bool formula = !text.empty() && text[0] == '=';
  RawCell cell;
  if (formula) {
    cell.content = Content::Formula;
    // The origin is the cell's own row and column, so formulas of one shape filled down a column
    // can share one template.
    cell.ref = templates_.acquire(text, RefOrigin{ids_.coord(idx).row, ids_.coord(idx).col});
  } else {
    cell.ref = texts_.add(text);
  }
  RawCell* existing = raw_.find(idx);
  // A cell that did not exist before always changes the structure.
  if (!existing) {
    structure_changed();
    raw_.put(idx, cell);
    return;
  }
  // A formula of the same shape keeps the cell's edges; plain and typed
  // cells have none.
  if ((existing->content == Content::Formula || formula) &&
      !(formula && existing->content == Content::Formula && existing->ref == cell.ref))
    structure_changed();
  // The new content was acquired above, before the old one is released here. A template held by
  // both keeps a cell count above zero throughout.
  drop_content(*existing);
  raw_.put(idx, cell);
}

void Engine::write_typed(uint32_t idx, Value v) {
  note_change(idx);
  RawCell* existing = raw_.find(idx);
  if (!existing) {
    structure_changed();
    raw_.put(idx, RawCell{0, Content::Typed, false});
  } else if (existing->content != Content::Typed) {
    // Leaving a formula drops its edges; plain text turning typed has none to drop.
    if (existing->content == Content::Formula) structure_changed();
    drop_content(*existing);
    raw_.put(idx, RawCell{0, Content::Typed, false});
  }
  typed_.put(idx, std::move(v));
}

void Engine::delete_cell(uint32_t idx) {
  if (RawCell* existing = raw_.find(idx)) {
    note_change(idx);
    // The noted entry records the deletion, so the incremental pass knows any later content for
    // this cell sits at the store's end.
    if (auto noted = pending_cells_.find(idx); noted != pending_cells_.end()) pending_[noted->second].deleted = true;
    drop_content(*existing);
    raw_.erase(idx);
    structure_changed();
  } else if (!computed_[idx].is_empty()) {
    // A pinned anchor or a spill member without text of its own: the full
    // recalculation places its value again, which only it can be trusted to.
    structure_changed();
    needs_full_ = true;
  }
  // The computed value is emptied in every branch, even for a cell that never held anything.
  set_computed(idx, Value());
}

// The raw entry keeps its place in the store: the new text that follows
// replaces it, or the deletion that follows removes it.
void Engine::erase_typed(uint32_t idx) {
  // Without a typed value there is nothing to note or erase.
  if (!typed_.contains(idx)) return;
  note_change(idx);
  typed_.erase(idx);
}

void Engine::compact_texts() {
  if (!texts_.wants_compaction()) return;
  TextArena fresh;
  // Only texts still referenced by plain cells are copied into the fresh arena; released texts are
  // left behind, and each plain cell's ref is rewritten to its new place.
  raw_.for_each([&](uint32_t, RawCell& raw) {
    if (raw.content == Content::Plain) raw.ref = fresh.add(texts_.get(raw.ref));
  });
  texts_ = std::move(fresh);
}

std::optional<EngineError> Engine::set_cells(std::span<const CellText> changes) {
  return transaction([&] {
    reserve_for(changes.size());
    size_t text_bytes = 0;
    // The extra byte per text accounts for a terminator or separator in the arena, so the whole
    // batch is reserved at once.
    for (const auto& [id, text] : changes) text_bytes += text.size() + 1;
    texts_.reserve(texts_.size() + text_bytes);
    for (const auto& [id, text] : changes) {
      uint32_t idx = intern(id);
      // Erasing the typed value first means a cell that receives raw text loses any typed value it
      // held; the emptiness check skips the lookup on sheets with no typed cells.
      if (!typed_.empty()) erase_typed(idx);
      // Empty text deletes the cell rather than storing an empty string.
      if (text.empty()) delete_cell(idx);
      else write_raw(idx, text);
    }
    return recalculate();
  });
}

std::optional<EngineError> Engine::set_cells(const std::vector<std::pair<std::string, std::string>>& changes) {
  // The views point into the strings of `changes`, which outlive the call.
  std::vector<CellText> views(changes.begin(), changes.end());
  return set_cells(std::span<const CellText>(views));
}

std::optional<EngineError> Engine::set_cells_typed(std::vector<std::pair<std::string, TypedInput>> changes) {
  return transaction([&] {
    reserve_for(changes.size());
    for (auto& [id, input] : changes) {
      uint32_t idx = intern(id);
      if (auto* text = std::get_if<std::string>(&input)) {
        erase_typed(idx);
        if (text->empty()) delete_cell(idx);
        else write_raw(idx, *text);
      } else {
        write_typed(idx, std::move(std::get<Value>(input)));
      }
    }
    return recalculate();
  });
}

// An id never interned reads as an empty value, the same as a cell without one.
Value Engine::get(std::string_view id) const {
  auto idx = ids_.find(id);
  return idx ? computed_[*idx] : Value();
}

std::optional<SpillSize> Engine::spill_at(std::string_view id) const {
  auto idx = ids_.find(id);
  if (!idx) return std::nullopt;
  auto it = spills_.sizes.find(*idx);
  if (it == spills_.sizes.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Engine::owner_of(std::string_view id) const {
  auto idx = ids_.find(id);
  if (!idx) return std::nullopt;
  auto it = spills_.owners.find(*idx);
  if (it == spills_.owners.end()) return std::nullopt;
  return ids_.text(it->second);
}

const ArrayValue* Engine::get_array(std::string_view id) const {
  auto idx = ids_.find(id);
  if (!idx) return nullptr;
  auto it = spills_.arrays.find(*idx);
  return it == spills_.arrays.end() ? nullptr : &it->second;
}

bool Engine::is_pinned(std::string_view id) const {
  auto idx = ids_.find(id);
  return idx && pins_.contains(*idx);
}

std::vector<std::string> Engine::pinned_cells() const {
  std::vector<std::string> out;
  pins_.for_each([&](uint32_t idx, const ArrayValue&) { out.push_back(ids_.text(idx)); });
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> Engine::pin_value(std::string_view id, const std::vector<std::vector<std::string>>& rows) {
  // The shape is checked before any store is touched, so a rejected array needs no rollback.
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
    uint32_t idx = intern(id);
    structure_changed();
    needs_full_ = true;
    pins_.put(idx, std::move(pin));
    // The pin's value replaces a plain cell's classification in computed.
    if (RawCell* raw = raw_.find(idx)) raw->classified = false;
    return recalculate();  // a cycle is not this operation's error
  });
  // The error returned by the recalculation is discarded, so a successful pin always reports
  // nothing.
  return std::nullopt;
}

void Engine::unpin_value(std::string_view id) {
  auto idx = ids_.find(id);
  // Unknown or unpinned ids return without opening a transaction.
  if (!idx || !pins_.contains(*idx)) return;
  transaction([&] {
    pins_.erase(*idx);
    structure_changed();
    needs_full_ = true;
    if (RawCell* raw = raw_.find(*idx)) raw->classified = false;
    return recalculate();  // a cycle is not this operation's error
  });
}

std::optional<EngineError> Engine::set_name(std::string_view name, std::string_view definition) {
  if (auto msg = validate_name(name)) return EngineError{EngineError::Kind::Message, {}, std::move(*msg)};
  // Only definitions starting with '=' are parsed up front. A parse error is returned before the
  // transaction, leaving the names unchanged.
  if (!definition.empty() && definition[0] == '=') {
    auto parsed = parse_formula(definition);
    if (auto* err = std::get_if<std::string>(&parsed))
      return EngineError{EngineError::Kind::Message, {}, std::move(*err)};
  }
  return transaction([&] {
    names_.put(ascii_upper(name), std::string(definition));
    // A new names version changes the graph stamp and makes templates that use names expand them
    // again.
    ++names_version_;
    return recalculate();
  });
}

std::optional<EngineError> Engine::remove_name(std::string_view name) {
  std::string upper = ascii_upper(name);
  return transaction([&] {
    // The version moves only when a name was actually removed, though the recalculation runs
    // either way.
    if (names_.erase(upper)) ++names_version_;
    return recalculate();
  });
}

std::optional<std::string> Engine::get_name(std::string_view name) const {
  // Lookup is by the upper-case key, so names match regardless of case.
  const std::string* def = names_.find(ascii_upper(name));
  if (!def) return std::nullopt;
  return *def;
}

}  // namespace quilm
