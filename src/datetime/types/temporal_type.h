// The six cell types of the date-time extension (jzoned, jdatetime, jdate,
// jtime, jspan, jtimezone), each a CustomType for one TemporalKind. They share
// one class because every hook is the same dispatch on the kinds of its
// operands; the bodies live by concept: literals and format-driven parsing
// (parsing_hooks.cpp), display and numbers (view_hooks.cpp), arithmetic
// (arithmetic.cpp) and comparison (comparison.cpp). A value is its data
// text: every hook reads its operands afresh and keeps no state.
#pragma once

#include "core/extension/custom.h"
#include "datetime/temporal/temporal.h"

namespace quilm::datetime {

class TemporalType final : public CustomType {
 public:
  explicit TemporalType(TemporalKind kind) : kind_(kind) {}

  TemporalKind kind() const { return kind_; }

  std::string type_tag() const override { return std::string(tag_of(kind_)); }
  // Shape test, then the full parse; the value's data is the canonical text.
  std::optional<CustomValue> parse_literal(std::string_view raw) const override;
  // A strftime-style format for jdate, jtime, jdatetime and jzoned (empty:
  // parse_literal); jspan ignores the options; jtimezone never claims.
  std::optional<CustomValue> parse_with(std::string_view raw, std::string_view options) const override;
  // jzoned "%Y-%m-%d %H:%M:%S %Z", jdatetime with a blank for the first
  // "T", jspan its friendly text, the others their data; unreadable data
  // shows the data.
  std::string display(const CustomValue& v) const override;
  BinaryOpAnswer binary_op(BinaryOp op, const Value& left, const Value& right) const override;
  CompareAnswer compare(CompareOp op, const Value& left, const Value& right) const override;
  // Days since 1970-01-01 (jdate, jdatetime), the fraction of a day (jtime),
  // Unix seconds (jzoned); nothing for spans, time zones and unreadable data.
  std::optional<double> as_number(const CustomValue& v) const override;

 private:
  TemporalKind kind_;
};

}  // namespace quilm::datetime
