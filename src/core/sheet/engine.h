// The sheet engine: raw and typed inputs, computed values, spills, pins,
// workbook names and the registry of one sheet, with the full recalculation
// that every content change ends with.
//
// Cell ids are interned once into dense indexes; every per-cell store is
// keyed by index, and canonical A1 ids also get a coordinate entry, so that
// range reads and dependency edges work on numbers, never on id strings.
//
// Every content change is a transaction (transaction.cpp): when it throws,
// std::bad_alloc above all, the stores are put back as they were before the
// call, so a failed change leaves nothing half applied.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/flat_map.h"
#include "core/values/array_value.h"
#include "core/sheet/cell_id.h"
#include "core/sheet/cell_index.h"
#include "core/sheet/engine_error.h"
#include "core/syntax/expr.h"
#include "core/sheet/ordered_map.h"
#include "core/extension/registry.h"

namespace quilm {

// A typed cell input: raw text to classify, or a value stored as given.
using TypedInput = std::variant<std::string, Value>;

struct SpillSize {
  uint32_t rows = 0, cols = 0;
  friend bool operator==(SpillSize, SpillSize) = default;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Content changes; each ends with one full recalculation.
  std::optional<EngineError> set_cells(std::vector<std::pair<std::string, std::string>> changes);
  std::optional<EngineError> set_cells_typed(std::vector<std::pair<std::string, TypedInput>> changes);
  // Shape error text, or nothing (the recalculation's cycle is ignored).
  std::optional<std::string> pin_value(std::string_view id, const std::vector<std::vector<std::string>>& rows);
  void unpin_value(std::string_view id);

  // Readers of the latest recalculation.
  Value get(std::string_view id) const;
  // Visits every computed value that is not empty (an absent cell and an
  // empty value read the same): fn(const std::string& id, const Value&).
  template <class Fn>
  void for_each_computed(Fn&& fn) const {
    for (uint32_t i = 0; i < computed_.size(); ++i)
      if (!computed_[i].is_empty()) fn(ids_[i], computed_[i]);
  }
  std::optional<SpillSize> spill_at(std::string_view id) const;
  std::optional<std::string> owner_of(std::string_view id) const;
  const ArrayValue* get_array(std::string_view id) const;
  bool is_pinned(std::string_view id) const;
  std::vector<std::string> pinned_cells() const;

  // Workbook names: keys are upper case, definitions kept as given.
  std::optional<EngineError> set_name(std::string_view name, std::string_view definition);
  std::optional<EngineError> remove_name(std::string_view name);
  std::optional<std::string> get_name(std::string_view name) const;
  // Visits names in definition order: fn(const std::string& upper_name, const std::string& definition).
  template <class Fn>
  void for_each_name(Fn&& fn) const {
    names_.for_each(fn);
  }

  Registry& registry() { return registry_; }
  const Registry& registry() const { return registry_; }

 private:
  friend class EngineCells;
  // Parse and name-expansion cache of a formula cell, dropped with its text.
  struct FormulaCache {
    ExprPtr tree;             // nullptr: parse_error holds the message
    std::string parse_error;
    bool has_names = false;
    uint64_t expanded_version = 0;  // names_version_ the expansion below was made for
    ExprPtr expanded;
    std::string expand_error;
  };
  struct RawCell {
    std::string text;
    std::unique_ptr<FormulaCache> formula;  // filled on first use
    // Classification cache for plain texts, valid while no custom type is
    // registered (a type's parse_literal may claim any text).
    bool classified = false;
    Value classified_value;
  };
  static RawCell make_raw(std::string&& text) {
    RawCell r;
    r.text = std::move(text);
    return r;
  }
  struct FormulaEntry {
    bool is_formula = false;
    const Expr* tree = nullptr;          // nullptr: `error` is the cell's error text
    const std::string* error = nullptr;  // in the cell's FormulaCache, which outlives the graph
  };
  // The dependency order of one pass. It depends only on the node set, the
  // formula texts, typed inputs, pins, names, the extent and the previous
  // spill owners, so it is reused while none of those changed: a change to a
  // plain value then costs only the two walks.
  struct Graph {
    uint64_t structure_version = 0;
    uint64_t names_version = 0;
    FlatMap<uint32_t, uint32_t> owners;  // previous spill owners it was built with
    uint32_t max_row = 1, max_col = 1;
    std::vector<uint32_t> nodes;         // cell index per node
    std::vector<FormulaEntry> formula;   // per node
    std::vector<uint32_t> order;         // node numbers in evaluation order
  };

  // Runs `change`, which edits the stores and recalculates, as one
  // transaction: if it throws, every store is put back as it was and the
  // exception goes on.
  template <class Change>
  auto transaction(Change&& change) -> decltype(change()) {
    begin();
    try {
      auto result = change();
      commit();
      return result;
    } catch (...) {
      rollback();
      throw;
    }
  }
  void begin();
  void commit() noexcept;
  void rollback() noexcept;
  // Empties the spill records at the start of a pass and returns the owners
  // they held; the first pass of a transaction keeps the records for rollback.
  FlatMap<uint32_t, uint32_t> retire_spill_records();

  // Runs the recalculation; nothing or a Cycle error.
  std::optional<EngineError> recalculate();

  uint32_t intern(std::string_view id);
  // Makes room for `more` new ids and raw cells at once, so a large batch
  // does not grow every store by repeated doubling.
  void reserve_for(size_t more);
  std::optional<uint32_t> lookup(std::string_view id) const;
  std::optional<uint32_t> lookup(OneBasedCoord c) const;
  void write_raw(uint32_t idx, std::string&& text);
  void delete_cell(uint32_t idx);
  void erase_typed(uint32_t idx);
  // The one write path of computed values: records the value it replaces
  // while a transaction runs (transaction.cpp).
  void set_computed(uint32_t idx, Value v);
  void clear_computed(uint32_t idx);

  // One recalculation pass; nothing or a Cycle error.
  std::optional<EngineError> run_pass();
  // Builds the order for this pass into graph_; a Cycle error when some
  // nodes cannot be ordered.
  std::optional<EngineError> build_graph(FlatMap<uint32_t, uint32_t>&& previous_owners);
  void structure_changed() { ++structure_version_; }
  std::pair<uint32_t, uint32_t> extent() const;
  void place(uint32_t anchor, ArrayValue a);
  void build_formula(RawCell& raw);
  // The tree recalculation uses (names expanded), or nullptr with `error` set.
  const Expr* formula_tree(RawCell& raw, const std::string*& error);

  // Interned ids.
  std::vector<std::string> ids_;
  FlatMap<std::string, uint32_t> id_index_;
  CellIndex coord_index_;
  std::vector<OneBasedCoord> lenient_coord_;  // letters+digits coordinates, row 0 = none

  // Stores.
  DenseOrderedMap<RawCell> raw_;
  DenseOrderedMap<Value> typed_;
  std::vector<Value> computed_;  // per interned id; Empty when the cell has no value
  DenseOrderedMap<ArrayValue> pins_;
  FlatMap<uint32_t, SpillSize> spill_sizes_;
  FlatMap<uint32_t, uint32_t> spill_owners_;
  FlatMap<uint32_t, ArrayValue> spilled_;
  Registry registry_;
  OrderedMap<std::string, std::string> names_;
  uint64_t names_version_ = 1;
  uint64_t structure_version_ = 1;
  Graph graph_;
  bool graph_valid_ = false;

  // The running transaction: ids from id_mark_ on are new, the values it
  // overwrote, and the spill records from before it.
  struct SpillRecords {
    FlatMap<uint32_t, SpillSize> sizes;
    FlatMap<uint32_t, uint32_t> owners;
    FlatMap<uint32_t, ArrayValue> arrays;
  };
  bool in_transaction_ = false;
  uint32_t id_mark_ = 0;
  std::vector<std::pair<uint32_t, Value>> computed_undo_;
  bool spills_saved_ = false;
  SpillRecords saved_spills_;
};

}  // namespace quilm
