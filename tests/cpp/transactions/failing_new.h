// A global operator new that can be told to fail: armed with n, the n-th
// allocation from then on throws std::bad_alloc (or returns null for the
// nothrow forms), and, unless `once`, every allocation after it too, as when
// memory has run out for good: then a rollback that itself allocates is
// caught. With `once` only that allocation fails, so code that goes on after
// a failure it caught must still leave a sound state.
#pragma once

#include <cstdint>

namespace failing_new {

void arm(uint64_t n, bool once);
// Stops failing; returns how many allocations were asked for while armed.
uint64_t disarm();

}  // namespace failing_new
