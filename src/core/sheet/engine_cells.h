// The engine's computed values and spilled arrays as the evaluator reads
// them, by coordinates. Private to the sheet engine's recalculation.
#pragma once

#include "core/eval/eval_context.h"
#include "core/sheet/engine.h"

namespace quilm {

class EngineCells : public CellSource {
 public:
  explicit EngineCells(const Engine& e) : e_(e) {}
  Value cell(uint32_t row, uint32_t col) const override {
    auto idx = e_.ids_.find(OneBasedCoord{row, col});
    return idx ? e_.computed_[*idx] : Value();
  }
  const ArrayValue* spill(uint32_t row, uint32_t col) const override {
    auto idx = e_.ids_.find(OneBasedCoord{row, col});
    if (!idx) return nullptr;
    auto it = e_.spilled_.find(*idx);
    return it == e_.spilled_.end() ? nullptr : &it->second;
  }

 private:
  const Engine& e_;
};

}  // namespace quilm
