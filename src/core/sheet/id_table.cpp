// Interned cell ids; see id_table.h.
#include "core/sheet/id_table.h"

#include <algorithm>

#include "base/room_for_one.h"
#include "core/internal_error.h"
#include "core/sheet/grown_capacity.h"

namespace quilm {

namespace {

// The new index equals the current count, so a table already holding UINT32_MAX ids throws here,
// before anything changes.
void check_room(size_t ids) {
  if (ids >= UINT32_MAX) throw InternalError("too many cell ids");
}

}  // namespace

uint32_t IdTable::intern(OneBasedCoord c) {
  if (auto found = index_.find(c)) return *found;
  check_room(coord_.size());
  room_for_one(coord_);
  const uint32_t idx = static_cast<uint32_t>(coord_.size());
  // The index entry goes in before push_back, so if inserting it throws, coord_ is still as it
  // was.
  index_.insert(c, idx);
  coord_.push_back(c);
  return idx;
}

uint32_t IdTable::intern(std::string_view id) {
  IdShape shape = id_shape(id);
  if (shape.canonical) return intern(shape.coord);
  auto it = odd_index_.find(id);
  if (it != odd_index_.end()) return it->second;
  check_room(coord_.size());
  room_for_one(coord_);
  const uint32_t idx = static_cast<uint32_t>(coord_.size());
  // The text entry goes in first; if the reverse entry then throws, it is erased again, so a
  // failed intern leaves both tables as they were.
  odd_text_.try_emplace(idx, std::string(id));
  try {
    odd_index_.try_emplace(std::string(id), idx);
  } catch (...) {
    odd_text_.erase(idx);
    throw;
  }
  coord_.push_back(shape.coord);
  return idx;
}

std::optional<uint32_t> IdTable::find(std::string_view id) const {
  IdShape shape = id_shape(id);
  if (shape.canonical) return index_.find(shape.coord);
  auto it = odd_index_.find(id);
  if (it == odd_index_.end()) return std::nullopt;
  return it->second;
}

std::string IdTable::text(uint32_t idx) const {
  // Sheets with only canonical ids skip the lookup.
  if (!odd_text_.empty()) {
    auto it = odd_text_.find(idx);
    if (it != odd_text_.end()) return it->second;
  }
  return make_cell_id(coord_[idx]);
}

void IdTable::reserve(size_t more) {
  size_t ids = coord_.size() + more;
  if (ids > coord_.capacity()) coord_.reserve(grown_capacity(ids, coord_.capacity()));
}

void IdTable::truncate(size_t mark) noexcept {
  // Walks down from the last id to `mark` (size 10, mark 7: ids 9, 8, 7), erasing canonical ids
  // from the coordinate index and the others from both text tables.
  for (size_t idx = coord_.size(); idx-- > mark;) {
    auto odd = odd_text_.find(static_cast<uint32_t>(idx));
    if (odd == odd_text_.end()) {
      index_.erase(coord_[idx], static_cast<uint32_t>(idx));
      continue;
    }
    odd_index_.erase(odd->second);
    odd_text_.erase(odd);
  }
  // The min keeps a mark past the end from growing coord_.
  coord_.resize(std::min(mark, coord_.size()));
}

}  // namespace quilm
