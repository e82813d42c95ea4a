// Completion: find the word being typed from the last token before the
// cursor, then collect matching built-ins and names. The lexer is driven one
// token at a time so only the last token is kept, and the built-ins' rendered
// signatures and help texts are made once per process, since the catalogue
// never changes.
#include "assist/completion.h"

#include <algorithm>

#include "assist/cursor_text.h"
#include "assist/function_help_text.h"
#include "core/eval/catalogue.h"
#include "core/syntax/lexer.h"
#include "core/values/unicode.h"

namespace quilm::assist {

namespace {

constexpr std::string_view NAMED_RANGE_DETAIL = "Named range";

struct BuiltinTexts {
  std::string_view name;
  std::string signature;
  std::string help;
};

const std::vector<BuiltinTexts>& builtin_texts() {
  static const std::vector<BuiltinTexts> texts = [] {
    std::vector<BuiltinTexts> out;
    for (const CatalogueEntry& e : builtin_catalogue()) {
      FunctionRecord r = record_of(e);
      out.push_back({e.name, rendered_signature(r), help_text(r)});
    }
    return out;
  }();
  return texts;
}

// The word being typed: where it starts and its text as typed. Nothing when
// the cursor follows something that cannot be continued into a name.
struct Word {
  uint64_t start = 0;
  std::string_view typed;
};

bool opens_a_word(TokenKind k) {
  return k == TokenKind::Operator || k == TokenKind::LParen || k == TokenKind::LBrace || k == TokenKind::Comma ||
         k == TokenKind::Semicolon;
}

// `text.cursor` is the held cursor; body positions are one less than formula
// positions because of the "=". An empty optional means a lexical error or a
// token after which nothing completes.
std::optional<Word> word_at_cursor(const TextBeforeCursor& text) {
  std::string_view body = text.body;
  LexPos pos;
  bool have_last = false;
  Token last;
  size_t last_end_byte = 0;
  for (;;) {
    ScanResult r = scan_token(body, pos);
    if (r.status == ScanResult::Status::Error) return std::nullopt;
    if (r.status == ScanResult::Status::End) break;
    last = std::move(r.token);
    last_end_byte = r.next.byte;
    have_last = true;
    pos = r.next;
  }
  if (!have_last || opens_a_word(last.kind)) return Word{text.cursor, {}};
  bool word = last.kind == TokenKind::Function || last.kind == TokenKind::CellRef;
  uint64_t end = uint64_t{last.start} + last.length + 1;
  if (!word || end != text.cursor) return std::nullopt;
  // Identifiers and cell references are ASCII, so bytes and code points agree.
  return Word{end - last.length, body.substr(last_end_byte - last.length, last.length)};
}

}  // namespace

std::string_view completion_kind_text(CompletionKind kind) {
  return kind == CompletionKind::Function ? "function" : "name";
}

Completion complete(std::string_view formula, uint64_t cursor, std::span<const std::string_view> names) {
  Completion out;
  if (formula.empty() || formula.front() != '=') {
    out.replace_start = out.replace_end = cursor;
    return out;
  }
  TextBeforeCursor text = text_before_cursor(formula, cursor);
  out.replace_start = out.replace_end = text.cursor;
  std::optional<Word> word = word_at_cursor(text);
  if (!word) return out;
  out.replace_start = word->start;

  std::string prefix = unicode_upper(word->typed);
  for (const BuiltinTexts& b : builtin_texts()) {
    if (!b.name.starts_with(prefix)) continue;
    std::string label(b.name);
    out.items.push_back({CompletionKind::Function, label, label + "(", b.signature, b.help});
  }
  for (std::string_view name : names) {
    std::string upper = unicode_upper(name);
    if (!std::string_view(upper).starts_with(prefix)) continue;
    out.items.push_back({CompletionKind::Name, upper, upper, NAMED_RANGE_DETAIL, std::nullopt});
  }
  // std::string compares bytes as unsigned chars, a prefix before its extensions.
  std::stable_sort(out.items.begin(), out.items.end(),
                   [](const CompletionItem& a, const CompletionItem& b) { return a.label < b.label; });
  return out;
}

}  // namespace quilm::assist
