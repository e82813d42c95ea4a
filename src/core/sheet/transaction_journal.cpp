// The undo record of one content change; see transaction_journal.h.
#include "core/sheet/transaction_journal.h"

#include "base/room_for_one.h"

namespace quilm {

void TransactionJournal::begin(uint32_t id_mark, TextArena::Mark text_mark) {
  active_ = true;
  id_mark_ = id_mark;
  text_mark_ = text_mark;
}

void TransactionJournal::keep_computed(uint32_t idx, Value& slot) {
  // Capacity is made before the move, so on std::bad_alloc the slot still holds its value.
  room_for_one(computed_);
  computed_.emplace_back(idx, std::move(slot));
}

void TransactionJournal::keep_array(uint32_t anchor, ArrayValue& slot) {
  room_for_one(arrays_);
  arrays_.emplace_back(anchor, std::move(slot));
}

void TransactionJournal::save_spills(SpillRecords&& records) {
  saved_ = std::move(records);
  spills_saved_ = true;
}

void TransactionJournal::restore_computed(std::vector<Value>& computed) noexcept {
  // Newest first: a cell overwritten twice gets its oldest value last, which is the value from
  // before the change.
  for (auto it = computed_.rbegin(); it != computed_.rend(); ++it) computed[it->first] = std::move(it->second);
  // Swapping with an empty vector frees the memory, which clear() would keep.
  std::vector<std::pair<uint32_t, Value>>().swap(computed_);
}

void TransactionJournal::restore_spills(SpillRecords& records) noexcept {
  if (spills_saved_) {
    records = std::move(saved_);
    saved_ = SpillRecords{};
    spills_saved_ = false;
  }
  // Arrays an incremental pass replaced, in place of the same anchors.
  for (auto it = arrays_.rbegin(); it != arrays_.rend(); ++it) records.arrays.find(it->first)->second = std::move(it->second);
  std::vector<std::pair<uint32_t, ArrayValue>>().swap(arrays_);
}

void TransactionJournal::end() noexcept {
  std::vector<std::pair<uint32_t, Value>>().swap(computed_);
  std::vector<std::pair<uint32_t, ArrayValue>>().swap(arrays_);
  saved_ = SpillRecords{};
  spills_saved_ = false;
  active_ = false;
}

}  // namespace quilm
