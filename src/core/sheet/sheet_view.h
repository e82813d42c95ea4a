// What the dependency graph reads of the sheet it orders: the interned ids
// and their coordinate index, the raw and pin stores, the formula trees (for
// the names in force) and the spill sizes of the latest recalculation. A
// view of the engine's stores, made for one recalculation.
#pragma once

#include <cstdint>
#include <string>

#include "base/flat_map.h"
#include "core/eval/registry.h"
#include "core/sheet/cell_content.h"
#include "core/sheet/formula_templates.h"
#include "core/sheet/id_table.h"
#include "core/sheet/ordered_map.h"
#include "core/sheet/spill_records.h"

namespace quilm {

struct SheetView {
  const IdTable& ids;
  const DenseOrderedMap<RawCell>& raw;
  const DenseOrderedMap<ArrayValue>& pins;
  FormulaTemplates& templates;
  const OrderedMap<std::string, std::string>& names;
  uint64_t names_version;
  const Registry& registry;
  const FlatMap<uint32_t, SpillSize>& spill_sizes;

  // A node of the order: a cell with raw content or a pin.
  bool is_node(uint32_t idx) const { return raw.contains(idx) || pins.contains(idx); }
  // The tree a formula cell is evaluated by (names expanded), or nullptr
  // with `failure` set.
  const Expr* tree(const RawCell& cell, const Value*& failure) const {
    return templates.tree(cell.ref, names, names_version, failure);
  }
  // The tree a cell is ordered by: that of a formula cell that is not
  // pinned and parses, else nullptr.
  const Expr* ordering_tree(uint32_t idx) const {
    const RawCell* cell = raw.find(idx);
    if (!cell || cell->content != Content::Formula || pins.contains(idx)) return nullptr;
    const Value* failure = nullptr;
    return tree(*cell, failure);
  }
};

}  // namespace quilm
