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
  void read_rect(const CellRect& r, Value* out) const override {
    const uint64_t width = r.cols();
    e_.ids_.index().for_each_in(r, [&](OneBasedCoord c, uint32_t idx) {
      out[(static_cast<uint64_t>(c.row) - r.top) * width + (c.col - r.left)] = e_.computed_[idx];
    });
  }
  const ArrayValue* spill(uint32_t row, uint32_t col) const override {
    auto idx = e_.ids_.find(OneBasedCoord{row, col});
    if (!idx) return nullptr;
    auto it = e_.spills_.arrays.find(*idx);
    return it == e_.spills_.arrays.end() ? nullptr : &it->second;
  }

 private:
  const Engine& e_;
};

}  // namespace quilm
