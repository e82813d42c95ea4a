// Coordinates to interned cell indexes. Range reads and dependency edges look
// up every cell of a rectangle, so the common layout (columns up to a few
// thousand, rows up to a million) is served from dense per-column arrays;
// anything beyond falls back to a hash map, so a lone "A4294967295" costs no
// memory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "core/sheet/cell_id.h"

namespace quilm {

class CellIndex {
 public:
  static constexpr uint32_t kDenseCols = 1u << 14;
  static constexpr uint32_t kDenseRows = 1u << 21;

  // Maps `c` to `idx`, replacing an earlier index of `c` in either store.
  void insert(OneBasedCoord c, uint32_t idx) {
    if (c.col < kDenseCols && c.row < kDenseRows) {
      if (c.col >= columns_.size()) columns_.resize(c.col + 1);
      std::vector<uint32_t>& column = columns_[c.col];
      if (c.row >= column.size()) column.resize(std::max<size_t>(c.row + 1, column.size() * 2), kNone);
      column[c.row] = idx;
    } else {
      sparse_.insert_or_assign(pack(c), idx);
    }
  }

  std::optional<uint32_t> find(OneBasedCoord c) const {
    if (c.col < kDenseCols && c.row < kDenseRows) {
      if (c.col >= columns_.size()) return std::nullopt;
      const std::vector<uint32_t>& column = columns_[c.col];
      if (c.row >= column.size() || column[c.row] == kNone) return std::nullopt;
      return column[c.row];
    }
    auto it = sparse_.find(pack(c));
    if (it == sparse_.end()) return std::nullopt;
    return it->second;
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  std::vector<std::vector<uint32_t>> columns_;
  absl::flat_hash_map<uint64_t, uint32_t> sparse_;
};

}  // namespace quilm
