// The record a content change keeps so that it can be undone when it throws
// (std::bad_alloc above all): the computed values and spilled arrays it
// overwrote, the spill records from before its first full pass, and where
// the ids and texts it added begin. The ordered stores (raw, typed, pins,
// names) and the formula templates keep their own records; the engine
// starts, keeps and undoes all of them together (transaction.cpp).
//
// A change costs records only for what it touches: values of cells interned
// during the change are not recorded (the ids themselves are dropped again),
// and rollback only moves values back, which cannot fail.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/sheet/spill_records.h"
#include "core/sheet/text_arena.h"
#include "core/values/array_value.h"

namespace quilm {

class TransactionJournal {
 public:
  bool active() const { return active_; }
  // Starts recording: ids from `id_mark` on and texts from `text_mark` on
  // are the change's own.
  void begin(uint32_t id_mark, TextArena::Mark text_mark);
  uint32_t id_mark() const { return id_mark_; }
  TextArena::Mark text_mark() const { return text_mark_; }

  // Whether the old value of `idx` must be kept before it is overwritten.
  bool keeps(uint32_t idx) const { return active_ && idx < id_mark_; }
  // Keeps the value `idx` holds in `slot`, moving it out; on std::bad_alloc
  // nothing is kept and the slot is untouched.
  void keep_computed(uint32_t idx, Value& slot);
  // Keeps the array an anchor that keeps its area held, when no spill
  // records were saved (those hold it already).
  bool keeps_arrays() const { return active_ && !spills_saved_; }
  void keep_array(uint32_t anchor, ArrayValue& slot);

  // The spill records from before the change, moved here by its first full
  // pass; later passes need not keep theirs.
  bool spills_saved() const { return spills_saved_; }
  void save_spills(SpillRecords&& records);

  // Puts back what was kept, newest first.
  void restore_computed(std::vector<Value>& computed) noexcept;
  void restore_spills(SpillRecords& records) noexcept;

  // Forgets the record (after commit or rollback).
  void end() noexcept;

 private:
  bool active_ = false;
  uint32_t id_mark_ = 0;
  TextArena::Mark text_mark_;
  std::vector<std::pair<uint32_t, Value>> computed_;
  std::vector<std::pair<uint32_t, ArrayValue>> arrays_;
  bool spills_saved_ = false;
  SpillRecords saved_;
};

}  // namespace quilm
