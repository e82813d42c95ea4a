// The sheet engine: raw and typed inputs, computed values, spills, pins,
// workbook names and the registry of one sheet, with the recalculation that
// every content change ends with.
//
// Cell ids are interned once into dense indexes (id_table.h); every per-cell
// store is keyed by index, so range reads and dependency edges work on
// numbers, never on id strings. A cell's content is one small record
// (cell_content.h). The order of recalculation and the dependents of every
// cell are the dependency graph's (dependency_graph.h); undoing a failed
// change is the transaction journal's (transaction_journal.h).
//
// Every content change is a transaction (transaction.cpp): when it throws,
// std::bad_alloc above all, the stores are put back as they were before the
// call, so a failed change leaves nothing half applied.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/flat_map.h"
#include "core/eval/eval_context.h"
#include "core/eval/registry.h"
#include "core/sheet/blocked_spills.h"
#include "core/sheet/cell_content.h"
#include "core/sheet/cell_id.h"
#include "core/sheet/dependency_graph.h"
#include "core/sheet/engine_error.h"
#include "core/sheet/formula_templates.h"
#include "core/sheet/id_table.h"
#include "core/sheet/ordered_map.h"
#include "core/sheet/sheet_view.h"
#include "core/sheet/spill_records.h"
#include "core/sheet/text_arena.h"
#include "core/sheet/transaction_journal.h"
#include "core/values/array_value.h"

namespace quilm {

// A typed cell input: raw text to classify, or a value stored as given.
using TypedInput = std::variant<std::string, Value>;

// One (cell id, raw text) change, viewing texts the caller keeps alive for
// the duration of the call.
using CellText = std::pair<std::string_view, std::string_view>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Content changes; each ends with one recalculation.
  std::optional<EngineError> set_cells(std::span<const CellText> changes);
  std::optional<EngineError> set_cells(const std::vector<std::pair<std::string, std::string>>& changes);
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
      if (!computed_[i].is_empty()) fn(ids_.text(i), computed_[i]);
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

  // For tests that compare the two: every recalculation runs in full, with no
  // reuse of the order, of classifications or of earlier results.
  void force_full_recalculation(bool on) { force_full_ = on; }

 private:
  friend class EngineCells;

  // Runs `change`, which edits the stores and recalculates, as one
  // transaction: if it throws, every store is put back as it was and the
  // exception goes on. Upkeep that only saves memory follows a commit.
  template <class Change>
  auto transaction(Change&& change) -> decltype(change()) {
    begin();
    try {
      auto result = change();
      commit();
      tidy();
      return result;
    } catch (...) {
      rollback();
      throw;
    }
  }
  void begin();
  void commit() noexcept;
  void rollback() noexcept;
  void tidy() noexcept;
  // Writes a computed value, keeping the one it overwrites for rollback.
  void set_computed(uint32_t idx, Value v);
  // Empties the spill records at the start of a pass and returns the owners
  // they held; the first pass of a transaction keeps the records for rollback.
  FlatMap<uint32_t, uint32_t> retire_spill_records();

  // Runs the recalculation; nothing or a Cycle error. It evaluates only what
  // a change can have affected where that is certain to give the results of
  // the full recalculation, and runs the full one otherwise.
  std::optional<EngineError> recalculate();

  // Makes room for `more` new ids and raw cells at once, so a large batch
  // does not grow every store by repeated doubling.
  void reserve_for(size_t more);
  uint32_t intern(std::string_view id);
  uint32_t intern(OneBasedCoord c);
  void write_raw(uint32_t idx, std::string_view text);
  void write_typed(uint32_t idx, Value v);
  void delete_cell(uint32_t idx);
  void erase_typed(uint32_t idx);
  // Ends a cell's raw content (its text or template), keeping the entry.
  void drop_content(RawCell& raw);
  void compact_texts();
  // Notes the content a cell has before this change first edits it.
  void note_change(uint32_t idx) {
    if (settled_ && !force_full_ && !needs_full_) remember(idx);  // else the next recalculation is a full one
  }
  void remember(uint32_t idx);
  void structure_changed() { ++structure_version_; }
  GraphStamp stamp() const { return GraphStamp{structure_version_, names_version_, registry_.version()}; }
  SheetView view() {
    return SheetView{ids_, raw_, pins_, templates_, names_, names_version_, registry_, spills_.sizes};
  }

  // One full recalculation pass; nothing or a Cycle error.
  std::optional<EngineError> run_pass();
  Extent extent() const;
  bool types_pure() const;
  // Writes a plain or typed cell's value (the first walk).
  void settle_value(uint32_t idx, RawCell& raw, bool use_cache);
  // Evaluates a formula cell or places a pin (the second walk); the array to
  // place, or nothing when the cell's value has been written.
  std::optional<ArrayValue> result_of(uint32_t idx, EvalContext& ctx);
  void place(uint32_t anchor, ArrayValue a);
  // The spill record placing `a` at `anchor` makes when nothing blocks it.
  std::optional<SpillSize> spill_record_for(uint32_t anchor, const ArrayValue& a) const;
  // Whether a cell of the area `size` at `anchor` (the anchor itself aside)
  // has content of its own or a pin: what blocks a spill in any order.
  bool blocked_by_content(uint32_t anchor, SpillSize size) const;

  // The incremental recalculation; false when it cannot be sure to match the
  // full one (the caller then runs that).
  bool recalculate_incrementally();
  bool incremental_allowed() const;
  // The graph changes of this transaction's content changes into `changes`,
  // the cells whose values changed into `seeds`; false when the change needs
  // the full recalculation.
  bool collect_changes(std::vector<NodeChange>& changes, std::vector<uint32_t>& seeds, Extent& extent);
  // Evaluates `cells` in order; false when a spill record would change.
  bool evaluate_incrementally(const std::vector<uint32_t>& cells);

  // Interned ids and the cell stores.
  IdTable ids_;
  DenseOrderedMap<RawCell> raw_;
  TextArena texts_;
  FormulaTemplates templates_;
  DenseOrderedMap<Value> typed_;
  std::vector<Value> computed_;  // per interned id; Empty when the cell has no value
  DenseOrderedMap<ArrayValue> pins_;
  SpillRecords spills_;
  BlockedSpills blocked_;
  Registry registry_;
  OrderedMap<std::string, std::string> names_;
  uint64_t names_version_ = 1;
  uint64_t structure_version_ = 1;
  uint64_t classified_types_ = 0;  // registry version the classifications were made with
  DependencyGraph graph_;
  // Whether the graph's extent is the sheet's: not once a cell on its edge
  // was deleted after the last full pass.
  bool extent_exact_ = false;

  // Incremental recalculation: whether the last recalculation left a settled
  // state (finished, its spills converged) to start from, and what this
  // transaction changed: each cell's content before its first edit, or
  // that the change needs the full recalculation anyway.
  struct Pending {
    uint32_t idx;
    bool existed;
    bool deleted = false;  // deleted during the change: if it has content again, that went to the store's end
    RawCell before;
  };
  bool settled_ = false;
  bool force_full_ = false;
  bool needs_full_ = false;
  std::vector<Pending> pending_;
  FlatMap<uint32_t, uint32_t> pending_cells_;  // cell index -> its place in pending_

  TransactionJournal journal_;
};

}  // namespace quilm
