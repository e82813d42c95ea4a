// Reading the arguments of one native function call (the URL and date-time
// extensions) and wording its failures. A failure is the error text
// "#VALUE! NAME: message", which the engine's error recognition turns into a
// #VALUE! error carrying "NAME: message". The reader keeps the first failure,
// so a function body is a straight line of reads that returns
// `args.failure()` at the first refusal, and the first failing check decides
// the message.
//
// Every reader takes the argument position n counted from 1, as the messages
// count it ("arg #2").
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/extension/custom.h"
#include "core/values/value.h"

namespace quilm {

// The storage width a whole-number argument must fit before its own range
// is checked ("DATE: year must be in -32768..=32767").
struct WholeRange {
  int64_t lo;
  int64_t hi;
};
inline constexpr WholeRange kInt8Range{-128, 127};
inline constexpr WholeRange kInt16Range{-32768, 32767};
inline constexpr WholeRange kInt32Range{-2147483648LL, 2147483647LL};

// User texts repeated inside messages (tags, option words) keep at most this
// many bytes, cut at a UTF-8 character boundary and followed by "...".
inline constexpr size_t kMaxQuotedBytes = 100;
void append_capped(std::string& out, std::string_view text);

class ArgumentReader {
 public:
  // `label` is the name the messages start with; usually the function's own
  // name, but a function registered under a second name keeps the first.
  ArgumentReader(std::string_view label, std::span<const Value> args) : label_(label), args_(args) {}

  std::string_view label() const { return label_; }
  size_t count() const { return args_.size(); }
  // Argument n, or nullptr when fewer were given.
  const Value* get(size_t n) const { return n >= 1 && n <= args_.size() ? &args_[n - 1] : nullptr; }
  // Argument n was given and is not Empty (an optional argument left blank
  // counts as omitted).
  bool given(size_t n) const { return get(n) != nullptr && !get(n)->is_empty(); }

  // Records "#VALUE! {label}: {message}" as the failure and returns it.
  HookError fail(std::string_view message);
  // Records "#VALUE! {message}": a failure of the library underneath whose
  // message is passed on as it stands ("out of range: ...").
  HookError fail_unlabelled(std::string_view message);
  HookError failure() const { return failure_; }

  // False (and the failure `message`) unless lo <= count <= hi. "{count}" in
  // the message is replaced by the number of arguments given.
  bool count_within(size_t lo, size_t hi, std::string_view message);

  // Argument n as text; any other kind fails with `refusal`.
  const std::string* text(size_t n, std::string_view refusal);
  // Argument n as a number by the engine's argument coercion: a number, a
  // boolean as 1 or 0, or a text that reads in full by the decimal grammar
  // ("inf" and "nan" included). Anything else fails with
  // "arg #{n} must be a number".
  std::optional<double> number(size_t n);
  // `v` finite and integral, else "{field} must be a whole number".
  std::optional<double> whole(double v, std::string_view field);
  // `v` whole (as above), converted to 64 bits saturating, and within
  // `range`, else "{field} must be in {lo}..={hi}".
  std::optional<int64_t> whole_in(double v, std::string_view field, WholeRange range);
  // number(n) followed by whole_in.
  std::optional<int64_t> whole_in(size_t n, std::string_view field, WholeRange range);

  // Argument n as a custom value of any tag; any other kind fails with
  // `refusal`.
  const CustomValue* custom(size_t n, std::string_view refusal);
  // Argument n as a custom value whose tag is one of `tags`. Another kind
  // fails with `refusal`; another tag with `refusal` followed by
  // " (got {tag})" when `show_tag`, else with `refusal` alone.
  const CustomValue* custom_of(size_t n, std::initializer_list<std::string_view> tags, std::string_view refusal,
                               bool show_tag = true);
  // The failure for a custom value of an unexpected tag:
  // "{refusal} (got {tag})".
  HookError fail_tag(std::string_view refusal, std::string_view tag);

 private:
  // Argument n, failing with "missing arg #{n}" when absent.
  const Value* require(size_t n);
  // Argument n when it has `kind`; another kind fails with `refusal`.
  const Value* require_kind(size_t n, ValueKind kind, std::string_view refusal);

  std::string_view label_;
  std::span<const Value> args_;
  HookError failure_;
};

// A 64-bit integer from a finite, integral double, saturating at both ends.
int64_t saturate_to_int64(double whole);

}  // namespace quilm
