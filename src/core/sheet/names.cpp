// Workbook names: validation and expansion. Expansion is bounded three ways:
// the chain of names being expanded, the height of the resulting tree (so
// evaluation stays within the stack) and its node count.
#include "core/sheet/names.h"

#include <cmath>
#include <vector>

#include "base/flat_map.h"
#include "core/eval/builtins/builtin_table.h"
#include "core/values/coercions.h"
#include "core/syntax/lexer.h"
#include "core/syntax/parser.h"
#include "core/values/unicode.h"

namespace quilm {

namespace {

// Expansion runs twice over the same walk: a measuring pass that checks
// every rule and counts the nodes and text of the result, then a copying
// pass into a tree of exactly that size.
struct Expander {
  const OrderedMap<std::string, std::string>& names;
  std::vector<std::string_view> active;  // names being expanded
  FlatMap<std::string, ExprPtr> definitions;  // parsed once per expansion
  size_t nodes = 0, text = 0;
  ExprTree* out = nullptr;

  struct Failure {
    std::string text;
  };

  const Expr& definition_tree(std::string_view name, const std::string& def) {
    auto it = definitions.find(std::string(name));
    if (it != definitions.end()) return it->second->root();
    ExprPtr tree;
    if (!def.empty() && def[0] == '=') {
      auto parsed = parse_formula(def);
      if (auto* err = std::get_if<std::string>(&parsed)) throw Failure{*err};
      tree = std::move(std::get<ExprPtr>(parsed));
    } else {
      tree = std::make_unique<ExprTree>(1, def.size());
      Expr* e = tree->allocate(1);
      if (auto d = parse_decimal(def); d && std::isfinite(*d)) {
        e->kind = ExprKind::NumberLit;
        e->number = *d;
      } else {
        e->kind = ExprKind::StringLit;
        e->text = tree->keep_text(def);
      }
      tree->set_root(e);
    }
    return definitions.emplace(std::string(name), std::move(tree)).first->second->root();
  }

  // Measuring pass: the height of the expanded `e`.
  unsigned measure(const Expr& e, unsigned depth) {
    if (depth > MAX_NESTING) throw Failure{nesting_limit_message()};
    if (e.kind == ExprKind::Name) {
      const std::string* def = names.find(std::string(e.text));
      if (!def) throw Failure{"#NAME?"};
      for (const auto& a : active)
        if (a == e.text) throw Failure{"#CIRCULAR!"};
      active.push_back(e.text);
      unsigned h = measure(definition_tree(e.text, *def), depth + 1);
      active.pop_back();
      return h;
    }
    if (++nodes > MAX_EXPANDED_NODES)
      throw Failure{"Formula exceeds " + std::to_string(MAX_EXPANDED_NODES) + " nodes after name expansion"};
    text += e.text.size();
    unsigned h = 0;
    for (const Expr& child : e.kids()) h = std::max(h, measure(child, depth + 1));
    if (h + 1 > MAX_NESTING) throw Failure{nesting_limit_message()};
    return h + 1;
  }

  // Copying pass, after a successful measuring pass. References that come
  // from a definition name their cells as written, whichever cell uses the
  // name, so they are fixed in the copy.
  Expr copy(const Expr& e, bool in_definition) {
    if (e.kind == ExprKind::Name) return copy(definitions.find(std::string(e.text))->second->root(), true);
    Expr n = e;
    if (in_definition) n.fixed = kFixedAll;
    n.text = out->keep_text(e.text);
    if (e.child_count) {
      Expr* slots = out->allocate(e.child_count);
      for (uint32_t i = 0; i < e.child_count; ++i) slots[i] = copy(e.child(i), in_definition);
      n.children = slots;
    }
    return n;
  }
};

}  // namespace

std::string quote_name(std::string_view name) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u{";
          if (c >= 0x10) out += hex[c >> 4];
          out += hex[c & 15];
          out += "}";
        } else if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
          unsigned char cp = static_cast<unsigned char>(name[++i]);
          out += "\\u{";
          out += hex[cp >> 4];
          out += hex[cp & 15];
          out += "}";
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::optional<std::string> validate_name(std::string_view name) {
  if (name.empty()) return "Name must not be empty";
  if (!is_ascii_alpha(name[0]) && name[0] != '_')
    return "Invalid name " + quote_name(name) + ": must start with a letter or underscore";
  for (size_t i = 1; i < name.size(); ++i)
    if (!is_ascii_word(name[i]))
      return "Invalid name " + quote_name(name) + ": only letters, digits, and underscores allowed";
  std::string upper = ascii_upper(name);
  auto lexed = tokenize(upper);
  if (auto* tokens = std::get_if<std::vector<Token>>(&lexed)) {
    TokenKind first = (*tokens)[0].kind;
    if (first == TokenKind::Boolean) return "Invalid name " + quote_name(name) + ": shadows a boolean literal";
    if (first == TokenKind::CellRef) return "Invalid name " + quote_name(name) + ": looks like a cell reference";
  }
  if (is_builtin_name(upper)) return "Invalid name " + quote_name(name) + ": shadows a built-in function";
  return std::nullopt;
}

bool contains_names(const Expr& tree) {
  if (tree.kind == ExprKind::Name) return true;
  for (const Expr& c : tree.kids())
    if (contains_names(c)) return true;
  return false;
}

std::variant<ExprPtr, std::string> expand_names(const Expr& tree, const OrderedMap<std::string, std::string>& names) {
  Expander x{names, {}, {}, 0, 0, nullptr};
  try {
    x.measure(tree, 0);
  } catch (Expander::Failure& f) {
    return std::move(f.text);
  }
  auto out = std::make_unique<ExprTree>(x.nodes, x.text);
  x.out = out.get();
  Expr root = x.copy(tree, false);
  Expr* slot = out->allocate(1);
  *slot = root;
  out->set_root(slot);
  return out;
}

}  // namespace quilm
