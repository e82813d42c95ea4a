// libFuzzer target for the date-time directive engine, both directions.
// Checks, for any bytes:
// - formatting and parsing give a value or a message, never a crash, a
//   sanitizer report or a result beyond kMaxFormattedBytes; messages are
//   short and valid UTF-8 (they become Python strs);
// - parsed dates and times are valid values;
// - structured mode: a format built from round-trippable directives, with a
//   complete date and time in front, formats a value derived from the bytes
//   and parses back to exactly that value.
//
// Build by hand from the project root (links only the date-time core; needs
// clang and libclang-rt-14-dev on Debian 12):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//     fuzz/datetime_directives_fuzz.cpp src/datetime/directives/*.cpp \
//     src/datetime/calendar/*.cpp -o build/datetime_directives_fuzz
//   build/datetime_directives_fuzz -max_len=256 -runs=10000000
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "datetime/calendar/civil.h"
#include "datetime/directives/format.h"
#include "datetime/zone/offset_text.h"
#include "datetime/directives/parse.h"
#include "datetime_fuzz_checks.h"

namespace {

using namespace quilm::datetime;
using fuzz::check_message;
using fuzz::require;

bool valid_date(const Date& d) { return make_date(d.year, d.month, d.day).ok(); }
bool valid_time(const Time& t) { return make_time(t.hour, t.minute, t.second, t.nanosecond).ok(); }

uint64_t take(const uint8_t*& data, size_t& size, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes && size > 0; ++i, ++data, --size) v = v << 8 | *data;
  return v;
}

// Any format against any input, and any format applied to values of every type.
void raw(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\0');
  const std::string_view format = cut == std::string_view::npos ? all : all.substr(0, cut);
  const std::string_view input = cut == std::string_view::npos ? all : all.substr(cut + 1);

  const auto date = parse_date_with(input, format);
  check_message(date);
  if (date.ok()) require(valid_date(*date));
  const auto time = parse_time_with(input, format);
  check_message(time);
  if (time.ok()) require(valid_time(*time));
  const auto datetime = parse_datetime_with(input, format);
  check_message(datetime);
  if (datetime.ok()) require(valid_date(datetime->date) && valid_time(datetime->time));
  const auto zoned = parse_zoned_with(input, format);
  check_message(zoned);
  if (zoned.ok()) {
    require(zoned->civil || zoned->unix_seconds);
    require(zoned->identifier || zoned->offset_seconds);
    if (zoned->offset_seconds) require(std::abs(*zoned->offset_seconds) <= kMaxOffsetSeconds);
    if (zoned->identifier) require(!zoned->identifier->empty());
  }

  const DateTime v{{-44, 3, 15}, {23, 59, 59, 999'999'999}};
  const FormatZone zone{FormatZone::Kind::kIana, -17762, "LMT", "America/Detroit", -62135596800};
  const FormatInput values[] = {
      {v.date, std::nullopt, std::nullopt, "jdate"},
      {std::nullopt, v.time, std::nullopt, "jtime"},
      {v.date, v.time, std::nullopt, "jdatetime"},
      {v.date, v.time, zone, "jzoned"},
  };
  for (const FormatInput& value : values) {
    const auto text = format_with(format, value);
    check_message(text);
    if (text.ok()) require(text->size() <= kMaxFormattedBytes);
  }
}

// Directives that write every field so that it reads back unambiguously when
// a separator follows.
constexpr const char* kRoundTrip[] = {
    "%Y", "%y", "%C", "%G", "%g", "%m", "%B", "%b", "%h", "%d", "%e", "%j", "%A", "%a", "%u", "%w",
    "%U", "%W", "%V", "%H", "%k", "%I", "%l", "%M", "%S", "%f", "%N", "%.f", "%P", "%p", "%D", "%F",
    "%T", "%R", "%-d", "%_m", "%^a", "%#B", "%6Y", "%_Y", "%10A", "%3e", "%-I", "%%", "%n", "%t",
};

void structured(const uint8_t* data, size_t size) {
  // Years -9900..=9998 keep %C and %G within the digits they read.
  const int64_t first = days_from_civil(-9900, 1, 1), last = days_from_civil(9998, 12, 31);
  const int64_t days = first + static_cast<int64_t>(take(data, size, 4) % static_cast<uint64_t>(last - first + 1));
  const Time time = time_from_nanos_of_day(static_cast<int64_t>(take(data, size, 6) % kNanosPerDay));
  const DateTime v{civil_from_days(days), time};
  std::string format = "%Y-%m-%d %H:%M:%S.%N|";
  while (size > 0) {
    format += kRoundTrip[take(data, size, 1) % (sizeof(kRoundTrip) / sizeof(kRoundTrip[0]))];
    format += '|';
  }
  const auto text = format_with(format, FormatInput{v.date, v.time, std::nullopt, "jdatetime"});
  require(text.ok());
  const auto back = parse_datetime_with(*text, format);
  require(back.ok());
  require(*back == v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] == 0xFF) {
    structured(data + 1, size - 1);
  } else {
    raw(data + 1, size - 1);
  }
  return 0;
}
