// Conformance with the web-platform-tests URL data (tests/data/urltestdata.json):
// every case must parse or fail exactly as expected, and every serialised
// component of a parsed URL must match.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "json_reader.h"
#include "url/parser/url_parser.h"

namespace quilm::url {
namespace {

testing::Json load_wpt_cases() {
  // QUILM_TEST_DATA_DIR comes from the build. The whole file is read at once and parsed as one
  // JSON value.
  std::ifstream file(std::string(QUILM_TEST_DATA_DIR) + "/urltestdata.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return testing::JsonReader(text.str()).read();
}

// What the test expects and what the parser gave, as one comparable text.
std::string describe(const Url& u) {
  // The fields go in the same order and with the same labels as the Json overload, so one string
  // comparison checks every component, and a failure shows both lines side by side.
  return "href=" + u.href() + " protocol=" + u.protocol() + " username=" + u.username + " password=" + u.password +
         " host=" + u.host_and_port() + " hostname=" + std::string(u.hostname()) + " port=" + u.port_text() +
         " pathname=" + std::string(u.pathname()) + " search=" + u.search() + " hash=" + u.hash();
}

std::string describe(const testing::Json& c) {
  // c[k].string is read for every key, and the two overloads must stay in step or every case would
  // differ.
  auto f = [&c](const char* k) { return c[k].string; };
  return "href=" + f("href") + " protocol=" + f("protocol") + " username=" + f("username") +
         " password=" + f("password") + " host=" + f("host") + " hostname=" + f("hostname") + " port=" + f("port") +
         " pathname=" + f("pathname") + " search=" + f("search") + " hash=" + f("hash");
}

TEST(WptUrlData, EveryCaseParsesAsExpected) {
  const testing::Json cases = load_wpt_cases();
  ASSERT_EQ(cases.kind, testing::Json::Kind::Array);
  int total = 0, passed = 0;
  for (const testing::Json& c : cases.array) {
    // String entries in the data are comments and are not counted.
    if (c.kind != testing::Json::Kind::Object) continue;  // comments
    ++total;
    const std::string& input = c["input"].string;
    std::optional<Expected<Url, ParseError>> base;
    if (!c["base"].is_null()) base.emplace(parse_url(c["base"].string));
    const bool base_failed = base && !base->ok();
    // When the base itself fails, that error stands as the case's result, since a case with a bad
    // base expects failure.
    const auto got = base_failed ? Expected<Url, ParseError>(base->error()) : parse_url(input, base ? &base->value() : nullptr);
    const bool want_failure = c.has("failure");
    // For an expected failure, only the fact of failing is checked, not the reason.
    if (want_failure) {
      if (!got.ok()) {
        ++passed;
      } else {
        ADD_FAILURE() << "input " << ::testing::PrintToString(input) << " should fail, got " << describe(*got);
      }
      continue;
    }
    if (!got.ok()) {
      ADD_FAILURE() << "input " << ::testing::PrintToString(input) << " failed with "
                    << reason_text(got.error()) << ", want " << describe(c);
      continue;
    }
    if (describe(*got) == describe(c)) {
      ++passed;
    } else {
      ADD_FAILURE() << "input " << ::testing::PrintToString(input) << "\n got  " << describe(*got) << "\n want "
                    << describe(c);
    }
  }
  std::cout << "WPT URL cases passed: " << passed << " of " << total << "\n";
  EXPECT_EQ(passed, total);
  // This guards against a missing or truncated data file, where zero cases would otherwise pass
  // trivially.
  EXPECT_GT(total, 800);
}

}  // namespace
}  // namespace quilm::url
