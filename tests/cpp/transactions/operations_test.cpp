// Every content change either completes or leaves the sheet exactly as it
// was. On a sheet with formulas, spills, a spill reference, a blocked spill,
// pins, names, typed values and (in one fixture) a custom type and function
// and the URL and date-time extensions,
// each operation is run with the N-th allocation failing, for N = 1, 2, ...
// until it succeeds. After each failure every reader must give the state
// from before the call, and the same operation run again must give what it
// gives on an untouched sheet. The N-th allocation fails either with every
// one after it (memory gone: the rollback must not allocate) or alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/sheet/engine.h"
#include "failing_new.h"
#if QUILM_TEST_WITH_URL
#include "url/register_url.h"
#endif
#if QUILM_TEST_WITH_DATETIME
#include "datetime/register_datetime.h"
#endif

using namespace quilm;

namespace {

using Changes = std::vector<std::pair<std::string, std::string>>;
using Grid = std::vector<std::vector<std::string>>;

class Money : public CustomType {
 public:
  std::string type_tag() const override { return "money"; }
  std::optional<CustomValue> parse_literal(std::string_view raw) const override {
    if (raw.size() < 2 || raw[0] != '$') return std::nullopt;
    return CustomValue{"money", std::string(raw.substr(1))};
  }
};

class Twice : public CustomFunction {
 public:
  std::string name() const override { return "TWICE"; }
  CallAnswer call(std::vector<Value> args) const override {
    if (args.size() != 1 || !args[0].is_number()) return HookError{"#VALUE! TWICE: one number"};
    return Value::number(2 * args[0].as_number());
  }
};

void build(Engine& e, bool extensions) {
  if (extensions) {
    e.registry().register_type(std::make_shared<Money>());
    e.registry().register_function(std::make_shared<Twice>());
#if QUILM_TEST_WITH_URL
    url::register_url(e.registry());
#endif
#if QUILM_TEST_WITH_DATETIME
    datetime::register_datetime(e.registry());
#endif
  }
  e.set_name("RATE", "0.5");
  e.set_name("SPAN", "=A1:A3");
  e.set_cells({{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"B1", "=SUM(SPAN)*RATE"}, {"B2", "=NEWN"},
               {"C1", "=SEQUENCE(3,2)"}, {"E1", "=C1#"}, {"G1", "=SEQUENCE(2)"}, {"G2", "x"}, {"H1", "=C2+D3"},
               {"A5", "hello"}, {"A6", "TRUE"}, {"A7", "=A5&\"!\""}, {"notes", "free text"}, {"B5", "=1/0"},
               // texts too long for the small-string buffer: copying them allocates
               {"A8", "=A5&\", a text longer than fifteen bytes\""}, {"C8", "=A8&{\"!\",\"?\"}"},
               {"A10", "=A1:A3+10"}, {"L1", "$5"}, {"L2", "=TWICE(A1)"}, {"M3", "=UNIQUE(A1:A3)"},
               {"N1", "=URL_JOIN(\"https://a.example/x/y\", \"../z?q=%41\")"}, {"N2", "=URL_HOST(N1)"},
               {"O1", "2026-04-02"}, {"O2", "=FORMAT(O1, \"%A %d %B %Y\")"},
               {"O3", "=ZONED(DATETIME(2026,3,8,2,30,0),\"America/New_York\")"}, {"O4", "=YEAR(O1)"}});
  Changes column;  // enough cells that deleting most of them compacts the store
  for (int row = 1; row <= 50; ++row) column.emplace_back("P" + std::to_string(row), std::to_string(row));
  e.set_cells(std::move(column));
  std::vector<std::pair<std::string, TypedInput>> typed;
  typed.emplace_back("B7", Value::number(2.5));
  typed.emplace_back("B8", Value::string("=not a formula"));
  e.set_cells_typed(std::move(typed));
  e.pin_value("J1", {{"p", "q"}, {"r", "s"}});
  e.pin_value("K5", {{"solo"}});
}

// The readers' view of a sheet, one line per fact.
using State = std::vector<std::string>;

std::string describe(const Value& v) { return std::to_string(static_cast<int>(v.kind())) + ":" + display_text(v); }

const std::vector<std::string>& probe_ids() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (char col = 'A'; col <= 'P'; ++col)
      for (int row = 1; row <= 13; ++row) out.push_back(std::string(1, col) + std::to_string(row));
    for (const char* id : {"Z100", "AA100", "Z101", "AA101", "notes", "other"}) out.push_back(id);
    return out;
  }();
  return ids;
}

State capture(const Engine& e) {
  State out;
  e.for_each_computed([&](const std::string& id, const Value& v) { out.push_back("all " + id + " " + describe(v)); });
  for (const std::string& id : probe_ids()) {
    out.push_back(id + " " + describe(e.get(id)));
    if (auto size = e.spill_at(id))
      out.push_back(id + " spills " + std::to_string(size->rows) + "x" + std::to_string(size->cols));
    if (auto owner = e.owner_of(id)) out.push_back(id + " owned by " + *owner);
    if (const ArrayValue* a = e.get_array(id)) {
      std::string line = id + " array";
      for (const Value& v : *a) line += " " + describe(v);
      out.push_back(line);
    }
    if (e.is_pinned(id)) out.push_back(id + " pinned");
  }
  std::string pins = "pins";
  for (const std::string& id : e.pinned_cells()) pins += " " + id;
  out.push_back(pins);
  e.for_each_name([&](const std::string& name, const std::string& def) { out.push_back("name " + name + " " + def); });
  for (const char* name : {"RATE", "span", "NEWN"})
    out.push_back(std::string("get_name ") + name + " " + e.get_name(name).value_or("(none)"));
  return out;
}

// The first line where two states differ, or "" when they agree.
std::string difference(const State& got, const State& want) {
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    std::string g = i < got.size() ? got[i] : "(end)", w = i < want.size() ? want[i] : "(end)";
    if (g != w) return "line " + std::to_string(i) + ": got \"" + g + "\", want \"" + w + "\"";
  }
  return "";
}

// An operation returns its error, if any, built without allocating after
// the engine returns, so that a failure is always the operation's own.
struct Operation {
  const char* name;
  std::function<std::optional<EngineError>(Engine&)> run;
};

std::string outcome(const std::optional<EngineError>& err) { return err ? err->display() : "ok"; }

std::optional<EngineError> shape_error(std::optional<std::string> msg) {
  if (!msg) return std::nullopt;
  return EngineError{EngineError::Kind::Message, {}, std::move(*msg)};
}

const std::vector<Operation>& operations() {
  static const std::vector<Operation> ops = {
      {"set_cells: one value", [](Engine& e) { return e.set_cells(Changes{{"A1", "10"}}); }},
      {"set_cells: formulas, new spills, blockers, deletions",
       [](Engine& e) {
         return e.set_cells(Changes{{"A2", "=A1*3"}, {"G2", ""}, {"Z100", "=SEQUENCE(2,2)"}, {"C2", "block"},
                                    {"other", "t"}, {"B5", ""}, {"A3", ""}, {"L1", "$7"}, {"M1", "=TWICE(B1)"},
                                    {"N3", "=URL_PARAM(\"https://a.b/?x=1&y=\"&A1, \"y\")"},
                                    {"O5", "=FORMAT(O3, \"%Y-%m-%d %H:%M:%S %Z\")"}, {"O1", "2027-01-31"}});
       }},
      {"set_cells: a cycle", [](Engine& e) { return e.set_cells(Changes{{"A1", "=B1"}}); }},
      {"set_cells: delete most cells",
       [](Engine& e) {
         Changes deletions;
         for (int row = 1; row <= 45; ++row) deletions.emplace_back("P" + std::to_string(row), "");
         return e.set_cells(std::move(deletions));
       }},
      {"set_cells_typed",
       [](Engine& e) {
         std::vector<std::pair<std::string, TypedInput>> typed;
         typed.emplace_back("A3", Value::number(7));
         typed.emplace_back("B7", std::string("=A1+1"));
         typed.emplace_back("B8", std::string());
         typed.emplace_back("D10", Value::boolean(true));
         typed.emplace_back("G2", Value::string("=x"));
         typed.emplace_back("L3", Value::custom("money", "9"));
         return e.set_cells_typed(std::move(typed));
       }},
      {"set_name: redefine a used name", [](Engine& e) { return e.set_name("span", "=A1:A2"); }},
      {"set_name: define a missing name", [](Engine& e) { return e.set_name("NEWN", "=B1*2"); }},
      {"remove_name", [](Engine& e) { return e.remove_name("RATE"); }},
      {"pin_value: a new spilling pin",
       [](Engine& e) { return shape_error(e.pin_value("C5", Grid{{"a", "b"}, {"c", "d"}, {"e", "f"}})); }},
      {"pin_value: replace a pin", [](Engine& e) { return shape_error(e.pin_value("J1", Grid{{"z"}})); }},
      {"pin_value: over a formula's spill", [](Engine& e) { return shape_error(e.pin_value("C3", Grid{{"w"}})); }},
      {"unpin_value",
       [](Engine& e) {
         e.unpin_value("J1");
         return std::optional<EngineError>();
       }},
  };
  return ops;
}

enum class Failing { FromNOn, OnlyN };

void sweep(bool extensions, Failing failing) {
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    Engine untouched;
    build(untouched, extensions);
    const State before = capture(untouched);
    const std::string want_outcome = outcome(op.run(untouched));
    const State after = capture(untouched);

    for (uint64_t n = 1;; ++n) {
      auto e = std::make_unique<Engine>();
      build(*e, extensions);
      std::optional<EngineError> result;
      bool failed = false;
      failing_new::arm(n, failing == Failing::OnlyN);
      try {
        result = op.run(*e);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      const uint64_t asked = failing_new::disarm();
      if (!failed) {
        // Completed: with no allocation failing (every N has been tried), or
        // past a failure it absorbed, which must not show.
        ASSERT_EQ(outcome(result), want_outcome) << "failing allocation " << n;
        ASSERT_EQ(difference(capture(*e), after), "") << "failing allocation " << n;
        if (asked >= n) continue;
        EXPECT_GT(n, 1u) << "the operation never allocated";
        break;
      }
      ASSERT_EQ(difference(capture(*e), before), "") << "after failing allocation " << n;
      ASSERT_EQ(outcome(op.run(*e)), want_outcome) << "run again after failing allocation " << n;
      ASSERT_EQ(difference(capture(*e), after), "") << "run again after failing allocation " << n;
    }
  }
}

}  // namespace

TEST(Transactions, AllOrNothingWhenMemoryRunsOut) { sweep(false, Failing::FromNOn); }

TEST(Transactions, AllOrNothingWhenOneAllocationFails) { sweep(false, Failing::OnlyN); }

TEST(Transactions, WithACustomTypeAndFunction) { sweep(true, Failing::FromNOn); }
