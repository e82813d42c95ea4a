// The reading half of the directive engine: walks the format, matches literal
// bytes exactly and reads each directive's field as its table entry says
// (directive_table.h). Allocation-free until a failure is described.
// Composite directives expand into fixed formats without composites, so the
// expansion recurses exactly one level.
#include <string>

#include "base/utf8.h"
#include "datetime/directives/english_names.h"
#include "datetime/directives/parsed_fields.h"
#include "datetime/text/quote.h"
#include "datetime/zone/offset_text.h"

namespace quilm::datetime {
namespace {

// Numbers stop growing here: far beyond every field's range, far below int64's.
constexpr int64_t kSaturated = 1'000'000'000'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// This covers zone identifiers such as "America/New_York" or "Etc/GMT+5".
bool is_identifier_byte(char c) {
  return is_letter(c) || is_digit(c) || c == '/' || c == '_' || c == '+' || c == '-' || c == '.';
}

// pos_ is the cursor into the input. It is shared by the top-level run and the one nested run for
// a composite, so the expansion continues exactly where the outer format stopped.
class Reader {
 public:
  Reader(std::string_view input, ParsedFields& fields) : input_(input), fields_(fields) {}

  std::optional<Failure> run(std::string_view format, bool nested) {
    size_t i = 0;
    while (i < format.size()) {
      if (format[i] != '%') {
        // Bytes outside directives must match the input exactly. The failure points at the input
        // position and quotes the format character that was expected there.
        if (pos_ >= input_.size() || input_[pos_] != format[i]) return expected_text(format, i);
        ++pos_;
        ++i;
        continue;
      }
      DirectiveUse use;
      if (auto failure = read_directive(format, i, use)) return failure;
      if (auto failure = read(use, nested)) return failure;
      i = use.end;
    }
    // Only the outermost run requires the whole input to be used up. A nested run returns with
    // input left over for the rest of the outer format.
    if (!nested && pos_ != input_.size()) return expected("the end of the input");
    return std::nullopt;
  }

 private:
  std::string where() const { return " at byte " + std::to_string(pos_) + " of " + quoted_excerpt(input_, pos_); }

  Failure expected(const std::string& what) const { return Failure{"expected " + what + where()}; }
  Failure expected_for(const std::string& what, const Directive& d) const {
    return expected(what + " for " + directive_label(d));
  }
  // The format's character at `at` (a whole UTF-8 sequence when it is one).
  Failure expected_text(std::string_view text, size_t at) const {
    std::string shown = "'";
    append_escaped(shown, text.substr(at, utf8_char_length(text, at)));
    return expected(shown + "'");
  }

  std::optional<Failure> read(const DirectiveUse& use, bool nested) {
    const Directive& d = *use.directive;
    if (!d.parses) {
      return Failure{directive_label(d) + " is for formatting only and cannot be used to parse"};
    }
    // Texts written with a width were padded on the left with spaces.
    if (d.kind != Kind::kNumber && use.width > 0 && use.pad_flag != '-') {
      skip_spaces(static_cast<size_t>(use.width) - 1);
    }
    switch (d.kind) {
      case Kind::kNumber:
        return read_number(use);
      case Kind::kMonthName:
      case Kind::kWeekdayName: {
        size_t consumed = 0;
        const std::string_view rest = input_.substr(pos_);
        const bool month = d.kind == Kind::kMonthName;
        const int v = month ? match_month_name(rest, consumed) : match_weekday_name(rest, consumed);
        if (v == 0) return expected_for(month ? "a month name" : "a weekday name", d);
        return store(d, v, consumed);
      }
      case Kind::kMeridiem: {
        const int v = read_meridiem();
        if (v < 0) return expected_for("am or pm", d);
        return store(d, v, 2);
      }
      case Kind::kFraction:
        return read_fraction(use);
      case Kind::kComposite:
        // This enforces the one-level expansion.
        if (nested) return Failure{"composite directives do not nest"};
        return run(d.text, true);
      case Kind::kLiteral:
        // %%, %n and %t are matched byte by byte, and a mismatch quotes the expected byte from the
        // directive's text.
        for (size_t k = 0; k < d.text.size(); ++k) {
          if (pos_ >= input_.size() || input_[pos_] != d.text[k]) return expected_text(d.text, k);
          ++pos_;
        }
        return std::nullopt;
      case Kind::kOffset: {
        size_t consumed = 0;
        const auto v = read_offset(input_.substr(pos_), consumed);
        if (!v) return expected_for("a UTC offset such as +05:30", d);
        return store(d, *v, consumed);
      }
      case Kind::kZoneId:
        return read_zone_id(d);
      case Kind::kZoneName:
        break;  // formatting only, refused above
    }
    return std::nullopt;
  }

  // Fewer than `most` spaces, or none at all, is not an error.
  void skip_spaces(size_t most) {
    for (size_t k = 0; k < most && pos_ < input_.size() && input_[pos_] == ' '; ++k) ++pos_;
  }

  std::optional<Failure> read_number(const DirectiveUse& use) {
    const Directive& d = *use.directive;
    // The "-" flag means no padding, "_" means spaces and "0" means zeros. With no flag, the
    // directive's own padding is used.
    const char pad = use.pad_flag == '-' ? 0 : use.pad_flag == '_' ? ' ' : use.pad_flag == '0' ? '0' : d.pad;
    const size_t start = pos_;
    // With a width, that width bounds the spaces, the sign and the digits together. Without one,
    // the digits alone are bounded, by max_digits.
    const size_t limit = use.width > 0 ? static_cast<size_t>(use.width) : SIZE_MAX;
    // Without a width, up to digits - 1 spaces are skipped. For example, %e (2 digits) on " 5"
    // skips one space and reads 5.
    if (pad == ' ') skip_spaces(use.width > 0 ? limit - 1 : static_cast<size_t>(d.digits) - 1);
    bool negative = false;
    if (d.is_signed && pos_ < input_.size() && (input_[pos_] == '-' || input_[pos_] == '+') &&
        pos_ - start + 1 < limit) {
      negative = input_[pos_] == '-';
      ++pos_;
    }
    // Without a width, a row like %Y reads at most 4 digits, so "20245" gives 2024 and leaves the
    // "5" for the format's next part.
    const size_t most_digits = use.width > 0 ? limit - (pos_ - start) : d.max_digits;
    const size_t digits_start = pos_;
    int64_t v = 0;
    while (pos_ < input_.size() && pos_ - digits_start < most_digits && is_digit(input_[pos_])) {
      // Once v reaches kSaturated, further digits are consumed but not added. This holds up to 255
      // digits, and the value then fails the range check below.
      if (v < kSaturated) v = v * 10 + (input_[pos_] - '0');  // any width of digits stays in range
      ++pos_;
    }
    if (pos_ == digits_start) {
      // On failure the skipped spaces and sign are given back, so the error position is where the
      // field began. The count shown in the message is capped at 99.
      pos_ = start;
      const size_t shown = most_digits < 99 ? most_digits : 99;
      return expected_for(shown == 1 ? std::string("1 digit") : "1 to " + std::to_string(shown) + " digits", d);
    }
    if (negative) v = -v;
    const size_t end = pos_;
    // The cursor goes back to the field's start, so a range error points there. store then
    // advances by the field's whole length, end - start.
    pos_ = start;
    if (v < d.lo || v > d.hi) {
      std::string message = out_of_range(d.param, d.lo, d.hi).message;
      message += " (got ";
      append_escaped(message, input_.substr(start, end - start < 24 ? end - start : 24));
      return Failure{message + " for " + directive_label(d) + where() + ")"};
    }
    return store(d, v, end - start);
  }

  // 1..9 digits (1..precision with one) scaled to nanoseconds; %.f first
  // takes an optional ".".
  std::optional<Failure> read_fraction(const DirectiveUse& use) {
    const Directive& d = *use.directive;
    const size_t begin = pos_;
    if (d.variant == 1) {
      // %.f with no "." succeeds and stores nothing: the fraction is optional.
      if (pos_ >= input_.size() || input_[pos_] != '.') return std::nullopt;
      ++pos_;
    }
    const size_t most = use.precision > 0 ? static_cast<size_t>(use.precision) : 9;
    const size_t start = pos_;
    int64_t v = 0;
    while (pos_ < input_.size() && pos_ - start < most && is_digit(input_[pos_])) {
      v = v * 10 + (input_[pos_] - '0');
      ++pos_;
    }
    if (pos_ == start) {
      return expected_for(most == 1 ? std::string("1 digit") : "1 to " + std::to_string(most) + " digits", d);
    }
    // Missing digits are filled in as trailing zeros up to nine, so "5" becomes 500,000,000 ns and
    // "123" becomes 123,000,000. With a precision, "%3f" on "1234" reads "123" and leaves the "4".
    for (size_t k = pos_ - start; k < 9; ++k) v *= 10;
    const size_t end = pos_;
    pos_ = begin;
    // consumed counts from begin, so the "." of %.f is included.
    return store(d, v, end - begin);
  }

  int read_meridiem() const {
    if (pos_ + 2 > input_.size()) return -1;
    // OR with 0x20 lower-cases ASCII letters, so "AM", "am", "Pm" and "pM" are all accepted.
    // Exactly two bytes are taken.
    const char a = static_cast<char>(input_[pos_] | 0x20);
    const char m = static_cast<char>(input_[pos_ + 1] | 0x20);
    if (m != 'm' || (a != 'a' && a != 'p')) return -1;
    return a == 'p' ? 1 : 0;
  }

  // An offset (starting with a sign), else an identifier token.
  std::optional<Failure> read_zone_id(const Directive& d) {
    if (pos_ < input_.size() && (input_[pos_] == '+' || input_[pos_] == '-')) {
      size_t consumed = 0;
      const auto v = read_offset(input_.substr(pos_), consumed);
      if (!v) return expected_for("a UTC offset such as +05:30", d);
      const Directive* offset = find_directive("z");
      // A signed value is stored in the offset slot through %z's row. Conflict messages still name
      // %Q, because it is passed as `as`.
      return store(*offset, *v, consumed, &d);
    }
    if (pos_ >= input_.size() || !is_letter(input_[pos_])) {
      return expected_for("a time zone identifier or offset", d);
    }
    size_t end = pos_ + 1;
    while (end < input_.size() && is_identifier_byte(input_[end])) ++end;
    const std::string_view id = input_.substr(pos_, end - pos_);
    // The identifier itself is compared here, because store below only compares the value 0 that
    // every identifier is stored under.
    if (fields_.has(Slot::kZoneId) && fields_.zone_id != id) {
      return conflict(d, "the time zone");
    }
    fields_.zone_id = id;
    return store(d, 0, end - pos_);
  }

  // Records a field (checking it against an earlier reading) and moves past
  // `consumed` bytes. `as` names the directive in messages when it differs
  // from the entry whose slot is filled.
  std::optional<Failure> store(const Directive& d, int64_t v, size_t consumed, const Directive* as = nullptr) {
    const size_t slot = static_cast<size_t>(d.slot);
    // Reading the same slot twice is allowed when the values agree. For example, "%m %B" on "03
    // April" fails with "3 and 4". On a conflict pos_ does not move, so the message points at the
    // field's start.
    if (fields_.source[slot] != nullptr && fields_.value[slot] != v) {
      return conflict(as ? *as : d, std::string("the ") + d.param + ": " + std::to_string(fields_.value[slot]) +
                                        " and " + std::to_string(v));
    }
    fields_.value[slot] = v;
    // source records which directive filled the slot. A non-null source is what makes the slot
    // count as read.
    fields_.source[slot] = as ? as : &d;
    pos_ += consumed;
    return std::nullopt;
  }

  Failure conflict(const Directive& d, const std::string& what) const {
    return Failure{"conflicting values for " + what + " (" + directive_label(d) + where() + ")"};
  }

  std::string_view input_;
  ParsedFields& fields_;
  size_t pos_ = 0;
};

}  // namespace

// Only slots from kYear to kQuarter count as date fields. The zone slots (Unix seconds, offset,
// zone id) count as neither date nor time.
bool ParsedFields::has_date_field() const {
  for (size_t s = 0; s < kSlotCount; ++s) {
    if (source[s] != nullptr && is_date_slot(static_cast<Slot>(s))) return true;
  }
  return false;
}

bool ParsedFields::has_time_field() const {
  for (size_t s = 0; s < kSlotCount; ++s) {
    if (source[s] != nullptr && is_time_slot(static_cast<Slot>(s))) return true;
  }
  return false;
}

std::optional<Failure> read_fields(std::string_view input, std::string_view format, ParsedFields& fields) {
  // fields is cleared first. On failure it keeps whatever was stored before the failing directive.
  fields = ParsedFields{};
  return Reader(input, fields).run(format, false);
}

}  // namespace quilm::datetime
