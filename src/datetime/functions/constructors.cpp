// DATE, TIME, DATETIME, SPAN, the seven unit functions and TIMEZONE: values
// from numbers and from a zone's name. Whole-number fields are checked first
// against their storage width (the kit's messages), then against their
// calendar range by the calendar, whose "out of range: " messages are passed
// on as they stand; span counts beyond a unit's limit likewise.
#include <array>
#include <cstdint>

#include "datetime/functions/families.h"
#include "datetime/functions/temporal_args.h"
#include "datetime/zone/designation.h"

namespace quilm::datetime {
namespace {

struct Field {
  const char* name;
  WholeRange width;
};

constexpr std::array<Field, 7> kDateTimeFields = {{{"year", kInt16Range},
                                                   {"month", kInt8Range},
                                                   {"day", kInt8Range},
                                                   {"hour", kInt8Range},
                                                   {"minute", kInt8Range},
                                                   {"second", kInt8Range},
                                                   {"nanos", kInt32Range}}};

// Reads arguments first..first+count-1 one after the other, each fetched and
// checked against its field before the next is looked at. A missing last
// argument (the optional nanos) is 0.
bool read_fields(ArgumentReader& args, size_t first, size_t count, int64_t* out) {
  for (size_t i = 0; i < count; ++i) {
    const size_t n = i + 1;
    out[i] = 0;
    if (args.get(n) == nullptr) continue;
    const auto v = args.whole_in(n, kDateTimeFields[first + i].name, kDateTimeFields[first + i].width);
    if (!v) return false;
    out[i] = *v;
  }
  return true;
}

// The three numbers are fetched before any of them is checked as a field.
CallAnswer date_fn(ArgumentReader& args) {
  double v[3];
  for (size_t n = 1; n <= 3; ++n) {
    const auto d = args.number(n);
    if (!d) return args.failure();
    v[n - 1] = *d;
  }
  int64_t f[3];
  for (size_t i = 0; i < 3; ++i) {
    const auto w = args.whole_in(v[i], kDateTimeFields[i].name, kDateTimeFields[i].width);
    if (!w) return args.failure();
    f[i] = *w;
  }
  return answer(args, make_date(f[0], f[1], f[2]));
}

CallAnswer time_fn(ArgumentReader& args) {
  int64_t f[4];
  if (!read_fields(args, 3, 4, f)) return args.failure();
  return answer(args, make_time(f[0], f[1], f[2], f[3]));
}

CallAnswer datetime_fn(ArgumentReader& args) {
  int64_t f[7];
  if (!read_fields(args, 0, 7, f)) return args.failure();
  const Result<Date> date = make_date(f[0], f[1], f[2]);
  if (!date) return args.fail_unlabelled(date.message());
  const Result<Time> time = make_time(f[3], f[4], f[5], f[6]);
  if (!time) return args.fail_unlabelled(time.message());
  return temporal_value(DateTime{*date, *time});
}

// One sign for the whole span: negative as soon as any count is.
CallAnswer span_fn(ArgumentReader& args) {
  Magnitudes magnitudes{};
  bool negative = false;
  for (size_t n = 1; n <= 7; ++n) {
    const Unit unit = static_cast<Unit>(n - 1);
    const auto v = args.number(n);
    if (!v) return args.failure();
    if (!args.whole(*v, unit_name(unit))) return args.failure();
    const Result<int64_t> count = count_from_double(unit, *v);
    if (!count) return args.fail_unlabelled(count.message());
    negative = negative || *count < 0;
    magnitudes[index_of(unit)] = *count < 0 ? -*count : *count;
  }
  return answer(args, make_span(negative, magnitudes));
}

template <Unit U>
CallAnswer unit_span_fn(ArgumentReader& args) {
  const auto v = args.number(1);
  if (!v) return args.failure();
  if (!args.whole(*v, "arg")) return args.failure();
  const Result<int64_t> count = count_from_double(U, *v);
  if (!count) return args.fail_unlabelled(count.message());
  return answer(args, span_of_unit(U, *count));
}

CallAnswer timezone_fn(ArgumentReader& args) {
  const std::string* text = args.text(1, "arg must be a string");
  if (text == nullptr) return args.failure();
  const Result<TimeZone> zone = parse_designation(*text);
  if (!zone) return args.fail(zone.message());
  return temporal_value(*zone);
}

constexpr NativeSpec kRows[] = {
    {"DATE", nullptr, 3, 3, "expected 3 args (year, month, day)", date_fn},
    {"YEARS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kYears>},
    {"MONTHS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kMonths>},
    {"WEEKS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kWeeks>},
    {"DAYS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kDays>},
    {"HOURS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kHours>},
    {"MINUTES", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kMinutes>},
    {"SECONDS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kSeconds>},
    {"SPAN", nullptr, 7, 7, "expected 7 args (years, months, weeks, days, hours, minutes, seconds)", span_fn},
    {"TIME", nullptr, 3, 4, "expected 3 or 4 args (hour, minute, second, [nanos])", time_fn},
    {"DATETIME", nullptr, 6, 7, "expected 6 or 7 args (year, month, day, hour, minute, second, [nanos])", datetime_fn},
    {"TIMEZONE", nullptr, 1, 1, "expected 1 string arg", timezone_fn},
};

}  // namespace

std::span<const NativeSpec> constructor_rows() { return kRows; }

}  // namespace quilm::datetime
