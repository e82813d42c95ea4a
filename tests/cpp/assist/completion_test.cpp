// Completion: the word before the cursor, what it may complete to, the order
// of the items and their texts, and the offsets for cursors at the edges.
#include "assist/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "assist/function_help_text.h"
#include "core/eval/catalogue.h"
#include "core/syntax/lexer.h"

namespace quilm::assist {
namespace {

const std::vector<std::string> ALL_BUILTINS = {"ABS",  "AVERAGE",  "CONCAT", "COUNT", "FILTER",    "IF",
                                               "LEN",  "LOWER",    "MAX",    "MIN",   "ROUND",     "SEQUENCE",
                                               "SORT", "SUM",      "TRANSPOSE", "UNIQUE", "UPPER"};

std::vector<std::string> labels(const Completion& c) {
  std::vector<std::string> out;
  for (const CompletionItem& i : c.items) out.push_back(i.label);
  return out;
}

TEST(Complete, WordBeforeCursorDecidesOffsetsAndItems) {
  struct Case {
    std::string formula;
    uint64_t cursor;
    std::vector<std::string_view> names;
    uint64_t start, end;
    std::vector<std::string> labels;
  } cases[] = {
      {"=su", 3, {}, 1, 3, {"SUM"}},
      {"=s", 2, {}, 1, 2, {"SEQUENCE", "SORT", "SUM"}},
      {"=1+c", 4, {}, 3, 4, {"CONCAT", "COUNT"}},
      {"=tr", 3, {}, 1, 3, {"TRANSPOSE"}},
      {"=SUM(1)", 3, {}, 1, 3, {"SUM"}},              // only the text before the cursor counts
      {"=su", 99, {}, 1, 3, {"SUM"}},                 // beyond the end counts as the end
      {"=SUM(A1", 7, {}, 5, 7, {}},                   // a cell reference is a word too
      {"=SUM(A1", 7, {"A1B", "B1"}, 5, 7, {"A1B"}},
      {"=me", 3, {}, 1, 3, {}},                       // aliases are not offered
      {"=me", 3, {"MEANING"}, 1, 3, {"MEANING"}},
      {"=SUM(x+tax", 10, {"tax", "TAXES", "RATE"}, 7, 10, {"TAX", "TAXES"}},
      {"=$a", 3, {}, 1, 3, {}},                       // the typed text keeps its "$"
      {"=\"\u00e9\"&su", 7, {}, 5, 7, {"SUM"}},       // positions in code points
      // Nothing to complete after these.
      {"=SUM(1", 6, {}, 6, 6, {}},
      {"=SUM ", 5, {}, 5, 5, {}},
      {"=su ", 4, {}, 4, 4, {}},
      {"=SUM(1)", 7, {}, 7, 7, {}},
      {"=TRUE", 5, {}, 5, 5, {}},
      {"=\"su\"", 5, {}, 5, 5, {}},
      {"=A1:", 4, {}, 4, 4, {}},
      {"=A1#", 4, {}, 4, 4, {}},
      {"={1}", 4, {}, 4, 4, {}},
      // Lexical errors: no items, offsets at the held cursor.
      {"=\"ab", 4, {}, 4, 4, {}},
      {"=su!", 99, {}, 4, 4, {}},
      {"=_x", 3, {}, 3, 3, {}},
      // Not a formula: offsets at the cursor as given, even beyond the end.
      {"sum", 2, {}, 2, 2, {}},
      {"", 5, {}, 5, 5, {}},
      {"su", 18446744073709551615u, {}, 18446744073709551615u, 18446744073709551615u, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula + " @" + std::to_string(c.cursor));
    Completion got = complete(c.formula, c.cursor, c.names);
    EXPECT_EQ(got.replace_start, c.start);
    EXPECT_EQ(got.replace_end, c.end);
    EXPECT_EQ(labels(got), c.labels);
  }
}

// After an opening token, and when no text is looked at, every built-in and
// every name is offered with an empty replacement at the cursor.
TEST(Complete, EmptyWordOffersEverything) {
  std::vector<std::string_view> names = {"zeta", "ALPHA", "S"};
  std::vector<std::string> everything = ALL_BUILTINS;
  everything.insert(everything.end(), {"ZETA", "ALPHA", "S"});
  std::sort(everything.begin(), everything.end());
  struct Case {
    std::string formula;
    uint64_t cursor, at;
  } cases[] = {{"=SUM(", 5, 5},  {"=SUM(1,", 7, 7},   {"=SUM(1;", 7, 7}, {"={", 2, 2}, {"=1+", 3, 3},
               {"=1<>", 4, 4},   {"=( ", 3, 3},       {"=", 1, 1},      {"=", 7, 1}, {"=SUM(1", 0, 0},
               {"=SUM(1", 1, 1}, {"=\u00e9", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula + " @" + std::to_string(c.cursor));
    Completion got = complete(c.formula, c.cursor, names);
    EXPECT_EQ(got.replace_start, c.at);
    EXPECT_EQ(got.replace_end, c.at);
    EXPECT_EQ(labels(got), everything);
  }
}

TEST(Complete, ItemTexts) {
  std::vector<std::string_view> names = {"summary", "max_rate"};
  Completion got = complete("=su", 3, names);
  ASSERT_EQ(got.items.size(), 2u);
  const CompletionItem& sum = got.items[0];
  EXPECT_EQ(sum.kind, CompletionKind::Function);
  EXPECT_EQ(completion_kind_text(sum.kind), "function");
  EXPECT_EQ(sum.label, "SUM");
  EXPECT_EQ(sum.insert, "SUM(");
  EXPECT_EQ(sum.detail, "SUM(value, ...)");
  EXPECT_EQ(sum.documentation,
            "Returns the sum of a series of numbers and/or cells.\n\nExamples:\n"
            "  =SUM(1, 2, 3) \u2192 6\n  =SUM(A1:A10) \u2192 (sum of A1 through A10)");
  const CompletionItem& name = got.items[1];
  EXPECT_EQ(name.kind, CompletionKind::Name);
  EXPECT_EQ(completion_kind_text(name.kind), "name");
  EXPECT_EQ(name.label, "SUMMARY");
  EXPECT_EQ(name.insert, "SUMMARY");
  EXPECT_EQ(name.detail, "Named range");
  EXPECT_EQ(name.documentation, std::nullopt);

  Completion max = complete("=ma", 3, names);
  ASSERT_EQ(labels(max), (std::vector<std::string>{"MAX", "MAX_RATE"}));
  EXPECT_EQ(max.items[0].documentation,
            "Returns the largest of the supplied numbers.\n\nExamples:\n  =MAX(3, 1, 5) \u2192 5");
}

// Labels sort byte-wise, a prefix before its extensions; equal labels keep
// the order built-ins first, then names in definition order.
TEST(Complete, SortIsByteWiseAndStable) {
  std::vector<std::string_view> names = {"SUM_A", "sumx", "Sum", "SUMA"};
  Completion got = complete("=Su", 3, names);
  EXPECT_EQ(labels(got), (std::vector<std::string>{"SUM", "SUM", "SUMA", "SUMX", "SUM_A"}));
  EXPECT_EQ(got.items[0].kind, CompletionKind::Function);
  EXPECT_EQ(got.items[1].kind, CompletionKind::Name);
}

TEST(FunctionHelpText, RenderedSignatures) {
  struct Case {
    std::string_view name, signature;
  } cases[] = {{"SUM", "SUM(value, ...)"},
               {"ROUND", "ROUND(value, decimals?)"},
               {"IF", "IF(condition, then_value?, else_value?)"},
               {"SEQUENCE", "SEQUENCE(rows, cols?, start?, step?)"},
               {"FILTER", "FILTER(array, condition)"},
               {"ABS", "ABS(value)"}};
  for (const Case& c : cases) {
    const CatalogueEntry* e = find_catalogue_entry(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(rendered_signature(record_of(*e)), c.signature);
  }
  EXPECT_EQ(rendered_signature(custom_record("my_fn")), "my_fn(args, ...)");
}

TEST(FunctionHelpText, HelpTextWithoutExamplesIsTheDescription) {
  EXPECT_EQ(help_text(custom_record("F")), "");
  const CatalogueEntry* seq = find_catalogue_entry("SEQUENCE");
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(help_text(record_of(*seq)),
            "Generates a rows\u00d7cols array of sequential numbers.\n\nExamples:\n"
            "  =SEQUENCE(5) \u2192 {1; 2; 3; 4; 5}\n"
            "  =SEQUENCE(2, 3) \u2192 {1, 2, 3; 4, 5, 6}\n"
            "  =SEQUENCE(3, 1, 10, 2) \u2192 {10; 12; 14}");
}

// Long and deeply nested formulas, and every cursor over a random formula:
// offsets stay ordered and inside the text, items stay sorted.
TEST(Complete, AnyFormulaAndCursor) {
  std::string deep = "=" + std::string(200000, '(') + "su";
  Completion got = complete(deep, UINT64_MAX, {});
  EXPECT_EQ(got.replace_start, deep.size() - 2);
  EXPECT_EQ(got.replace_end, deep.size());
  EXPECT_EQ(labels(got), std::vector<std::string>{"SUM"});

  const std::vector<std::string> pieces = {"=", "su", "m", "(", ")", ",", ";", "{", "}", "\"", "'", " ", "$",
                                           "A1", "1", ".", "#", "+", "<", "\u00e9", "\U0001F600", "_", "!"};
  std::mt19937 rng(7);
  std::vector<std::string_view> names = {"SUMMARY", "A1B"};
  for (int round = 0; round < 300; ++round) {
    std::string f = round % 4 ? "=" : "";
    for (int n = rng() % 12; n > 0; --n) f += pieces[rng() % pieces.size()];
    uint64_t len = count_code_points(f);
    for (uint64_t cursor = 0; cursor <= len + 1; ++cursor) {
      Completion c = complete(f, cursor, names);
      SCOPED_TRACE(f + " @" + std::to_string(cursor));
      ASSERT_LE(c.replace_start, c.replace_end);
      if (!f.empty() && f[0] == '=') {
        ASSERT_EQ(c.replace_end, std::min(cursor, len));
      }
      ASSERT_TRUE(std::is_sorted(c.items.begin(), c.items.end(),
                                 [](const CompletionItem& a, const CompletionItem& b) { return a.label < b.label; }));
    }
  }
}

}  // namespace
}  // namespace quilm::assist
