// Date-time benchmarks over a column of 100 000 values (the size of a
// spreadsheet column FORMAT, a PARSE_ function or an operator runs over), one
// item per value. Directives: formatting and parsing throughput. Cell types:
// literal recognition, data read-back and operators through the hooks.
// Functions: calls per second of a mix of the formula functions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "datetime/calendar/civil.h"
#include "datetime/directives/format.h"
#include "datetime/directives/parse.h"
#include "datetime/functions/function_list.h"
#include "datetime/temporal/temporal.h"
#include "datetime/types/temporal_type.h"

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

// Cell types: what the engine pays per cell and per operator. Literal
// recognition asks the six types in registration order, as classification
// does for every non-formula cell; read-back parses data texts as every hook
// does; the operators go through the hooks with custom values in and out.
namespace {

const std::vector<std::unique_ptr<TemporalType>>& six_types() {
  static const auto types = [] {
    std::vector<std::unique_ptr<TemporalType>> out;
    for (int k = 0; k < kTemporalKindCount; ++k) out.push_back(std::make_unique<TemporalType>(static_cast<TemporalKind>(k)));
    return out;
  }();
  return types;
}

// A mix of cell texts: each kind's literal and plain texts that no type claims.
const std::vector<std::string>& cell_texts() {
  static const std::vector<std::string> texts = [] {
    const char* kinds[] = {"2026-04-02", "2026-04-02T14:30:00", "12:30", "P1M", "3 hours",
                           "2026-04-02T14:30:00-04:00[America/New_York]", "42", "hello world", "-17.5"};
    std::vector<std::string> out;
    for (int i = 0; i < kColumn; ++i) out.emplace_back(kinds[i % std::size(kinds)]);
    return out;
  }();
  return texts;
}

void BM_LiteralRecognition(benchmark::State& state) {
  const auto& texts = cell_texts();
  size_t claimed = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      for (const auto& t : six_types()) {
        if (auto v = t->parse_literal(text)) {
          ++claimed;
          break;
        }
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kColumn);
  benchmark::DoNotOptimize(claimed);
}

void read_back(benchmark::State& state, TemporalKind kind, const char* data) {
  for (auto _ : state) {
    for (int i = 0; i < kColumn; ++i) {
      auto v = read_temporal(kind, data);
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetItemsProcessed(state.iterations() * kColumn);
}

void BM_ReadBackDate(benchmark::State& s) { read_back(s, TemporalKind::kDate, "2026-04-02"); }
void BM_ReadBackDateTime(benchmark::State& s) { read_back(s, TemporalKind::kDateTime, "2026-04-02T14:30:00.5"); }
void BM_ReadBackZoned(benchmark::State& s) {
  read_back(s, TemporalKind::kZoned, "2026-04-02T14:30:00-04:00[America/New_York]");
}
void BM_ReadBackSpan(benchmark::State& s) { read_back(s, TemporalKind::kSpan, "P1Y2M3DT4H5M6.5S"); }

// One operator through the types in registration order, as the engine asks.
template <class Hook>
void through_hooks(benchmark::State& state, const quilm::Value& l, const quilm::Value& r, Hook hook) {
  for (auto _ : state) {
    for (int i = 0; i < kColumn; ++i) {
      for (const auto& t : six_types()) {
        auto answer = hook(*t, l, r);
        if (answer.index() != 0) {  // not NotApplicable
          benchmark::DoNotOptimize(answer);
          break;
        }
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kColumn);
}

void BM_DatePlusSpan(benchmark::State& s) {
  through_hooks(s, quilm::Value::custom("jdate", "2026-01-31"), quilm::Value::custom("jspan", "P1M"),
                [](const TemporalType& t, const quilm::Value& l, const quilm::Value& r) {
                  return t.binary_op(quilm::BinaryOp::Add, l, r);
                });
}
void BM_ZonedPlusSpan(benchmark::State& s) {
  through_hooks(s, quilm::Value::custom("jzoned", "2026-03-07T12:00:00-05:00[America/New_York]"),
                quilm::Value::custom("jspan", "P1DT2H"),
                [](const TemporalType& t, const quilm::Value& l, const quilm::Value& r) {
                  return t.binary_op(quilm::BinaryOp::Add, l, r);
                });
}
void BM_SpanComparison(benchmark::State& s) {
  through_hooks(s, quilm::Value::custom("jspan", "P1M"), quilm::Value::custom("jspan", "P30DT12H"),
                [](const TemporalType& t, const quilm::Value& l, const quilm::Value& r) {
                  return t.compare(quilm::CompareOp::Lt, l, r);
                });
}

BENCHMARK(BM_LiteralRecognition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackZoned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatePlusSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZonedPlusSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpanComparison)->Unit(benchmark::kMillisecond);

}  // namespace

// Formula functions: calls per second of a mix that a schedule sheet makes
// (constructors, accessors, FORMAT, DATEADD), through the function objects
// as the engine calls them, a fresh argument list per call. Each part is
// also measured alone.
namespace {

struct Call {
  const quilm::CustomFunction* function;
  std::vector<quilm::Value> args;
};

const quilm::CustomFunction& function_named(const char* name) {
  static const auto functions = make_datetime_functions();
  for (const auto& f : functions)
    if (f->name() == name) return *f;
  std::abort();
}

std::vector<Call> calls(const char* part) {
  using quilm::Value;
  const Value date = Value::custom("jdate", "2026-04-02");
  const Value datetime = Value::custom("jdatetime", "2026-04-02T14:30:00");
  const Value zoned = Value::custom("jzoned", "2026-03-07T12:00:00-05:00[America/New_York]");
  const std::string all = part;
  std::vector<Call> out;
  auto add = [&](const char* group, const char* name, std::vector<Value> args) {
    if (all == "mix" || all == group) out.push_back({&function_named(name), std::move(args)});
  };
  add("constructors", "DATE", {Value::number(2026), Value::number(4), Value::number(2)});
  add("constructors", "DATETIME", {Value::number(2026), Value::number(4), Value::number(2), Value::number(14),
                                   Value::number(30), Value::number(0)});
  add("constructors", "DAYS", {Value::number(5)});
  add("accessors", "YEAR", {date});
  add("accessors", "WEEKDAY", {datetime, Value::boolean(false)});
  add("accessors", "HOUR", {zoned});
  add("accessors", "TZ_OFFSET_SECONDS", {zoned});
  add("format", "FORMAT", {datetime, Value::string("%Y-%m-%d %H:%M")});
  add("format", "FORMAT", {zoned, Value::string("%a %-d %b %H:%M %Z")});
  add("dateadd", "DATEADD", {date, Value::custom("jspan", "P1M")});
  add("dateadd", "DATEADD", {zoned, Value::custom("jspan", "P1DT2H")});
  return out;
}

void function_calls(benchmark::State& state, const char* part) {
  const std::vector<Call> mix = calls(part);
  for (auto _ : state) {
    for (int i = 0; i < kColumn; ++i) {
      const Call& c = mix[i % mix.size()];
      auto answer = c.function->call(c.args);
      if (answer.index() != 0) state.SkipWithError("a call failed");
      benchmark::DoNotOptimize(answer);
    }
  }
  state.SetItemsProcessed(state.iterations() * kColumn);
}

void BM_FunctionMix(benchmark::State& s) { function_calls(s, "mix"); }
void BM_FunctionConstructors(benchmark::State& s) { function_calls(s, "constructors"); }
void BM_FunctionAccessors(benchmark::State& s) { function_calls(s, "accessors"); }
void BM_FunctionFormat(benchmark::State& s) { function_calls(s, "format"); }
void BM_FunctionDateAdd(benchmark::State& s) { function_calls(s, "dateadd"); }

BENCHMARK(BM_FunctionMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionConstructors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionAccessors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionDateAdd)->Unit(benchmark::kMillisecond);

}  // namespace
