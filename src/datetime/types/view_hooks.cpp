// What a temporal value looks like to the engine: its display text (the
// text view of "&", CONCAT, LEN and typed raw texts) and its number (the
// arithmetic fallback, aggregates, numeric tests).
#include "datetime/directives/format.h"
#include "datetime/temporal/format_input.h"
#include "datetime/text/span_write.h"
#include "datetime/types/temporal_type.h"

namespace quilm::datetime {

// Each case first checks that the data reads back. Unreadable data, a failed format and the kinds
// without a case all fall through to the raw data text.
std::string TemporalType::display(const CustomValue& v) const {
  switch (kind_) {
    case TemporalKind::kZoned: {
      Result<Zoned> z = read_as<Zoned>(v.data);
      if (!z) break;
      Result<std::string> text = format_with(kZonedDisplayFormat, *format_input(Temporal(*z)));
      if (text) return std::move(text).value();
      break;
    }
    case TemporalKind::kDateTime: {
      if (!read_as<DateTime>(v.data)) break;
      std::string text = v.data;
      // Blanks only the first "T", so YYYY-MM-DDTHH:MM:SS shows as YYYY-MM-DD HH:MM:SS.
      if (const size_t t = text.find('T'); t != std::string::npos) text[t] = ' ';
      return text;
    }
    case TemporalKind::kSpan: {
      Result<Span> s = read_as<Span>(v.data);
      if (s) return span_friendly_text(*s);
      break;
    }
    default: break;
  }
  return v.data;
}

std::optional<double> TemporalType::as_number(const CustomValue& v) const {
  switch (kind_) {
    case TemporalKind::kZoned: {
      Result<Zoned> z = read_as<Zoned>(v.data);
      if (!z) return std::nullopt;
      // Whole seconds, so any sub-second part of the instant is dropped.
      return static_cast<double>(whole_unix_seconds(z->instant()));
    }
    case TemporalKind::kDateTime: {
      Result<DateTime> dt = read_as<DateTime>(v.data);
      if (!dt) return std::nullopt;
      // Whole days plus the fraction of the day: a time of 18:00 adds 64,800 s / 86,400 s = 0.75.
      return static_cast<double>(days_from_civil(dt->date)) +
             static_cast<double>(nanos_of_day(dt->time)) / static_cast<double>(kNanosPerDay);
    }
    case TemporalKind::kDate: {
      Result<Date> d = read_as<Date>(v.data);
      if (!d) return std::nullopt;
      return static_cast<double>(days_from_civil(*d));
    }
    case TemporalKind::kTime: {
      Result<Time> t = read_as<Time>(v.data);
      if (!t) return std::nullopt;
      // Midnight gives 0 and noon gives 0.5.
      return static_cast<double>(nanos_of_day(*t)) / static_cast<double>(kNanosPerDay);
    }
    default: return std::nullopt;
  }
}

}  // namespace quilm::datetime
