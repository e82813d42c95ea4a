// Reference extraction and token classes: kinds, positions in code points,
// texts cut from the formula, cell lists and the tiling of token spans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refs/extract.h"
#include "refs/token_classes.h"

namespace quilm::refs {
namespace {

// "kind start-end text [cells]" per reference, for compact expectations.
std::vector<std::string> describe(std::string_view formula) {
  std::vector<std::string> out;
  for (const auto& r : extract_refs(formula)) {
    std::string s = std::string(ref_kind_name(r.kind)) + " " + std::to_string(r.start) + "-" +
                    std::to_string(r.end) + " " + r.text + " [";
    if (r.cells) {
      auto ids = cell_ids(*r.cells);
      for (size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + ids[i];
    }
    out.push_back(s + "]");
  }
  return out;
}

using Refs = std::vector<std::string>;

TEST(ExtractRefs, KindsPositionsAndCells) {
  struct Case {
    const char* formula;
    Refs refs;
  } cases[] = {
      {"=SUM(A1:B2, $C$3)", {"range 5-10 A1:B2 [A1,B1,A2,B2]", "cell 12-16 $C$3 [C3]"}},
      {"=b2:a1", {"range 1-6 b2:a1 [A1,B1,A2,B2]"}},
      {"=A:C+1:3", {"whole_column 1-4 A:C []", "whole_row 5-8 1:3 []"}},
      {"=$A:$C", {"whole_column 1-6 $A:$C []"}},
      {"=rate*A1", {"name 1-5 RATE []", "cell 6-8 A1 [A1]"}},
      {"=SUM(A1)", {"cell 5-7 A1 [A1]"}},
      {"=A1#", {"spill 1-4 A1# [A1]"}},
      {"=A1:B", {"cell 1-3 A1 [A1]", "name 4-5 B []"}},
      {"=A1 : b2", {"range 1-8 A1 : b2 [A1,B1,A2,B2]"}},
      {"=A0+A1:A0+MWLQKWU1", {"cell 1-3 A0 []", "range 4-9 A1:A0 []", "cell 10-18 MWLQKWU1 []"}},
      {"=A1:Z10000", {"range 1-10 A1:Z10000 []"}},
      {"=TRUE+1+\"A1\"+LOG10", {"cell 13-18 LOG10 [LOG10]"}},
      {"=\"\u00e9\u00e9\"&B2", {"cell 6-8 B2 [B2]"}},
      {"=A1&\"x", {}},
      {"=A1+_x", {}},
      {"A1", {}},
      {"", {}},
      {"=", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.formula), c.refs) << c.formula;
}

TEST(ExtractRefs, CellListLimit) {
  auto at_limit = extract_refs("=A1:A100000");
  ASSERT_TRUE(at_limit.at(0).cells);
  auto ids = cell_ids(*at_limit[0].cells);
  EXPECT_EQ(ids.size(), 100000u);
  EXPECT_EQ(ids.back(), "A100000");
  EXPECT_FALSE(extract_refs("=A1:B50001").at(0).cells);
}

TEST(ExtractRefs, CellListRunsRowByRow) {
  auto refs = extract_refs("=C3:B1");
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(cell_ids(*refs[0].cells),
            (std::vector<std::string>{"B1", "C1", "B2", "C2", "B3", "C3"}));
}

std::string spans(std::string_view formula) {
  std::string s;
  for (const auto& sp : formula_tokens(formula)) {
    if (!s.empty()) s += " ";
    s += std::string(token_class_name(sp.kind)) + ":" + std::to_string(sp.start) + "-" +
         std::to_string(sp.end);
  }
  return s;
}

TEST(FormulaTokens, Classes) {
  struct Case {
    const char* formula;
    const char* spans;
  } cases[] = {
      {"=SUM( A1 )", "function:1-4 paren:4-5 whitespace:5-6 cell_ref:6-8 whitespace:8-9 paren:9-10"},
      {"=A1&\"x", "cell_ref:1-3 operator:3-4 unknown:4-6"},
      {"=A1 & \"x", "cell_ref:1-3 whitespace:3-4 operator:4-5 whitespace:5-6 unknown:6-8"},
      {"=a:c+A1 : B2+1:3", "range:1-4 operator:4-5 range:5-12 operator:12-13 range:13-16"},
      {"=rate*{1,2;3}", "name:1-5 operator:5-6 paren:6-7 number:7-8 comma:8-9 number:9-10 "
                        "comma:10-11 number:11-12 paren:12-13"},
      {"=A1#<>TRUE", "cell_ref:1-3 operator:3-4 operator:4-6 boolean:6-10"},
      {"= 'é' ", "whitespace:1-2 string:2-5 whitespace:5-6"},
      {"=A1:", "cell_ref:1-3 operator:3-4"},
      {"=$", "unknown:1-2"},
      {"=", ""},
      {"SUM(A1)", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(spans(c.formula), c.spans) << c.formula;
}

}  // namespace
}  // namespace quilm::refs
