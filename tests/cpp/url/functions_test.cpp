// The twelve URL functions through the registry, as a formula reaches them:
// results, argument rules and the exact failure texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/eval/registry.h"
#include "url/register_url.h"

namespace quilm {
namespace {

// The registry is built and filled on the first call and kept for the rest of the run, so every
// test reads the same snapshot. A registration message fails the test that happened to make the
// first call.
const RegistrySnapshot& url_registry() {
  static const Registry* const registry = [] {
    auto* r = new Registry();
    // `register_url` answers an optional message: empty when all twelve functions were added, the
    // collision text otherwise (see the two collision tests below).
    EXPECT_FALSE(url::register_url(*r).has_value());
    return r;
  }();
  // Tests read names and functions only through this snapshot.
  return registry->current();
}

// Looks the function up by name and passes the arguments on. An unknown name becomes a `HookError`
// rather than a null call, so a misspelled case fails `check` as a wrong answer.
CallAnswer call(const std::string& name, std::vector<Value> args) {
  const CustomFunction* f = url_registry().function_by_name(name);
  if (f == nullptr) return HookError{"no such function " + name};
  return f->call(std::move(args));
}

Value text(const char* s) { return Value::string(s); }
Value num(double d) { return Value::number(d); }

// Either the value a call must give, or the failure text it must answer.
struct Case {
  const char* function;
  std::vector<Value> args;
  std::variant<Value, std::string> want;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::string where = std::string(c.function) + " with " + std::to_string(c.args.size()) + " args" +
                              (c.args.empty() ? "" : ", first " + display_text(c.args[0]));
    // `c.args` is copied because `call` takes its arguments by value and moves them into the
    // function.
    const CallAnswer got = call(c.function, c.args);
    if (const auto* want_value = std::get_if<Value>(&c.want)) {
      // gtest streams the message only when the assertion fails, so `std::get<HookError>` is
      // reached only when the answer is an error. `ASSERT` stops the list at the first case whose
      // answer has the wrong kind.
      ASSERT_TRUE(std::holds_alternative<Value>(got)) << where << ": " << std::get<HookError>(got).message;
      EXPECT_EQ(std::get<Value>(got), *want_value) << where << ": got " << display_text(std::get<Value>(got));
    } else {
      // Mirror of the check above: here `std::get<Value>` is evaluated only when a value came back
      // where an error was wanted.
      ASSERT_TRUE(std::holds_alternative<HookError>(got)) << where << ": got " << display_text(std::get<Value>(got));
      EXPECT_EQ(std::get<HookError>(got).message, std::get<std::string>(c.want)) << where;
    }
  }
}

// The snapshot keeps functions in the order `register_url` added them. Both the stored name and
// the function's own `name()` must match at each index.
TEST(UrlFunctions, RegistrationOrderAndNames) {
  const char* expected[] = {"URL_SCHEME", "URL_HOST",  "URL_PORT",  "URL_PATH",   "URL_PATH_SEGMENT", "URL_QUERY",
                            "URL_FRAGMENT", "URL_PARAM", "URL_VALID", "URL_ENCODE", "URL_DECODE",       "URL_JOIN"};
  const auto& functions = url_registry().functions;
  ASSERT_EQ(functions.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(functions[i].name, expected[i]);
    EXPECT_EQ(functions[i].function->name(), expected[i]);
  }
  // Lookup ignores case: the lower-case spelling still finds `URL_PATH_SEGMENT`.
  EXPECT_NE(url_registry().function_by_name("url_path_segment"), nullptr);
}

// A second registration collides on its first name, `URL_SCHEME`, and adds nothing more, so the
// count stays 12.
TEST(UrlFunctions, RegisteringTwiceStopsAtTheFirstCollision) {
  Registry registry;
  ASSERT_FALSE(url::register_url(registry).has_value());
  EXPECT_EQ(url::register_url(registry), "custom function name collides with existing: URL_SCHEME");
  EXPECT_EQ(registry.current().functions.size(), 12u);
}

// A function named "url_port" is registered first. `register_url` then adds `URL_SCHEME` and
// `URL_HOST`, collides on `URL_PORT` even though the case differs, and stops. The two it added
// stay, giving 3 entries with `Taken` at index 0.
TEST(UrlFunctions, ACollisionMidwayKeepsTheEarlierFunctions) {
  struct Taken final : CustomFunction {
    std::string name() const override { return "url_port"; }
    CallAnswer call(std::vector<Value>) const override { return Value(); }
  };
  Registry registry;
  ASSERT_FALSE(registry.register_function(std::make_shared<Taken>()).has_value());
  EXPECT_EQ(url::register_url(registry), "custom function name collides with existing: URL_PORT");
  const auto& functions = registry.current().functions;
  ASSERT_EQ(functions.size(), 3u);
  EXPECT_EQ(functions[1].name, "URL_SCHEME");
  EXPECT_EQ(functions[2].name, "URL_HOST");
}

// Components come back normalised. Scheme and host are lower-cased, a non-ASCII host is converted
// to its "xn--" form, IPv6 is compressed, and "0x7f.1" is read as 127.0.0.1. A default port (80
// for http, 443 for https) is reported as 0, while an unknown scheme keeps 80. Paths lose dot
// segments and have spaces percent-encoded. An empty query or fragment gives "" just as an absent
// one does.
TEST(UrlFunctions, Components) {
  check({
      {"URL_SCHEME", {text("HTTPS://EXAMPLE.COM/x")}, text("https")},
      {"URL_SCHEME", {text("mailto:a@b.c")}, text("mailto")},
      {"URL_HOST", {text("HTTPS://EXAMPLE.COM/x")}, text("example.com")},
      {"URL_HOST", {text("http://B\xC3\xBC" "cher.example:81/")}, text("xn--bcher-kva.example")},
      {"URL_HOST", {text("http://[0:0::1]:8080/")}, text("[::1]")},
      {"URL_HOST", {text("http://0x7f.1/")}, text("127.0.0.1")},
      {"URL_HOST", {text("file:///etc")}, text("")},
      {"URL_HOST", {text("mailto:a@b.c")}, text("")},
      {"URL_PORT", {text("http://x.com:8080/")}, num(8080)},
      {"URL_PORT", {text("http://x.com:80/")}, num(0)},
      {"URL_PORT", {text("https://x.com/")}, num(0)},
      {"URL_PORT", {text("foo://x.com:80/")}, num(80)},
      {"URL_PATH", {text("http://x.com")}, text("/")},
      {"URL_PATH", {text("http://x.com/a%20b/../c d")}, text("/c%20d")},
      {"URL_PATH", {text("mailto:a@b.c")}, text("a@b.c")},
      {"URL_PATH", {text("foo://host")}, text("")},
      {"URL_QUERY", {text("http://x/?a=b#c")}, text("a=b")},
      {"URL_QUERY", {text("http://x/?")}, text("")},
      {"URL_QUERY", {text("http://x/")}, text("")},
      {"URL_FRAGMENT", {text("http://x/#f%20g h")}, text("f%20g%20h")},
      {"URL_FRAGMENT", {text("http://x/#")}, text("")},
      {"URL_FRAGMENT", {text("http://x/?q")}, text("")},
      {"URL_VALID", {text("http://x")}, Value::boolean(true)},
      {"URL_VALID", {text("example.com")}, Value::boolean(false)},
      {"URL_VALID", {text("/just/a/path")}, Value::boolean(false)},
      {"URL_VALID", {text("http://exa mple.com")}, Value::boolean(false)},
      {"URL_VALID", {text("")}, Value::boolean(false)},
  });
}

// Indexes count from 1 at the start and from -1 at the end. For "/docs/my%20file", 2 and -1 both
// give "my file", decoded. A trailing slash adds an empty last segment, so "/a/b/" gives "" for -1
// and "a" for -3. Out-of-range indexes give "", even 1e300. The index may be numeric text or a
// boolean (TRUE is 1). Zero, -0, fractions, NaN, "inf" and FALSE fail as not a whole non-zero
// number. Text with a leading space, empty and error values fail as not a number. The URL is
// checked before the index.
TEST(UrlFunctions, PathSegment) {
  const Value url = text("https://e.com/docs/my%20file");
  check({
      {"URL_PATH_SEGMENT", {url, num(1)}, text("docs")},
      {"URL_PATH_SEGMENT", {url, num(2)}, text("my file")},
      {"URL_PATH_SEGMENT", {url, num(-1)}, text("my file")},
      {"URL_PATH_SEGMENT", {url, num(-2)}, text("docs")},
      {"URL_PATH_SEGMENT", {url, num(3)}, text("")},
      {"URL_PATH_SEGMENT", {url, num(-3)}, text("")},
      {"URL_PATH_SEGMENT", {url, num(1e300)}, text("")},
      {"URL_PATH_SEGMENT", {url, num(-1e300)}, text("")},
      {"URL_PATH_SEGMENT", {url, text("2")}, text("my file")},
      {"URL_PATH_SEGMENT", {url, text("-1E0")}, text("my file")},
      {"URL_PATH_SEGMENT", {url, Value::boolean(true)}, text("docs")},
      {"URL_PATH_SEGMENT", {text("https://e.com/a/b/"), num(-1)}, text("")},
      {"URL_PATH_SEGMENT", {text("https://e.com/a/b/"), num(3)}, text("")},
      {"URL_PATH_SEGMENT", {text("https://e.com/a/b/"), num(-3)}, text("a")},
      {"URL_PATH_SEGMENT", {text("https://e.com"), num(1)}, text("")},
      {"URL_PATH_SEGMENT", {text("https://e.com/%E2%82%AC"), num(1)}, text("\xE2\x82\xAC")},
      {"URL_PATH_SEGMENT", {text("mailto:a/b@c.d"), num(1)}, text("")},
      {"URL_PATH_SEGMENT", {text("foo://host"), num(1)}, text("")},
      {"URL_PATH_SEGMENT", {url, num(0)}, "#VALUE! URL_PATH_SEGMENT: index must be a non-zero whole number"},
      {"URL_PATH_SEGMENT", {url, num(-0.0)}, "#VALUE! URL_PATH_SEGMENT: index must be a non-zero whole number"},
      {"URL_PATH_SEGMENT", {url, num(1.5)}, "#VALUE! URL_PATH_SEGMENT: index must be a non-zero whole number"},
      {"URL_PATH_SEGMENT", {url, num(NAN)}, "#VALUE! URL_PATH_SEGMENT: index must be a non-zero whole number"},
      {"URL_PATH_SEGMENT", {url, text("inf")}, "#VALUE! URL_PATH_SEGMENT: index must be a non-zero whole number"},
      {"URL_PATH_SEGMENT", {url, Value::boolean(false)},
       "#VALUE! URL_PATH_SEGMENT: index must be a non-zero whole number"},
      {"URL_PATH_SEGMENT", {url, text(" 2")}, "#VALUE! URL_PATH_SEGMENT: arg #2 must be a number"},
      {"URL_PATH_SEGMENT", {url, text("two")}, "#VALUE! URL_PATH_SEGMENT: arg #2 must be a number"},
      {"URL_PATH_SEGMENT", {url, Value()}, "#VALUE! URL_PATH_SEGMENT: arg #2 must be a number"},
      {"URL_PATH_SEGMENT", {url, Value::error(ErrorKind::NotAvailable)},
       "#VALUE! URL_PATH_SEGMENT: arg #2 must be a number"},
      {"URL_PATH_SEGMENT", {text("https://e.com/%FF"), num(1)},
       "#VALUE! URL_PATH_SEGMENT: segment is not valid UTF-8"},
      {"URL_PATH_SEGMENT", {text("nope"), text("two")},
       "#VALUE! URL_PATH_SEGMENT: invalid URL (relative URL without a base)"},
  });
}

// The first match wins ("a" gives "1", not "2"), and "+" decodes to a space. A key without "="
// gives "". Keys are decoded before comparison ("%6E" matches "n") and compared case-sensitively.
// Bytes that are not UTF-8 become U+FFFD rather than an error, and the fragment is never searched.
// An invalid URL is reported before a wrong kind of key.
TEST(UrlFunctions, Param) {
  const Value url = text("http://x/?a=1&a=2&b=x+y&c&%6E=%C3%A9&bad=%FF");
  check({
      {"URL_PARAM", {url, text("a")}, text("1")},
      {"URL_PARAM", {url, text("b")}, text("x y")},
      {"URL_PARAM", {url, text("c")}, text("")},
      {"URL_PARAM", {url, text("n")}, text("\xC3\xA9")},
      {"URL_PARAM", {url, text("bad")}, text("\xEF\xBF\xBD")},
      {"URL_PARAM", {url, text("A")}, text("")},
      {"URL_PARAM", {url, text("zzz")}, text("")},
      {"URL_PARAM", {text("http://x/"), text("a")}, text("")},
      {"URL_PARAM", {text("http://x/?a=1#a=2"), text("a")}, text("1")},
      {"URL_PARAM", {url, num(1)}, "#VALUE! URL_PARAM: arg #2 must be text"},
      {"URL_PARAM", {text("x"), num(1)}, "#VALUE! URL_PARAM: invalid URL (relative URL without a base)"},
  });
}

// Every byte except ASCII letters and digits is encoded with upper-case hex, including "-._~+".
// Decoding leaves "+" and incomplete escapes such as "%4" as they are, and accepts lower-case hex.
// Unlike `URL_PARAM`, invalid UTF-8 in the result is an error instead of U+FFFD.
TEST(UrlFunctions, EncodeAndDecode) {
  check({
      {"URL_ENCODE", {text(" ")}, text("%20")},
      {"URL_ENCODE", {text("-._~+")}, text("%2D%2E%5F%7E%2B")},
      {"URL_ENCODE", {text("aZ09")}, text("aZ09")},
      {"URL_ENCODE", {text("\xC3\xA9")}, text("%C3%A9")},
      {"URL_ENCODE", {text("")}, text("")},
      {"URL_DECODE", {text("a+b")}, text("a+b")},
      {"URL_DECODE", {text("%20")}, text(" ")},
      {"URL_DECODE", {text("100%")}, text("100%")},
      {"URL_DECODE", {text("%4")}, text("%4")},
      {"URL_DECODE", {text("%e2%82%AC")}, text("\xE2\x82\xAC")},
      {"URL_DECODE", {text("%FF")}, "#VALUE! URL_DECODE: result is not valid UTF-8"},
      {"URL_DECODE", {text("%C3")}, "#VALUE! URL_DECODE: result is not valid UTF-8"},
      {"URL_ENCODE", {Value::boolean(true)}, "#VALUE! URL_ENCODE: arg #1 must be text"},
      {"URL_DECODE", {num(1)}, "#VALUE! URL_DECODE: arg #1 must be text"},
  });
}

// The second argument is resolved against the first. An empty reference gives the base back, and
// an absolute one replaces it. A cannot-be-a-base base such as mailto takes only a fragment. Join
// failures carry the bare parse reason, while an unparsable base is reported as "invalid URL
// (...)".
TEST(UrlFunctions, Join) {
  check({
      {"URL_JOIN", {text("https://e.com/a/b"), text("../c")}, text("https://e.com/c")},
      {"URL_JOIN", {text("https://e.com/a/b"), text("c?q#f")}, text("https://e.com/a/c?q#f")},
      {"URL_JOIN", {text("https://e.com/a/b"), text("http://o.org/x")}, text("http://o.org/x")},
      {"URL_JOIN", {text("https://e.com/a/b"), text("")}, text("https://e.com/a/b")},
      {"URL_JOIN", {text("mailto:a@b"), text("#x")}, text("mailto:a@b#x")},
      {"URL_JOIN", {text("https://e.com/"), text("http://[")}, "#VALUE! URL_JOIN: invalid IPv6 address"},
      {"URL_JOIN", {text("https://e.com/"), text("//:9")}, "#VALUE! URL_JOIN: empty host"},
      {"URL_JOIN", {text("mailto:a@b"), text("x")}, "#VALUE! URL_JOIN: relative URL with a cannot-be-a-base base"},
      {"URL_JOIN", {text("https://e.com/"), Value()}, "#VALUE! URL_JOIN: arg #2 must be text"},
      {"URL_JOIN", {text("nope"), num(5)}, "#VALUE! URL_JOIN: invalid URL (relative URL without a base)"},
  });
}

// The argument count is checked first, with "1 arg" and "2 args" spelled accordingly. Empty, error
// and custom values are not text. Parse failures name their reason in parentheses, for example an
// out-of-range port or an impossible IPv4 part.
TEST(UrlFunctions, ArgumentCountAndKinds) {
  check({
      {"URL_HOST", {text("http://a/"), text("x")}, "#VALUE! URL_HOST: expected 1 arg"},
      {"URL_HOST", {}, "#VALUE! URL_HOST: expected 1 arg"},
      {"URL_JOIN", {text("http://a/")}, "#VALUE! URL_JOIN: expected 2 args"},
      {"URL_PATH_SEGMENT", {text("http://a/"), num(1), num(2)}, "#VALUE! URL_PATH_SEGMENT: expected 2 args"},
      {"URL_HOST", {Value()}, "#VALUE! URL_HOST: arg #1 must be text"},
      {"URL_VALID", {num(5)}, "#VALUE! URL_VALID: arg #1 must be text"},
      {"URL_SCHEME", {Value::error(ErrorKind::DivZero)}, "#VALUE! URL_SCHEME: arg #1 must be text"},
      {"URL_FRAGMENT", {Value::custom("jdate", "2024-01-01")}, "#VALUE! URL_FRAGMENT: arg #1 must be text"},
      {"URL_HOST", {text("example.com")}, "#VALUE! URL_HOST: invalid URL (relative URL without a base)"},
      {"URL_PORT", {text("http://x:99999/")}, "#VALUE! URL_PORT: invalid URL (invalid port number)"},
      {"URL_QUERY", {text("http://\xEF\xB7\x90/")}, "#VALUE! URL_QUERY: invalid URL (invalid international domain name)"},
      {"URL_PATH", {text("http://1.2.3.999/")}, "#VALUE! URL_PATH: invalid URL (invalid IPv4 address)"},
      {"URL_SCHEME", {text("http://a b/")}, "#VALUE! URL_SCHEME: invalid URL (invalid domain character)"},
  });
}

// The "#VALUE! " prefix of a failure text makes `recognize_error` classify it as `InvalidValue`,
// keeping the rest as the error's text.
TEST(UrlFunctions, FailuresRecogniseAsValueErrorsWithTheirMessage) {
  const auto got = call("URL_HOST", {text("example.com")});
  const ErrorCode e = recognize_error(std::get<HookError>(got).message);
  EXPECT_EQ(e.kind, ErrorKind::InvalidValue);
  EXPECT_EQ(e.text, "URL_HOST: invalid URL (relative URL without a base)");
}

}  // namespace
}  // namespace quilm
