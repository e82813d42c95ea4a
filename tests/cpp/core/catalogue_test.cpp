// Tests of the function catalogue: table order and texts, the shape rules of
// every entry, lookup by name and alias, and custom functions' minimal records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/eval/catalogue.h"

namespace quilm {
namespace {

// "name(param, optional?)" or "name(value...)": the parameter shape in one text.
std::string signature(const FunctionRecord& r) {
  // For example, "ROUND(value, decimals?)" or "SUM(value...)". A variadic parameter follows any
  // fixed ones, and gets "?" only when optional.
  std::string out = std::string(r.name) + "(";
  for (size_t i = 0; i < r.params.size(); ++i) {
    if (i) out += ", ";
    out += r.params[i].name;
    if (r.params[i].optional) out += "?";
  }
  if (r.variadic) out += std::string(r.variadic->name) + (r.variadic->optional ? "?" : "") + "...";
  return out + ")";
}

TEST(Catalogue, EntriesInTableOrder) {
  struct Row {
    std::string signature;
    std::string category;
    EvalKind kind;
    std::string description;
  };
  // Row i must match catalogue entry i, so this list fixes both the table's contents and its
  // order.
  const std::vector<Row> expected = {
      {"SUM(value...)", "Math", EvalKind::Aggregate, "Returns the sum of a series of numbers and/or cells."},
      {"AVERAGE(value...)", "Statistical", EvalKind::Aggregate, "Returns the arithmetic mean of the supplied numbers."},
      {"MIN(value...)", "Statistical", EvalKind::Aggregate, "Returns the smallest of the supplied numbers."},
      {"MAX(value...)", "Statistical", EvalKind::Aggregate, "Returns the largest of the supplied numbers."},
      {"COUNT(value...)", "Statistical", EvalKind::Aggregate, "Counts how many of the supplied values are numeric."},
      {"ABS(value)", "Math", EvalKind::Elementwise, "Returns the absolute value of a number. Elementwise over arrays."},
      {"ROUND(value, decimals?)", "Math", EvalKind::Elementwise,
       "Rounds a number to a fixed number of decimal places. Elementwise."},
      {"IF(condition, then_value?, else_value?)", "Logical", EvalKind::ArrayReturning,
       "Returns one of two values depending on a condition. Broadcasts across arrays."},
      {"CONCAT(value...)", "Text", EvalKind::Aggregate, "Concatenates all arguments into a single string."},
      {"LEN(text)", "Text", EvalKind::Elementwise, "Returns the number of characters in a string. Elementwise."},
      {"UPPER(text)", "Text", EvalKind::Elementwise, "Converts a string to upper case. Elementwise."},
      {"LOWER(text)", "Text", EvalKind::Elementwise, "Converts a string to lower case. Elementwise."},
      {"SEQUENCE(rows, cols?, start?, step?)", "Array", EvalKind::ArrayReturning,
       "Generates a rows\u00d7cols array of sequential numbers."},
      {"TRANSPOSE(array)", "Array", EvalKind::ArrayReturning, "Swaps the rows and columns of an array."},
      {"FILTER(array, condition)", "Array", EvalKind::ArrayReturning,
       "Returns the rows of `array` where the matching element of `condition` is truthy."},
      {"SORT(array, sort_col?, ascending?)", "Array", EvalKind::ArrayReturning,
       "Returns the array sorted by the given column."},
      {"UNIQUE(array)", "Array", EvalKind::ArrayReturning, "Removes duplicate rows (or values) from an array."},
  };
  std::span<const CatalogueEntry> table = builtin_catalogue();
  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < table.size(); ++i) {
    FunctionRecord r = record_of(table[i]);
    EXPECT_EQ(signature(r), expected[i].signature) << i;
    EXPECT_EQ(r.category, expected[i].category) << i;
    // The kind is read from the entry's implementation, not from the record that record_of builds.
    EXPECT_EQ(table[i].impl.kind, expected[i].kind) << i;
    EXPECT_EQ(r.description, expected[i].description) << i;
  }
}

// Every entry: its implementation matches its kind and name, it has fixed
// parameters or one variadic "value", never both, and at least one example.
TEST(Catalogue, EntryShapeRules) {
  // Every entry, including any added later, must pass these checks.
  for (const CatalogueEntry& e : builtin_catalogue()) {
    SCOPED_TRACE(std::string(e.name));
    EXPECT_EQ(e.impl.name, e.name);
    if (e.impl.kind == EvalKind::ArrayReturning) {
      // These checks fit the helpers in the built-ins tests: call requires a scalar body and
      // call_array an array body.
      EXPECT_TRUE(e.impl.array && !e.impl.scalar);
    } else {
      EXPECT_TRUE(e.impl.scalar && !e.impl.array);
    }
    EXPECT_TRUE(e.variadic == nullptr || e.params.empty());
    if (e.variadic) {
      EXPECT_EQ(e.variadic->name, "value");
      EXPECT_FALSE(e.variadic->optional);
      EXPECT_EQ(e.impl.kind, EvalKind::Aggregate);
    }
    EXPECT_FALSE(e.examples.empty());
    // The address comparison shows that find_builtin hands back the table entry's own
    // implementation object.
    EXPECT_EQ(find_builtin(e.name), &e.impl);
  }
}

TEST(Catalogue, ParameterAndExampleTexts) {
  // Indices 0, 1 and 7 are SUM, AVERAGE and IF, relying on the table order checked in
  // EntriesInTableOrder.
  FunctionRecord sum = record_of(builtin_catalogue()[0]);
  ASSERT_TRUE(sum.variadic);
  EXPECT_EQ(sum.variadic->description, "A number, cell reference, or range to add.");
  ASSERT_EQ(sum.examples.size(), 2u);
  EXPECT_EQ(sum.examples[0].formula, "=SUM(1, 2, 3)");
  EXPECT_EQ(sum.examples[0].result, "6");
  EXPECT_EQ(sum.examples[1].formula, "=SUM(A1:A10)");
  EXPECT_EQ(sum.examples[1].result, "(sum of A1 through A10)");

  FunctionRecord avg = record_of(builtin_catalogue()[1]);
  // Aliases are listed in their table order, MEAN before AVG.
  ASSERT_EQ(avg.aliases.size(), 2u);
  EXPECT_EQ(avg.aliases[0], "MEAN");
  EXPECT_EQ(avg.aliases[1], "AVG");

  FunctionRecord if_ = record_of(builtin_catalogue()[7]);
  EXPECT_FALSE(if_.variadic);
  ASSERT_EQ(if_.params.size(), 3u);
  EXPECT_EQ(if_.params[0].description, "Truthy: nonzero number or non-empty string. May be an array.");
  ASSERT_EQ(if_.examples.size(), 1u);
  EXPECT_EQ(if_.examples[0].formula, "=IF(A1>0, \"yes\", \"no\")");
  EXPECT_EQ(if_.examples[0].result, "\"yes\" or \"no\"");

  const CatalogueEntry* count = find_catalogue_entry("COUNT");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->variadic->description, "A value, cell, or range. Non-numeric values are ignored.");
  EXPECT_EQ(count->examples[0].formula, "=COUNT(1, \"x\", 2)");

  const CatalogueEntry* sort = find_catalogue_entry("SORT");
  ASSERT_TRUE(sort);
  // params[2] is SORT's ascending parameter, following array and sort_col.
  EXPECT_EQ(sort->params[2].description, "TRUE (nonzero) for ascending (default), FALSE (zero) for descending.");
  EXPECT_EQ(sort->examples[1].result, "(sort by col 2 descending)");

  const CatalogueEntry* sequence = find_catalogue_entry("SEQUENCE");
  ASSERT_TRUE(sequence);
  ASSERT_EQ(sequence->examples.size(), 3u);
  EXPECT_EQ(sequence->examples[1].result, "{1, 2, 3; 4, 5, 6}");
}

TEST(Catalogue, LookupByNameAndAlias) {
  struct Case {
    std::string name;
    const char* found;  // primary name, or nullptr
  };
  // The trailing space and empty string cases check that no trimming takes place.
  for (const Case& c : std::vector<Case>{
           {"SUM", "SUM"},
           {"MEAN", "AVERAGE"},
           {"AVG", "AVERAGE"},
           {"UNIQUE", "UNIQUE"},
           {"sum", nullptr},  // names arrive upper-cased; lookup is exact
           {"Avg", nullptr},
           {"NOSUCH", nullptr},
           {"", nullptr},
           {"SUM ", nullptr},
       }) {
    // With a null registry only built-ins and their aliases can match.
    std::optional<FunctionRecord> r = lookup_function_record(c.name, nullptr);
    EXPECT_EQ(r.has_value(), c.found != nullptr) << c.name;
    if (r && c.found) {
      EXPECT_EQ(r->name, c.found);
    }
    EXPECT_EQ(is_builtin_name(c.name), c.found != nullptr) << c.name;
    const BuiltinImpl* impl = find_builtin(c.name);
    EXPECT_EQ(impl != nullptr, c.found != nullptr) << c.name;
    if (impl && c.found) {
      EXPECT_EQ(impl->name, c.found);
    }
  }
  // Both names resolve to the same implementation object, so an alias needs no body of its own.
  EXPECT_EQ(find_builtin("MEAN"), find_builtin("AVERAGE"));
}

// Only the name matters to the catalogue, and call returns an Empty value.
class NamedFunction : public CustomFunction {
 public:
  explicit NamedFunction(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  CallAnswer call(std::vector<Value>) const override { return Value(); }

 private:
  std::string name_;
};

// Each name is registered under itself, in the order given, which fixes the order of the custom
// records.
RegistrySnapshot registry_with(std::vector<std::string> names) {
  RegistrySnapshot r;
  for (std::string& n : names) r.functions.push_back(RegisteredFunction{n, std::make_shared<NamedFunction>(n)});
  return r;
}

// A custom function's record has no aliases, the category "Custom", no fixed parameters, and a
// single optional variadic "args". Both descriptions are empty and there are no examples.
void expect_minimal(const FunctionRecord& r, std::string_view name) {
  EXPECT_EQ(r.name, name);
  EXPECT_TRUE(r.aliases.empty());
  EXPECT_EQ(r.category, "Custom");
  EXPECT_TRUE(r.params.empty());
  ASSERT_TRUE(r.variadic);
  EXPECT_EQ(r.variadic->name, "args");
  EXPECT_TRUE(r.variadic->optional);
  EXPECT_EQ(r.variadic->description, "");
  EXPECT_EQ(r.description, "");
  EXPECT_TRUE(r.examples.empty());
}

TEST(Catalogue, CustomFunctionsGetMinimalRecords) {
  RegistrySnapshot registry = registry_with({"My_Fn", "other"});

  // The 17 built-ins come first, in table order, ending with UNIQUE, and then the custom functions
  // in registration order, for 19 in all.
  std::vector<FunctionRecord> all = list_function_records(&registry);
  ASSERT_EQ(all.size(), 19u);
  EXPECT_EQ(all[16].name, "UNIQUE");
  expect_minimal(all[17], "My_Fn");
  expect_minimal(all[18], "other");
  EXPECT_EQ(list_function_records(nullptr).size(), 17u);

  // Custom lookup ignores ASCII case and reports the name as registered.
  std::optional<FunctionRecord> found = lookup_function_record("MY_FN", &registry);
  ASSERT_TRUE(found);
  expect_minimal(*found, "My_Fn");
  ASSERT_TRUE(lookup_function_record("OTHER", &registry));
  EXPECT_FALSE(lookup_function_record("NOSUCH", &registry));
  // Built-ins are searched first.
  EXPECT_EQ(lookup_function_record("AVG", &registry)->category, "Statistical");
}

}  // namespace
}  // namespace quilm
