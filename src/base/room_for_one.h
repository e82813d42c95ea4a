// Room for one more element in a vector, made before anything is changed:
// it grows geometrically, and once it returns, the push_back that follows
// cannot throw. Stores that must undo a change after std::bad_alloc append
// this way, so that an append either happens whole or not at all.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quilm {

template <class T>
void room_for_one(std::vector<T>& v) {
  if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(8, v.size() * 2));
}

}  // namespace quilm
