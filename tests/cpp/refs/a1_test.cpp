// A1 addressing: column letters at the 32-bit edge, canonical ids, and the
// cell-id and range parsers with their normalisation and error texts.
#include "refs/a1.h"

#include <gtest/gtest.h>

namespace quilm::refs {
namespace {

template <class T>
std::string error_text(const A1Result<T>& r) {
  return r ? "<ok>" : r.error().message();
}

TEST(ColToIndex, LettersAndLimits) {
  struct Case {
    const char* letters;
    uint32_t index;
  } cases[] = {{"A", 0}, {"Z", 25}, {"AA", 26}, {"aa", 26}, {"AZ", 51}, {"ZZ", 701},
               {"AAA", 702}, {"XFD", 16383}, {"MWLQKWU", 4294967294u}};
  for (const auto& c : cases) {
    auto r = col_to_index(c.letters);
    ASSERT_TRUE(r.ok()) << c.letters;
    EXPECT_EQ(*r, c.index) << c.letters;
  }
}

TEST(ColToIndex, RefusesAnythingButLettersWithWholeInput) {
  for (const char* bad : {"", "A1", " A", "MWLQKWV", "AAAAAAAAAAAAAAAAAAAA", "É", "A$"}) {
    EXPECT_EQ(error_text(col_to_index(bad)), std::string("InvalidColumn: ") + bad) << bad;
  }
}

TEST(IndexToCol, RoundTripsAndSaturates) {
  EXPECT_EQ(index_to_col(0), "A");
  EXPECT_EQ(index_to_col(25), "Z");
  EXPECT_EQ(index_to_col(26), "AA");
  EXPECT_EQ(index_to_col(701), "ZZ");
  EXPECT_EQ(index_to_col(702), "AAA");
  EXPECT_EQ(index_to_col(4294967294u), "MWLQKWU");
  EXPECT_EQ(index_to_col(4294967295u), "MWLQKWU");
  for (uint32_t i : {0u, 1u, 25u, 26u, 27u, 675u, 676u, 702u, 18277u, 18278u, 123456789u}) {
    EXPECT_EQ(*col_to_index(index_to_col(i)), i);
  }
}

TEST(CellId, CanonicalFormAndMaximumArguments) {
  EXPECT_EQ(cell_id(0, 0), "A1");
  EXPECT_EQ(cell_id(11, 1), "B12");
  EXPECT_EQ(cell_id(0, 26), "AA1");
  EXPECT_EQ(cell_id(0, 16383), "XFD1");
  EXPECT_EQ(cell_id(4294967294u, 4294967294u), "MWLQKWU4294967295");
  EXPECT_EQ(cell_id(4294967295u, 0), std::nullopt);
  EXPECT_EQ(cell_id(0, 4294967295u), std::nullopt);
}

TEST(ParseCellId, Accepted) {
  struct Case {
    const char* input;
    uint32_t row, col;
  } cases[] = {{"b12", 11, 1},         {"$AA$1", 0, 26},        {"A007", 6, 0},
               {" A 1\t", 0, 0},       {"\u00a0B\u30002", 1, 1}, {"A4294967295", 4294967294u, 0},
               {"MWLQKWU1", 0, 4294967294u}};
  for (const auto& c : cases) {
    auto r = parse_cell_id(c.input);
    ASSERT_TRUE(r.ok()) << c.input << ": " << error_text(r);
    EXPECT_EQ(*r, (ZeroBasedCoord{c.row, c.col})) << c.input;
  }
}

TEST(ParseCellId, Refused) {
  const std::string shape = "UnknownShape: input does not match any supported range form";
  struct Case {
    const char* input;
    std::string message;
  } cases[] = {
      {"", "Empty: range string is empty"},
      {" $ \u2028", "Empty: range string is empty"},
      {"A", shape},
      {"1", shape},
      {"A1:B2", shape},
      {"A1B", shape},
      {"A1.5", shape},
      {"\u00e91", shape},  // a non-ASCII letter is no column
      {"A0", "InvalidRow: 0"},
      {"A000", "InvalidRow: 000"},
      {"A4294967296", "InvalidRow: 4294967296"},
      {"MWLQKWV1", "InvalidColumn: MWLQKWV"},
      {"mwlqkwv0", "InvalidRow: 0"},  // the row is checked first
  };
  for (const auto& c : cases) EXPECT_EQ(error_text(parse_cell_id(c.input)), c.message) << c.input;
}

TEST(ParseRange, Shapes) {
  struct Case {
    const char* input;
    uint32_t row, col, end_col;
    std::optional<uint32_t> end_row;
    const char* normalized;
  } cases[] = {
      {"A1:B2", 0, 0, 1, 1, "A1:B2"},
      {" $c$3:a1 ", 0, 0, 2, 2, "C3:A1"},
      {"b2:a1", 0, 0, 1, 1, "B2:A1"},
      {"A:C", 0, 0, 2, std::nullopt, "A:C"},
      {"B5:B", 4, 1, 1, std::nullopt, "B5:B"},
      {"C:a", 0, 0, 2, std::nullopt, "C:A"},
      {"A10:A2", 1, 0, 0, 9, "A10:A2"},
  };
  for (const auto& c : cases) {
    auto r = parse_range(c.input);
    ASSERT_TRUE(r.ok()) << c.input << ": " << error_text(r);
    const auto& rec = *r;
    EXPECT_EQ(rec.start, (ZeroBasedCoord{c.row, c.col})) << c.input;
    EXPECT_EQ(rec.end_col, c.end_col) << c.input;
    EXPECT_EQ(rec.end_row, c.end_row) << c.input;
    EXPECT_EQ(rec.normalized, c.normalized) << c.input;
    EXPECT_EQ(is_unbounded_range(c.input), !c.end_row) << c.input;
  }
}

TEST(ParseRange, Refused) {
  const std::string shape = "UnknownShape: input does not match any supported range form";
  struct Case {
    const char* input;
    std::string message;
  } cases[] = {
      {"", "Empty: range string is empty"},
      {" $$ ", "Empty: range string is empty"},
      {"A1", shape},
      {"1:3", shape},
      {"A:B5", shape},
      {"A1B:C2", shape},
      {"A1:B2:C3", shape},
      {":", shape},
      {"A0:B1", "InvalidRow: 0"},
      {"A1:B4294967296", "InvalidRow: 4294967296"},
      {"MWLQKWV1:A1", "InvalidColumn: MWLQKWV"},
      {"A1:MWLQKWV", "InvalidColumn: MWLQKWV"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_text(parse_range(c.input)), c.message) << c.input;
    EXPECT_FALSE(is_unbounded_range(c.input)) << c.input;
  }
}

}  // namespace
}  // namespace quilm::refs
