// How far a per-cell store grows when it must: to twice what it holds, or
// with an eighth to spare over what a large batch needs. The spare room
// means the edits that follow a load do not copy every cell's record; room
// that is reserved and never written costs address space, not memory.
#pragma once

#include <algorithm>
#include <cstddef>

namespace quilm {

inline size_t grown_capacity(size_t needed, size_t current) {
  return std::max(needed + needed / 8 + 16, current * 2);
}

}  // namespace quilm
