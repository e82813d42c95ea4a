// Workbook names: validation messages, definitions, expansion and its limits.
#include <gtest/gtest.h>

#include "core/sheet/engine.h"
#include "core/sheet/names.h"

using namespace quilm;

namespace {

// get gives a cell's display text. result maps a missing error to "ok" so that successes and
// failures both compare as strings.
std::string get(const Engine& e, std::string_view id) { return display_text(e.get(id)); }
std::string result(const std::optional<EngineError>& err) { return err ? err->display() : "ok"; }

}  // namespace

TEST(Names, Validation) {
  struct Case {
    std::string name;
    const char* message;
  } cases[] = {
      {"", "Name must not be empty"},
      {"1x", "Invalid name \"1x\": must start with a letter or underscore"},
      {"a-b", "Invalid name \"a-b\": only letters, digits, and underscores allowed"},
      {"true", "Invalid name \"true\": shadows a boolean literal"},
      {"B12", "Invalid name \"B12\": looks like a cell reference"},
      {"LOG10", "Invalid name \"LOG10\": looks like a cell reference"},
      {"sum", "Invalid name \"sum\": shadows a built-in function"},
      {"avg", "Invalid name \"avg\": shadows a built-in function"},
      {"a\"b", "Invalid name \"a\\\"b\": only letters, digits, and underscores allowed"},
      {"a\\b", "Invalid name \"a\\\\b\": only letters, digits, and underscores allowed"},
      {"a\nb\t", "Invalid name \"a\\nb\\t\": only letters, digits, and underscores allowed"},
      {std::string("a\x01", 2), "Invalid name \"a\\u{1}\": only letters, digits, and underscores allowed"},
      {"\xC3\xA9t\xC3\xA9", "Invalid name \"\xC3\xA9t\xC3\xA9\": must start with a letter or underscore"},
  };
  for (const auto& c : cases) EXPECT_EQ(validate_name(c.name).value_or("ok"), c.message) << c.name;
  // "R1C1" passes because digits are followed by more letters, so it does not have the
  // cell-reference shape. "_x" passes because an underscore may start a name.
  for (const char* ok : {"_x", "R1C1", "tax", "my_rate2"}) EXPECT_FALSE(validate_name(ok)) << ok;
}

// Names are stored upper-cased and looked up without regard to case, so "tax" is found as "Tax"
// and listed as "TAX"-style entries in the order check below. A cell using an unknown name shows
// #NAME?.
TEST(Names, DefinitionsAndExpansion) {
  Engine e;
  EXPECT_EQ(result(e.set_name("tax", "0.05")), "ok");
  EXPECT_EQ(e.get_name("Tax"), "0.05");
  e.set_cells({{"A1", "=100*tax"}, {"B1", "=T&\"!\""}, {"C1", "=nope"}});
  EXPECT_EQ(get(e, "A1"), "5");
  // B1 was written before T existed; defining T afterwards reaches the formula that already used
  // it.
  e.set_name("T", "TRUE");
  EXPECT_EQ(get(e, "B1"), "TRUE!");
  EXPECT_EQ(get(e, "C1"), "#NAME?");
  // A definition that fails to parse is refused with the parser's message, and the next line shows
  // nothing was stored under that name.
  EXPECT_EQ(result(e.set_name("bad", "=1+")), "Unexpected token: Eof ()");
  EXPECT_FALSE(e.get_name("bad"));
  e.set_name("A_", "=B_");
  e.set_name("B_", "=A_");
  e.set_cells({{"D1", "=A_"}});
  // A_ and B_ expand into each other, so a cell using either one shows #CIRCULAR!.
  EXPECT_EQ(get(e, "D1"), "#CIRCULAR!");
  // A name's cells are precedents of the formulas using it.
  e.set_name("myrange", "=F1:F3");
  e.set_cells({{"E1", "=SUM(MYRANGE)"}, {"F1", "1"}, {"F2", "2"}, {"F3", "3"}});
  EXPECT_EQ(get(e, "E1"), "6");
  e.set_cells({{"F2", "20"}});
  // Changing F2 from 2 to 20 gives 1 + 20 + 3 = 24, so editing a cell inside the name's range
  // recalculates E1.
  EXPECT_EQ(get(e, "E1"), "24");
  // A cycle through a name's definition is reported.
  EXPECT_EQ(result(e.set_name("loop", "=G1")), "ok");
  e.set_cells({{"G2", "=loop"}});
  // The cycle runs G1 → G2 → loop → G1, and only the cells are listed in the message, not the
  // name.
  EXPECT_EQ(result(e.set_cells({{"G1", "=G2"}})), "#CIRCULAR! Cycle detected involving: G1, G2");
  e.set_cells({{"G1", ""}});
  // Removing a name that was never defined is not an error.
  EXPECT_EQ(result(e.remove_name("never")), "ok");
  EXPECT_EQ(result(e.remove_name("tax")), "ok");
  EXPECT_EQ(get(e, "A1"), "#NAME?");
  std::vector<std::string> order;
  e.for_each_name([&](const std::string& n, const std::string&) { order.push_back(n); });
  // for_each_name follows definition order with upper-cased names. TAX is gone after its removal,
  // and BAD never appears because its definition was refused.
  EXPECT_EQ(order, (std::vector<std::string>{"T", "A_", "B_", "MYRANGE", "LOOP"}));
}

// N_0 must expand 1100 names in a chain, more than the 1024-level limit, so its cell shows the
// nesting message. N_1090 needs only 10 levels and reaches the value 1.
TEST(Names, ExpansionIsBounded) {
  Engine e;
  // A long chain of names: refused with the nesting message, no deep recursion.
  for (int i = 0; i < 1100; ++i) e.set_name("N" + std::string("_") + std::to_string(i), "=N_" + std::to_string(i + 1));
  e.set_name("N_1100", "1");
  e.set_cells({{"A1", "=N_0"}, {"A2", "=N_1090"}});
  EXPECT_EQ(get(e, "A1"), "Formula nesting exceeds 1024 levels");
  EXPECT_EQ(get(e, "A2"), "1");
  // Doubling definitions cannot blow up memory.
  e.set_name("D_0", "1");
  for (int i = 1; i <= 40; ++i)
    e.set_name("D_" + std::to_string(i), "=D_" + std::to_string(i - 1) + "+D_" + std::to_string(i - 1));
  // D_i expands to 2^i copies of D_0. D_40 would need about 2^40 nodes, far past the 1000000-node
  // cap. D_10 has 1024 leaves, each worth 1, so it sums to 1024.
  e.set_cells({{"B1", "=D_40"}, {"B2", "=D_10"}});
  EXPECT_EQ(get(e, "B1"), "Formula exceeds 1000000 nodes after name expansion");
  EXPECT_EQ(get(e, "B2"), "1024");
}
