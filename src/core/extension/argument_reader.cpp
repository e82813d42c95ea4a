// The argument readers and failure texts of native functions.
#include "core/extension/argument_reader.h"

#include <cmath>

#include "base/utf8.h"
#include "core/values/coercions.h"

namespace quilm {

void append_capped(std::string& out, std::string_view text) {
  // Only texts longer than kMaxQuotedBytes are shortened; one of exactly 100 bytes goes in whole
  // with no "...".
  if (text.size() <= kMaxQuotedBytes) {
    out += text;
    return;
  }
  // Back up over continuation bytes so that a character is never split.
  const size_t cut = utf8_char_start(text, kMaxQuotedBytes);
  out += text.substr(0, cut);
  out += "...";
}

// For example, 1e19 gives INT64_MAX, -1e19 gives INT64_MIN and 42.0 gives 42. The checks come
// first because converting an out-of-range double to an integer is undefined behaviour.
int64_t saturate_to_int64(double whole) {
  // 2^63 is exactly representable; every double below it converts exactly.
  if (whole >= 9223372036854775808.0) return INT64_MAX;
  if (whole <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(whole);
}

HookError ArgumentReader::fail(std::string_view message) {
  // Replaces whatever message was recorded before. The copy it returns lets a body write `return
  // args.fail(...)` directly.
  failure_.message = "#VALUE! ";
  failure_.message += label_;
  failure_.message += ": ";
  failure_.message += message;
  return failure_;
}

HookError ArgumentReader::fail_unlabelled(std::string_view message) {
  failure_.message = "#VALUE! ";
  failure_.message += message;
  return failure_;
}

bool ArgumentReader::count_within(size_t lo, size_t hi, std::string_view message) {
  if (args_.size() >= lo && args_.size() <= hi) return true;
  std::string text(message);
  const size_t at = text.find("{count}");
  // Only the first "{count}" is replaced (7 is its length): with 3 arguments, "got {count}"
  // becomes "got 3".
  if (at != std::string::npos) text.replace(at, 7, std::to_string(args_.size()));
  fail(text);
  return false;
}

const Value* ArgumentReader::require(size_t n) {
  const Value* v = get(n);
  // n counts from 1, so n = 0 and any n beyond count() both report "missing arg #n".
  if (v == nullptr) fail("missing arg #" + std::to_string(n));
  return v;
}

const Value* ArgumentReader::require_kind(size_t n, ValueKind kind, std::string_view refusal) {
  const Value* v = require(n);
  // A null from require passes through with the missing-argument failure already recorded; only a
  // present value of the wrong kind fails with `refusal`.
  if (v == nullptr || v->kind() == kind) return v;
  fail(refusal);
  return nullptr;
}

const std::string* ArgumentReader::text(size_t n, std::string_view refusal) {
  const Value* v = require_kind(n, ValueKind::String, refusal);
  return v != nullptr ? &v->as_string() : nullptr;
}

std::optional<double> ArgumentReader::number(size_t n) {
  const Value* v = require(n);
  if (v == nullptr) return std::nullopt;
  std::optional<double> d;
  if (v->is_number()) d = v->as_number();
  if (v->is_boolean()) d = v->as_boolean() ? 1.0 : 0.0;
  // A text that parse_decimal does not read leaves d empty. Other kinds set nothing either, so
  // both fall to the failure below.
  if (v->is_string()) d = parse_decimal(v->as_string());
  if (!d) fail("arg #" + std::to_string(n) + " must be a number");
  return d;
}

std::optional<double> ArgumentReader::whole(double v, std::string_view field) {
  // NaN and both infinities fail isfinite and 2.5 fails the trunc comparison; 3.0 and -0.0 pass.
  if (std::isfinite(v) && v == std::trunc(v)) return v;
  fail(std::string(field) + " must be a whole number");
  return std::nullopt;
}

std::optional<int64_t> ArgumentReader::whole_in(double v, std::string_view field, WholeRange range) {
  if (!whole(v, field)) return std::nullopt;
  // Saturating before the range check turns a huge value such as 1e30 into INT64_MAX, which then
  // fails the range check instead of overflowing the conversion.
  const int64_t i = saturate_to_int64(v);
  if (i >= range.lo && i <= range.hi) return i;
  fail(std::string(field) + " must be in " + std::to_string(range.lo) + "..=" + std::to_string(range.hi));
  return std::nullopt;
}

std::optional<int64_t> ArgumentReader::whole_in(size_t n, std::string_view field, WholeRange range) {
  const auto v = number(n);
  if (!v) return std::nullopt;
  return whole_in(*v, field, range);
}

const CustomValue* ArgumentReader::custom(size_t n, std::string_view refusal) {
  const Value* v = require_kind(n, ValueKind::Custom, refusal);
  return v != nullptr ? &v->as_custom() : nullptr;
}

const CustomValue* ArgumentReader::custom_of(size_t n, std::initializer_list<std::string_view> tags,
                                             std::string_view refusal, bool show_tag) {
  const CustomValue* c = custom(n, refusal);
  if (c == nullptr) return nullptr;
  // Tags compare byte for byte with the value's type_tag. An empty list therefore refuses every
  // custom value.
  for (std::string_view tag : tags)
    if (c->type_tag == tag) return c;
  if (show_tag)
    fail_tag(refusal, c->type_tag);
  else
    fail(refusal);
  return nullptr;
}

HookError ArgumentReader::fail_tag(std::string_view refusal, std::string_view tag) {
  std::string message(refusal);
  message += " (got ";
  // The tag is user text, so it is capped at kMaxQuotedBytes before being quoted.
  append_capped(message, tag);
  message += ')';
  return fail(message);
}

}  // namespace quilm
