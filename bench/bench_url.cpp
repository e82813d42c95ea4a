// Parse throughput of the URL parser: the web-platform-tests inputs (with
// their bases), a handful of realistic URLs, relative resolution and
// serialisation. BM_CopyWptInputs copies the same bytes and is the reference
// the other figures are read against.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/cpp/url/json_reader.h"
#include "url/parser/url_parser.h"

#ifndef QUILM_TEST_DATA_DIR
#define QUILM_TEST_DATA_DIR "tests/data"
#endif

namespace {

using quilm::url::parse_url;
using quilm::url::Url;

struct WptCase {
  std::string input;
  std::string base;  // "" when none
};

const std::vector<WptCase>& wpt_cases() {
  static const std::vector<WptCase> cases = [] {
    std::vector<WptCase> out;
    std::ifstream file(std::string(QUILM_TEST_DATA_DIR) + "/urltestdata.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const auto json = quilm::url::testing::JsonReader(text.str()).read();
    for (const auto& c : json.array) {
      if (c.kind != quilm::url::testing::Json::Kind::Object) continue;
      out.push_back({c["input"].string, c["base"].is_null() ? std::string() : c["base"].string});
    }
    return out;
  }();
  return cases;
}

int64_t wpt_bytes() {
  int64_t n = 0;
  for (const auto& c : wpt_cases()) n += static_cast<int64_t>(c.input.size());
  return n;
}

void BM_CopyWptInputs(benchmark::State& state) {
  const auto& cases = wpt_cases();
  for (auto _ : state) {
    for (const auto& c : cases) {
      std::string copy = c.input;
      benchmark::DoNotOptimize(copy);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cases.size()));
  state.SetBytesProcessed(state.iterations() * wpt_bytes());
}
BENCHMARK(BM_CopyWptInputs);

void BM_ParseWptInputs(benchmark::State& state) {
  const auto& cases = wpt_cases();
  std::vector<std::optional<Url>> bases;
  for (const auto& c : cases) {
    std::optional<Url> base;
    if (!c.base.empty())
      if (auto parsed = parse_url(c.base)) base = std::move(*parsed);
    bases.push_back(std::move(base));
  }
  for (auto _ : state) {
    for (size_t i = 0; i < cases.size(); ++i) {
      auto result = parse_url(cases[i].input, bases[i] ? &*bases[i] : nullptr);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cases.size()));
  state.SetBytesProcessed(state.iterations() * wpt_bytes());
}
BENCHMARK(BM_ParseWptInputs);

const char* const kRealistic[] = {
    "https://www.example.com/",
    "https://www.example.com/products/category/item.html?id=12345&ref=home&utm_source=news#reviews",
    "https://user:secret@api.example.co.uk:8443/v2/accounts/42/orders?sort=-date&page=3",
    "http://B\xC3\xBC" "cher.example/katalog/neu",
    "http://[2001:db8::ff00:42:8329]:8080/status",
    "file:///C:/Users/someone/Documents/report%202024.xlsx",
    "mailto:someone@example.com?subject=Hello%20there",
};

void BM_ParseRealistic(benchmark::State& state) {
  const std::string input = kRealistic[state.range(0)];
  for (auto _ : state) {
    auto result = parse_url(input);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.size()));
  state.SetLabel(input.substr(0, 40));
}
BENCHMARK(BM_ParseRealistic)->DenseRange(0, std::size(kRealistic) - 1);

void BM_ResolveRelative(benchmark::State& state) {
  const auto base = parse_url("https://www.example.com/a/b/c/d.html?x=1");
  for (auto _ : state) {
    auto result = parse_url("../../e/f.html?y=2#z", &*base);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ResolveRelative);

void BM_SerialiseHref(benchmark::State& state) {
  const auto url = parse_url(kRealistic[2]);
  for (auto _ : state) {
    std::string href = url->href();
    benchmark::DoNotOptimize(href);
  }
}
BENCHMARK(BM_SerialiseHref);

}  // namespace
