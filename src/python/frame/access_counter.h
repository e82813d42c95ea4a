// The access counter of a Sheet: any number of shared (reading) accesses or
// one exclusive (writing) access at a time. Calls are already serialised by
// the interpreter lock; the counter exists to refuse re-entry from Python
// code that the engine calls back (a custom function touching its own sheet),
// so a refusal is an ordinary outcome, reported to the caller, not a wait.
// Kept free of Python so it can be tested on its own.
#pragma once

#include <atomic>
#include <cstdint>

namespace quilm::py {

enum class Access : uint8_t { Shared, Exclusive };

class AccessCounter {
 public:
  // False when an exclusive access is held (or the shared count is saturated).
  bool try_acquire_shared() noexcept {
    uint32_t current = state_.load(std::memory_order_relaxed);
    do {
      if (current >= kExclusive - 1) return false;
    } while (!state_.compare_exchange_weak(current, current + 1, std::memory_order_acquire,
                                           std::memory_order_relaxed));
    return true;
  }
  // False when any access is held.
  bool try_acquire_exclusive() noexcept {
    uint32_t expected = 0;
    return state_.compare_exchange_strong(expected, kExclusive, std::memory_order_acquire,
                                          std::memory_order_relaxed);
  }
  bool try_acquire(Access a) noexcept {
    return a == Access::Shared ? try_acquire_shared() : try_acquire_exclusive();
  }
  void release(Access a) noexcept {
    if (a == Access::Shared) {
      state_.fetch_sub(1, std::memory_order_release);
    } else {
      state_.store(0, std::memory_order_release);
    }
  }

  bool is_free() const noexcept { return state_.load(std::memory_order_relaxed) == 0; }

 private:
  static constexpr uint32_t kExclusive = UINT32_MAX;
  std::atomic<uint32_t> state_{0};
};

}  // namespace quilm::py
