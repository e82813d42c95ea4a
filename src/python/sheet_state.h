// What a Sheet object carries besides its Python header: the access counter
// and the engine it owns. The object layout is a plain C++ struct built with
// placement new in __new__ and destroyed in dealloc, so members can be any
// C++ type with a destructor.
#pragma once

#include "python/access_counter.h"

namespace quilm::py {

// Stands in for the sheet engine until it exists; the engine replaces this
// type here and is created in SheetState's constructor.
struct EngineSlot {};

struct SheetState {
  AccessCounter access;
  EngineSlot engine;
};

}  // namespace quilm::py
