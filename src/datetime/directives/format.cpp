// The formatting half of the directive engine: walks the format once,
// copying literal bytes and rendering each directive from its table entry
// (directive_table.h). Composite directives expand into fixed formats that
// hold no composites, so the expansion recurses exactly one level.
#include "datetime/directives/format.h"

#include <cstring>

#include "datetime/directives/directive_table.h"
#include "datetime/directives/english_names.h"
#include "datetime/text/quote.h"
#include "datetime/zone/offset_text.h"
#include "datetime/directives/slot_values.h"

namespace quilm::datetime {
namespace {

// ASCII-only upper-casing for the "^" flag. Bytes outside a-z, including the bytes of UTF-8
// sequences in escaped zone texts, pass through unchanged, so multibyte characters stay intact.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The "#" flag flips the case of each ASCII letter, so "Apr" becomes "aPR". Every other byte is
// kept as it is.
char swapped(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

// Builds the whole result in out_, across the top-level pass and any composite expansion. value_
// is a reference, so the FormatInput must outlive the formatter.
class Formatter {
 public:
  explicit Formatter(const FormatInput& value) : value_(value) {}

  // Each literal run up to the next '%' goes in with one append. Then the directive at that '%' is
  // read and rendered, and scanning resumes at use.end. nested is true only while a composite's
  // expansion is being rendered.
  std::optional<Failure> run(std::string_view format, bool nested) {
    size_t i = 0;
    while (i < format.size()) {
      const void* hit = std::memchr(format.data() + i, '%', format.size() - i);
      const size_t next = hit ? static_cast<size_t>(static_cast<const char*>(hit) - format.data()) : format.size();
      if (out_.size() + (next - i) > kMaxFormattedBytes) return too_long();
      out_.append(format.data() + i, next - i);
      if (next == format.size()) break;
      DirectiveUse use;
      // read_directive fills the directive, flags, width, precision and end position. Any failure,
      // such as an unknown letter or a trailing "%", ends formatting, and the text built so far is
      // never returned.
      if (auto failure = read_directive(format, next, use)) return failure;
      if (auto failure = render(use, nested)) return failure;
      if (out_.size() > kMaxFormattedBytes) return too_long();
      i = use.end;
    }
    return std::nullopt;
  }

  std::string& text() { return out_; }

 private:
  static Failure too_long() {
    return Failure{"the formatted text would exceed " + std::to_string(kMaxFormattedBytes) + " bytes"};
  }

  // The type name is escaped because it may hold any bytes. An empty type_name reads as "value".
  std::optional<Failure> missing(const Directive& d, const char* component) const {
    const std::string_view type = value_.type_name.empty() ? std::string_view("value") : value_.type_name;
    std::string message = directive_label(d) + " needs " + component + ", which a ";
    append_escaped(message, type);
    return Failure{message + " does not have"};
  }

  // kDateTime requires both a date and a time. The date is tested first, so a value lacking both
  // reports the date. Any other needs value is accepted here.
  std::optional<Failure> check_needs(const Directive& d) const {
    const bool date = d.needs == Needs::kDate || d.needs == Needs::kDateTime;
    const bool time = d.needs == Needs::kTime || d.needs == Needs::kDateTime;
    if (date && !value_.date) return missing(d, "a date");
    if (time && !value_.time) return missing(d, "a time of day");
    if (d.needs == Needs::kZone && !value_.zone) return missing(d, "a time zone");
    return std::nullopt;
  }

  // check_needs runs first, so the date, time and zone optionals dereferenced below are present.
  // start marks where this directive's text begins, so finish_text case-maps and pads only that
  // text.
  std::optional<Failure> render(const DirectiveUse& use, bool nested) {
    const Directive& d = *use.directive;
    if (auto failure = check_needs(d)) return failure;
    const size_t start = out_.size();
    switch (d.kind) {
      case Kind::kNumber:
        append_number(use, slot_value(d.slot));
        return std::nullopt;  // numbers pad themselves and have no case
      case Kind::kMonthName:
        out_ += month_name(value_.date->month, d.variant == 1);
        break;
      case Kind::kWeekdayName:
        out_ += weekday_name(iso_weekday(*value_.date), d.variant == 1);
        break;
      case Kind::kMeridiem: {
        const bool pm = value_.time->hour >= 12;
        // Variant 1 writes upper-case "AM"/"PM", any other variant lower-case. Hour 12 counts as
        // pm and hour 0 as am.
        out_ += d.variant == 1 ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
        break;
      }
      case Kind::kFraction:
        append_fraction(d, use.precision);
        break;
      case Kind::kComposite:
        // Expansions hold no composites: this recursion has depth one.
        if (nested) return Failure{"composite directives do not nest"};
        // The expansion writes into the same out_ after start. finish_text then applies the
        // composite's own case flags and width to the whole expansion.
        if (auto failure = run(d.text, true)) return failure;
        break;
      case Kind::kLiteral:
        out_ += d.text;
        break;
      case Kind::kOffset: {
        static constexpr OffsetStyle kStyles[4] = {OffsetStyle::kCompact, OffsetStyle::kColon,
                                                   OffsetStyle::kColonSeconds, OffsetStyle::kShortest};
        // d.variant picks the style: 0 compact, 1 colon, 2 colon with seconds, 3 shortest.
        append_offset(out_, value_.zone->offset_seconds, kStyles[d.variant]);
        break;
      }
      case Kind::kZoneName:
        append_zone_name();
        break;
      case Kind::kZoneId:
        append_zone_id(d.variant == 1);
        break;
    }
    finish_text(use, start);
    return std::nullopt;
  }

  // Any slot that is neither a date slot nor a time slot is read as the zone's Unix seconds.
  // check_needs has already ensured the optional it reads is present.
  int64_t slot_value(Slot s) const {
    if (is_date_slot(s)) return date_slot_value(s, *value_.date);
    if (is_time_slot(s)) return time_slot_value(s, *value_.time);
    return value_.zone->unix_seconds;  // the one numeric zone field
  }

  // Sign, then the magnitude padded to the natural width (or, with an
  // explicit width, the whole field padded to it): -0044, "  -44", 2.
  void append_number(const DirectiveUse& use, int64_t v) {
    const Directive& d = *use.directive;
    // A pad of 0 means no padding. "_" forces spaces, "0" forces zeros, and with no flag the
    // directive's own pad applies.
    const char pad = use.pad_flag == '-' ? 0 : use.pad_flag == '_' ? ' ' : use.pad_flag == '0' ? '0' : d.pad;
    char digits[24];
    int n = 0;
    // The negation is done in unsigned arithmetic, so INT64_MIN yields 2^63 without overflow.
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    const int sign = v < 0 ? 1 : 0;
    // Example with -44 and 4 digits: total = 4 + 1 = 5 and n = 2, so fill = 2, giving "-0044".
    // With width 5 and pad ' ' the result is "  -44". Under "-" fill is 0, giving "-44".
    const int total = use.width > 0 ? use.width : d.digits + sign;
    const int fill = pad != 0 && total > n + sign ? total - n - sign : 0;
    // Space padding goes before the sign and zero padding after it.
    if (pad == ' ') out_.append(static_cast<size_t>(fill), ' ');
    if (sign) out_.push_back('-');
    if (pad == '0') out_.append(static_cast<size_t>(fill), '0');
    while (n > 0) out_.push_back(digits[--n]);
  }

  void append_fraction(const Directive& d, int precision) {
    const int32_t nanos = value_.time->nanosecond;
    char digits[9];
    // Fills all nine digits zero-padded from the right: 120000000 gives "120000000", 5 gives
    // "000000005". A precision keeps only the leading digits, so the value is truncated, not
    // rounded.
    for (int k = 8, v = nanos; k >= 0; --k, v /= 10) digits[k] = static_cast<char>('0' + v % 10);
    // A negative precision means none was given. %f then trims trailing zeros but keeps at least
    // one digit: 120000000 gives "12" and 0 gives "0". Variant 2 keeps all nine digits.
    int count = precision > 0 ? precision : 9;
    if (precision < 0 && d.variant != 2) {  // %f and %.f drop trailing zeros
      while (count > 1 && digits[count - 1] == '0') --count;
    }
    if (d.variant == 1) {  // %.f
      // With no precision and a zero fraction nothing is written, not even ".".
      if (precision < 0 && nanos == 0) return;
      out_.push_back('.');
    }
    out_.append(digits, static_cast<size_t>(count));
  }

  // Zone texts are escaped because they come from the input value. Fixed offsets, the undetermined
  // zone and IANA zones without an abbreviation fall back to the shortest offset form.
  void append_zone_name() {
    const FormatZone& z = *value_.zone;
    if (z.kind == FormatZone::Kind::kUtc) {
      out_ += "UTC";
    } else if (z.kind == FormatZone::Kind::kIana && !z.abbreviation.empty()) {
      append_escaped(out_, z.abbreviation);
    } else {
      append_offset(out_, z.offset_seconds, OffsetStyle::kShortest);
    }
  }

  // An identifier wins whatever the zone kind. The colon flag selects the "+05:30" style over
  // "+0530".
  void append_zone_id(bool colon) {
    const FormatZone& z = *value_.zone;
    if (!z.identifier.empty()) {
      append_escaped(out_, z.identifier);
    } else if (z.kind == FormatZone::Kind::kUtc) {
      out_ += "UTC";
    } else if (z.kind == FormatZone::Kind::kUndetermined) {
      out_ += "Etc/Unknown";
    } else {
      append_offset(out_, z.offset_seconds, colon ? OffsetStyle::kColonExact : OffsetStyle::kCompactExact);
    }
  }

  // Case flags, then the width: texts pad with spaces on the left (zeros
  // under "0"; none under "-").
  void finish_text(const DirectiveUse& use, size_t start) {
    // When both flags are given, "^" takes precedence over "#".
    if (use.upper) {
      for (size_t k = start; k < out_.size(); ++k) out_[k] = upper(out_[k]);
    } else if (use.swap) {
      for (size_t k = start; k < out_.size(); ++k) out_[k] = swapped(out_[k]);
    }
    const size_t length = out_.size() - start;
    // Padding is inserted at start, after case mapping, so it sits left of this directive's text
    // alone. For example, "Apr" with "^" and width 6 becomes "   APR".
    if (use.width > 0 && use.pad_flag != '-' && static_cast<size_t>(use.width) > length) {
      out_.insert(start, static_cast<size_t>(use.width) - length, use.pad_flag == '0' ? '0' : ' ');
    }
  }

  const FormatInput& value_;
  std::string out_;
};

}  // namespace

Result<std::string> format_with(std::string_view format, const FormatInput& value) {
  Formatter formatter(value);
  // The reservation is only a hint, sized to the format plus 16 bytes and capped at the output
  // limit.
  formatter.text().reserve(format.size() + 16 < kMaxFormattedBytes ? format.size() + 16 : kMaxFormattedBytes);
  // On failure the partial text is dropped.
  if (auto failure = formatter.run(format, false)) return std::move(*failure);
  return std::move(formatter.text());
}

}  // namespace quilm::datetime
