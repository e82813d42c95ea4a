// What a Sheet object carries besides its Python header: the access counter
// and the engine it owns. The object layout is a plain C++ struct built with
// placement new in __new__ and destroyed in dealloc, so members can be any
// C++ type with a destructor.
#pragma once

#include "core/sheet/engine.h"
#include "python/frame/access_counter.h"

namespace quilm::py {

struct SheetState {
  AccessCounter access;
  quilm::Engine engine;
};

}  // namespace quilm::py
