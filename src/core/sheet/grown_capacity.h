// How far a per-cell store grows when it must: to twice what it holds, or
// to what a large batch needs with a little to spare. The spare room means
// the edits that follow a load do not copy every cell's record. It is kept
// small (a sixty-fourth): room that is never written costs address space,
// not memory, but a store that outgrows the allocator's threshold for
// mapping blocks of its own would take fresh pages at every load instead of
// the memory a sheet freed before.
#pragma once

#include <algorithm>
#include <cstddef>

namespace quilm {

inline size_t with_room(size_t needed) { return needed + needed / 64 + 64; }

inline size_t grown_capacity(size_t needed, size_t current) { return std::max(with_room(needed), current * 2); }

}  // namespace quilm
