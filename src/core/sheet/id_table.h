// Interned cell ids: every id the sheet has seen gets a dense index that all
// per-cell stores use. A canonical A1 id is not kept as text at all: its
// coordinates find it through the coordinate index and give its text back
// when a reader asks. Only ids that are not canonical ("total", "b1", "A01")
// keep their text, in a side table.
//
// Interning either completes or leaves the table as it was, and truncate()
// forgets the ids interned after a mark without allocating, so a content
// change that fails for memory can drop the ids it added.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/flat_map.h"
#include "core/sheet/cell_id.h"
#include "core/sheet/cell_index.h"

namespace quilm {

class IdTable {
 public:
  // The index of `id`, interned when new.
  uint32_t intern(std::string_view id);
  // The index of the canonical id at `c` (row and column at least 1).
  uint32_t intern(OneBasedCoord c);
  std::optional<uint32_t> find(std::string_view id) const;
  std::optional<uint32_t> find(OneBasedCoord c) const { return index_.find(c); }

  // Letters+digits coordinates of the id (see IdShape), (0, 0) when none.
  OneBasedCoord coord(uint32_t idx) const { return coord_[idx]; }
  std::string text(uint32_t idx) const;
  // Whether the id is canonical: found by its coordinates, so formulas can
  // refer to it.
  bool canonical(uint32_t idx) const { return odd_text_.empty() || odd_text_.find(idx) == odd_text_.end(); }
  size_t size() const { return coord_.size(); }
  const CellIndex& index() const { return index_; }

  // Room for `more` new ids, growing geometrically.
  void reserve(size_t more);
  // Forgets every id from index `mark` on.
  void truncate(size_t mark) noexcept;

 private:
  std::vector<OneBasedCoord> coord_;
  CellIndex index_;  // canonical ids
  FlatMap<std::string, uint32_t> odd_index_;  // every other id
  FlatMap<uint32_t, std::string> odd_text_;
};

}  // namespace quilm
