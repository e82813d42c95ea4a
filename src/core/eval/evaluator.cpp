// The evaluator. The recursive entry point only dispatches; each node kind is
// handled in its own non-inlined function so that the frame that repeats per
// tree level stays small (tree height is bounded by the parser).
#include "core/eval/evaluator.h"

#include <cmath>
#include <span>

#include "absl/container/inlined_vector.h"

#include "core/eval/broadcast.h"
#include "core/eval/builtins/builtin_table.h"
#include "core/eval/custom_coercions.h"
#include "core/syntax/parser.h"
#include "core/values/cell_rect.h"
#include "core/values/coercions.h"
#include "core/values/three_way.h"
#include "core/values/unicode.h"

namespace quilm {

namespace {

// Coordinates are 1-based, so row or column 0 reads Empty without asking the source, as does every
// cell when there is no source.
Value read_cell(const EvalContext& ctx, uint32_t row, uint32_t col) {
  if (!ctx.cells || row == 0 || col == 0) return Value();
  return ctx.cells->cell(row, col);
}

[[gnu::noinline]] EvalResult eval_rectangle(const EvalContext& ctx, uint32_t r1, uint32_t c1, uint32_t r2,
                                            uint32_t c2) {
  // A rectangle that bounded_rect refuses fails the whole evaluation instead of reading anything.
  std::optional<CellRect> rect = bounded_rect(r1, c1, r2, c2);
  if (!rect) return too_many_cells("range");
  uint64_t rows = rect->rows(), cols = rect->cols();
  if (rows * cols == 1) return ArrayValue(read_cell(ctx, rect->top, rect->left));
  std::vector<Value> cells(rows * cols);
  if (ctx.cells) ctx.cells->read_rect(*rect, cells.data());
  return ArrayValue(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), std::move(cells));
}

[[gnu::noinline]] EvalResult eval_spill(const Expr& e, const EvalContext& ctx) {
  if (ctx.cells) {
    // The anchor is placed relative to origin; with no array spilled there this pass the result is
    // a Ref error value, which is data, not a failure.
    if (const ArrayValue* a = ctx.cells->spill(e.row_at(ctx.origin), e.col_at(ctx.origin))) return *a;
  }
  return ArrayValue(Value::error(ErrorKind::Ref));
}

[[gnu::noinline]] EvalResult eval_unary(const Expr& e, const EvalContext& ctx) {
  if (e.op != '+' && e.op != '-') return ErrorCode::other(std::string("Unknown unary operator: ") + e.op);
  EvalResult operand = evaluate(e.child(0), ctx);
  if (operand.failed()) return operand;
  ArrayValue a = std::move(operand).array();
  bool negate = e.op == '-';
  // Each cell is converted in place: numbers as they are, text through parse_decimal, booleans as
  // 1 and 0, anything else to Empty; so - on {"3", TRUE, "x"} gives {-3, -1, Empty}.
  for (uint64_t i = 0; i < a.size(); ++i) {
    Value& v = a[i];
    std::optional<double> n;
    if (v.is_number()) n = v.as_number();
    else if (v.is_string()) n = parse_decimal(v.as_string());
    else if (v.is_boolean()) n = v.as_boolean() ? 1.0 : 0.0;
    v = n ? Value::number(negate ? -*n : *n) : Value();
  }
  return a;
}

Value concat_views(const Value& l, const Value& r, const RegistrySnapshot* reg) {
  std::string s = text_view(l, reg);
  s += text_view(r, reg);
  return Value::string(std::move(s));
}

Value binary_element(BinaryOp op, const Value& l, const Value& r, const RegistrySnapshot* reg) {
  // Registered types are asked in registration order; the first answering with a value or a
  // HookError decides, any other answer passes on, and if none decides the plain rules below
  // apply.
  if ((l.is_custom() || r.is_custom()) && reg) {
    for (const auto& t : reg->types) {
      BinaryOpAnswer ans = t.type->binary_op(op, l, r);
      if (auto* v = std::get_if<Value>(&ans)) return std::move(*v);
      if (auto* err = std::get_if<HookError>(&ans)) return Value::error(recognize_error(err->message));
    }
  }
  // & joins the text views whatever the operand kinds, numbers included.
  if (op == BinaryOp::Concat) return concat_views(l, r, reg);
  std::optional<double> a = number_of(l, reg), b = number_of(r, reg);
  // Without two numbers, + joins the text views and other operators give Empty; Empty has no
  // number here, so 1 plus an empty cell also joins.
  if (!a || !b) return op == BinaryOp::Add ? concat_views(l, r, reg) : Value();
  double x = *a, y = *b;
  switch (op) {
    case BinaryOp::Add: return Value::number(x + y);
    case BinaryOp::Sub: return Value::number(x - y);
    case BinaryOp::Mul: return Value::number(x * y);
    // Only a divisor exactly equal to zero, -0 included, gives a DivZero error value; the other
    // operators follow IEEE arithmetic.
    case BinaryOp::Div: return y == 0.0 ? Value::error(ErrorKind::DivZero) : Value::number(x / y);
    case BinaryOp::Pow: return Value::number(std::pow(x, y));
    // Every operator not listed above reaches fmod, whose result takes the sign of the dividend:
    // fmod(-7, 3) is -1.
    default: return Value::number(std::fmod(x, y));
  }
}

// -1, 0, 1 for two values that are neither errors nor custom values.
int compare_plain(const Value& l, const Value& r) {
  // Called only after the string cases have returned, so it sees numbers, booleans and Empty.
  auto as_num = [](const Value& v) -> double {
    if (v.is_number()) return v.as_number();
    if (v.is_boolean()) return v.as_boolean() ? 1.0 : 0.0;
    return 0.0;  // Empty against a number or boolean
  };
  ValueKind lk = l.kind(), rk = r.kind();
  bool l_num = lk == ValueKind::Number || lk == ValueKind::Boolean;
  bool r_num = rk == ValueKind::Number || rk == ValueKind::Boolean;
  if (lk == ValueKind::String && rk == ValueKind::String) return three_way(l.as_string(), r.as_string());
  // Any text ranks above any number, boolean or Empty, except that empty text equals Empty; so "1"
  // > 5 is TRUE.
  if (lk == ValueKind::String) {
    if (rk == ValueKind::Empty) return l.as_string().empty() ? 0 : 1;
    return 1;
  }
  if (rk == ValueKind::String) {
    if (lk == ValueKind::Empty) return r.as_string().empty() ? 0 : -1;
    return -1;
  }
  // Numbers and booleans share one scale, with TRUE as 1 and Empty as 0, so TRUE = 1 and FALSE =
  // Empty are both TRUE.
  if (l_num || r_num) return three_way(as_num(l), as_num(r));
  return 0;  // both Empty
}

Value compare_element(CompareOp op, const Value& l, const Value& r, const RegistrySnapshot* reg) {
  if (l.is_error()) return l;
  if (r.is_error()) return r;
  if (l.is_custom() || r.is_custom()) {
    if (reg) {
      for (const auto& t : reg->types) {
        CompareAnswer ans = t.type->compare(op, l, r);
        if (auto* b = std::get_if<bool>(&ans)) return Value::boolean(*b);
        if (auto* err = std::get_if<HookError>(&ans)) return Value::error(recognize_error(err->message));
      }
    }
    // When no type decided, equality holds only between two custom values that compare equal, and
    // every ordering test is FALSE.
    bool equal = l.is_custom() && r.is_custom() && l.as_custom() == r.as_custom();
    if (op == CompareOp::Eq) return Value::boolean(equal);
    if (op == CompareOp::Ne) return Value::boolean(!equal);
    return Value::boolean(false);
  }
  int c = compare_plain(l, r);
  switch (op) {
    case CompareOp::Eq: return Value::boolean(c == 0);
    case CompareOp::Ne: return Value::boolean(c != 0);
    case CompareOp::Lt: return Value::boolean(c < 0);
    case CompareOp::Le: return Value::boolean(c <= 0);
    case CompareOp::Gt: return Value::boolean(c > 0);
    default: return Value::boolean(c >= 0);
  }
}

// Applies an element operation over the broadcast of two arrays; a 1x1 result
// holding an error is a failure.
template <class Op>
EvalResult elementwise_pair(const ArrayValue& l, const ArrayValue& r, std::string_view label, Op op) {
  BroadcastShape s = broadcast_shape({&l, &r});
  if (!s.agrees()) return ErrorCode::invalid_value("incompatible array shapes");
  if (s.cells() > MAX_CELLS) return too_many_cells(std::string(label) + " result");
  // For example 1/0 as a scalar fails the formula, while an array result keeps each error as one
  // of its cells.
  if (s.cells() == 1) {
    Value v = op(broadcast_element(l, 0, 0), broadcast_element(r, 0, 0));
    if (v.is_error()) return v.as_error();
    return ArrayValue(std::move(v));
  }
  std::vector<Value> out;
  out.reserve(s.cells());
  for (uint32_t i = 0; i < s.rows; ++i)
    for (uint32_t j = 0; j < s.cols; ++j) out.push_back(op(broadcast_element(l, i, j), broadcast_element(r, i, j)));
  return ArrayValue(s.rows, s.cols, std::move(out));
}

[[gnu::noinline]] EvalResult eval_binary(const Expr& e, const EvalContext& ctx) {
  // The operator character is looked up as a one-character name; one that binary_op_of does not
  // know fails the evaluation.
  std::optional<BinaryOp> op = binary_op_of(std::string_view(&e.op, 1));
  if (!op) return ErrorCode::other(std::string("Unknown operator: ") + e.op);
  // The left side is evaluated and checked first, so a failing left side returns before the right
  // side is evaluated.
  EvalResult left = evaluate(e.child(0), ctx);
  if (left.failed()) return left;
  EvalResult right = evaluate(e.child(1), ctx);
  if (right.failed()) return right;
  const RegistrySnapshot* reg = ctx.registry;
  return elementwise_pair(left.array(), right.array(), "broadcast",
                          [&](const Value& l, const Value& r) { return binary_element(*op, l, r, reg); });
}

[[gnu::noinline]] EvalResult eval_compare(const Expr& e, const EvalContext& ctx) {
  EvalResult left = evaluate(e.child(0), ctx);
  if (left.failed()) return left;
  EvalResult right = evaluate(e.child(1), ctx);
  if (right.failed()) return right;
  const RegistrySnapshot* reg = ctx.registry;
  CompareOp op = e.cmp;
  return elementwise_pair(left.array(), right.array(), "comparison",
                          [&](const Value& l, const Value& r) { return compare_element(op, l, r, reg); });
}

// Concatenates the arguments in order, each in its own row-major order, into one list reserved to
// the total size.
std::vector<Value> flatten(std::span<const ArrayValue> args) {
  size_t n = 0;
  for (const auto& a : args) n += a.size();
  std::vector<Value> out;
  out.reserve(n);
  for (const auto& a : args)
    for (const Value& v : a) out.push_back(v);
  return out;
}

EvalResult apply_builtin(const BuiltinImpl& fn, std::span<const ArrayValue> args, const RegistrySnapshot* reg) {
  switch (fn.kind) {
    // All arguments reach the scalar hook as one list of values, so ranges and scalars arrive
    // alike.
    case EvalKind::Aggregate: {
      if (!fn.scalar) return ErrorCode::other(std::string(fn.name) + ": Aggregate requires Scalar eval");
      // One argument is already the flattened list.
      if (args.size() == 1) return fn.scalar(std::span<const Value>(args[0].data(), args[0].size()), reg);
      std::vector<Value> flat = flatten(args);
      return fn.scalar(flat, reg);
    }
    case EvalKind::Elementwise: {
      if (!fn.scalar) return ErrorCode::other(std::string(fn.name) + ": Elementwise requires Scalar eval");
      if (args.empty()) return ArrayValue(Value());
      const ArrayValue& first = args[0];
      // Only the first argument is mapped; later ones give just their top-left value, so F(A1:A3,
      // B1:B2) calls the hook with {A1, B1}, {A2, B1}, {A3, B1}.
      std::vector<Value> list(args.size());
      for (size_t k = 1; k < args.size(); ++k) list[k] = args[k].top_left();
      std::vector<Value> out;
      out.reserve(first.size());
      for (const Value& el : first) {
        list[0] = el;
        EvalResult r = fn.scalar(list, reg);
        if (r.failed()) {
          // A failure on a scalar first argument fails the call; inside an array it becomes an
          // error cell and the mapping goes on.
          if (first.is_scalar()) return r;
          out.push_back(Value::error(std::move(r).error()));
        } else {
          // Only the top-left value of each hook result is kept, so the output has the first
          // argument's shape.
          out.push_back(r.array().top_left());
        }
      }
      return ArrayValue(first.rows(), first.cols(), std::move(out));
    }
    case EvalKind::ArrayReturning:
      if (!fn.array) return ErrorCode::other(std::string(fn.name) + ": ArrayReturning requires Array eval");
      return fn.array(args, reg);
  }
  return ErrorCode::of(ErrorKind::Name);
}

// What a call's name means, remembered in the node. Custom functions come
// first, but registration refuses the names of built-ins, so a name that is a
// built-in's is one for good and needs no registry; any other name is looked
// up again when the registry has changed.
constexpr uint8_t kBuiltinTarget = 1, kCustomTarget = 2, kNoTarget = 3;
// next_stamp starts at 2, so no stamp it hands out equals this, and a memo made without a registry
// is not reused once one is present.
constexpr uint64_t kNoRegistryStamp = 1;

CallMemo resolve_call(const Expr& e, const RegistrySnapshot* registry) {
  // The memo lives in the node and is written during evaluation; kind 0 means the name has not
  // been resolved yet.
  CallMemo& memo = e.memo;
  const uint64_t stamp = registry ? registry->stamp : kNoRegistryStamp;
  // A built-in target is reused whatever the stamp; a custom or missing target only while the
  // registry's stamp is the one it was resolved under.
  if (memo.kind == kBuiltinTarget || (memo.kind != 0 && memo.stamp == stamp)) return memo;
  if (const BuiltinImpl* fn = find_builtin(e.text)) {
    memo = CallMemo{stamp, fn, kBuiltinTarget};
  } else if (const CustomFunction* f = registry ? registry->function_by_name(e.text) : nullptr) {
    memo = CallMemo{stamp, f, kCustomTarget};
  } else {
    memo = CallMemo{stamp, nullptr, kNoTarget};
  }
  return memo;
}

[[gnu::noinline]] EvalResult eval_call(const Expr& e, const EvalContext& ctx) {
  // Most calls have a few arguments: keep them on the stack.
  absl::InlinedVector<ArrayValue, 3> args;
  args.reserve(e.child_count);
  // Arguments are evaluated left to right before the name is resolved, so a failing argument wins
  // over an unknown name.
  for (const Expr& child : e.kids()) {
    EvalResult r = evaluate(child, ctx);
    if (r.failed()) return r;
    args.push_back(std::move(r).array());
  }
  CallMemo target = resolve_call(e, ctx.registry);
  if (target.kind == kCustomTarget) {
    // A custom function gets every argument flattened into one list; its HookError fails the call,
    // and its value becomes a 1x1 result.
    CallAnswer ans = static_cast<const CustomFunction*>(target.target)->call(flatten(args));
    if (auto* err = std::get_if<HookError>(&ans)) return recognize_error(err->message);
    return ArrayValue(std::get<Value>(std::move(ans)));
  }
  if (target.kind == kBuiltinTarget)
    return apply_builtin(*static_cast<const BuiltinImpl*>(target.target), args, ctx.registry);
  return ErrorCode::of(ErrorKind::Name);
}

[[gnu::noinline]] EvalResult eval_array_literal(const Expr& e, const EvalContext& ctx) {
  // The declared size is checked before any element is evaluated; each element keeps only the
  // top-left value of its own result.
  uint64_t n = static_cast<uint64_t>(e.array_rows) * e.array_cols;
  if (n > MAX_CELLS) return too_many_cells("array literal");
  std::vector<Value> out;
  out.reserve(n);
  for (const Expr& child : e.kids()) {
    EvalResult r = evaluate(child, ctx);
    if (r.failed()) return r;
    out.push_back(r.array().top_left());
  }
  return ArrayValue(e.array_rows, e.array_cols, std::move(out));
}

// The extent a one-shot evaluation assumes (A1:Z1000): whole-column and
// whole-row ranges span it, and every cell in it reads Empty.
constexpr uint32_t kOneShotRows = 1000;
constexpr uint32_t kOneShotColumns = 26;

}  // namespace

EvalResult evaluate(const ExprTree& tree, const EvalContext& ctx) { return evaluate(tree.root(), ctx); }

EvalResult evaluate(const Expr& e, const EvalContext& ctx) {
  switch (e.kind) {
    case ExprKind::NumberLit: return Value::number(e.number);
    case ExprKind::StringLit: return Value::string(std::string(e.text));
    case ExprKind::BooleanLit: return Value::boolean(e.boolean);
    case ExprKind::CellRef: return read_cell(ctx, e.row_at(ctx.origin), e.col_at(ctx.origin));
    case ExprKind::Range:
      return eval_rectangle(ctx, e.row_at(ctx.origin), e.col_at(ctx.origin), e.row2_at(ctx.origin),
                            e.col2_at(ctx.origin));
    case ExprKind::ColumnRange: return eval_rectangle(ctx, 1, e.col, ctx.max_row, e.col2);
    case ExprKind::RowRange: return eval_rectangle(ctx, e.row, 1, e.row2, ctx.max_col);
    // Names are not resolved here and always fail with a Name error.
    case ExprKind::Name: return ErrorCode::of(ErrorKind::Name);
    case ExprKind::Binary: return eval_binary(e, ctx);
    case ExprKind::Unary: return eval_unary(e, ctx);
    case ExprKind::Call: return eval_call(e, ctx);
    case ExprKind::ArrayLit: return eval_array_literal(e, ctx);
    case ExprKind::SpillRef: return eval_spill(e, ctx);
    case ExprKind::Compare: return eval_compare(e, ctx);
  }
  throw InternalError("unknown expression kind");
}

Value classify_text(std::string_view raw, const RegistrySnapshot* registry) {
  if (registry) {
    // Registered types get the first claim on the raw text, in registration order, so one can take
    // over even "" or a number.
    for (const auto& t : registry->types)
      if (auto v = t.type->parse_literal(raw)) return Value::custom(std::move(*v));
  }
  if (auto d = parse_decimal(raw); d && std::isfinite(*d)) return Value::number(*d);
  if (ascii_iequals(raw, "TRUE")) return Value::boolean(true);
  if (ascii_iequals(raw, "FALSE")) return Value::boolean(false);
  if (raw.empty()) return Value();
  return Value::string(std::string(raw));
}

std::variant<std::optional<std::string>, OneShotError> evaluate_one_shot(std::string_view formula) {
  Value result;
  // Only text starting with = is parsed; anything else is classified with no registry, so no
  // custom type applies.
  if (!formula.empty() && formula[0] == '=') {
    auto parsed = parse_formula(formula);
    // A parse error message is turned into an error through recognize_error and reported by its
    // display text.
    if (auto* msg = std::get_if<std::string>(&parsed)) return OneShotError{error_display(recognize_error(*msg))};
    // The context has no cells and no registry, so every reference reads Empty and any custom
    // function name fails.
    EvalContext ctx;
    ctx.max_row = kOneShotRows;
    ctx.max_col = kOneShotColumns;
    EvalResult r = evaluate(std::get<ExprPtr>(parsed)->root(), ctx);
    if (r.failed()) return OneShotError{error_display(r.error())};
    result = r.array().top_left();
  } else {
    result = classify_text(formula, nullptr);
  }
  // An Empty result, such as from a reference to any cell, gives nullopt rather than a display
  // text.
  if (result.is_empty()) return std::optional<std::string>();
  return std::optional<std::string>(display_text(result));
}

}  // namespace quilm
