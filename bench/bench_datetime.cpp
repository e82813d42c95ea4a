// Date-time benchmarks. Directives: formatting and parsing throughput over a
// column of 100 000 values (the size of a spreadsheet column FORMAT or a
// PARSE_ function would run over), one item per value.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "datetime/calendar/civil.h"
#include "datetime/directives/format.h"
#include "datetime/directives/parse.h"

namespace {

using namespace quilm::datetime;

constexpr int kColumn = 100'000;

const std::vector<DateTime>& column() {
  static const std::vector<DateTime> values = [] {
    std::mt19937_64 rng(42);
    std::vector<DateTime> out;
    out.reserve(kColumn);
    const int64_t first = days_from_civil(1900, 1, 1), last = days_from_civil(2100, 12, 31);
    for (int i = 0; i < kColumn; ++i) {
      const int64_t days = std::uniform_int_distribution<int64_t>(first, last)(rng);
      const int64_t nanos = std::uniform_int_distribution<int64_t>(0, kNanosPerDay - 1)(rng);
      out.push_back({civil_from_days(days), time_from_nanos_of_day(nanos)});
    }
    return out;
  }();
  return values;
}

void format_column(benchmark::State& state, const char* format, bool with_time, bool zoned) {
  const auto& values = column();
  const FormatZone zone{FormatZone::Kind::kIana, -4 * 3600, "EDT", "America/New_York", 1775154605};
  size_t bytes = 0;
  for (auto _ : state) {
    for (const DateTime& v : values) {
      FormatInput in{v.date, std::nullopt, std::nullopt, "jdate"};
      if (with_time) in = {v.date, v.time, std::nullopt, "jdatetime"};
      if (zoned) in = {v.date, v.time, zone, "jzoned"};
      auto text = format_with(format, in);
      bytes += text->size();
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kColumn);
  state.counters["bytes_per_value"] = static_cast<double>(bytes) / (state.iterations() * kColumn);
}

// The texts to parse, written once by the formatter itself.
std::vector<std::string> texts(const char* format, bool zoned) {
  const FormatZone zone{FormatZone::Kind::kIana, -4 * 3600, "EDT", "America/New_York", 1775154605};
  std::vector<std::string> out;
  out.reserve(kColumn);
  for (const DateTime& v : column()) {
    FormatInput in{v.date, v.time, std::nullopt, "jdatetime"};
    if (zoned) in.zone = zone;
    out.push_back(*format_with(format, in));
  }
  return out;
}

template <class Parse>
void parse_column(benchmark::State& state, const char* format, bool zoned, Parse parse) {
  const std::vector<std::string> inputs = texts(format, zoned);
  for (auto _ : state) {
    for (const std::string& text : inputs) {
      auto r = parse(text, format);
      if (!r.ok()) state.SkipWithError(r.message().c_str());
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kColumn);
}

void BM_FormatDateIso(benchmark::State& s) { format_column(s, "%Y-%m-%d", false, false); }
void BM_FormatDateWords(benchmark::State& s) { format_column(s, "%A %-d %B %Y", false, false); }
void BM_FormatDateTime(benchmark::State& s) { format_column(s, "%Y-%m-%d %H:%M:%S%.f", true, false); }
void BM_FormatZonedDisplay(benchmark::State& s) { format_column(s, "%Y-%m-%d %H:%M:%S %Z", true, true); }
void BM_FormatEveryDirective(benchmark::State& s) {
  format_column(s, "%Y %y %C %G %g %m %B %b %d %e %j %A %a %u %w %U %W %V %q %H %k %I %l %M %S %f %N %p %c %:z %Q",
                true, true);
}
void BM_ParseDateSlashes(benchmark::State& s) { parse_column(s, "%d/%m/%Y", false, parse_date_with); }
void BM_ParseDateWords(benchmark::State& s) { parse_column(s, "%A %-d %B %Y", false, parse_date_with); }
void BM_ParseDateTime(benchmark::State& s) { parse_column(s, "%Y-%m-%d %H:%M:%S%.f", false, parse_datetime_with); }
void BM_ParseZoned(benchmark::State& s) { parse_column(s, "%Y-%m-%dT%H:%M:%S%:z[%Q]", true, parse_zoned_with); }

BENCHMARK(BM_FormatDateIso)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatDateWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatZonedDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatEveryDirective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDateSlashes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDateWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseZoned)->Unit(benchmark::kMillisecond);

}  // namespace
