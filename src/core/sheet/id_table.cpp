// Interned cell ids; see id_table.h.
#include "core/sheet/id_table.h"

#include <algorithm>

#include "core/internal_error.h"

namespace quilm {

namespace {

// The packaged abseil may predate std::string_view as its string_view.
absl::string_view key(std::string_view s) { return absl::string_view(s.data(), s.size()); }

}  // namespace

uint32_t IdTable::add(OneBasedCoord coord) {
  if (coord_.size() >= UINT32_MAX) throw InternalError("too many cell ids");
  coord_.push_back(coord);
  return static_cast<uint32_t>(coord_.size() - 1);
}

uint32_t IdTable::intern(OneBasedCoord c) {
  if (auto found = index_.find(c)) return *found;
  uint32_t idx = add(c);
  index_.insert(c, idx);
  return idx;
}

uint32_t IdTable::intern(std::string_view id) {
  IdShape shape = id_shape(id);
  if (shape.canonical) return intern(shape.coord);
  auto it = odd_index_.find(key(id));
  if (it != odd_index_.end()) return it->second;
  uint32_t idx = add(shape.coord);
  odd_text_.emplace(idx, std::string(id));
  odd_index_.emplace(std::string(id), idx);
  return idx;
}

std::optional<uint32_t> IdTable::find(std::string_view id) const {
  IdShape shape = id_shape(id);
  if (shape.canonical) return index_.find(shape.coord);
  auto it = odd_index_.find(key(id));
  if (it == odd_index_.end()) return std::nullopt;
  return it->second;
}

std::string IdTable::text(uint32_t idx) const {
  if (!odd_text_.empty()) {
    auto it = odd_text_.find(idx);
    if (it != odd_text_.end()) return it->second;
  }
  return make_cell_id(coord_[idx]);
}

void IdTable::reserve(size_t more) {
  size_t ids = coord_.size() + more;
  if (ids > coord_.capacity()) coord_.reserve(std::max(ids, coord_.capacity() * 2));
}

}  // namespace quilm
