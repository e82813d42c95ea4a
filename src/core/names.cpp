// Workbook names: validation and expansion. Expansion is bounded three ways:
// the chain of names being expanded, the height of the resulting tree (so
// evaluation stays within the stack) and its node count.
#include "core/names.h"

#include <cmath>
#include <vector>

#include "core/builtins.h"
#include "core/coercions.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/unicode.h"

namespace quilm {

namespace {

// ASCII letters only, so a byte of a multi-byte UTF-8 character fails and validate_name refuses
// such a name.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string nesting_message() { return "Formula nesting exceeds " + std::to_string(MAX_NESTING) + " levels"; }

// One expansion pass. `active` is the stack of names whose definitions are being expanded and is
// used to spot cycles. `nodes` counts every node visited across the whole pass, so a name used
// many times costs its definition each time.
struct Expander {
  const OrderedMap<std::string, std::string>& names;
  std::vector<std::string> active;  // names being expanded
  size_t nodes = 0;

  struct Failure {
    std::string text;
  };

  // A definition starting with '=' is parsed as a formula, and a parse error becomes the failure
  // text. Otherwise a finite decimal becomes a number literal ("3.5" gives 3.5), and anything
  // else, non-finite readings included, stays a text literal.
  ExprPtr definition_tree(const std::string& def) {
    if (!def.empty() && def[0] == '=') {
      auto parsed = parse_formula(def);
      if (auto* err = std::get_if<std::string>(&parsed)) throw Failure{*err};
      return std::move(std::get<ExprPtr>(parsed));
    }
    auto e = std::make_unique<Expr>();
    if (auto d = parse_decimal(def); d && std::isfinite(*d)) {
      e->kind = ExprKind::NumberLit;
      e->number = *d;
    } else {
      e->kind = ExprKind::StringLit;
      e->text = def;
    }
    return e;
  }

  // Expands `e` in place; returns the height of the result.
  unsigned expand(ExprPtr& e, unsigned depth) {
    // depth counts levels from the root of the copy; each substituted definition sits one level
    // below the name it replaces.
    if (depth > MAX_NESTING) throw Failure{nesting_message()};
    // The cap bounds names that reuse other names: if each of ten names is defined as the previous
    // one added to itself, the tree holds about 2^10 copies of the innermost definition.
    if (++nodes > MAX_EXPANDED_NODES)
      throw Failure{"Formula exceeds " + std::to_string(MAX_EXPANDED_NODES) + " nodes after name expansion"};
    if (e->kind == ExprKind::Name) {
      const std::string* def = names.find(e->text);
      if (!def) throw Failure{"#NAME?"};
      // Only names still on the stack count. A+A with A defined as "=1" expands both uses, while A
      // defined as "=A+1" meets A on the stack and fails with #CIRCULAR!.
      for (const auto& a : active)
        if (a == e->text) throw Failure{"#CIRCULAR!"};
      active.push_back(e->text);
      ExprPtr replacement = definition_tree(*def);
      // The height returned is the definition's own; the Name node it replaces adds no level.
      unsigned h = expand(replacement, depth + 1);
      active.pop_back();
      e = std::move(replacement);
      return h;
    }
    unsigned h = 0;
    for (auto& child : e->children) h = std::max(h, expand(child, depth + 1));
    // A leaf returns 1 and a parent returns one more than its tallest child, so a height over
    // MAX_NESTING fails even when depth stayed within it.
    if (h + 1 > MAX_NESTING) throw Failure{nesting_message()};
    return h + 1;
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
  if (!is_letter(name[0]) && name[0] != '_')
    return "Invalid name " + quote_name(name) + ": must start with a letter or underscore";
  for (size_t i = 1; i < name.size(); ++i)
    if (!is_letter(name[i]) && !is_digit(name[i]) && name[i] != '_')
      return "Invalid name " + quote_name(name) + ": only letters, digits, and underscores allowed";
  std::string upper = ascii_upper(name);
  // The lexer reads the upper-cased name; if its first token is a boolean literal or a cell
  // reference (for example "a1" read as A1), the name is refused. A name the lexer rejects skips
  // these two checks.
  auto lexed = tokenize(upper);
  if (auto* tokens = std::get_if<std::vector<Token>>(&lexed)) {
    TokenKind first = (*tokens)[0].kind;
    if (first == TokenKind::Boolean) return "Invalid name " + quote_name(name) + ": shadows a boolean literal";
    if (first == TokenKind::CellRef) return "Invalid name " + quote_name(name) + ": looks like a cell reference";
  }
  // The built-in lookup also uses the upper-cased form, so changing case does not get a name past
  // it.
  if (is_builtin_name(upper)) return "Invalid name " + quote_name(name) + ": shadows a built-in function";
  return std::nullopt;
}

bool contains_names(const Expr& tree) {
  if (tree.kind == ExprKind::Name) return true;
  for (const auto& c : tree.children)
    if (contains_names(*c)) return true;
  return false;
}

std::variant<ExprPtr, std::string> expand_names(const Expr& tree, const OrderedMap<std::string, std::string>& names) {
  Expander x{names, {}, 0};
  // The input tree is cloned, so it stays unchanged when expansion fails. Each call starts with an
  // empty stack and a zero node count. Failures come back as the string alternative, such as
  // "#NAME?" for an undefined name.
  ExprPtr copy = tree.clone();
  try {
    x.expand(copy, 0);
  } catch (Expander::Failure& f) {
    return std::move(f.text);
  }
  return copy;
}

}  // namespace quilm
